#pragma once
// The print-target dialog: one page per kind of target (spooler printer, port,
// PDF folder and, with the cloud services on, service and server). OK saves the
// choice through the page of the current tab and hands the target's name back.
// Adding, deleting and configuring targets write the settings file at once.

#include <string>
#include <vector>

#include "printing/PortEditors.h"

namespace tarnok {

// The dialogs the pages open, windows in the program and scripts in tests. Each returns true
// when the user accepted it (and it wrote its section).
class PrintSettingDialogs {
public:
    virtual ~PrintSettingDialogs() = default;
    // The new-port wizard: index = the chosen kind.
    virtual bool ChoosePortKind(const std::vector<std::u16string>& kinds, int& index) = 0;
    virtual bool NewUsbPort() = 0;
    virtual bool NewNetworkPort() = 0;
    // The editor of the port's type; an empty section with TUMRA makes a new RFID port.
    virtual bool EditPort(PortType type, const std::u16string& section) = 0;
    virtual bool EditDriver(const std::u16string& printer) = 0;
    // The folder browser titled "文件夹路径选择"; folder holds the start and the choice.
    virtual bool ChooseFolder(std::u16string& folder) = 0;
    // The service picker: the chosen service's id and name and the printer's name.
    virtual bool ChooseService(std::u16string& id, std::u16string& name, std::u16string& printer) {
        return false;
    }
    // The spooler's own settings of a printer; false when there is no way to show them.
    virtual bool ShowPrinterProperties(const std::u16string& printer) { return false; }
};

// One list row: name, type, "启用"/"禁用" and (ports) the note; services keep name and printer.
struct TargetRow {
    std::u16string name, type, state, note;
};

class CPrintSetting {
public:
    enum Tab { kPrinterTab = 0, kPortTab, kFileTab, kServiceTab, kServerTab };
    static constexpr int kTabControlId = 13208;

    CPrintSetting(PrintSettingsEnv env, PrintSettingDialogs& dialogs, bool noNetwork, std::u16string current);

    // "打印机", "端口", "文件", and "服务", "服务器" while PrintSettingServicesEnabled is set.
    std::vector<std::u16string> TabTexts() const;
    // Fills every page's list and the folder from the settings file.
    void Open();

    // Printer page.
    void FillPrinters();         // also "刷新列表"
    bool OnPrinterProperties();  // "打印机属性"
    bool OnPrinterParams();      // "打印参数"
    // Port page.
    void FillPorts();
    bool OnAddPort();
    bool OnDeletePort();
    bool OnConfigurePort();
    std::vector<std::u16string> NewPortKinds() const;
    // File page.
    bool OnChooseFolder();
    // Service page.
    void FillServices();
    bool OnAddService();
    bool OnDeleteService();

    // Saves through the page of tab; false (message shown) keeps the dialog open.
    bool OnOK();
    const std::u16string& Result() const { return result_; }

    int tab = kPrinterTab;
    std::vector<TargetRow> printers, ports, services;
    int printerSel = -1, portSel = -1, serviceSel = -1;
    std::u16string folder;

private:
    bool SavePrinter();
    bool SavePort();
    bool SaveFile();
    bool SaveService();
    bool SaveServer();
    // Deletes the section; when it is the chosen target the choice is cleared with it, so that no
    // print goes to a target that no longer exists.
    void DeleteTarget(const std::u16string& name);
    std::u16string StateText(const std::u16string& name) const;

    PrintSettingsEnv env_;
    PrintSettingDialogs& dialogs_;
    bool noNetwork_;
    std::u16string current_;
    std::u16string result_;
};

}  // namespace tarnok
