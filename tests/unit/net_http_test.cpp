// The HTTP client and the "http://" file opener against the real test server (tests/
// http_test_server.py, started around this executable by the "unit.http" test with the port in
// ORVEK_TEST_HTTP_PORT; the tests skip without it), plus the parts that need no server.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fs_test_support.h"
#include "base/engine.h"
#include "net/http.h"

namespace {

using fstest::Recorder;

// An empty port means no test server, and the Http fixture then skips.
std::string Port() {
    const char* port = std::getenv("ORVEK_TEST_HTTP_PORT");
    return port ? port : "";
}

bool HasPort80() {
    const char* ports = std::getenv("ORVEK_TEST_HTTP_PORTS");
    // Commas are added at both ends so only a whole entry matches: "8080,80" becomes ",8080,80,"
    // and matches, while "8080" becomes ",8080," and does not.
    return ports && (std::string(",") + ports + ",").find(",80,") != std::string::npos;
}

std::string Url(const std::string& rest) { return "http://127.0.0.1:" + Port() + rest; }

// The request lines the server has seen so far.
std::vector<std::string> ServerLog() {
    const char* path = std::getenv("ORVEK_TEST_HTTP_LOG");
    std::vector<std::string> lines;
    // Without a log path the list is empty, so before-and-after counts simply compare equal.
    if (!path) return lines;
    std::string text = fstest::ReadText(path);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A last line without a newline is still counted; a text ending in '\n' adds no empty
        // entry because start then equals the size.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Text(const ovDataBuffer* buffer) {
    // A null buffer or a buffer without data both read as "".
    return buffer && buffer->data ? std::string(reinterpret_cast<const char*>(buffer->data), buffer->size) : "";
}

struct Answer {
    int32_t result;
    std::string body;
};

Answer Request(int32_t method, const std::string& url, const char* body = nullptr,
               const volatile int32_t* cancel = nullptr) {
    ovDataBuffer* data = nullptr;
    // The body length comes from strlen, so bodies here contain no zero byte; no content type is
    // given.
    int32_t result = OV_HttpRequest(method, url.c_str(), nullptr, body, body ? static_cast<int32_t>(std::strlen(body)) : 0,
                                    &data, cancel);
    Answer answer{result, Text(data)};
    // The buffer is released once its text has been copied into the answer.
    OV_ReleaseDataBuffer(data);
    return answer;
}

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips every test of this fixture when no server port is set.
        if (Port().empty()) GTEST_SKIP() << "no test server (run through the unit.http test)";
        saved_ = OVI_HttpTimeouts();
    }
    void TearDown() override {
        OVI_SetHttpTimeouts(saved_);
        // Undoes the quit request that StalledServerTimesOutAndCancelInterruptsAWait sets.
        ovEngine.quit_requested = false;
    }
    ovHttpTimeouts saved_{};
};

TEST_F(Http, RequestLineAndStandardHeader) {
    Recorder recorder;
    // With echo=1 the server sends the request it received back as the body, so the test can read
    // the exact request line and headers.
    Answer echoed = Request(OV_HTTP_GET, Url("/a/b?echo=1&c=1"));
    ASSERT_EQ(echoed.result, 200);
    EXPECT_EQ(echoed.body.rfind("GET /a/b?echo=1&c=1 HTTP/1.0\r\n", 0), 0u) << echoed.body;
    for (const char* line : {"Accept: */*\r\n", "User-Agent: Mozilla/5.0 (", "; WINDOWS)\r\n", "Content-Length: 0\r\n",
                             "Accept-Language: en-us\r\n", "Host: 127.0.0.1\r\n",
                             "Content-Type: application/octet-stream\r\n\r\n"}) {
        EXPECT_NE(echoed.body.find(line), std::string::npos) << line;
    }
    // Methods, a request body and its length, leading slashes and spaces in the path.
    const struct {
        int32_t method;
        const char* word;
    } methods[] = {{OV_HTTP_POST, "POST"}, {OV_HTTP_PUT, "PUT"}, {OV_HTTP_DELETE, "DELETE"}};
    for (const auto& method : methods) {
        // The leading "//" collapses to a single '/', and the space is sent as %20.
        Answer answer = Request(method.method, Url("//x y?echo=1"), "payload");
        EXPECT_EQ(answer.body.rfind(std::string(method.word) + " /x%20y?echo=1 HTTP/1.0\r\n", 0), 0u) << answer.body;
        // 7 is the length of "payload".
        EXPECT_NE(answer.body.find("Content-Length: 7\r\n"), std::string::npos);
        // The last 11 characters are the blank line that ends the headers (4) followed by
        // "payload" (7).
        EXPECT_EQ(answer.body.substr(answer.body.size() - 11), "\r\n\r\npayload");
    }
    // No path at all asks for "/".
    Answer root = Request(OV_HTTP_GET, Url(""));
    EXPECT_EQ(root.result, 404);
    EXPECT_EQ(root.body, "not found: /");
    // With no path, the request line asks for "/".
    EXPECT_EQ(ServerLog().back(), "GET / HTTP/1.0");
}

TEST_F(Http, StatusBodyAndLengthCases) {
    const struct {
        const char* query;
        int32_t method;
        int32_t result;
        const char* body;
        const char* report;  // a log line or popup that must appear ("" for none)
    } cases[] = {
        {"status=404&body=missing", OV_HTTP_GET, 404, "missing", "Non-OK HTTP header (status code 404)"},
        {"length=none&body=abc", OV_HTTP_GET, 200, "abc", ""},
        {"length=10&body=abc", OV_HTTP_GET, -8, "abc",
         "Content-Length in header (10 bytes) doesn't match received bytes (3 bytes)."},
        {"length=5&body=", OV_HTTP_GET, -8, "", "Content-Length in header (5 bytes) doesn't match received bytes (0"},
        {"status=204&length=5&body=", OV_HTTP_GET, 204, "", ""},
        {"status=304&length=5&body=", OV_HTTP_GET, 304, "", ""},
        {"body=abc", OV_HTTP_HEAD, 200, "", ""},
        {"length=-5", OV_HTTP_GET, -8, "", "Invalid Content-Length"},
        {"length=99999999999", OV_HTTP_GET, -8, "", "Invalid Content-Length"},
        {"length=12abc", OV_HTTP_GET, -8, "", "Invalid Content-Length"},
        {"close=header", OV_HTTP_GET, -9, "", "Zero length data packet received from"},
        {"raw=676172626167650d0a0d0a78797a", OV_HTTP_GET, 0, "xyz", "Non-OK HTTP header (status code 0)"},
        {"raw=485454502f312e3020616263200d0a0d0a", OV_HTTP_GET, 0, "", ""},
        {"raw=485454502f312e30203230300d0a583a2079", OV_HTTP_GET, -9, "", "Zero length data packet"},
        {"raw=00ff10fe0a0bff", OV_HTTP_GET, -9, "", "Zero length data packet"},
        {"header_bytes=70000", OV_HTTP_GET, -9, "", "is longer than 65536 bytes"},
        {"status=302&body=moved", OV_HTTP_GET, 302, "moved", "HTTP forwarding header (status code 302) received."},
    };
    for (const auto& c : cases) {
        // A fresh Recorder for each case, so the counts cover one request only.
        Recorder recorder;
        Answer answer = Request(c.method, Url(std::string("/t?") + c.query));
        EXPECT_EQ(answer.result, c.result) << c.query;
        EXPECT_EQ(answer.body, c.body) << c.query;
        // The expected report must appear exactly once, whether as a log line or as a popup.
        if (c.report[0]) EXPECT_EQ(recorder.Logged(c.report) + recorder.Popups(c.report), 1) << c.query;
        // Only the -8 cases may raise popups; every other case must raise none.
        if (c.result != -8) EXPECT_EQ(recorder.Popups(""), 0) << c.query;
    }
}

TEST_F(Http, RefusedWithoutTraffic) {
    Recorder recorder;
    size_t before = ServerLog().size();
    const struct {
        std::string url;
        const char* content_type;
        int32_t result;
    } cases[] = {
        {"https://127.0.0.1:" + Port() + "/x", nullptr, -1},
        {"ftp://127.0.0.1/x", nullptr, -1},
        {Url("/x\r\nX-Injected: 1"), nullptr, -1},
        {Url("/x\ty"), nullptr, -1},
        {Url("/x"), "text/plain\r\nX-Injected: 1", -1},
        {"http://127.0.0.1:0/x", nullptr, -5},
        {"http://127.0.0.1:70000/x", nullptr, -5},
        {"http://127.0.0.1:8a/x", nullptr, -5},
        {"http://127.0.0.1:/x", nullptr, -5},
        {"http:///x", nullptr, -5},
    };
    for (const auto& c : cases) {
        ovDataBuffer* data = nullptr;
        EXPECT_EQ(OV_HttpRequest(OV_HTTP_GET, c.url.c_str(), c.content_type, nullptr, 0, &data, nullptr), c.result) << c.url;
        // Even a refused request hands back a buffer, never null, with size 0.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->size, 0);
        OV_ReleaseDataBuffer(data);
    }
    // Header texts that would split the request: bare line ends and an early empty line.
    for (const char* headers : {"X: a\nY: b\r\n", "X: a\r\n\r\nGET /other HTTP/1.0\r\n", "X: a\rb\r\n", "X: \x01\r\n"}) {
        EXPECT_EQ(OV_HttpRequestWithHeaders(OV_HTTP_GET, Url("/x").c_str(), headers,
                                            static_cast<int32_t>(std::strlen(headers)), nullptr, 0, nullptr, nullptr,
                                            nullptr),
                  -1)
            << headers;
    }
    int32_t cancel = 1;
    // A cancel flag already set ends the request with -4 before anything is sent.
    EXPECT_EQ(Request(OV_HTTP_GET, Url("/x?echo=1"), nullptr, &cancel).result, -4);
    // Method 77 is unknown, so the call returns -7 and raises a popup naming the URL.
    EXPECT_EQ(Request(77, Url("/x?echo=1")).result, -7);
    EXPECT_EQ(recorder.Popups("Unknown http request type (#77) for url 'http://127.0.0.1:"), 1);
    // None of the refusals above reached the server.
    EXPECT_EQ(ServerLog().size(), before);
    // Nobody listens on port 1: the connection fails.
    EXPECT_EQ(Request(OV_HTTP_GET, "http://127.0.0.1:1/x").result, -6);
    EXPECT_EQ(recorder.Logged("Connect to '127.0.0.1' failed."), 1);
}

TEST_F(Http, RedirectsFollowedToTheirLimit) {
    Recorder recorder;
    // Absolute, to another host name: the new Host header names it.
    std::string to_localhost = "http://localhost:" + Port() + "/moved?echo=1";
    // The server answers with a 302 pointing at to_localhost, and the client follows it to another
    // host name.
    Answer absolute = Request(OV_HTTP_GET, Url("/r?status=302&location=" + to_localhost));
    ASSERT_EQ(absolute.result, 200);
    // The Host header names the new host without its port.
    EXPECT_NE(absolute.body.find("Host: localhost\r\n"), std::string::npos) << absolute.body;
    EXPECT_EQ(recorder.Logged("Forwarding to '" + to_localhost + "'.."), 1);
    // Given header texts have every occurrence of the old host replaced, once.
    ovDataBuffer* data = nullptr;
    ovDataBuffer* header = nullptr;
    const char* headers = "Host: 127.0.0.1\r\nX-Origin: 127.0.0.1/127.0.0.1";
    int32_t result = OV_HttpRequestWithHeaders(OV_HTTP_GET, Url("/r?status=301&location=" + to_localhost).c_str(),
                                               headers, static_cast<int32_t>(std::strlen(headers)), nullptr, 0, &header,
                                               &data, nullptr);
    EXPECT_EQ(result, 200);
    EXPECT_NE(Text(data).find("Host: localhost\r\nX-Origin: localhost/localhost\r\n\r\n"), std::string::npos)
        << Text(data);
    // The header buffer starts with the final response's status line.
    EXPECT_EQ(Text(header).rfind("HTTP/1.0 200 Test\r\n", 0), 0u);
    EXPECT_EQ(header->data[header->size - 1], 0);  // the copy ends with its terminating zero
    OV_ReleaseDataBuffer(data);
    OV_ReleaseDataBuffer(header);
    // Relative locations resolve against the current URL.
    const struct {
        const char* from;
        const char* location;
        const char* request_line;
    } relative[] = {
        {"/dir/page", "/top%3Fecho%3D1", "GET /top?echo=1 HTTP/1.0"},
        {"/dir/page", "next%3Fecho%3D1", "GET /dir/next?echo=1 HTTP/1.0"},
    };
    for (const auto& r : relative) {
        Answer answer = Request(OV_HTTP_GET, Url(std::string(r.from) + "?status=303&location=" + r.location));
        EXPECT_EQ(answer.result, 200) << r.location;
        EXPECT_EQ(answer.body.rfind(r.request_line, 0), 0u) << answer.body;
    }
    // A redirect to the secure scheme is refused like any such URL.
    EXPECT_EQ(Request(OV_HTTP_GET, Url("/r?status=307&location=https://127.0.0.1/")).result, -1);
    // A loop ends after the limit with the last status.
    recorder.Clear();
    size_t before = ServerLog().size();
    Answer looped = Request(OV_HTTP_GET, Url("/loop?status=302&self=1"));
    EXPECT_EQ(looped.result, 302);
    // The server sees the first request plus every redirect followed, OV_HTTP_MAX_REDIRECTS + 1 in
    // all, and the result is the last 302.
    EXPECT_EQ(ServerLog().size() - before, static_cast<size_t>(OV_HTTP_MAX_REDIRECTS + 1));
    EXPECT_EQ(recorder.Logged("Not following more than 8 HTTP redirects"), 1);
}

TEST_F(Http, StalledServerTimesOutAndCancelInterruptsAWait) {
    // Both time-outs are 500 ms, so a stall during the header or the body is given up quickly.
    OVI_SetHttpTimeouts({500, 500});
    for (const char* stall : {"header", "body"}) {
        Recorder recorder;
        auto start = std::chrono::steady_clock::now();
        Answer answer = Request(OV_HTTP_GET, Url(std::string("/s?stall=") + stall));
        EXPECT_EQ(answer.result, -9) << stall;
        // The 10-second bound only makes sure the 500 ms time-out ended the wait, not some longer
        // one.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(recorder.Logged("for 500 ms. Closing connection."), 1) << stall;
    }
    // A connection that never completes gives up after the connect time-out.
    if (const char* stuck = std::getenv("ORVEK_TEST_HTTP_STUCK_PORT")) {
        Recorder recorder;
        std::string url = std::string("http://127.0.0.1:") + stuck + "/x";
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Request(OV_HTTP_GET, url).result, -6);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(recorder.Logged("Connecting to '127.0.0.1' timed out after 500 ms."), 1);
        EXPECT_EQ(recorder.Logged("Connect to '127.0.0.1' failed."), 1);
    }
    // With a long time-out, the cancel flag and the quit request end a wait that has no data.
    OVI_SetHttpTimeouts({60000, 60000});
    volatile int32_t cancel = 0;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // A GCC built-in atomic store with release ordering on the volatile flag that the request
        // polls.
        __atomic_store_n(&cancel, 1, __ATOMIC_RELEASE);  // as a program's other thread would
    });
    EXPECT_EQ(Request(OV_HTTP_GET, Url("/s?stall=body"), nullptr, &cancel).result, -4);
    canceller.join();
    std::thread quitter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Setting quit_requested also ends the wait with -4; TearDown clears it again.
        ovEngine.quit_requested = true;
    });
    EXPECT_EQ(Request(OV_HTTP_GET, Url("/s?stall=header")).result, -4);
    quitter.join();
}

TEST_F(Http, ConcurrentFirstRequests) {
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&ok, i] {
            ovDataBuffer* data = nullptr;
            // Each thread asks for a different size, 100000 to 100007, so a reply that reached the
            // wrong thread would fail the size check.
            std::string url = Url("/c?size=" + std::to_string(100000 + i));
            if (OV_HttpRequest(OV_HTTP_GET, url.c_str(), nullptr, nullptr, 0, &data, nullptr) == 200 &&
                data->size == 100000 + i) {
                ++ok;
            }
            OV_ReleaseDataBuffer(data);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ok.load(), 8);
}

// ---- Without a server -----------------------------------------------------------------------

TEST(HttpParts, DataBuffersAndTextRules) {
    // A zero-size buffer has no data, and size, capacity and reserved are all zero.
    ovDataBuffer* empty = OV_CreateDataBuffer(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->data == nullptr && empty->size == 0 && empty->capacity == 0 && empty->reserved == 0);
    OV_ReleaseDataBuffer(empty);
    ovDataBuffer* sized = OV_CreateDataBuffer(16);
    EXPECT_TRUE(sized->data != nullptr && sized->size == 16 && sized->capacity == 16);
    OV_ReleaseDataBuffer(sized);
    // Releasing null is accepted.
    OV_ReleaseDataBuffer(nullptr);

    // Replacing a host that the new host contains, or an empty one, ends.
    EXPECT_EQ(OVI_ReplaceEvery("Host: a.com\r\nX: a.com", "a.com", "cdn.a.com"), "Host: cdn.a.com\r\nX: cdn.a.com");
    // An empty search text leaves the text as it was.
    EXPECT_EQ(OVI_ReplaceEvery("Host: x\r\n", "", "y"), "Host: x\r\n");

    const struct {
        const char* url;
        const char* cache_name;  // null: refused
    } names[] = {
        {"http://example.com/img/a b.png", "cache://http___example.com_img_a_b.png"},
        {"http://host:8080/x?y=1&z_2", "cache://http___host_8080_x_y_1_z_2"},
        {"http://h-1.example/ä", "cache://http___h-1.example___"},
    };
    for (const auto& n : names) {
        char out[300];
        ASSERT_TRUE(OVI_HttpCacheName(n.url, out, sizeof out)) << n.url;
        EXPECT_STREQ(out, n.cache_name);
    }
    std::string url = "http://127.0.0.1/";
    url += std::string(251 - url.size(), 'a');
    char out[300];
    EXPECT_TRUE(OVI_HttpCacheName(url.c_str(), out, sizeof out));
    EXPECT_EQ(std::strlen(out), 259u);
    EXPECT_FALSE(OVI_HttpCacheName((url + "a").c_str(), out, sizeof out));
}

// A source that always has data: the body would grow past what a 32-bit size holds.
int32_t EndlessSource(void*, void* buffer, size_t size, uint32_t) {
    // Fills every byte it is given and reports them all, so a read never ends because the data
    // runs out.
    std::memset(buffer, 'x', size);
    return static_cast<int32_t>(size);
}

TEST(HttpParts, BodyStopsBeforeItsSizeOverflows) {
    Recorder recorder;
    ovDataBuffer buffer{nullptr, 0, OV_HTTP_MAX_BODY_BYTES - 10, OV_HTTP_MAX_BODY_BYTES - 10};  // full, never touched
    ovHttpSource source{nullptr, EndlessSource};
    ovHttpResponse response{"HTTP/1.0 200 OK\r\n\r\n", 200, -1, ""};
    // Reading into a buffer near OV_HTTP_MAX_BODY_BYTES fails with -8 before the size would
    // overflow, leaves the size unchanged and logs "does not fit in memory".
    EXPECT_EQ(OVI_HttpReadBody(&source, "http://x/", nullptr, response, "", &buffer), -8);
    EXPECT_EQ(buffer.size, OV_HTTP_MAX_BODY_BYTES - 10);
    EXPECT_EQ(recorder.Logged("does not fit in memory"), 1);
}

// ---- The "http://" file opener (the file-name rule allows no port: the server must be on 80) --

class HttpFiles : public fstest::FolderTest {
protected:
    void SetUp() override {
        // File names cannot carry a port, so these tests need the server on port 80.
        if (!HasPort80()) GTEST_SKIP() << "no test server on port 80";
        FolderTest::SetUp();
        ovEngine.core_ready = true;
    }
    size_t Requests() { return ServerLog().size(); }
    std::string Read(const char* name) {
        ovFileHandle* file = OV_OpenFile(name, "rb");
        // "(none)" tells a failed open apart from an empty file.
        if (!file) return "(none)";
        std::string text(static_cast<size_t>(file->size), '\0');
        OV_ReadFile(&text[0], file->size, file);
        OV_CloseFile(file);
        return text;
    }
    std::vector<std::string> CacheFiles() {
        std::vector<std::string> names;
        for (const auto& entry : stdfs::directory_iterator(Path("user/cache"))) names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(HttpFiles, DownloadedOnceThenServedFromTheCache) {
    Recorder recorder;
    const char* name = "http://127.0.0.1/http/hello.txt";
    size_t before = Requests();
    EXPECT_EQ(Read(name), "Hello from the test server.\n");
    // The first open downloads the file, one request, and writes it to user/cache under its cache
    // name.
    EXPECT_EQ(Requests(), before + 1);
    EXPECT_EQ(fstest::ReadText(Path("user/cache/http___127.0.0.1_http_hello.txt")), "Hello from the test server.\n");
    EXPECT_EQ(recorder.Logged("HTTP trying open 'http://127.0.0.1/http/hello.txt'.."), 1);
    EXPECT_EQ(recorder.Logged("Doesn't exist in cache, starting download.."), 1);
    // 28 bytes is the length of "Hello from the test server.\n".
    EXPECT_EQ(recorder.Logged("Done downloading 28 bytes for 'http://127.0.0.1/http/hello.txt'. Writing file to local cache."), 1);
    EXPECT_EQ(Read(name), "Hello from the test server.\n");
    // The second open is served from the cache without a new request.
    EXPECT_EQ(Requests(), before + 1);
    EXPECT_EQ(CacheFiles().size(), 1u);
    // Writing and appending are refused without a request.
    EXPECT_EQ(OV_OpenFile(name, "wb"), nullptr);
    EXPECT_EQ(OV_OpenFile(name, "ab"), nullptr);
    EXPECT_EQ(Requests(), before + 1);
}

TEST_F(HttpFiles, FailedDownloadsLeaveNoCacheFile) {
    Recorder recorder;
    EXPECT_EQ(Read("http://127.0.0.1/http/missing.txt"), "(none)");
    EXPECT_EQ(recorder.Logged("Failed to open 'http://127.0.0.1/http/missing.txt': return code 404"), 1);
    EXPECT_EQ(Read("http://127.0.0.1/short/file.txt"), "(none)");
    // A short body fails with -8, as in the length cases of StatusBodyAndLengthCases, and no cache
    // file is kept.
    EXPECT_EQ(recorder.Logged("Failed to open 'http://127.0.0.1/short/file.txt': return code -8"), 1);
    EXPECT_TRUE(CacheFiles().empty());
    // A URL whose cache name would pass 259 characters is refused without a request.
    size_t before = Requests();
    std::string long_name = "http://127.0.0.1/" + std::string(252 - 17, 'a');
    EXPECT_EQ(OV_OpenFile(long_name.c_str(), "rb"), nullptr);
    EXPECT_EQ(Requests(), before);
}

TEST_F(HttpFiles, ConcurrentOpensOfOneUrlLeaveOneWholeCacheFile) {
    std::vector<std::thread> threads;
    std::vector<std::string> texts(6);
    for (int i = 0; i < 6; ++i) {
        // Six threads open the same URL at once; every one must read the whole text, and only one
        // cache file may result.
        threads.emplace_back([this, &texts, i] { texts[i] = Read("http://127.0.0.1/http/hello.txt"); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& text : texts) EXPECT_EQ(text, "Hello from the test server.\n");
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"http___127.0.0.1_http_hello.txt"});
}

TEST_F(HttpFiles, EmptyCacheFileIsDownloadedAgain) {
    // An empty cache file counts as missing: the next open downloads the file again and replaces
    // it.
    fstest::WriteText(Path("user/cache/http___127.0.0.1_http_hello.txt"), "");
    size_t before = Requests();
    EXPECT_EQ(Read("http://127.0.0.1/http/hello.txt"), "Hello from the test server.\n");
    EXPECT_EQ(Requests(), before + 1);
    EXPECT_EQ(CacheFiles().size(), 1u);
}

}  // namespace
