// The print settings' cloud service over the web data service, against the
// loopback HTTPS server: the service page's "添加服务" and a SERVICE sample print.

#include <gtest/gtest.h>

#include "core/TextHelpers.h"
#include "data/entry/CloudPrint.h"
#include "data/entry/tests/FakeDataService.h"
#include "printing/PrintSetting.h"
#include "printing/PrintWizard.h"
#include "printing/ServiceGrid.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "printing/tests/SettingsTestSupport.h"

namespace {

using namespace tarnok;
using namespace datatest;

// The picker as a user runs it: it loads, the user opens the first service and takes its printer.
class PickerDialogs : public settingstest::RefusingSettingDialogs {
public:
    // Keeps a reference to the environment, so each ChooseService call uses whichever cloud
    // service env_ holds at that moment.
    explicit PickerDialogs(PrintSettingsEnv& env) : env_(env) {}
    // Builds a fresh picker on every call, so each OnAddService makes its own GetServiceList
    // request. It takes tree item 1, so a tree with fewer than two entries is refused before any
    // output is written.
    bool ChooseService(std::u16string& id, std::u16string& name, std::u16string& printer) override {
        CServiceGridDlg picker(*env_.ui, env_.cloud.serviceList);
        if (!picker.Load() || picker.Tree().size() < 2) return false;
        picker.SelectItem(1);
        if (!picker.OnOK()) return false;
        id = picker.serviceId;
        name = picker.serviceName;
        printer = picker.printerName;
        return true;
    }

private:
    PrintSettingsEnv& env_;
};

// The base fixture provides env_, ui_, Get and Ini. This fixture adds a fake web service on a
// loopback TLS server and points env_.cloud at a DataService logged into it as owner "me".
class CloudPrintTest : public settingstest::SettingsFolderTest {
protected:
    void SetUp() override {
        SettingsFolderTest::SetUp();
        // If the loopback server did not start, the test stops here instead of running against a
        // dead endpoint.
        ASSERT_TRUE(fake_.server.Ok());
        service_.SetSession(fake_.Session());
        service_.SetOwner(u"me");
        // The cloud print object holds a pointer to service_, so service_ must outlive its use.
        // The tests later swap in other services the same way.
        env_.cloud = DataServiceCloudPrint(&service_);
    }
    FakeService fake_;
    DataService service_;
};

TEST_F(CloudPrintTest, AddServiceStoresThePrinterPickedFromTheServicesList) {
    // One service, S7, with one printer. The picker's item 1 must yield this id, name and printer.
    fake_.Set("GetServiceList", TlsTestServer::Reply(200, R"({"ret":0,"msg":"","data":[
        {"id":"S7","name":"仓库","ipaddr":"10.0.0.7","printers":[{"name":"斑马-1","desc":"一楼"}]}]})"));
    PickerDialogs dialogs(env_);
    CPrintSetting setting(env_, dialogs, false, u"");
    setting.Open();
    ASSERT_TRUE(setting.OnAddService()) << WideStringToUtf8(ui_.Last());
    ASSERT_EQ(setting.services.size(), 1u);
    // The new service's section name is read back from the setting; the keys below are checked in
    // that section of the settings file.
    const std::u16string section = setting.services[0].name;
    EXPECT_EQ(Get(section, u"Type"), u"SERVICE");
    EXPECT_EQ(Get(section, u"ID"), u"S7");
    EXPECT_EQ(Get(section, u"Name"), u"仓库");
    EXPECT_EQ(Get(section, u"Printer"), u"斑马-1");

    auto requests = fake_.server.Requests();
    // Exactly one request: the method goes in the query string, the body is empty, and the fake
    // server accepted the signature.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Query(requests[0].target)["method"], "GetServiceList");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(fake_.badSignatures, 0);

    // The service's refusal and a missing login are shown; nothing is added.
    fake_.Set("GetServiceList", TlsTestServer::Reply(200, R"({"ret":3,"msg":"令牌已过期"})"));
    // A non-zero ret fails the add and shows the service's msg text verbatim; this is the second
    // request.
    EXPECT_FALSE(setting.OnAddService());
    EXPECT_EQ(ui_.Last(), u"令牌已过期");
    // A DataService with no session is refused with the login prompt before any request, so the
    // count stays at two.
    DataService loggedOut;
    env_.cloud = DataServiceCloudPrint(&loggedOut);
    PickerDialogs again(env_);
    CPrintSetting other(env_, again, false, u"");
    EXPECT_FALSE(other.OnAddService());
    EXPECT_EQ(ui_.Last(), u"请先登录！");
    EXPECT_EQ(fake_.server.Requests().size(), 2u);
}

TEST_F(CloudPrintTest, SampleOnAServiceTargetSendsTheRecordToThatServicesPrinter) {
    // The default port SERVICE1 is a SERVICE-type section naming service S7 and printer 斑马-1,
    // which the wizard must forward.
    Ini("[DEFAULT]\nPrintPort=SERVICE1\nPrintPortType=SERVICE\n"
        "[SERVICE1]\nType=SERVICE\nID=S7\nName=仓库\nPrinter=斑马-1\n");
    vmq::Image image = runtest::Label();
    runtest::Text(image, "品名");
    SampleLabel label;
    label.labelId = Utf8StringToWide(runtest::kLabelId);
    // Captures image by reference, so the image must outlive every OnOK call below.
    label.encodeVmq = [&image](std::vector<uint8_t>& out) {
        out = runtest::Bytes(image);
        return true;
    };
    CPrintWizard wizard(env_, label, false);
    wizard.LoadOptions();
    wizard.copies = 3;
    wizard.closeAfter = true;

    fake_.Set("PrintToService", TlsTestServer::Reply(200, R"({"ret":0,"msg":"","data":{"jobs":1}})"));
    ASSERT_TRUE(wizard.OnOK()) << WideStringToUtf8(ui_.Last());
    auto requests = fake_.server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Query(requests[0].target)["method"], "PrintToService");
    const std::string& body = requests[0].body;
    // Matches one multipart field: its name attribute, the blank line, then the value and its
    // closing CRLF. For example, FPrintCount with 3 shows that copies reached the request.
    auto part = [&body](const std::string& name, const std::string& value) {
        return body.find("name=\"" + name + "\"\r\n\r\n" + value + "\r\n") != std::string::npos;
    };
    EXPECT_TRUE(part("FLabelID", runtest::kLabelId)) << body;
    EXPECT_TRUE(part("FServiceID", "S7"));
    EXPECT_TRUE(part("FPrinterName", "斑马-1"));
    EXPECT_TRUE(part("FPrintCount", "3"));
    // The record: the label's default contents.
    EXPECT_NE(body.find("\"品名\" : \"default\""), std::string::npos) << body;

    // Failures show the service's text and keep the dialog open.
    fake_.Set("PrintToService", TlsTestServer::Reply(200, R"({"ret":5,"msg":"余额不足"})"));
    // A refusal keeps OnOK false and shows msg as is, which keeps the dialog open.
    EXPECT_FALSE(wizard.OnOK());
    EXPECT_EQ(ui_.Last(), u"余额不足");
    DataService loggedOut;
    env_.cloud = DataServiceCloudPrint(&loggedOut);
    CPrintWizard offline(env_, label, false);
    offline.LoadOptions();
    EXPECT_FALSE(offline.OnOK());
    // When the service is not logged in, the login prompt is shown after the 打印失败： prefix.
    EXPECT_EQ(ui_.Last(), u"打印失败：请先登录！");
    // A program without the service has no such target.
    env_.cloud = {};
    // With env_.cloud empty, the SERVICE port in the settings has no target, and the wizard
    // refuses the port.
    CPrintWizard without(env_, label, false);
    without.LoadOptions();
    EXPECT_FALSE(without.OnOK());
    EXPECT_EQ(ui_.Last(), u"打印端口不正确！");
}

}  // namespace
