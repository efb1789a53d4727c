// backendd: the game backend service over HTTP. Binds loopback by default; any other address
// is served only with TLS (--tls-cert and --tls-key). Prints "listening on HOST:PORT" once
// bound, then serves until SIGINT or SIGTERM. The limits that keep hostile clients from
// holding it up are described in backend/BackendHttpServer.h.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "backend/BackendHttpServer.h"
#include "backend/BackendServer.h"

namespace {

constexpr const char* kHelp =
    "usage: backendd [options]\n"
    "  --listen HOST:PORT     address to serve (default 127.0.0.1:8741; port 0 picks a free one;\n"
    "                         IPv6 as [::1]:PORT). Only loopback is served without TLS.\n"
    "  --db FILE              database file (default backend.sqlite3), created private to its owner\n"
    "  --title ID             title to answer to (default: any title the client sets up)\n"
    "  --tls-cert FILE        PEM certificate; with --tls-key, serves HTTPS and allows non-loopback\n"
    "  --tls-key FILE         PEM private key of the certificate\n"
    "  --hash-ops N           Argon2id passes (default 2, minimum 1)\n"
    "  --hash-mem BYTES       Argon2id memory (default 67108864, minimum 8192)\n"
    "  --session-lifetime S   seconds a session lasts (default 86400)\n"
    "  --login-attempts N     failed log-ins per user name allowed within the window (default 5)\n"
    "  --login-window S       the rate-limit window in seconds (default 300)\n"
    "  --login-attempts-per-address N  failed log-ins per address, any names, within the window\n"
    "                         (default 20)\n"
    "  --threads N            requests hashing a password at the same time (default 4); other\n"
    "                         requests never wait for hashing\n"
    "  --connections N        connections served at the same time, one thread each (default 64);\n"
    "                         one client address holds at most a quarter of them\n"
    "  --help                 this text\n";

// Accepts plain decimal digits and nothing else, so "-5", "+5" and "5s" give nullopt, as does
// empty text. Both bounds are inclusive: with 1 and 256, "256" passes and "257" is refused.
// Callers turn the nullopt into a usage error.
std::optional<long long> ParseNumber(std::string_view text, long long minimum, long long maximum) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

// "127.0.0.1:8741", "localhost:0", "[::1]:8741".
bool ParseListen(std::string_view text, std::string& host, int& port) {
    // host and port are assigned only after the checks have passed, so a refused text leaves the
    // caller's values as they were.
    std::string_view hostPart;
    std::string_view portPart;
    if (!text.empty() && text.front() == '[') {
        // For "[::1]:8741" the "]:" is found at index 4, so the host is the three characters after
        // the bracket, "::1", and the port text starts at index 6. The brackets are not kept in
        // host; main puts them back for printing.
        auto close = text.find("]:");
        if (close == std::string_view::npos) return false;
        hostPart = text.substr(1, close - 1);
        portPart = text.substr(close + 2);
    } else {
        // Splits at the last colon, so whatever comes before it belongs to the host, further
        // colons included.
        auto colon = text.rfind(':');
        if (colon == std::string_view::npos) return false;
        hostPart = text.substr(0, colon);
        portPart = text.substr(colon + 1);
    }
    auto number = ParseNumber(portPart, 0, 65535);
    // An empty port part ends here too, because ParseNumber refuses empty text: "localhost:" and
    // ":8741" are both errors. Port 0 is in range and asks for a free port.
    if (hostPart.empty() || !number) return false;
    host = std::string(hostPart);
    port = static_cast<int>(*number);
    return true;
}

// The result is main's exit code: 2 for a command line that cannot be used, against 1 for a
// service that could not start or serve.
int Usage(const std::string& problem) {
    std::cerr << "backendd: " << problem << "\n" << kHelp;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    backend::BackendConfig config;
    backend::HttpServerSettings http;
    std::string databaseFile = "backend.sqlite3";

    // Options are handled in the order given, so when one is repeated the later value replaces the
    // earlier. Defaults come from the two settings structs and stay in place for options that are
    // not given.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
        // Every option but help takes a value, and the next argument is taken whatever it looks
        // like: "--db --title" names a database file "--title". This test comes before the name is
        // looked at, so an unknown option in last place is reported as missing its value.
        if (i + 1 >= argc) return Usage("missing value for " + std::string(arg));
        std::string_view value = argv[++i];
        auto number = [&](long long minimum, long long maximum) {
            return ParseNumber(value, minimum, maximum);
        };
        if (arg == "--listen") {
            if (!ParseListen(value, http.host, http.port)) return Usage("bad --listen " + std::string(value));
        } else if (arg == "--db") {
            databaseFile = std::string(value);
        } else if (arg == "--title") {
            config.titleId = std::string(value);
        } else if (arg == "--tls-cert") {
            http.tlsCertFile = std::string(value);
        } else if (arg == "--tls-key") {
            http.tlsKeyFile = std::string(value);
        } else if (arg == "--hash-ops") {
            auto n = number(1, 1000);
            if (!n) return Usage("bad --hash-ops");
            config.hashOpsLimit = static_cast<std::uint64_t>(*n);
        } else if (arg == "--hash-mem") {
            // The upper bound is 2^34 = 17179869184 bytes, 16 GiB; the lower one is the minimum
            // given in the help text.
            auto n = number(8192, 1LL << 34);
            if (!n) return Usage("bad --hash-mem");
            config.hashMemLimit = static_cast<std::size_t>(*n);
        } else if (arg == "--session-lifetime") {
            auto n = number(1, 1LL << 40);
            if (!n) return Usage("bad --session-lifetime");
            config.sessionLifetime = *n;
        } else if (arg == "--login-attempts") {
            auto n = number(1, 1000000);
            if (!n) return Usage("bad --login-attempts");
            config.loginAttempts = static_cast<int>(*n);
        } else if (arg == "--login-window") {
            auto n = number(0, 1LL << 40);
            if (!n) return Usage("bad --login-window");
            config.loginWindow = *n;
        } else if (arg == "--login-attempts-per-address") {
            auto n = number(1, 1000000);
            if (!n) return Usage("bad --login-attempts-per-address");
            config.loginAttemptsPerAddress = static_cast<int>(*n);
        } else if (arg == "--threads") {
            auto n = number(1, 256);
            if (!n) return Usage("bad --threads");
            config.hashConcurrency = static_cast<int>(*n);
        } else if (arg == "--connections") {
            auto n = number(4, 4096);
            if (!n) return Usage("bad --connections");
            http.connections = static_cast<int>(*n);
            // The per-address share follows the total by integer division: 64 gives 16, 10 gives
            // 2, and the smallest accepted total, 4, gives 1. Without --connections both fields
            // keep the defaults of HttpServerSettings.
            http.connectionsPerAddress = std::max(1, http.connections / 4);
        } else {
            return Usage("unknown option " + std::string(arg));
        }
    }

    // Signals are taken by one thread with sigwait, so that stopping the server happens in
    // ordinary code rather than in a handler. Blocked before any other thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask of the one that creates it, so blocking here covers
    // the threads started later. Were SIGINT or SIGTERM left unblocked in one of them, its default
    // action could end the process before sigwait saw it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would raise SIGPIPE, whose default action ends
    // the process. Ignored, the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    auto log = [](engine::LogLevel level, std::string_view text) {
        // A string_view need not end in a null character, so both texts are printed with an
        // explicit length.
        std::fprintf(stderr, "backendd [%.*s] %.*s\n", static_cast<int>(engine::LogLevelName(level).size()),
                     engine::LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
    };
    http.log = log;
    std::string error;
    // Checked before the database is opened, so an address that may not be served ends the run
    // without Open being called.
    if (!backend::CheckServeAddress(http, &error)) {
        std::cerr << "backendd: " << error << "\n";
        return 1;
    }
    std::shared_ptr<backend::BackendServer> service =
        backend::BackendServer::Open(databaseFile, config, backend::SystemClock(), log, &error);
    if (!service) {
        std::cerr << "backendd: " << error << "\n";
        return 1;
    }
    backend::BackendHttpServer server(service, http);
    if (!server.Bind(&error)) {
        std::cerr << "backendd: " << error << "\n";
        return 1;
    }
    // A colon in the host can only mean an IPv6 address here, since ParseListen removed the
    // brackets. They are added again so that the printed address can be given back to --listen.
    const bool v6 = http.host.find(':') != std::string::npos;
    // BoundPort is printed rather than http.port, which is still 0 when a free port was asked for.
    // endl flushes, so a program reading the output through a pipe gets the line at once.
    std::cout << "listening on " << (v6 ? "[" + http.host + "]" : http.host) << ":" << server.BoundPort()
              << (http.tlsCertFile.empty() ? "" : " (TLS)") << std::endl;

    std::atomic<bool> served{false};
    // The thread uses stopSignals, served and server by reference, so it has to be joined before
    // main returns and destroys them.
    std::thread stopper([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        // Stop may land before Serve has started running; repeat until it has returned.
        while (!served.load()) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    bool ok = server.Serve();
    // Set before the thread is woken below: it then finds served true and leaves its loop without
    // calling Stop on a server that has already returned.
    served.store(true);
    if (!ok) {
        // Serve ended without a signal: wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
    std::cerr << "backendd: stopped\n";
    return ok ? 0 : 1;
}
