/*
 * The print-target settings dialog without its window: it fills rows for local printers, for ports
 * (LPT1-3, COM1-4 and the ini's USB, NETWORK and TUMRA sections) and, when services are enabled,
 * for SERVICE sections. Each list's selection starts at the first row matching current_. The add,
 * delete and configure handlers go through PrintSettingDialogs and then refill the list they
 * changed. OnOK saves the choice of the open tab and sets result_ to that target's name.
 */
#include "printing/PrintSetting.h"

#include <cstdio>

#include "platform/win/Files.h"
#include "printer/Ports.h"
#include "printing/StoreClock.h"

namespace tarnok {

namespace {

// Only the leading prefix.size() characters are compared, case-insensitively through SameIniName,
// so "usb2" matches "USB" and a name shorter than the prefix never matches.
bool StartsWithNoCase(const std::u16string& s, const std::u16string& prefix) {
    return s.size() >= prefix.size() && SameIniName(s.substr(0, prefix.size()), prefix);
}

std::vector<std::u16string> SectionNames(const CIniFile& ini) {
    std::vector<std::u16string> names;
    ini.GetSectionNames(names);
    return names;
}

}  // namespace

// result_ starts equal to current_ and changes only when a save sets it or a delete of that target
// clears it.
CPrintSetting::CPrintSetting(PrintSettingsEnv env, PrintSettingDialogs& dialogs, bool noNetwork,
                             std::u16string current)
    : env_(std::move(env)),
      dialogs_(dialogs),
      noNetwork_(noNetwork),
      current_(std::move(current)),
      result_(current_) {}

std::vector<std::u16string> CPrintSetting::TabTexts() const {
    std::vector<std::u16string> tabs{u"打印机", u"端口", u"文件"};
    if (PrintSettingServicesEnabled) {
        tabs.push_back(u"服务");
        tabs.push_back(u"服务器");
    }
    return tabs;
}

void CPrintSetting::Open() {
    FillPrinters();
    FillPorts();
    CIniFile ini(env_.iniPath);
    std::u16string path;
    ini.GetString(u"FILE", u"Path", path);
    // An empty or absent FILE Path leaves folder as it was.
    if (!path.empty()) folder = path;
    if (PrintSettingServicesEnabled) FillServices();
}

// An exact comparison, while the selection uses SameIniName, so a name that differs from current_
// only in case is selected but shown as disabled.
std::u16string CPrintSetting::StateText(const std::u16string& name) const {
    return name == current_ ? u"启用" : u"禁用";
}

void CPrintSetting::FillPrinters() {
    printers.clear();
    printerSel = -1;
    PortDeviceList list;
    list.EnumPrinters(env_.transport);
    for (const auto& entry : list.entries) {
        const std::u16string& name = entry.first;
        // Only the first matching printer becomes the selection; later duplicates stay unselected.
        if (printerSel < 0 && SameIniName(name, current_)) printerSel = static_cast<int>(printers.size());
        printers.push_back({name, u"LOCAL", StateText(name), u""});
    }
}

bool CPrintSetting::OnPrinterProperties() {
    // -1 means nothing is selected; the upper bound also covers a list refilled shorter since the
    // selection was made.
    if (printerSel < 0 || printerSel >= static_cast<int>(printers.size())) {
        env_.ui->MessageBox(u"请选中一个打印机");
        return false;
    }
    return dialogs_.ShowPrinterProperties(printers[printerSel].name);
}

bool CPrintSetting::OnPrinterParams() {
    if (printerSel < 0 || printerSel >= static_cast<int>(printers.size())) {
        env_.ui->MessageBox(u"请选中一个打印机");
        return false;
    }
    return dialogs_.EditDriver(printers[printerSel].name);
}

void CPrintSetting::FillPorts() {
    ports.clear();
    portSel = -1;
    CIniFile ini(env_.iniPath);
    // exactName compares the preset LPT and COM names exactly; section names from the ini are
    // compared case-insensitively.
    auto add = [&](const std::u16string& name, const std::u16string& type, bool exactName) {
        std::u16string note;
        ini.GetString(name, u"Note", note);
        bool current = exactName ? name == current_ : SameIniName(name, current_);
        if (portSel < 0 && current) portSel = static_cast<int>(ports.size());
        ports.push_back({name, type, StateText(name), note});
    };
    // Eight bytes hold "LPT3" or "COM4" and the terminating NUL.
    char buf[8];
    for (int i = 1; i <= 3; ++i) {
        std::snprintf(buf, sizeof buf, "LPT%d", i);
        add(Utf8StringToWide(buf), u"LPT", true);
    }
    for (int i = 1; i <= 4; ++i) {
        std::snprintf(buf, sizeof buf, "COM%d", i);
        add(Utf8StringToWide(buf), u"COM", true);
    }
    // Sections with other prefixes are skipped; the row's type is the section's Type key, which
    // may be empty.
    for (const auto& name : SectionNames(ini)) {
        if (!StartsWithNoCase(name, u"USB") && !StartsWithNoCase(name, u"NETWORK") &&
            !StartsWithNoCase(name, u"TUMRA"))
            continue;
        std::u16string type;
        ini.GetString(name, u"Type", type);
        add(name, type, false);
    }
}

std::vector<std::u16string> CPrintSetting::NewPortKinds() const {
    // The index the dialog returns refers to this list, so without the network kind the TUMRA
    // entry moves from position 2 to 1.
    if (noNetwork_) return {u"USB 端口", u"图玛RFID打印端口"};
    return {u"USB 端口", u"TCP/IP 端口", u"图玛RFID打印端口"};
}

bool CPrintSetting::OnAddPort() {
    const auto kinds = NewPortKinds();
    int index = -1;
    // A cancelled dialog and an index outside the list are both treated as nothing added.
    if (!dialogs_.ChoosePortKind(kinds, index) || index < 0 || index >= static_cast<int>(kinds.size()))
        return false;
    const std::u16string& kind = kinds[index];
    bool made = false;
    if (kind == u"USB 端口")
        made = dialogs_.NewUsbPort();
    else if (kind == u"TCP/IP 端口")
        made = dialogs_.NewNetworkPort();
    else
        made = dialogs_.EditPort(PortType::TUMRA, u"");
    if (made) FillPorts();
    return made;
}

// Removes the section, then clears PrintPort and PrintPortType when they name it, so the settings
// never point at a deleted target.
void CPrintSetting::DeleteTarget(const std::u16string& name) {
    CIniFile ini(env_.iniPath);
    ini.DeleteSection(name);
    std::u16string chosen;
    ini.GetString(kDefaultSection, u"PrintPort", chosen);
    // The stored name is compared case-insensitively, so "usb1" also clears a PrintPort of "USB1".
    if (!chosen.empty() && SameIniName(chosen, name)) {
        ini.WriteString(kDefaultSection, u"PrintPort", u"");
        ini.WriteString(kDefaultSection, u"PrintPortType", u"");
    }
    if (SameIniName(current_, name)) current_.clear();
    if (SameIniName(result_, name)) result_.clear();
}

bool CPrintSetting::OnDeletePort() {
    DialogService& ui = *env_.ui;
    if (portSel < 0 || portSel >= static_cast<int>(ports.size())) {
        ui.MessageBox(u"请选中一个端口！");
        return false;
    }
    const std::u16string name = ports[portSel].name;
    // This prefix test is case-sensitive, unlike the one in FillPorts, so a section listed because
    // of a lowercase prefix is refused here as a preset.
    auto startsWith = [&](const std::u16string& p) { return name.compare(0, p.size(), p) == 0; };
    if (!startsWith(u"NETWORK") && !startsWith(u"USB") && !startsWith(u"TUMRA")) {
        ui.MessageBox(u"不能删除预置端口！");
        return false;
    }
    if (ui.MessageBox(u"是否删除 " + name + u" 端口？", MsgButtons::YesNo) != MsgAnswer::Yes) return false;
    DeleteTarget(name);
    FillPorts();
    return true;
}

bool CPrintSetting::OnConfigurePort() {
    if (portSel < 0 || portSel >= static_cast<int>(ports.size())) {
        env_.ui->MessageBox(u"请选中一个端口！");
        return false;
    }
    const TargetRow& row = ports[portSel];
    // The row's type text is matched case-insensitively against each port type; a row with an
    // empty or unknown type opens no dialog and returns false.
    for (PortType t : {PortType::LPT, PortType::COM, PortType::NETWORK, PortType::USB, PortType::TUMRA}) {
        if (!SameIniName(row.type, PortTypeText(t))) continue;
        if (!dialogs_.EditPort(t, row.name)) return false;
        FillPorts();
        return true;
    }
    return false;
}

bool CPrintSetting::OnChooseFolder() {
    std::u16string chosen = folder;
    if (!dialogs_.ChooseFolder(chosen)) return false;
    folder = chosen;
    return true;
}

void CPrintSetting::FillServices() {
    services.clear();
    serviceSel = -1;
    CIniFile ini(env_.iniPath);
    for (const auto& name : SectionNames(ini)) {
        if (!StartsWithNoCase(name, u"SERVICE")) continue;
        TargetRow row{name, u"", StateText(name), u""};
        // The row's type and note columns are reused for the service's name and printer.
        ini.GetString(name, u"Name", row.type);     // the service's name
        ini.GetString(name, u"Printer", row.note);  // the printer at the service
        if (serviceSel < 0 && SameIniName(name, current_)) serviceSel = static_cast<int>(services.size());
        services.push_back(row);
    }
}

bool CPrintSetting::OnAddService() {
    PortSection s;
    if (!dialogs_.ChooseService(s.serviceId, s.displayName, s.printer)) return false;
    CIniFile ini(env_.iniPath);
    s.type = PortType::SERVICE;
    // The new section's name is made from the SERVICE type and the current store time, so each
    // added service gets its own section.
    s.sectionName = MakeNewPortSectionName(ini, PortType::SERVICE, StoreNow());
    WritePortSection(ini, s);
    FillServices();
    return true;
}

bool CPrintSetting::OnDeleteService() {
    if (serviceSel < 0 || serviceSel >= static_cast<int>(services.size())) {
        env_.ui->MessageBox(u"请选中一个服务！");
        return false;
    }
    const std::u16string name = services[serviceSel].name;
    if (env_.ui->MessageBox(u"是否删除 " + name + u" 端口？", MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    DeleteTarget(name);
    FillServices();
    return true;
}

// A tab value outside these five cases saves nothing and returns false.
bool CPrintSetting::OnOK() {
    switch (tab) {
        case kPrinterTab:
            return SavePrinter();
        case kPortTab:
            return SavePort();
        case kFileTab:
            return SaveFile();
        case kServiceTab:
            // The service and server tabs save only when services are enabled; otherwise OK fails.
            return PrintSettingServicesEnabled && SaveService();
        case kServerTab:
            return PrintSettingServicesEnabled && SaveServer();
    }
    return false;
}

bool CPrintSetting::SavePrinter() {
    if (printerSel < 0 || printerSel >= static_cast<int>(printers.size())) {
        env_.ui->MessageBox(u"请选中一个打印机");
        return false;
    }
    CIniFile ini(env_.iniPath);
    result_ = printers[printerSel].name;
    return ChooseTarget(ini, result_, PortType::LOCAL);
}

bool CPrintSetting::SavePort() {
    if (portSel < 0 || portSel >= static_cast<int>(ports.size())) {
        env_.ui->MessageBox(u"请选中一个端口！");
        return false;
    }
    const TargetRow& row = ports[portSel];
    // The row's type text as listed ("Type" of its section): written back unchanged.
    CIniFile ini(env_.iniPath);
    // Every write is attempted even when an earlier one fails, because each call comes before "&&
    // ok"; the result is true only when all three succeeded.
    bool ok = ini.WriteString(row.name, u"Type", row.type);
    ok = ini.WriteString(kDefaultSection, u"PrintPort", row.name) && ok;
    ok = ini.WriteString(kDefaultSection, u"PrintPortType", row.type) && ok;
    result_ = row.name;
    return ok;
}

bool CPrintSetting::SaveFile() {
    if (folder.empty()) {
        env_.ui->MessageBox(u"请设置输出目录！");
        return false;
    }
    // The folder may have been removed after it was chosen, so it is checked again at save time.
    if (!win::DirectoryExists(WideStringToUtf8(folder))) {
        env_.ui->MessageBox(u"输出目录不存在！");
        return false;
    }
    CIniFile ini(env_.iniPath);
    // The target is chosen and the path written even if one of the two fails; ok reports whether
    // both succeeded.
    bool ok = ChooseTarget(ini, u"FILE", PortType::FILE);
    ok = ini.WriteString(u"FILE", u"Path", folder) && ok;
    result_ = u"FILE";
    return ok;
}

bool CPrintSetting::SaveService() {
    if (serviceSel < 0 || serviceSel >= static_cast<int>(services.size())) {
        env_.ui->MessageBox(u"请选中一个服务！");
        return false;
    }
    CIniFile ini(env_.iniPath);
    result_ = services[serviceSel].name;
    return ChooseTarget(ini, result_, PortType::SERVICE);
}

bool CPrintSetting::SaveServer() {
    CIniFile ini(env_.iniPath);
    // SERVER has a fixed section name, so no row needs to be selected for this tab.
    result_ = u"SERVER";
    return ChooseTarget(ini, u"SERVER", PortType::SERVER);
}

}  // namespace tarnok
