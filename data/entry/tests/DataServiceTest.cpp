/*
 * Tests DataService, which sends signed form or multipart POSTs to the web data service, against
 * FakeService's loopback HTTPS server. The cases cover refusing to send without a session, the
 * exact percent-encoded bodies and signed query, how a reply maps to a result code and last-error
 * text, the multipart print body, the transport failures of DataServiceSession::Post, and whether
 * a call that hangs blocks one from another thread. The fake server checks every request's
 * signature and counts failures in badSignatures, which two tests require to stay zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "core/TextHelpers.h"
#include "data/entry/DataService.h"
#include "data/entry/tests/FakeDataService.h"

using namespace tarnok;

using namespace datatest;

namespace {

std::string Utf8(const std::u16string& s) { return WideStringToUtf8(s); }

}  // namespace

// Without SetSession every call returns -1 and sets an error without reaching any server. The
// print call prefixes its error with "打印失败：".
TEST(DataService, NoSessionSendsNothing) {
    DataService service;
    std::string reply = "x";
    std::u16string data;
    EXPECT_EQ(service.GetFlows(reply), -1);
    EXPECT_EQ(service.GetLastError(), u"请先登录！");
    EXPECT_EQ(service.SaveFlow(u"", u"n", u"", u"", 0, 0, u"", 1, 1, 9, 1, 1, 0, u"", reply), -1);
    EXPECT_EQ(service.GetLastError(), u"请先登录！");
    EXPECT_EQ(service.PrintLabel(u"L", 1, u"", false, "", "{}", data), -1);
    EXPECT_EQ(service.GetLastError(), u"打印失败：请先登录！");
    EXPECT_EQ(service.GetLastResult(), -1);
    // reply started as "x", so this shows that a failed call clears the caller's buffer rather
    // than leaving old data in it.
    EXPECT_TRUE(reply.empty());
    // GetInstance returns the same object on every call.
    EXPECT_EQ(DataService::GetInstance(), DataService::GetInstance());
}

TEST(DataService, SignedFormCallsAndTheServersWord) {
    FakeService fake;
    ASSERT_TRUE(fake.server.Ok());
    DataService service;
    service.SetSession(fake.Session());
    // The owner mixes a non-ASCII letter, a space and an ampersand so that the bodies below check
    // the encoding: 张 becomes %E5%BC%A0, the space %20 (not '+') and & becomes %26.
    service.SetOwner(u"张 a&b");

    const std::string flows = R"({"ret":0,"msg":"","data":[{"FID":"1","FName":"n"}]})";
    fake.Set("GetFlows", TlsTestServer::Reply(200, flows));
    std::string reply;
    // On success the result is 0, reply holds the raw body unchanged and the last error is empty.
    ASSERT_EQ(service.GetFlows(reply), 0) << Utf8(service.GetLastError());
    EXPECT_EQ(reply, flows);
    EXPECT_TRUE(service.GetLastError().empty());

    fake.Set("SaveFlow", TlsTestServer::Reply(200, R"({"ret":0,"msg":"ok"})"));
    ASSERT_EQ(
        service.SaveFlow(u"", u"流水 1", u"A&B", u"%Y%m%d", -2, 2, u"", 7, 1, 99999, -1, 5, 4, u"x y", reply),
        0);
    fake.Set("DeleteFlow", TlsTestServer::Reply(200, R"({"ret":3,"msg":"不存在"})"));
    reply = "stale";
    // A nonzero ret becomes the return value itself (3 here), and the server's msg becomes the
    // error.
    EXPECT_EQ(service.DeleteFlow(u"ID-1", reply), 3);
    EXPECT_EQ(service.GetLastError(), u"不存在");
    EXPECT_TRUE(reply.empty());  // a refusal loads no data

    auto requests = fake.server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(fake.badSignatures, 0);
    for (const auto& r : requests) {
        auto q = Query(r.target);
        // Every target starts with the API path, access token and method, and carries a
        // 10-character nonce and a 32-character signature.
        EXPECT_EQ(r.target.rfind("/api/v1?access_token=tok123&method=", 0), 0u) << r.target;
        EXPECT_EQ(q["nonce"].size(), 10u);
        EXPECT_EQ(q["signature"].size(), 32u);
        EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
    }
    // GetFlows sends only FOwner. SaveFlow lists its fields in parameter order with FOwner last,
    // and "%Y%m%d" is escaped to %25Y%25m%25d.
    EXPECT_EQ(requests[0].body, "FOwner=%E5%BC%A0%20a%26b");
    EXPECT_EQ(requests[1].body,
              "FID=&FName=%E6%B5%81%E6%B0%B4%201&FPrefix=A%26B&FDateFormat=%25Y%25m%25d&FDateOffset=-2"
              "&FDateOffsetType=2&FInfix=&FIndex=7&FIndexMin=1&FIndexMax=99999&FIndexStep=-1&FIndexLength=5"
              "&FIndexType=4&FSuffix=x%20y&FOwner=%E5%BC%A0%20a%26b");
    // String fields are escaped down to '-' ("ID-1" becomes ID%2D1), while numeric fields such as
    // FDateOffset=-2 are written as they are.
    EXPECT_EQ(requests[2].body, "FID=ID%2D1&FOwner=%E5%BC%A0%20a%26b");

    // Replies that do not say success are failures, whatever the transport did.
    const struct {
        const char* why;
        std::string body;
        int result;
        const char16_t* error;
    } replies[] = {
        {"not JSON", "<html>", -22, u"JSON格式不正确！"},
        {"ret missing", R"({"msg":"ok"})", -22, u"JSON格式不正确！"},
        {"ret as a string", R"({"ret":"0","msg":""})", -22, u"JSON格式不正确！"},
        {"msg not a string", R"({"ret":0,"msg":5})", -22, u"JSON格式不正确！"},
        {"ret 7 without msg", R"({"ret":7})", 7, u"请求失败！"},
    };
    for (const auto& r : replies) {
        fake.Set("SaveFlow", TlsTestServer::Reply(200, r.body));
        EXPECT_EQ(service.SaveFlow(u"1", u"n", u"", u"", 0, 0, u"", 1, 1, 9, 1, 1, 0, u"", reply), r.result)
            << r.why;
        EXPECT_EQ(service.GetLastError(), r.error) << r.why;
    }
}

// Print replies follow their own rules: ret 0 also needs data (else -23), msg must be present
// (else -22), and a body that does not parse gives -21. Every error text carries the print prefix.
TEST(DataService, PrintCallsReadTheirReply) {
    FakeService fake;
    ASSERT_TRUE(fake.server.Ok());
    DataService service;
    service.SetSession(fake.Session());
    service.SetOwner(u"me");
    const struct {
        const char* why;
        std::string body;
        int result;
        const char16_t* error;
    } rows[] = {
        {"success with data", R"({"ret":0,"msg":"","data":{"n":1}})", 0, u""},
        {"server refusal", R"({"ret":5,"msg":"余额不足"})", 5, u"余额不足"},
        {"ret 0 without data", R"({"ret":0,"msg":""})", -23, u"打印失败：响应格式不正确！"},
        {"no msg", R"({"ret":0,"data":{}})", -22, u"打印失败：JSON格式不正确！"},
        {"not JSON", "{", -21, u"打印失败：JSON解析失败！"},
    };
    for (const auto& r : rows) {
        fake.Set("PrintLabel", TlsTestServer::Reply(200, r.body));
        std::u16string data;
        EXPECT_EQ(service.PrintLabel(u"LBL", 2, u"K1", true, "flow", R"([{"a":"1"}])", data), r.result)
            << r.why;
        EXPECT_EQ(service.GetLastError(), r.error) << r.why;
        // On success, data is the data member reserialised in styled form: three-space indent and
        // a trailing newline.
        if (r.result == 0) EXPECT_EQ(Utf8(data), "{\n   \"n\" : 1\n}\n");
    }
    // The first request comes from the first row. Only the boundary's fixed leading part is
    // checked.
    auto req = fake.server.Requests().front();
    const std::string type = req.headers.at("content-type");
    const std::string prefix = "multipart/form-data; boundary=";
    ASSERT_EQ(type.rfind(prefix, 0), 0u);
    const std::string b = type.substr(prefix.size());
    EXPECT_EQ(b.rfind("----------ot6Ka4Y3Fe8pG8TG2Cz9jj3xb4nm3", 0), 0u);
    // Builds one form part. Only the first part starts without the CRLF that ends the previous
    // one.
    auto part = [&](const char* name, const std::string& value, bool first = false) {
        return std::string(first ? "--" : "\r\n--") + b + "\r\nContent-Disposition: form-data; name=\"" +
               name + "\"\r\n\r\n" + value;
    };
    // The boolean is sent as "1", the print data goes as a file part of type octet-stream, and the
    // closing boundary ends in "--\r\n".
    EXPECT_EQ(req.body,
              part("FLabelID", "LBL", true) + part("FPrintCount", "2") + part("FOwner", "me") +
                  part("FPrimaryKey", "K1") + part("FUniqueKey", "1") + part("FFlowDataSource", "flow") +
                  "\r\n--" + b +
                  "\r\nContent-Disposition: form-data; name=\"FPrintData\"; filename=\"C:\\1.json\"\r\n"
                  "Content-Type: application/octet-stream\r\n\r\n[{\"a\":\"1\"}]\r\n--" +
                  b + "--\r\n");
    EXPECT_EQ(fake.badSignatures, 0);
}

TEST(DataService, TransportFailuresHaveTheirOwnTexts) {
    FakeService fake;
    ASSERT_TRUE(fake.server.Ok());
    const std::string big(3000, 'x');
    const struct {
        const char* why;
        CannedReply reply;
        int post;
        const char16_t* text;
    } rows[] = {
        {"status 404", TlsTestServer::Reply(404, "{}"), kPostStatusFailed, u"HttpPost失败：请求出错！"},
        {"no status line (forged)",
         {"{\"ret\":0,\"msg\":\"\"}"},
         kPostStatusFailed,
         u"HttpPost失败：请求出错！"},
        {"truncated",
         {"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"ret\":0"},
         kPostTruncated,
         u"HttpPost失败：响应数据不完整！"},
        {"oversized", TlsTestServer::Reply(200, big), kPostTooLarge, u"HttpPost失败：响应数据过大！"},
        {"never answers", {"", true}, kPostTimeout, u"HttpPost失败：请求超时！"},
    };
    for (const auto& r : rows) {
        fake.Set("GetFlows", r.reply);
        auto session = fake.Session();
        // These limits are small enough that the 3000-byte body exceeds maxReplyBytes and the
        // silent server hits the 600 ms total timeout quickly.
        session->transport.maxReplyBytes = 1000;
        session->transport.totalTimeoutMs = 600;
        std::u16string url;
        // The signed URL has to be built before Post; the fake server checks it.
        ASSERT_TRUE(session->BuildSignedUrl("/api", "GetFlows", "", url));
        std::string reply;
        EXPECT_EQ(session->Post(url, "Content-Type: application/x-www-form-urlencoded", "", reply), r.post)
            << r.why;
        EXPECT_EQ(session->lastError, r.text) << r.why;
        // No failure leaves partial data in reply, including the truncated one.
        EXPECT_TRUE(reply.empty()) << r.why;

        // The form calls report a transport failure as a network failure.
        DataService service;
        service.SetSession(std::move(session));
        // Through DataService the same transport code is returned, but the error text is the
        // single "网络异常" for all of them.
        EXPECT_EQ(service.GetFlows(reply), r.post) << r.why;
        EXPECT_EQ(service.GetLastError(), u"网络异常") << r.why;
    }
    // A certificate the client does not trust.
    auto session = fake.Session();
    // With caFile empty, the client no longer trusts the test server's own certificate, so Post
    // reports a TLS failure.
    session->transport.caFile.clear();
    std::string reply;
    EXPECT_EQ(session->Post(u"/api", "", "", reply), kPostTlsFailed);
    EXPECT_EQ(session->lastError, u"HttpPost失败：服务器证书校验失败！");
}

TEST(DataService, ASlowCallDoesNotHoldUpAnother) {
    // One server hangs on GetFlows; a GetDataFields call from another thread still goes through.
    FakeService fake;
    ASSERT_TRUE(fake.server.Ok());
    // Like the "never answers" row above, this reply keeps the connection open without answering.
    fake.Set("GetFlows", CannedReply{"", true});
    fake.Set("GetDataFields", TlsTestServer::Reply(200, R"({"ret":0,"msg":"","data":[]})"));
    DataService service;
    auto session = fake.Session();
    session->transport.totalTimeoutMs = 2000;
    service.SetSession(std::move(session));
    std::atomic<bool> slowDone{false};
    std::thread slow([&] {
        std::string r;
        service.GetFlows(r);
        slowDone = true;
    });
    while (fake.server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string reply;
    EXPECT_EQ(service.GetDataFields(reply), 0);
    // slowDone is still false, so GetDataFields finished while GetFlows was hanging; the two calls
    // are not serialised.
    EXPECT_FALSE(slowDone);
    slow.join();
    // The slow call ends last, by timeout, so it is the one whose result GetLastResult reports.
    EXPECT_EQ(service.GetLastResult(), kPostTimeout);
}
