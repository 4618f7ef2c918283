// The cloud label list as a real wx dialog under Xvfb, against a loopback HTTPS
// store: it asks for the list as it opens, shows the rows, refreshes and closes.

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <filesystem>

#include "app/wx/CloudViews.h"
#include "core/TextHelpers.h"
#include "data/entry/tests/WxTestSupport.h"
#include "data/entry/views/DataViews.h"
#include "platform/framework/WindowShot.h"
#include "platform/framework/WxText.h"
#include "platform/http/tests/TlsTestServer.h"

using tarnok::CBackupDlgWx;
using namespace tarnok;
using namespace tarnok::cloud;
using tarnok::testing::ReceivedRequest;
using tarnok::testing::TlsTestServer;

TEST(CloudWindow, ListsAgainstTheStoreAndCloses) {
    // The store answers only the storage-info target; anything else gets 404. The second label has
    // a fractional size and no upload time, to check how the list shows them.
    TlsTestServer server([](const ReceivedRequest& r) {
        if (r.target != "/GetStorageInfo.ashx") return TlsTestServer::Reply(404, "");
        return TlsTestServer::Reply(
            200, R"({"ret":0,"msg":"","data":{"Labels":[)"
                 R"({"FID":"L1","FName":"发货标签","FSize":2048,"FUploadTime":"2026-12-01 10:00:00"},)"
                 R"({"FID":"L2","FName":"库位标签","FSize":12.5}]}})");
    });
    ASSERT_TRUE(server.Ok());
    datatest::TempDir files;
    CloudSettings settings;
    settings.host = u"127.0.0.1";
    settings.port = server.Port();
    settings.machineId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    settings.transport.caFile = server.CaFile();
    settings.transport.totalTimeoutMs = 5000;
    // The scripted dialog service records any message the window shows. WxWaitRunner keeps wx
    // events running while requests wait.
    ScriptedDialogService dialogs;
    BackupEnvironment env;
    env.dialogs = &dialogs;
    env.wait = WxWaitRunner;
    env.filesFolder = Utf8StringToWide(files.dir.string());

    // The dialog asks for the list as it opens. RunModal runs the lambda while the dialog is modal
    // and returns its end code.
    CBackupDlgWx dialog(nullptr, settings, env);
    wxListCtrl* list = dialog.List();
    const int result = datatest::RunModal(dialog, [&] {
        // The list fills asynchronously, so events are pumped until two rows appear. On timeout,
        // the last dialog text is printed.
        ASSERT_TRUE(datatest::PumpUntil([&] { return list->GetItemCount() == 2; }))
            << WideStringToUtf8(dialogs.Last());
        EXPECT_EQ(list->GetItemText(0, 0), wxString::FromUTF8("发货标签"));
        EXPECT_EQ(list->GetItemText(0, 1), "2048");
        // A fractional size and a missing time both show as "--".
        EXPECT_EQ(list->GetItemText(1, 1), "--");
        EXPECT_EQ(list->GetItemText(1, 2), "--");
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
        list->GetColumn(1, column);
        EXPECT_EQ(column.GetText(), wxString::FromUTF8("文件大小"));
        EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_RIGHT);
        // Selecting a row and pumping lets the dialog redraw before the window image is saved.
        datatest::Select(&dialog, kLabelListId, 1);
        datatest::Pump(100);
        std::filesystem::create_directories(TARNOK_ARTIFACT_DIR);
        EXPECT_TRUE(
            ::framework::SaveWindowShot(&dialog, std::string(TARNOK_ARTIFACT_DIR) + "/cloud_label_list.png"));
        datatest::Click(&dialog, kRefreshButtonId);
        // Refresh sends a second request; the list is then waited on to hold two rows again.
        ASSERT_TRUE(datatest::PumpUntil([&] { return server.Requests().size() == 2; }));
        EXPECT_TRUE(datatest::PumpUntil([&] { return list->GetItemCount() == 2; })) << list->GetItemCount();
        datatest::Click(&dialog, kCancelButtonId);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // No error dialog was shown, and exactly two requests reached the store.
    EXPECT_TRUE(dialogs.shown.empty()) << WideStringToUtf8(dialogs.Last());
    EXPECT_EQ(server.Requests().size(), 2u);
}
