#pragma once
// The cloud print-service picker: the services of the web data service's list,
// under their departments in a tree, and the printers of the chosen service.
// The list is fetched by a caller-given function (a web call in the program,
// a fixed reply in tests); the reply is parsed here.

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"

namespace tarnok {

struct DeptInfo {
    std::u16string id, name;
};

struct ServiceInfo {
    std::u16string id, parent, name, ipaddr;
    std::string printers;  // the service's printer array as styled JSON text ("" when missing)
};

class CServiceGridDlg {
public:
    // True with the reply bytes; false with the error text to show.
    using Fetch = std::function<bool(std::string& reply, std::u16string& error)>;

    CServiceGridDlg(DialogService& ui, Fetch fetch) : ui_(ui), fetch_(std::move(fetch)) {}

    // Opening and "刷新": fetch and parse; a failure keeps the lists as they were.
    bool Load();
    // The reply's checks and lists ("JSON格式不正确！", the "msg" text, "获取打印服务列表失败！").
    bool ParseReply(const std::string& reply);

    struct TreeItem {
        std::u16string text;  // a department's name, or "name[ipaddr]" of a service
        int parent = -1;      // the department's item, -1 for a department
        int service = -1;     // index into services, -1 for a department
    };
    // The departments with their services (parents compared without letter case).
    std::vector<TreeItem> Tree() const;
    // A tree item chosen: the printers of its service ("名称", "描述"), none for a department.
    void SelectItem(int treeItem);
    // OK: the selected printer row (the only row when none is selected); "请选中一条记录！".
    bool OnOK();

    std::vector<DeptInfo> departments;
    std::vector<ServiceInfo> services;
    struct PrinterRow {
        std::u16string name, desc;
    };
    std::vector<PrinterRow> printers;
    int printerSel = -1;
    std::u16string serviceId, serviceName, printerName;  // the result

private:
    DialogService& ui_;
    Fetch fetch_;
    int shownService_ = -1;
};

}  // namespace tarnok
