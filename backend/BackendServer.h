#pragma once
// The backend service: accounts, sessions and per-player data in one SQLite file. Both
// transports end here: Handle() takes one encoded request (BackendProtocol.h) and returns the
// encoded reply. It is safe to call from several threads (backendd's HTTP workers); requests
// are handled one at a time.
//
// Choices:
// - Passwords are stored only as Argon2id hashes (libsodium crypto_pwhash_str, cost from the
//   configuration); a hash made with weaker settings than the current ones is renewed at the
//   next successful log-in.
// - Session tickets are 32 random bytes (base64url); the database keeps only their BLAKE2b
//   hash with an expiry, so a copy of the file does not hand out live sessions.
// - A write may name a player, but only the session's own player: any other is refused
//   (NotAuthorized). Reads of another player return only its public records.
// - Failed log-ins are counted per user name (unknown names too) in a sliding window; at the
//   configured count every further log-in of that name is refused until the window passes.
//   Malformed requests do not count: they never reach an account.
// - Error codes are those of engine/core/BackendService.h; invalid lengths give 1000 with the
//   field named in the details, forbidden characters at registration 1007 (user name) or
//   1008 (password), at log-in 1000 as well (such a name cannot exist).
// - The file is created private to its owner; deleted rows are overwritten (secure_delete).
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "backend/BackendConfig.h"

namespace backend {

class SqliteDatabase;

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

    // One encoded request in, one encoded reply out. Never throws.
    std::string Handle(std::string_view requestText);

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
    std::mutex mutex_;
};

}  // namespace backend
