// The print-service picker over fixed replies of the service list.

#include <gtest/gtest.h>

#include "printing/ServiceGrid.h"

namespace {

using namespace tarnok;

class ServiceGridTest : public ::testing::Test {
protected:
    CServiceGridDlg Dialog(const std::string& reply) {
        return CServiceGridDlg(ui_, [reply](std::string& out, std::u16string&) {
            out = reply;
            return true;
        });
    }
    static std::vector<std::u16string> Texts(const CServiceGridDlg& dlg) {
        std::vector<std::u16string> out;
        for (const auto& item : dlg.Tree()) out.push_back(item.text);
        return out;
    }
    ScriptedDialogService ui_;
};

TEST_F(ServiceGridTest, DepartmentsHoldTheirServicesAndAServicesPrintersAreListed) {
    CServiceGridDlg dlg = Dialog(R"({"ret":0,"data":{
        "Departments":[{"id":"D1","name":"仓库"},{"id":"D2","name":"前台"}, 5],
        "Services":[
            {"id":"S1","parent":"d1","name":"A","ipaddr":"10.0.0.1","printers":[{"name":"P1","desc":"一楼"}]},
            {"id":"S2","parent":"D9","name":"Orphan","ipaddr":"10.0.0.9"},
            {"id":"S3","parent":"D2","name":"B","ipaddr":"10.0.0.2",
             "printers":[{"name":"P2","desc":""},{"name":"P3","desc":""}]},
            null]}})");
    ASSERT_TRUE(dlg.Load());
    EXPECT_EQ(Texts(dlg), (std::vector<std::u16string>{u"仓库", u"A[10.0.0.1]", u"前台", u"B[10.0.0.2]"}));
    EXPECT_EQ(dlg.services.size(), 4u);  // the null entry reads as a service of empty texts

    dlg.SelectItem(0);  // a department
    EXPECT_TRUE(dlg.printers.empty());
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(ui_.Last(), u"请选中一条记录！");

    dlg.SelectItem(1);  // one printer: OK takes it without a selection
    ASSERT_EQ(dlg.printers.size(), 1u);
    EXPECT_EQ(dlg.printers[0].desc, u"一楼");
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.serviceId, u"S1");
    EXPECT_EQ(dlg.serviceName, u"A");
    EXPECT_EQ(dlg.printerName, u"P1");

    dlg.SelectItem(3);  // two printers: one must be chosen
    EXPECT_FALSE(dlg.OnOK());
    dlg.printerSel = 1;
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.printerName, u"P3");
}

TEST_F(ServiceGridTest, RepliesThatCarryNoListSayWhyAndKeepTheLists) {
    struct Row {
        std::string reply;
        const char16_t* message;  // nullptr: accepted
        size_t services;
    } rows[] = {
        {R"({"ret":0,"data":[{"id":"S1","name":"A","ipaddr":"x"}]})", nullptr, 1},
        {"not json", u"JSON格式不正确！", 1},
        {R"([1,2])", u"JSON格式不正确！", 1},
        {R"({"data":[]})", u"JSON格式不正确！", 1},
        {R"({"ret":3,"msg":"令牌已过期"})", u"令牌已过期", 1},
        {R"({"ret":3,"msg":7})", u"获取打印服务列表失败！", 1},
        {R"({"ret":"0","data":[]})", u"获取打印服务列表失败！", 1},
        {R"({"ret":0,"data":[]})", nullptr, 0},
    };
    CServiceGridDlg dlg(ui_, {});
    for (const auto& r : rows) {
        ui_.shown.clear();
        EXPECT_EQ(dlg.ParseReply(r.reply), r.message == nullptr) << r.reply;
        if (r.message) EXPECT_EQ(ui_.Last(), r.message) << r.reply;
        EXPECT_EQ(dlg.services.size(), r.services) << r.reply;
    }
    EXPECT_TRUE(dlg.Tree().empty()) << "an empty list shows an empty tree";

    CServiceGridDlg offline(ui_, [](std::string&, std::u16string& error) { return false; });
    EXPECT_FALSE(offline.Load());
    EXPECT_EQ(ui_.Last(), u"加载打印服务列表失败：网络异常！");
}

}  // namespace
