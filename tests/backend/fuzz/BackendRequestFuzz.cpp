// libFuzzer target: the body of POST /api as backendd hands it to the service: held to the
// body limit, then decoded and handled against a real database file. One account is signed
// in at start-up; the text "$TICKET" in an input becomes its live session ticket, so that
// the data operations are reached past the session check. The service's clock moves one
// second a run, so that the rate limits' windows open and close and sessions expire as the
// run goes on (the fixture's own session is renewed well before).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/BackendProtocol.h"
#include "backend/BackendServer.h"

namespace {

constexpr std::size_t kBodyLimit = 64 * 1024;  // backendd's default body limit

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<backend::BackendServer> service;
    std::string ticket;
    std::int64_t now = 1'700'000'000;

    Fixture() {
        // On tmpfs where there is one: each write commits, and a disk would set the pace.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string made = (base / "br-backend-fuzz-XXXXXX").string();
        if (!::mkdtemp(made.data())) ::abort();
        folder = made;
        auto config = backend::BackendConfig::ForTests();
        config.titleId = "BRFUZZ";
        config.loginAttempts = 3;
        config.loginAttemptsPerAddress = 6;
        config.loginWindow = 30;
        config.registerAttemptsPerAddress = 4;
        config.registerAttemptsPerName = 2;
        config.registerWindow = 60;
        config.maxKeysPerPlayer = 20;
        config.sessionLifetime = 600;  // sessions expire within a run, so the table stays small
        std::string error;
        service = backend::BackendServer::Open(
            folder / "fuzz.sqlite3", config, [this] { return now; }, {}, &error);
        if (!service) ::abort();
        auto reply = backend::DecodeReply(service->Handle(
            R"({"v":1,"op":"register","titleId":"BRFUZZ","args":{"username":"fuzzer1","password":"password1"}})",
            kOwnAddress));
        if (!reply.ok) ::abort();
        ticket = reply.result.at("sessionTicket").get<std::string>();
    }

    ~Fixture() {
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // After an input that may have ended the session: a fresh one, from an address no input
    // uses (so its rate limits never hold).
    void SignInAgain() {
        auto reply = backend::DecodeReply(service->Handle(
            R"({"v":1,"op":"login","titleId":"BRFUZZ","args":{"username":"fuzzer1","password":"password1"}})",
            kOwnAddress));
        if (reply.ok) ticket = reply.result.at("sessionTicket").get<std::string>();
    }

    static constexpr const char* kOwnAddress = "198.51.100.1";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (size > kBodyLimit) return 0;  // refused with 413 before it reaches the service
    std::string body(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = body.find("$TICKET"); at != std::string::npos; at = body.find("$TICKET", at + 1))
        body.replace(at, 7, fixture.ticket);
    // The first byte picks one of a few client addresses.
    static const char* const addresses[] = {"192.0.2.1", "192.0.2.2", "2001:db8::1", "2001:db8::2:1", ""};
    const char* address = addresses[size > 0 ? data[0] % 5 : 0];
    ++fixture.now;
    const std::string reply = fixture.service->Handle(body, address);
    // Every reply is a well-formed reply of the protocol.
    auto decoded = backend::DecodeReply(reply);
    if (!decoded.ok && decoded.error.code == engine::BackendErrorCode::BadReply) ::abort();
    if (body.find("logout") != std::string::npos || fixture.now % 300 == 0) fixture.SignInAgain();
    return 0;
}
