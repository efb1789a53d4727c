// Log-ins per second through backendd's HTTP face on loopback, at the default Argon2id cost,
// with 1 and 4 requests hashing at once. Eight client threads each hold a keep-alive
// connection and log in once per iteration; the figure is items_per_second. Bounded: a fixed
// number of iterations, all traffic to 127.0.0.1.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/BackendHttpServer.h"
#include "backend/BackendServer.h"

namespace {

// Sets up one account per client directly on the service, then serves that service from a
// background thread and times rounds in which each client posts a login and waits for its reply. A
// round starts new threads but reuses the connections, so thread start-up is measured and
// connecting is not. A login succeeds only if its reply contains a session ticket. At the end the
// connections close before the server stops and its thread is joined.
constexpr int kClients = 8;

// A blocking HTTP/1.1 client on one keep-alive connection; enough for this server's replies.
class Connection {
  public:
    explicit Connection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        // Bounds each wait for data to 30 seconds, after which recv fails and Post returns empty.
        timeval timeout{30, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }

    // The reply body, or empty on failure.
    std::string Post(const std::string& body) {
        const std::string request =
            "POST /api HTTP/1.1\r\nHost: b\r\nContent-Type: application/json\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        // A connection that failed to open leaves fd_ at -1 and ends here; a short send also
        // counts as failure.
        if (fd_ < 0 ||
            ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return {};
        std::string in;
        char buffer[4096];
        for (;;) {
            auto end = in.find("\r\n\r\n");
            if (end != std::string::npos) {
                auto length = in.find("Content-Length: ");
                // A match after the blank line lies in the body, so it is not taken as the header.
                if (length != std::string::npos && length < end) {
                    // Whole reply size: with the blank line at 100 and a length of 50, need is 154
                    // and the body starts at 104. The 16 skips "Content-Length: ".
                    std::size_t need = end + 4 + std::strtoul(in.c_str() + length + 16, nullptr, 10);
                    if (in.size() >= need) return in.substr(end + 4, need - end - 4);
                }
            }
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // Zero means the peer closed and negative an error or timeout; a partial reply is
            // dropped.
            if (n <= 0) return {};
            in.append(buffer, static_cast<std::size_t>(n));
        }
    }

  private:
    int fd_ = -1;
};

std::string Credentials(int i) {
    // The last two braces close args and the outer object, which the caller must have opened.
    return "\"args\":{\"username\":\"bench" + std::to_string(i) + "x\",\"password\":\"password1\"}}";
}

void BM_LoginsOverLoopback(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "br-bench-login-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so folder then holds the real path.
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    backend::BackendConfig config;  // the default hashing cost
    config.titleId = "BRBENCH";
    config.hashConcurrency = static_cast<int>(state.range(0));
    std::string error;
    std::shared_ptr<backend::BackendServer> service =
        backend::BackendServer::Open(std::filesystem::path(folder) / "bench.sqlite3", config, {}, {}, &error);
    if (!service) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < kClients; ++i)
        service->Handle("{\"v\":1,\"op\":\"register\",\"titleId\":\"BRBENCH\"," + Credentials(i),
                        "10.0.0." + std::to_string(i));
    backend::HttpServerSettings settings;
    // Port 0 lets the system pick a free port, which the clients read from BoundPort after Bind.
    settings.port = 0;
    backend::BackendHttpServer http(service, settings);
    if (!http.Bind(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::thread serving([&] { http.Serve(); });

    std::vector<std::unique_ptr<Connection>> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<Connection>(http.BoundPort()));
    int failures = 0;
    for (auto _ : state) {
        std::vector<std::thread> threads;
        // Ints, not bools: vector<bool> packs bits, so threads writing neighbouring elements would
        // race.
        std::vector<int> ok(kClients, 0);
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back([&, i] {
                std::string reply =
                    clients[i]->Post("{\"v\":1,\"op\":\"login\",\"titleId\":\"BRBENCH\"," + Credentials(i));
                ok[i] = reply.find("\"sessionTicket\"") != std::string::npos;
            });
        for (auto& thread : threads) thread.join();
        for (int value : ok) failures += value ? 0 : 1;
    }
    state.SetItemsProcessed(state.iterations() * kClients);
    state.counters["failed"] = failures;
    clients.clear();
    http.Stop();
    // Must follow Stop, since join waits for Serve to return.
    serving.join();
    service.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
// Wall-clock time is used because the work runs on other threads, which the main thread's CPU time
// would miss.
BENCHMARK(BM_LoginsOverLoopback)
    ->ArgName("hashing")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
