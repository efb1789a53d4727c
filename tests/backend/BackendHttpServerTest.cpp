// The HTTP face against hostile clients, served in this process on loopback with short
// deadlines: bodies over the limit in any transfer encoding, clients that never finish their
// headers, and more connections from one address than it may hold.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "backend/BackendHttpServer.h"
#include "backend/BackendProtocol.h"
#include "tests/backend/BackendTestSupport.h"

namespace backendtest {
namespace {

using Clock = std::chrono::steady_clock;

// A raw TCP connection to 127.0.0.1:port from `source` (any address of 127.0.0.0/8).
class RawSocket {
  public:
    RawSocket(int port, const char* source = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }

    bool Send(std::string_view data) {
        while (!data.empty()) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // True when the server has closed the connection (end of stream or reset), waiting at
    // most `ms`; what arrived before is kept in Received().
    bool ClosedWithin(int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
            received_.append(buffer, static_cast<std::size_t>(n));
        }
        return false;
    }

    // The status of the first reply, reading until it is complete or the connection ends
    // (0 when no status line arrived within `ms`).
    int Status(int ms = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (!Complete() && Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received_.append(buffer, static_cast<std::size_t>(n));
        }
        if (received_.rfind("HTTP/1.1 ", 0) != 0) return 0;
        return std::atoi(received_.c_str() + 9);
    }
    const std::string& Received() const { return received_; }

  private:
    // A whole reply: its headers and as many body bytes as its Content-Length says.
    bool Complete() const {
        auto end = received_.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        auto length = received_.find("Content-Length: ");
        if (length == std::string::npos || length > end) return true;
        return received_.size() >= end + 4 + std::strtoul(received_.c_str() + length + 16, nullptr, 10);
    }

    int fd_ = -1;
    std::string received_;
};

std::string Chunked(std::string_view body, std::size_t chunk) {
    std::string out;
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        auto part = body.substr(at, chunk);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size;
        out += part;
        out += "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::string LoginBody() {
    return R"({"v":1,"op":"login","titleId":"BRTEST","args":{"username":"nobody1","password":"password1"}})";
}

class BackendHttpServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }
    void TearDown() override {
        if (http_) http_->Stop();
        if (serving_.joinable()) serving_.join();
    }

    void Start(backend::HttpServerSettings settings) {
        auto config = backend::BackendConfig::ForTests();
        config.titleId = "BRTEST";
        std::string error;
        service_ = backend::BackendServer::Open(folder_.Path() / "http.sqlite3", config, {}, {}, &error);
        ASSERT_TRUE(service_) << error;
        settings.host = "127.0.0.1";
        settings.port = 0;
        http_ = std::make_unique<backend::BackendHttpServer>(service_, settings);
        ASSERT_TRUE(http_->Bind(&error)) << error;
        port_ = http_->BoundPort();
        serving_ = std::thread([this] { http_->Serve(); });
    }

    // A well-formed log-in from `source`, answered with an encoded reply.
    void ExpectServed(const char* source = "127.0.0.1") {
        RawSocket client(port_, source);
        ASSERT_TRUE(client.Open());
        const std::string body = LoginBody();
        ASSERT_TRUE(client.Send("POST /api HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body));
        EXPECT_EQ(client.Status(10000), 200) << client.Received();
        client.ClosedWithin(5000);
        auto reply = backend::DecodeReply(client.Received().substr(client.Received().find("\r\n\r\n") + 4));
        EXPECT_EQ(reply.error.code, engine::BackendErrorCode::AccountNotFound) << client.Received();
    }

    TempFolder folder_;
    std::shared_ptr<backend::BackendServer> service_;
    std::unique_ptr<backend::BackendHttpServer> http_;
    std::thread serving_;
    int port_ = 0;
};

TEST_F(BackendHttpServerTest, BodiesAreHeldToTheLimitInEveryEncoding) {
    Start({});
    const std::string body = LoginBody();
    const std::string over(70 * 1024, ' ');  // white space around nothing: only its size matters
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"chunked, within the limit",
         "POST /api HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(body, 7), 200},
        {"chunked, over the limit",
         "POST /api HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(over, 1024), 413},
        {"chunked, over the limit in one chunk",
         "POST /api HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(over, over.size()),
         413},
        {"length over the limit", "POST /api HTTP/1.1\r\nHost: t\r\nContent-Length: 71680\r\n\r\n" + over,
         413},
        {"compressed",
         "POST /api HTTP/1.1\r\nHost: t\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd", 415},
        {"other path", "GET /other HTTP/1.1\r\nHost: t\r\n\r\n", 404},
    };
    for (const auto& c : cases) {
        RawSocket client(port_);
        ASSERT_TRUE(client.Open());
        client.Send(c.request);  // the server may close before taking all of it
        EXPECT_EQ(client.Status(), c.status) << c.what << ": " << client.Received();
        if (c.status == 200) {
            EXPECT_NE(client.Received().find("\"ok\":false"), std::string::npos) << c.what;
        }
    }
    ExpectServed();
}

TEST_F(BackendHttpServerTest, AnEndlessChunkedBodyIsCutOff) {
    Start({});
    RawSocket client(port_);
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.Send("POST /api HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Up to 10 MB of chunks; the server refuses after the limit and closes the connection.
    const std::string chunk = "1000\r\n" + std::string(0x1000, '[') + "\r\n";
    bool refused = false;
    int sent = 0;
    for (; sent < 2560 && !refused; ++sent) refused = !client.Send(chunk) || client.ClosedWithin(0);
    EXPECT_TRUE(refused || client.ClosedWithin(5000));
    EXPECT_LT(sent, 2560) << "the whole body was taken";
    // The refusal may be lost to the reset of a connection that was still sending; what
    // must never come is a reply to the body.
    const int status = client.Status(0);
    EXPECT_TRUE(status == 413 || status == 0) << client.Received().substr(0, 200);
    ExpectServed();
}

TEST_F(BackendHttpServerTest, NestedJsonWithinTheBodyLimitIsRefusedAsMalformed) {
    Start({});
    const std::string deep = R"({"v":1,"op":"login","titleId":"BRTEST","args":{"username":)" +
                             std::string(30000, '[') + std::string(30000, ']') + "}}";
    RawSocket client(port_);
    ASSERT_TRUE(client.Open());
    ASSERT_TRUE(client.Send("POST /api HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Length: " +
                            std::to_string(deep.size()) + "\r\n\r\n" + deep));
    EXPECT_EQ(client.Status(), 200);
    client.ClosedWithin(5000);
    EXPECT_NE(client.Received().find("\"code\":1105"), std::string::npos);
    ExpectServed();
}

TEST_F(BackendHttpServerTest, ClientsThatNeverFinishTheirHeadersAreCutAtTheDeadline) {
    backend::HttpServerSettings settings;
    settings.connections = 4;
    settings.connectionsPerAddress = 4;  // the slow clients could hold every thread
    settings.headerSeconds = 0.5;
    Start(settings);
    // Eight connections that send one header byte every 50 ms: each read is quick, only the
    // whole header phase is slow.
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawSocket>(port_, "127.0.0.2"));
        ASSERT_TRUE(slow.back()->Open());
        slow.back()->Send("POST /api HTTP/1.1\r\nX-Slow: ");
    }
    std::vector<bool> closed(slow.size(), false);
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    std::size_t open = slow.size();
    while (open > 0 && Clock::now() < giveUp) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            if (closed[i]) continue;
            if (!slow[i]->Send("a") || slow[i]->ClosedWithin(0)) {
                closed[i] = true;
                --open;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(open, 0u) << "slow clients still connected";
    ExpectServed();
}

TEST_F(BackendHttpServerTest, ATlsHandshakeThatNeverStartsIsCutAtTheHeaderDeadline) {
    if (!OpensslPresent()) GTEST_SKIP() << "no openssl tool to make a certificate";
    const LoopbackCertificate tls(folder_.Path());
    ASSERT_TRUE(tls.made);
    backend::HttpServerSettings settings;
    settings.tlsCertFile = tls.cert.string();
    settings.tlsKeyFile = tls.key.string();
    settings.connections = 2;
    settings.headerSeconds = 0.5;
    Start(settings);
    std::vector<std::unique_ptr<RawSocket>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<RawSocket>(port_, "127.0.0.2"));
        ASSERT_TRUE(silent.back()->Open());
    }
    silent.back()->Send("\x16\x03\x01");  // the start of a record that never ends
    for (auto& socket : silent) EXPECT_TRUE(socket->ClosedWithin(10000));
}

TEST_F(BackendHttpServerTest, OneAddressCannotHoldEveryConnection) {
    backend::HttpServerSettings settings;
    settings.connections = 4;
    settings.connectionsPerAddress = 2;
    settings.headerSeconds = 60;  // only the per-address bound can help here
    Start(settings);
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 6; ++i) {
        idle.push_back(std::make_unique<RawSocket>(port_, "127.0.0.2"));
        ASSERT_TRUE(idle.back()->Open());
    }
    // Two are held, the others are closed at once; other addresses are still served.
    int closed = 0;
    for (auto& socket : idle) closed += socket->ClosedWithin(1000) ? 1 : 0;
    EXPECT_EQ(closed, 4);
    ExpectServed("127.0.0.1");
    ExpectServed("127.0.0.3");
}

}  // namespace
}  // namespace backendtest
