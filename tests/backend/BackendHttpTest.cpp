// The HTTP path against a real backendd on loopback: the built binary is started on a free
// port, the client talks to it through HttpTransport, and the process is stopped again.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "backend/HttpTransport.h"
#include "tests/backend/BackendTestSupport.h"

// Drives a real backendd process over loopback HTTP and TLS. Daemon spawns the binary and captures
// its output, PortOf takes the port from the first line it prints, and Client builds a
// BackendClient for that port. Call makes an asynchronous request look synchronous by dispatching
// until it has answered, and RoundTrip strings such calls into one account's life. The daemon must
// have printed its line before a client is built, since the port is not known earlier. Address
// parsing and the refusal of plain HTTP off loopback are tested without a daemon.
extern char** environ;

namespace backendtest {
namespace {

namespace Code = engine::BackendErrorCode;

const std::string kBackendd = std::string(BR_BINARY_DIR) + "/apps/backendd/backendd";

// A child process with its stdout and stderr on pipes.
class Daemon {
  public:
    // When a pipe or the spawn fails, pid_ is -1: Started() is then false, and Stop() and Wait()
    // return without touching any process.
    explicit Daemon(const std::vector<std::string>& args) {
        int out[2];
        int err[2];
        // Close-on-exec keeps the pipe ends themselves out of the child. Only the copies that the
        // dup2 actions make as descriptors 1 and 2 survive the exec, because dup2 does not carry
        // the flag over.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        std::vector<std::string> all{kBackendd};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of `all`, so that vector must stay unchanged and
        // alive until the spawn has returned.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kBackendd.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        // The parent's write ends are closed by now; if they stayed open, reading would never
        // reach end of file after the child exits.
        out_ = out[0];
        err_ = err[0];
    }
    // Stopping here also ends the process when a failed ASSERT leaves the test early.
    ~Daemon() {
        Stop();
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }

    bool Started() const { return pid_ > 0; }

    // The first line on stdout, waiting at most `seconds`; empty on end of file or time-out.
    std::string FirstLine(int seconds) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            // Waiting in slices of 100 ms lets the loop check the deadline while the child prints
            // nothing.
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c;
            // One byte at a time, so nothing after the newline is taken from the pipe.
            ssize_t n = ::read(out_, &c, 1);
            if (n <= 0) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        // A line cut short by end of file or the deadline is dropped, not returned in part.
        return {};
    }

    // Takes only what is in the pipe already: the zero time-out never waits for more. Once the
    // child has exited, poll still reports the hang-up and the read of 0 bytes ends the loop.
    std::string Stderr() {
        std::string text;
        char buffer[512];
        pollfd p{err_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            ssize_t n = ::read(err_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int Stop() {
        // After the process has been reaped this returns the stored status, so the destructor can
        // call Stop() again after a test has done so.
        if (pid_ <= 0) return exitCode_;
        ::kill(pid_, SIGTERM);
        return Wait();
    }

    // Sends no signal, for a daemon that is expected to exit by itself; it blocks until that
    // happens.
    int Wait() {
        if (pid_ <= 0) return exitCode_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The system may reuse the number once the child is reaped, so a later Stop() must not
        // signal it.
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int exitCode_ = -1;
};

int PortOf(const std::string& listening) {
    auto colon = listening.rfind(':');
    if (listening.rfind("listening on ", 0) != 0 || colon == std::string::npos) return 0;
    return std::atoi(listening.c_str() + colon + 1);
}

class BackendHttpTest : public ::testing::Test {
  protected:
    // Each call makes a new client with its own transport, so no session carries over from one
    // client to another.
    std::unique_ptr<backend::BackendClient> Client(int port, bool tls = false, std::string ca = "") {
        backend::HttpTransportSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.tls = tls;
        settings.caCertFile = std::move(ca);
        auto client =
            std::make_unique<backend::BackendClient>(std::make_unique<backend::HttpTransport>(settings));
        client->SetTitleId("BRTEST");
        return client;
    }

    // Dispatches until the request has answered; the bound only keeps a broken run finite.
    template <class Result, class Send>
    Outcome<Result> Call(backend::BackendClient& client, Send send) {
        Outcome<Result> outcome;
        // Both callbacks raise the same counter, so a final count of 1 means that either success
        // or failure was reported, and only once.
        send([&outcome](const Result& r) { outcome.result = r, ++outcome.calls; },
             [&outcome](const engine::BackendError& e) { outcome.error = e, ++outcome.calls; });
        EXPECT_EQ(outcome.calls, 0);  // never inside the call
        // Up to 3000 rounds with 5 ms of sleep each, about 15 s in all besides the time spent in
        // Dispatch.
        for (int i = 0; i < 3000 && outcome.calls == 0; ++i) {
            client.Dispatch(context_);
            if (outcome.calls == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    // Full round trip: register, write, read back, log in again from a second client.
    void RoundTrip(int port, bool tls, const std::string& ca) {
        auto client = Client(port, tls, ca);
        auto reg = Call<engine::BackendRegisterResult>(*client, [&](auto ok, auto fail) {
            client->RegisterUser("httpuser", "password1", "Playerhttpuser", ok, fail);
        });
        // A failed ASSERT returns from this helper only; the calling test goes on after it.
        ASSERT_TRUE(reg.Ok()) << reg.error->Describe();
        EXPECT_TRUE(client->IsSignedIn());
        auto write = Call<engine::BackendUpdateDataResult>(*client, [&](auto ok, auto fail) {
            client->UpdateUserData(
                {{{"PlayerMoney", "200"}, {"GliderID", "-1"}}, engine::BackendPermission::Public, ""}, ok,
                fail);
        });
        ASSERT_TRUE(write.Ok()) << write.error->Describe();
        auto read = Call<engine::BackendUserData>(
            *client, [&](auto ok, auto fail) { client->GetUserData(reg.result->playerId, ok, fail); });
        ASSERT_TRUE(read.Ok()) << read.error->Describe();
        EXPECT_EQ(read.result->data.at("PlayerMoney").value, "200");
        EXPECT_EQ(read.result->data.at("GliderID").value, "-1");

        // This client has no session, so its log-in depends on the account the server stored. The
        // wrong password goes first, which also shows that one failed attempt does not block the
        // right one.
        auto second = Client(port, tls, ca);
        auto wrong = Call<engine::BackendLoginResult>(*second, [&](auto ok, auto fail) {
            second->LoginWithUsername("httpuser", "password2", ok, fail);
        });
        EXPECT_EQ(wrong.Code(), Code::InvalidUsernameOrPassword);
        auto login = Call<engine::BackendLoginResult>(*second, [&](auto ok, auto fail) {
            second->LoginWithUsername("httpuser", "password1", ok, fail);
        });
        ASSERT_TRUE(login.Ok());
        EXPECT_EQ(login.result->playerId, reg.result->playerId);
    }

    TempFolder folder_;
    testsupport::TestWorld world_;
    engine::Context& context_ = world_.AddContext();
};

// Port 0 lets the system pick a free port, which must then be read back through FirstLine(). The
// title has to equal the one Client() sets, or requests are refused for their title.
std::vector<std::string> FastArgs(const std::filesystem::path& db) {
    return {"--listen", "127.0.0.1:0", "--db", db.string(), "--hash-ops",
            "1",        "--hash-mem",  "8192", "--title",   "BRTEST"};
}

TEST_F(BackendHttpTest, RoundTripAgainstBackendd) {
    Daemon daemon(FastArgs(folder_.Path() / "http.sqlite3"));
    ASSERT_TRUE(daemon.Started()) << kBackendd;
    std::string line = daemon.FirstLine(30);
    int port = PortOf(line);
    ASSERT_GT(port, 0) << "backendd said: " << line << daemon.Stderr();
    RoundTrip(port, false, "");
    // Exit status 0 means the daemon handled SIGTERM and returned normally; being killed by the
    // signal would give -1.
    EXPECT_EQ(daemon.Stop(), 0);
}

TEST_F(BackendHttpTest, UnreachableServiceIsAnErrorAtDispatch) {
    // Find a loopback port nobody listens on: start and stop a backendd on it.
    int port = 0;
    {
        Daemon daemon(FastArgs(folder_.Path() / "gone.sqlite3"));
        port = PortOf(daemon.FirstLine(30));
        ASSERT_GT(port, 0);
        // Stop() waits for the exit, so the port is no longer served when the client below tries
        // it.
        daemon.Stop();
    }
    auto client = Client(port);
    auto out = Call<engine::BackendLoginResult>(
        *client, [&](auto ok, auto fail) { client->LoginWithUsername("nobody1", "password1", ok, fail); });
    EXPECT_EQ(out.Code(), Code::ConnectionFailed);
}

TEST_F(BackendHttpTest, NonLoopbackWithoutTlsIsRefused) {
    for (const char* address : {"0.0.0.0:0", "[::]:0"}) {
        Daemon daemon({"--listen", address, "--db", (folder_.Path() / "refused.sqlite3").string()});
        ASSERT_TRUE(daemon.Started());
        EXPECT_EQ(daemon.FirstLine(30), "");
        // An empty first line could also be a time-out, so the exit status is what shows the
        // refusal. Wait() is used because Stop() would send a signal and could hide a daemon that
        // kept running.
        EXPECT_EQ(daemon.Wait(), 1) << address;
        EXPECT_NE(daemon.Stderr().find("without TLS"), std::string::npos);
        // The refusal has to come before the database is created.
        EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "refused.sqlite3"));
    }
}

TEST(HttpTransportAddress, TakesHttpsAnywhereAndPlainHttpOnlyOnLoopback) {
    // Refused addresses leave host, port and tls at their defaults, since the loop compares those
    // only for accepted ones.
    struct Case {
        const char* address;
        const char* ca;
        bool accepted;
        const char* host;
        int port;
        bool tls;
    };
    // The accepted cases show that brackets around an IPv6 host are stripped and a trailing slash
    // is tolerated. The refused ones require an explicit port from 1 to 65535, no user name, and
    // brackets around IPv6, without which the port in "::1:80" could not be told from the address.
    const Case cases[] = {
        {"127.0.0.1:8741", "", true, "127.0.0.1", 8741, false},
        {"http://localhost:8741", "", true, "localhost", 8741, false},
        {"[::1]:80", "", true, "::1", 80, false},
        {"https://backend.example:443", "", true, "backend.example", 443, true},
        {"https://[2001:db8::5]:8443/", "ca.pem", true, "2001:db8::5", 8443, true},
        {"10.0.0.5:8741", "", false},  // the password would cross a network in the clear
        {"http://backend.example:80", "", false},
        {"http://127.0.0.1:8741", "ca.pem", false},  // a CA with plain HTTP is a mistake
        {"ftp://backend.example:21", "", false},
        {"https://backend.example", "", false},
        {"https://backend.example:0", "", false},
        {"https://backend.example:65536", "", false},
        {"https://user@backend.example:443", "", false},
        {"::1:80", "", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto settings = backend::ParseBackendAddress(c.address, c.ca, &error);
        ASSERT_EQ(settings.has_value(), c.accepted) << c.address << ": " << error;
        if (!settings) {
            EXPECT_FALSE(error.empty()) << c.address;
            continue;
        }
        EXPECT_EQ(settings->host, c.host) << c.address;
        EXPECT_EQ(settings->port, c.port) << c.address;
        EXPECT_EQ(settings->tls, c.tls) << c.address;
        EXPECT_EQ(settings->caCertFile, c.ca) << c.address;
    }
}

TEST_F(BackendHttpTest, PlainHttpToAHostOffLoopbackIsNeverSent) {
    backend::HttpTransportSettings settings;
    settings.host = "backend.invalid";  // never resolves: nothing can leave this machine
    settings.port = 8741;
    backend::BackendClient client(std::make_unique<backend::HttpTransport>(settings));
    client.SetTitleId("BRTEST");
    auto out = Call<engine::BackendLoginResult>(
        client, [&](auto ok, auto fail) { client.LoginWithUsername("httpuser", "password1", ok, fail); });
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.Code(), Code::ConnectionFailed);
    // An unreachable server gives the same error code, so only the message proves that the
    // transport itself refused.
    EXPECT_NE(out.error->message.find("refusing plain HTTP"), std::string::npos) << out.error->message;
}

TEST_F(BackendHttpTest, TlsRoundTripWithAVerifiedCertificate) {
    if (!OpensslPresent()) GTEST_SKIP() << "no openssl tool to make a certificate";
    const LoopbackCertificate tls(folder_.Path());
    ASSERT_TRUE(tls.made);
    auto args = FastArgs(folder_.Path() / "tls.sqlite3");
    args.insert(args.end(), {"--tls-cert", tls.cert.string(), "--tls-key", tls.key.string()});
    Daemon daemon(args);
    std::string line = daemon.FirstLine(30);
    // With TLS the line ends in " (TLS)", which is cut off first. If that suffix is absent, find
    // returns npos and substr keeps the whole line.
    int port = PortOf(line.substr(0, line.find(" (TLS)")));
    ASSERT_GT(port, 0) << line << daemon.Stderr();
    // The daemon's own certificate is passed as the CA to trust.
    RoundTrip(port, true, tls.cert.string());

    // The certificate is verified: without its CA (the system's store instead), and under a
    // host name it does not carry, nothing is sent.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        backend::HttpTransportSettings settings;
        settings.host = host;
        settings.port = port;
        settings.tls = true;
        if (std::string(host) == "localhost") settings.caCertFile = tls.cert.string();
        backend::BackendClient unverified(std::make_unique<backend::HttpTransport>(settings));
        unverified.SetTitleId("BRTEST");
        auto refused = Call<engine::BackendLoginResult>(unverified, [&](auto ok, auto fail) {
            unverified.LoginWithUsername("httpuser", "password1", ok, fail);
        });
        EXPECT_EQ(refused.Code(), Code::ConnectionFailed) << host;
    }

    // Plain HTTP to the TLS port does not pass for a reply.
    auto plain = Client(port);
    auto out = Call<engine::BackendLoginResult>(
        *plain, [&](auto ok, auto fail) { plain->LoginWithUsername("httpuser", "password1", ok, fail); });
    EXPECT_FALSE(out.Ok());
    // The daemon must have outlived the failed handshakes and the plain request to exit normally
    // here.
    EXPECT_EQ(daemon.Stop(), 0);
}

}  // namespace
}  // namespace backendtest
