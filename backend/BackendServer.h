#pragma once
// The backend service: accounts, sessions and per-player data in one SQLite file. Both
// transports end here: Handle() takes one encoded request (BackendProtocol.h) and returns the
// encoded reply. It is safe to call from several threads (backendd's HTTP workers).
//
// Concurrency: the database work of each request runs under one lock, one request at a
// time; password hashing and verification (Argon2id, by far the slowest step) run outside it,
// at most `hashConcurrency` at once, so reads and writes of other players never wait behind
// a log-in. A request whose rows changed while it hashed sees that afterwards: registration
// checks the names again inside its transaction, and a log-in reads the account again.
//
// Choices:
// - Passwords are stored only as Argon2id hashes (libsodium crypto_pwhash_str, cost from the
//   configuration); a hash made with weaker settings than the current ones is renewed at the
//   next successful log-in.
// - Session tickets are 32 random bytes (base64url); the database keeps only their BLAKE2b
//   hash with an expiry, so a copy of the file does not hand out live sessions.
// - A write may name a player, but only the session's own player: any other is refused
//   (NotAuthorized). Reads of another player return only its public records.
// - Failed log-ins are counted per user name (unknown names too) and per client address, and
//   registration attempts likewise, in sliding windows (BackendConfig says the rules). A name
//   under attack stays open to addresses that have not failed on it. Malformed requests do
//   not count: they never reach an account.
// - Error codes are those of engine/core/runtime/BackendService.h; invalid lengths give 1000 with the
//   field named in the details, forbidden characters at registration 1007 (user name) or
//   1008 (password), at log-in 1000 as well (such a name cannot exist).
// - The file is created private to its owner; deleted rows are overwritten (secure_delete).
#include <filesystem>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>

#include "backend/BackendConfig.h"

namespace backend {

class SqliteDatabase;

// The client address of requests that come from inside the process.
inline constexpr std::string_view kLocalAddress = "local";

// The key rate limits count an address under: IPv4 as is (IPv4-mapped IPv6 too), IPv6 by its
// /64 network, the empty address as kLocalAddress, anything else as given (at most 64 bytes).
std::string AddressKey(std::string_view address);

class BackendServer {
  public:
    // Opens or creates the database. Nullptr with `error` set on failure (unusable file,
    // hashing cost below libsodium's minimum).
    static std::unique_ptr<BackendServer> Open(const std::filesystem::path& databaseFile,
                                               BackendConfig config, BackendClock clock = {},
                                               BackendLogSink log = {}, std::string* error = nullptr);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // One encoded request in, one encoded reply out. Never throws. `clientAddress` is the
    // peer's address for the rate limits (the HTTP face passes the remote address).
    std::string Handle(std::string_view requestText, std::string_view clientAddress = kLocalAddress);

    // Operator action: disables (or enables again) an account; a disabled account's sessions
    // end at once and its log-ins are refused with AccountBanned. False when no such user.
    bool SetAccountDisabled(std::string_view username, bool disabled);

    const BackendConfig& Config() const { return config_; }

  private:
    BackendServer(std::unique_ptr<SqliteDatabase> db, BackendConfig config, BackendClock clock,
                  BackendLogSink log);
    class Handler;
    void Log(engine::LogLevel level, std::string_view text);

    std::unique_ptr<SqliteDatabase> db_;
    BackendConfig config_;
    BackendClock clock_;
    BackendLogSink log_;
    std::mutex mutex_;  // the database and everything read from it
    std::unique_ptr<std::counting_semaphore<>> hashSlots_;
};

}  // namespace backend
