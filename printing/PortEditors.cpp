#include "printing/PortEditors.h"

#include <algorithm>
#include <cstdio>
#include <list>

#include "platform/ports/TcpClient.h"
#include "printer/Ports.h"
#include "printing/StoreClock.h"

namespace tarnok {

namespace {

// A number field's text as the field gives it: its leading digits, 0 when it has none.
int FieldNumber(const std::u16string& text) {
    long long v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        v = v * 10 + (c - u'0');
        if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<int>(v);
}

int IndexOf(const std::vector<std::u16string>& list, const std::u16string& text) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

void ReadAs(const PrintSettingsEnv& env, const std::u16string& section, PortType type, PortSection& out) {
    ReadPortSection(CIniFile(env.iniPath), section, out, PortTypeText(type));
}

}  // namespace

std::u16string PortEditorTitle(const std::u16string& section) { return u"配置 " + section + u" 属性"; }

bool CNewPortWizard::OnOK(DialogService& ui) {
    if (selection < 0 || selection >= static_cast<int>(kinds.size())) {
        ui.MessageBox(u"请选择端口类型！");
        return false;
    }
    return true;
}

void CUSBWizard::Refresh() {
    rows.clear();
    selection = -1;
    PortDeviceList devices;
    devices.EnumUsbDevices(env_.transport);
    int n = 0;
    for (const auto& [path, description] : devices.entries)
        rows.push_back({Utf8StringToWide(std::to_string(++n)), description, path});
}

bool CUSBWizard::OnOK() {
    if (selection < 0 || selection >= static_cast<int>(rows.size())) {
        env_.ui->MessageBox(u"请选择一个设备！");
        return false;
    }
    CIniFile ini(env_.iniPath);
    PortSection s;
    s.type = PortType::USB;
    s.sectionName = MakeNewPortSectionName(ini, PortType::USB, StoreNow());
    s.displayName = u"USB 虚拟机打印端口";
    s.path = rows[selection].path;
    // A new port has no remark yet; only Type, Name and Path are written.
    bool ok = ini.WriteString(s.sectionName, u"Type", u"USB") &&
              ini.WriteString(s.sectionName, u"Name", s.displayName) &&
              ini.WriteString(s.sectionName, u"Path", s.path);
    if (ok) created = s.sectionName;
    return ok;
}

CEditLPTDlg::CEditLPTDlg(PrintSettingsEnv env, std::u16string section)
    : env_(std::move(env)), section_(std::move(section)) {
    PortSection s;
    ReadAs(env_, section_, PortType::LPT, s);
    timeInterval = Utf8StringToWide(std::to_string(s.timeInterval));
    note = s.note;
}

bool CEditLPTDlg::OnOK() {
    CIniFile ini(env_.iniPath);
    PortSection s;
    s.sectionName = section_;
    s.type = PortType::LPT;
    s.timeInterval = FieldNumber(timeInterval);
    s.note = note;
    return WritePortSection(ini, s);
}

const std::vector<std::u16string>& CEditCOMDlg::Rates() {
    static const std::vector<std::u16string> v{u"1200",  u"2400",  u"4800", u"9600",
                                               u"14400", u"19200", u"38400"};
    return v;
}
const std::vector<std::u16string>& CEditCOMDlg::ByteSizes() {
    static const std::vector<std::u16string> v{u"5", u"6", u"7", u"8"};
    return v;
}
const std::vector<std::u16string>& CEditCOMDlg::Parities() {
    static const std::vector<std::u16string> v{u"无", u"奇校验", u"偶校验", u"标志", u"空格"};
    return v;
}
const std::vector<std::u16string>& CEditCOMDlg::StopBitsTexts() {
    static const std::vector<std::u16string> v{u"1", u"1.5", u"2"};
    return v;
}

CEditCOMDlg::CEditCOMDlg(PrintSettingsEnv env, std::u16string section)
    : env_(std::move(env)), section_(std::move(section)) {
    CIniFile ini(env_.iniPath);
    std::u16string text;
    // Rate and ByteSize are found by their texts, Parity and StopBits by position: a stored value
    // that no entry shows leaves its list without a selection.
    ini.GetString(section_, u"Rate", text);
    rate = IndexOf(Rates(), text.empty() ? u"9600" : text);
    ini.GetString(section_, u"ByteSize", text);
    byteSize = IndexOf(ByteSizes(), text.empty() ? u"8" : text);
    int p = ini.GetInt(section_, u"Parity", 0);
    parity = p >= 0 && p < static_cast<int>(Parities().size()) ? p : -1;
    int sb = ini.GetInt(section_, u"StopBits", 0);
    stopBits = sb >= 0 && sb < static_cast<int>(StopBitsTexts().size()) ? sb : -1;
    ini.GetString(section_, u"Note", note);
}

void CEditCOMDlg::Reset() {
    rate = IndexOf(Rates(), u"9600");
    byteSize = IndexOf(ByteSizes(), u"8");
    parity = 0;
    stopBits = 0;
}

bool CEditCOMDlg::OnOK() {
    CIniFile ini(env_.iniPath);
    bool ok = ini.WriteString(section_, u"Type", u"COM");
    if (rate >= 0) ok = ini.WriteInt(section_, u"Rate", FieldNumber(Rates()[rate])) && ok;
    if (byteSize >= 0) ok = ini.WriteInt(section_, u"ByteSize", FieldNumber(ByteSizes()[byteSize])) && ok;
    if (parity >= 0) ok = ini.WriteInt(section_, u"Parity", parity) && ok;
    if (stopBits >= 0) ok = ini.WriteInt(section_, u"StopBits", stopBits) && ok;
    return ini.WriteString(section_, u"Note", note) && ok;
}

CEditTCPDlg::CEditTCPDlg(PrintSettingsEnv env, std::u16string section)
    : env_(std::move(env)), section_(std::move(section)) {
    PortSection s;
    ReadAs(env_, section_, PortType::NETWORK, s);
    address = s.address;
    note = s.note;
    port = s.port;
}

bool CEditTCPDlg::OnOK() {
    sockaddr_in a{};
    if (!ports::ParseIPv4Endpoint(WideStringToUtf8(address), 1, a)) {
        env_.ui->BalloonTip(kAddressId, u"IP地址格式不正确！");
        return false;
    }
    // Name and Desc come from the probe that made the port; only these keys change.
    CIniFile ini(env_.iniPath);
    bool ok = ini.WriteString(section_, u"Type", u"NETWORK");
    ok = ini.WriteString(section_, u"Address", address) && ok;
    ok = ini.WriteString(section_, u"Note", note) && ok;
    return ini.WriteInt(section_, u"Port", std::clamp(port, 1, 65535)) && ok;
}

CEditUSBDlg::CEditUSBDlg(PrintSettingsEnv env, std::u16string section)
    : env_(std::move(env)), section_(std::move(section)) {
    PortSection s;
    ReadAs(env_, section_, PortType::USB, s);
    path = s.path;
    note = s.note;
}

bool CEditUSBDlg::OnOK() {
    CIniFile ini(env_.iniPath);
    bool ok = ini.WriteString(section_, u"Type", u"USB");
    return ini.WriteString(section_, u"Note", note) && ok;
}

CEditDriverDlg::CEditDriverDlg(PrintSettingsEnv env, std::u16string printer)
    : env_(std::move(env)), printer_(std::move(printer)) {
    PortSection s;
    ReadAs(env_, printer_, PortType::LOCAL, s);
    langSet = s.langSet != 0;
    autoAdaptive = s.autoAdaptive != 0;
    singleColor = s.singleColor != 0;
    initParams = s.initParams != 0;
    dpiConvert = s.dpiConvert != 0;
    dpiValue = s.dpiValue;
}

std::u16string CEditDriverDlg::Title() const { return u"配置 " + printer_ + u" 打印参数"; }

bool CEditDriverDlg::OnOK() {
    CIniFile ini(env_.iniPath);
    PortSection s;
    s.sectionName = printer_;
    s.type = PortType::LOCAL;
    s.langSet = langSet;
    s.autoAdaptive = autoAdaptive;
    s.singleColor = singleColor;
    s.initParams = initParams;
    s.dpiConvert = dpiConvert;
    s.dpiValue = std::clamp(dpiValue, 1, 10000);
    return WritePortSection(ini, s);
}

const std::vector<std::u16string>& CEditTumraDlg::Chips() {
    static const std::vector<std::u16string> v{u"M1S50", u"M1S70", u"FM11RF08"};
    return v;
}

CEditTumraDlg::CEditTumraDlg(PrintSettingsEnv env, std::u16string sectionName)
    : section(std::move(sectionName)), env_(std::move(env)) {
    PortDeviceList list;
    list.EnumPrinters(env_.transport);
    for (const auto& [name, port] : list.entries) {
        printers.push_back(name);
        printerPorts.push_back(port);
    }
    if (section.empty()) return;
    PortSection s;
    ReadAs(env_, section, PortType::TUMRA, s);
    printer = IndexOf(printers, s.printer);
    if (printer >= 0) {
        OnPrinterChanged(printer);
        paper = IndexOf(papers, s.paper);
    }
    chip = s.chipClass >= 0 && s.chipClass <= 2 ? s.chipClass : 0;
    channel = s.upChannel != 0 ? 1 : 0;
    note = s.note;
}

void CEditTumraDlg::OnPrinterChanged(int index) {
    papers.clear();
    paper = -1;
    printer = index;
    if (index < 0 || index >= static_cast<int>(printers.size())) return;
    std::list<std::u16string> names;
    EnumPaperNames(printers[index], printerPorts[index], names, env_.transport);
    papers.assign(names.begin(), names.end());
}

bool CEditTumraDlg::OnOK() {
    DialogService& ui = *env_.ui;
    if (printer < 0 || printer >= static_cast<int>(printers.size())) {
        ui.MessageBox(u"请选择图玛RFID打印机");
        return false;
    }
    if (paper < 0 || paper >= static_cast<int>(papers.size())) {
        ui.MessageBox(u"请选择纸张类型");
        return false;
    }
    if (chip < 0 || chip >= static_cast<int>(Chips().size())) {
        ui.MessageBox(u"请选择芯片类型");
        return false;
    }
    if (channel != 0 && channel != 1) {
        ui.MessageBox(u"请选择通道类型");
        return false;
    }
    CIniFile ini(env_.iniPath);
    PortSection s;
    s.type = PortType::TUMRA;
    s.sectionName = section.empty() ? MakeNewPortSectionName(ini, PortType::TUMRA, StoreNow()) : section;
    s.printer = printers[printer];
    s.paper = papers[paper];
    s.chipClass = chip;
    s.upChannel = channel;
    s.note = note;
    if (!WritePortSection(ini, s)) return false;
    section = s.sectionName;
    return true;
}

}  // namespace tarnok
