// The libcurl transport against a loopback server: a picture arrives; the byte cap, a
// redirect to another scheme, a stalled server and HTTP errors are refused and nothing is
// delivered for them.
#include "net/http/CurlDownloadTransport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/host/PngCodec.h"

namespace {

std::string Png(int w, int h) {
    engine::Picture p;
    p.width = w;
    p.height = h;
    // The cast comes first so the whole product is computed as size_t and not int. Every pixel
    // takes four bytes, so 8 by 8 gives 256 bytes, all with the value 90.
    p.pixels.assign(static_cast<size_t>(w) * h * 4, 90);
    return engine::EncodePng(p, nullptr);
}

class CurlDownloadTransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/p.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Png(8, 8), "image/png");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 70000 bytes is just over the 65536 cap used in the refusals table, and set_content
            // announces that length in the header.
            res.set_content(std::string(70000, 'x'), "application/octet-stream");
        });
        server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked reply carries no Content-Length, so the cap can only act on bytes as they
            // arrive. The eight blocks make 131072 bytes: four of them reach 65536 exactly and the
            // fifth goes over.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                std::string block(16384, 'y');
                for (int i = 0; i < 8; ++i)
                    if (!sink.write(block.data(), block.size())) return false;
                // Ends the chunked body; without it the provider would be called again for more
                // data.
                sink.done();
                return true;
            });
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server.Get("/loop",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 1 second limit of the /stall row, yet finite, so the server thread
            // can still end and be joined.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("late", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind blocks until stop(), hence the thread. The wait that follows keeps a
        // test from sending its request before the server is running.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // Must precede the join, which would otherwise wait forever on the listening thread.
        server.stop();
        thread.join();
    }

    engine::TransferResult Get(const std::string& path, engine::DownloadLimits limits = {}) {
        net::CurlDownloadTransport transport;
        transport.Begin(7, "http://127.0.0.1:" + std::to_string(port) + path, limits);
        std::vector<engine::TransferResult> done;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Collect is polled every 5 ms until a result shows up. The 15 second bound turns a
        // transfer that never reports into a failed check instead of a hang.
        while (done.empty() && std::chrono::steady_clock::now() < until) {
            transport.Collect(done);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_EQ(done.size(), 1u) << path;
        EXPECT_EQ(transport.InFlight(), 0u);
        return done.empty() ? engine::TransferResult{} : done.front();
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST_F(CurlDownloadTransportTest, APictureArrives) {
    auto r = Get("/p.png");
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.id, 7u);
    EXPECT_TRUE(engine::DecodePng(r.bytes, 2048, nullptr));
}

TEST_F(CurlDownloadTransportTest, RefusalsTable) {
    engine::DownloadLimits small;
    small.maxBytes = 65536;
    engine::DownloadLimits quick;
    quick.timeoutSeconds = 1.0;
    struct Row {
        const char* path;
        engine::DownloadLimits limits;
        const char* reason;
    };
    // Rows with {} run under the default limits. /missing has no handler, so the server itself
    // answers 404.
    for (const Row& row :
         {Row{"/big", small, "too large"}, Row{"/chunked", small, "too large"}, Row{"/to-file", {}, "scheme"},
          Row{"/loop", {}, "redirects"}, Row{"/stall", quick, "timeout"}, Row{"/missing", {}, "http 404"}}) {
        auto r = Get(row.path, row.limits);
        EXPECT_FALSE(r.ok) << row.path;
        // Holds even for /chunked, where part of the body can arrive before the refusal.
        EXPECT_TRUE(r.bytes.empty()) << row.path;
        EXPECT_EQ(r.reason, row.reason) << row.path;
    }
}

}  // namespace
