/*
 * Runs the sample print. OnOK clamps the copies and stores the output choice, then sends the
 * designer's label one of three ways. For a printer-command file and for the current target, the
 * label's VMQ bytes are loaded into a VMQContext and sent with SampleRecord's record of default
 * data. For a picture, the label's PNG rendering is saved, and it is converted through GDI+ when
 * the chosen name is not .png. Every failure goes through Fail, which shows the message and
 * returns false so the dialog stays open. configureContext, when set, runs after the transport is
 * assigned and before Load, on both context paths.
 */
#include "printing/PrintWizard.h"

#include <algorithm>
#include <memory>

#include "core/JsonUtil.h"
#include "labelfile/VMQCodec.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Files.h"
#include "printer/VMQContext.h"
#include "printing/ParamFile.h"
#include "printing/PrintRun.h"
#include "ui/UIBaseCanvas.h"

namespace tarnok {

namespace {

// Case-insensitive suffix test through SameIniName; the size check keeps substr in range, so a
// name shorter than the tail is simply false.
bool EndsWithNoCase(const std::u16string& s, const std::u16string& tail) {
    return s.size() >= tail.size() && SameIniName(s.substr(s.size() - tail.size()), tail);
}

}  // namespace

// The lambdas capture the canvas by reference, so the label works only while that canvas lives,
// and each call encodes or renders the canvas as it is at that moment.
SampleLabel SampleLabelOf(const UIBaseCanvas& canvas, std::u16string title) {
    SampleLabel label;
    label.title = std::move(title);
    label.labelId = canvas.paper.id;
    label.encodeVmq = [&canvas](std::vector<uint8_t>& out) {
        return EncodeVMQ(canvas.paper, canvas.elements, out);
    };
    label.renderPng = [&canvas](std::vector<uint8_t>& out) { return canvas.RenderToPng(out); };
    return label;
}

CPrintWizard::CPrintWizard(PrintSettingsEnv env, SampleLabel label, bool noNetwork)
    : env_(std::move(env)), label_(std::move(label)), noNetwork_(noNetwork) {}

void CPrintWizard::LoadOptions() {
    CIniFile ini(env_.iniPath);
    const int type = ini.GetInt(kDefaultSection, u"PrintType", 0);
    // Only 1 and 2 choose a file or a picture; 0 and any other stored number fall back to the
    // printer.
    output = type == 1 ? kToFile : type == 2 ? kToPicture : kToPrinter;
    closeAfter = ini.GetInt(kDefaultSection, u"PrintedClose", 0) != 0;
    // target is only shown to the user; PrintToTarget reads the current target from the file again
    // and ignores this field.
    ini.GetString(kDefaultSection, u"PrintPort", target);
}

void CPrintWizard::SaveOptions() {
    CIniFile ini(env_.iniPath);
    // The enum values are the numbers LoadOptions reads back, so the choice survives the round
    // trip.
    ini.WriteInt(kDefaultSection, u"PrintType", static_cast<int>(output));
    ini.WriteInt(kDefaultSection, u"PrintedClose", closeAfter ? 1 : 0);
}

bool CPrintWizard::OnChooseTarget(
    const std::function<bool(const std::u16string&, std::u16string&)>& chooser) {
    std::u16string chosen;
    // chosen is copied only when the chooser returns true, so a missing chooser or a cancel leaves
    // target as it was.
    if (!chooser || !chooser(target, chosen)) return false;
    target = chosen;
    return true;
}

std::string CPrintWizard::SampleRecord(const VMQContext& context) {
    Json::Value row(Json::objectValue);
    context.BuildDefaultDataRow(row);
    // Columns and rows below 1 count as 1: a 3×2 sheet sends a JSON array of 6 copies of the
    // default row, while a 1×1 or 0×0 paper sends the bare row object.
    const int labels = std::max(1, context.paper.columns) * std::max(1, context.paper.rows);
    if (labels <= 1) return WriteStyledJson(row);
    Json::Value sheet(Json::arrayValue);
    for (int i = 0; i < labels; ++i) sheet.append(row);
    return WriteStyledJson(sheet);
}

bool CPrintWizard::Fail(const std::u16string& message) {
    env_.ui->MessageBox(message);
    return false;
}

std::u16string CPrintWizard::Suggested(const char16_t* extension) const {
    std::u16string name = label_.title.empty() ? u"label" : label_.title;
    if (EndsWithNoCase(name, u".vmq")) name.resize(name.size() - 4);
    return name + extension;
}

bool CPrintWizard::OnOK() {
    // For example, 0 copies becomes 1 and 250 becomes 100 before anything is saved or sent.
    copies = std::clamp(copies, kMinCopies, kMaxCopies);
    // Saving comes before the label check and the print, so the options persist even when printing
    // fails or there is no label.
    SaveOptions();
    // With no encoder there is no label; this returns false without a message, and the dialog
    // stays open.
    if (!label_.encodeVmq) return false;
    bool printed = false;
    switch (output) {
        case kToFile:
            printed = PrintToFile();
            break;
        case kToPicture:
            printed = PrintToPicture();
            break;
        default:
            printed = PrintToTarget();
            break;
    }
    if (!printed) return false;
    // After a successful print the dialog closes silently only with closeAfter set; otherwise the
    // success message is shown and false keeps the dialog open, as a failure does.
    if (closeAfter) return true;
    env_.ui->MessageBox(u"打印成功！");
    return false;
}

bool CPrintWizard::PrintToFile() {
    std::vector<uint8_t> vmq;
    // Encoding comes before the save dialog, so a label that cannot be encoded fails before the
    // user is asked for a path.
    if (!label_.encodeVmq(vmq)) return Fail(u"VMQ编码失败！");
    FileDialogSpec spec;
    spec.defaultExtension = u"prn";
    spec.fileName = Suggested(u".prn");
    spec.filter = u"文件 (*.prn)|*.prn||";
    spec.overwritePrompt = true;
    std::u16string path;
    // Cancelling the save dialog returns false with no message.
    if (!env_.ui->SaveFile(spec, path)) return false;
    VMQContext context;
    context.transportEnv = env_.transport;
    if (configureContext) configureContext(context);
    // Loads with dpi 0 and full setup 1, the values PrintToTarget also uses for every target
    // except LOCAL.
    if (context.Load(reinterpret_cast<const char*>(vmq.data()), static_cast<int>(vmq.size()), 0, 1) != 0)
        return Fail(context.message);
    const std::string record = SampleRecord(context);
    if (context.SendToFile(record.data(), static_cast<int>(record.size()), copies, WideStringToUtf8(path)) !=
        0)
        return Fail(context.message);
    return true;
}

bool CPrintWizard::PrintToPicture() {
    std::vector<uint8_t> png;
    // A missing renderer, a failed render and an empty picture all give the same message.
    if (!label_.renderPng || !label_.renderPng(png) || png.empty()) return Fail(u"生成图片失败！");
    FileDialogSpec spec;
    spec.defaultExtension = u"bmp";
    spec.fileName = Suggested(u".bmp");
    spec.filter = u"位图 (*.bmp)|*.bmp|PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg||";
    spec.overwritePrompt = true;
    std::u16string path;
    if (!env_.ui->SaveFile(spec, path)) return false;
    // The picture is written in the format its name says; the dialog has asked before overwriting.
    std::vector<uint8_t> bytes;
    if (EndsWithNoCase(path, u".png")) {
        bytes = png;
    } else {
        const char* mime =
            EndsWithNoCase(path, u".jpg") || EndsWithNoCase(path, u".jpeg") ? "image/jpeg" : "image/bmp";
        // The PNG is decoded by GDI+ and re-encoded in memory as JPEG for .jpg/.jpeg and as BMP
        // for any other name; unique_ptr frees the image on every return.
        std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(png.data(), png.size()));
        if (!image || image->SaveToMemory(bytes, mime) != Gdiplus::Ok || bytes.empty())
            return Fail(u"生成图片失败！");
    }
    // A failed write gets its own message, distinct from a failed conversion.
    if (!win::WriteFileAtomic(WideStringToUtf8(path), bytes.data(), bytes.size()))
        return Fail(u"打印到图片失败！");
    return true;
}

bool CPrintWizard::PrintToTarget() {
    CIniFile ini(env_.iniPath);
    CurrentTarget t;
    std::u16string message;
    // The target comes from the settings file at each print, so whatever the target dialog last
    // saved is used.
    if (!FindCurrentTarget(ini, t, message)) return Fail(message);
    std::vector<uint8_t> vmq;
    if (!label_.encodeVmq(vmq)) return Fail(u"VMQ编码失败！");
    const PortSection& s = t.section;
    int dpi = 0, fullSetup = 1;
    // Only LOCAL targets use InitParams and DpiConvert: InitParams 0, DpiConvert 1 and DpiValue
    // 300 load with full setup 0 and dpi 300.
    if (t.type == PortType::LOCAL) {
        fullSetup = s.initParams != 0 ? 1 : 0;
        // DpiConvert must be exactly 1; any other value leaves dpi at 0.
        dpi = s.dpiConvert == 1 ? ini.GetInt(t.name, u"DpiValue", 0) : 0;
    }
    VMQContext context;
    context.transportEnv = env_.transport;
    if (configureContext) configureContext(context);
    if (context.Load(reinterpret_cast<const char*>(vmq.data()), static_cast<int>(vmq.size()), dpi,
                     fullSetup) != 0)
        return Fail(context.message);
    const std::string record = SampleRecord(context);
    const char* data = record.data();
    const int length = static_cast<int>(record.size());
    int rc = 0;
    switch (t.type) {
        case PortType::LPT:
            // LPT and LOCAL targets are addressed by the section name itself; USB uses the
            // section's Path, and NETWORK uses its Address and Port.
            rc = context.SendToLpt(false, data, length, copies, WideStringToUtf8(t.name));
            break;
        case PortType::COM:
            rc = context.SendToCom(false, data, length, copies, WideStringToUtf8(t.name), s.rate, s.byteSize,
                                   s.parity, s.stopBits);
            break;
        case PortType::USB:
            rc = context.SendToUsb(false, data, length, copies, WideStringToUtf8(s.path));
            break;
        case PortType::NETWORK:
            rc = context.SendToTcp(false, data, length, copies, WideStringToUtf8(s.address), s.port);
            break;
        case PortType::LOCAL:
            rc = context.SendToPrinter(false, data, length, copies, WideStringToUtf8(t.name), s.langSet != 0,
                                       s.autoAdaptive != 0, s.singleColor != 0);
            break;
        case PortType::TUMRA: {
            // The sample print's own default chip is the first.
            const int chip = ini.GetInt(t.name, u"ChipClass", 0);
            rc = context.SendToTumra(data, length, copies, WideStringToUtf8(s.printer),
                                     WideStringToUtf8(s.paper), chip, s.upChannel);
            break;
        }
        case PortType::FILE: {
            // The output folder must exist before the PDF is built. If adding the page fails, the
            // PDF writer's own message is preferred, and the context's message is used when the
            // writer's is empty.
            if (!win::DirectoryExists(WideStringToUtf8(s.path))) return Fail(u"输出目录不存在！");
            ContextPageRenderer renderer(context);
            ParamFile pdf(0, 0, s.path);
            rc = pdf.AddPage(&renderer, 0, record);
            if (rc != 0) return Fail(pdf.GetLastMessage().empty() ? context.message : pdf.GetLastMessage());
            if (!pdf.WritePdf(&renderer)) return Fail(pdf.GetLastMessage());
            return true;
        }
        case PortType::SERVICE: {
            // Without the service's calls the program offers no cloud printing: no such target.
            if (!env_.cloud.printToService) return Fail(u"打印端口不正确！");
            std::u16string error;
            // A nonzero result fails with the service's own error text; the context's send result
            // is not involved on this path.
            if (env_.cloud.printToService(label_.labelId, s.serviceId, s.printer, copies, record, error) != 0)
                return Fail(error);
            return true;
        }
        default:
            // SERVER and unknown types reach here.
            return Fail(u"打印端口不正确！");
    }
    // Shared check for the context sends above: a nonzero result shows the context's message.
    if (rc != 0) return Fail(context.message);
    return true;
}

}  // namespace tarnok
