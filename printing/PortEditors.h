#pragma once
// The port editors and the new-port dialogs of the print settings: each reads
// its target's section when it opens and writes it in one OK. Controllers only;
// the windows over them live in printing/wx.

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"
#include "printer/Transport.h"
#include "printing/ProgramIni.h"

namespace tarnok {

// The cloud print service's two calls. The web data service that answers them sits in a layer
// above printing, so the program hands them in; empty calls mean the program offers no service.
struct CloudPrintCalls {
    // The print-service list: true with the reply bytes, false with the text to show.
    std::function<bool(std::string& reply, std::u16string& error)> serviceList;
    // Prints the record text copies times on a service's printer: 0, or a code with the text.
    std::function<int(const std::u16string& labelId, const std::u16string& serviceId,
                      const std::u16string& printer, int copies, const std::string& record,
                      std::u16string& error)>
        printToService;
};

// The calls of the running program, set once at start-up by the layer that owns the service.
inline CloudPrintCalls ProgramCloudPrint;

// Where the settings dialogs reach the outside world: the settings file, the
// message boxes, the spooler and USB folders the device lists come from, the
// transports and the cloud print service.
struct PrintSettingsEnv {
    std::u16string iniPath;
    DialogService* ui = nullptr;
    TransportEnv transport;
    CloudPrintCalls cloud;
};

// "配置 %s 属性" with the port's name.
std::u16string PortEditorTitle(const std::u16string& section);

// The kind of a new port.
class CNewPortWizard {
public:
    explicit CNewPortWizard(std::vector<std::u16string> kinds) : kinds(std::move(kinds)) {}
    // The chosen index must name a kind ("请选择端口类型！").
    bool OnOK(DialogService& ui);

    std::vector<std::u16string> kinds;
    int selection = -1;
};

// The USB printer devices; OK makes a USB port of the chosen one.
class CUSBWizard {
public:
    explicit CUSBWizard(PrintSettingsEnv env) : env_(std::move(env)) { Refresh(); }
    struct Row {
        std::u16string index, description, path;  // "#", "描述", "路径"
    };
    void Refresh();
    bool OnOK();  // "请选择一个设备！"

    std::vector<Row> rows;
    int selection = -1;
    std::u16string created;  // the new section's name after OK

private:
    PrintSettingsEnv env_;
};

class CEditLPTDlg {
public:
    CEditLPTDlg(PrintSettingsEnv env, std::u16string section);
    std::u16string Title() const { return PortEditorTitle(section_); }
    bool OnOK();

    std::u16string timeInterval;  // the field's text; empty stores 0
    std::u16string note;

private:
    PrintSettingsEnv env_;
    std::u16string section_;
};

class CEditCOMDlg {
public:
    CEditCOMDlg(PrintSettingsEnv env, std::u16string section);
    std::u16string Title() const { return PortEditorTitle(section_); }
    // "还原为默认值": 9600, 8, none, one stop bit.
    void Reset();
    // Writes Type, each setting whose list has a selection (the others keep their stored
    // value), and Note.
    bool OnOK();

    static const std::vector<std::u16string>& Rates();
    static const std::vector<std::u16string>& ByteSizes();
    static const std::vector<std::u16string>& Parities();
    static const std::vector<std::u16string>& StopBitsTexts();

    int rate = -1, byteSize = -1, parity = -1, stopBits = -1;  // list selections, -1 none
    std::u16string note;

private:
    PrintSettingsEnv env_;
    std::u16string section_;
};

class CEditTCPDlg {
public:
    CEditTCPDlg(PrintSettingsEnv env, std::u16string section);
    // The address must be a dotted IPv4 address ("IP地址格式不正确！" at the address box).
    bool OnOK();

    static constexpr int kAddressId = 13270;
    std::u16string address, note;
    int port = 1;  // the spin, 1-65535

private:
    PrintSettingsEnv env_;
    std::u16string section_;
};

class CEditUSBDlg {
public:
    CEditUSBDlg(PrintSettingsEnv env, std::u16string section);
    std::u16string Title() const { return PortEditorTitle(section_); }
    bool OnOK();  // Type and Note; the device path stays

    std::u16string path, note;

private:
    PrintSettingsEnv env_;
    std::u16string section_;
};

// The options of a spooler printer (a LOCAL target named by the printer).
class CEditDriverDlg {
public:
    CEditDriverDlg(PrintSettingsEnv env, std::u16string printer);
    std::u16string Title() const;  // "配置 %s 打印参数"
    // "以指令集方式打印" checked disables "自适应纸张大小" and "转为黑白图打印" and enables
    // "初始化打印机参数"; clear, the reverse.
    bool AutoAdaptiveEnabled() const { return !langSet; }
    bool SingleColorEnabled() const { return !langSet; }
    bool InitParamsEnabled() const { return langSet; }
    bool OnOK();

    bool langSet = false, autoAdaptive = false, singleColor = false, initParams = true, dpiConvert = false;
    int dpiValue = 203;  // the spin, 1-10000

private:
    PrintSettingsEnv env_;
    std::u16string printer_;
};

// The RFID printer port: a spooler printer, one of its papers, the chip and the channel.
class CEditTumraDlg {
public:
    // An empty section makes a new port at OK.
    CEditTumraDlg(PrintSettingsEnv env, std::u16string section);
    static const std::vector<std::u16string>& Chips();
    // Another printer chosen: the paper list shows that printer's papers only (a paper of the
    // previous printer could otherwise be stored with this one).
    void OnPrinterChanged(int index);
    // Checks in order: printer, paper, chip, channel, each with its message.
    bool OnOK();

    std::vector<std::u16string> printers, printerPorts;
    std::vector<std::u16string> papers;
    int printer = -1, paper = -1, chip = -1;
    int channel = 1;  // 1 upper, 0 lower, -1 neither checked
    std::u16string note;
    std::u16string section;  // the port's name (set at OK for a new port)

private:
    PrintSettingsEnv env_;
};

}  // namespace tarnok
