/*
 * Carries out the backend's operations on accounts, sessions and player data kept in one SQLite
 * database. Handle decodes the text, takes the mutex and builds a Handler for that one request;
 * the Handler returns a JSON result or throws a Refusal, which Handle encodes as a failure reply.
 * The mutex guards the shared connection and is let go only while a password is hashed or
 * verified, so whatever was read before that must be checked again afterwards. Log-in and
 * registration limits are counted from rows in auth_events, which are pruned just before they are
 * counted. Open must succeed first, since it starts libsodium, checks the limits and creates the
 * tables.
 */
#include "backend/BackendServer.h"

#include <arpa/inet.h>
#include <sodium.h>

#include <array>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>

#include "backend/BackendProtocol.h"
#include "backend/BackendValidation.h"
#include "backend/SqliteDatabase.h"

namespace backend {

using nlohmann::json;
namespace Code = engine::BackendErrorCode;

// Whole seconds since the Unix epoch; session expiry and the rate-limit windows are computed in
// this unit.
BackendClock SystemClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

// Rate limits count clients by this key. An IPv4 address written in mapped IPv6 form becomes plain
// IPv4, so a client gets the same key whichever way it connects. An empty address gets the fixed
// local key.
std::string AddressKey(std::string_view address) {
    if (address.empty()) return std::string(kLocalAddress);
    std::string text(address);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            char v4[INET_ADDRSTRLEN];
            if (inet_ntop(AF_INET, &v6.s6_addr[12], v4, sizeof v4)) return v4;
        }
        // Clears the lower 64 bits, so that all hosts of one /64 network share a key and changing
        // the host part gains no new allowance.
        std::memset(&v6.s6_addr[8], 0, 8);
        char prefix[INET6_ADDRSTRLEN];
        if (inet_ntop(AF_INET6, &v6, prefix, sizeof prefix)) return std::string(prefix) + "/64";
    }
    // Text that is not an IPv6 address, plain IPv4 included, is its own key; the cut at 64
    // characters bounds what gets stored in auth_events.
    if (text.size() > 64) text.resize(64);
    return text;
}

namespace {

// Refusals travel as this exception inside the handler only; Handle() turns it into a reply.
struct Refusal {
    // Sent to the client as it stands, so its message must hold nothing that belongs only in the
    // log.
    engine::BackendError error;
};

[[noreturn]] void Refuse(int code, std::string message) {
    throw Refusal{engine::BackendError{code, std::move(message), {}}};
}

// Collects messages under each field's name, so one reply can report several bad fields at once.
[[noreturn]] void RefuseFields(std::map<std::string, std::vector<std::string>> details) {
    throw Refusal{engine::BackendError{Code::InvalidParams, "Invalid input parameters", std::move(details)}};
}

// For failures of the database or of hashing, not of the client's input. `what` names the step and
// reaches the client; Handle adds SQLite's own error text to the log only.
[[noreturn]] void Internal(const char* what) {
    Refuse(Code::InternalError, std::string("internal error: ") + what);
}

// Random bytes behind a ticket: 256 bits, which make 43 characters of unpadded base64.
constexpr std::size_t kTicketBytes = 32;
// Gives ids of 16 hex digits. IsPlayerId derives its length check from this, so a change would
// make it refuse ids already stored.
constexpr std::size_t kPlayerIdBytes = 8;

// Run in full at every Open, so each statement must be harmless on a database that is already set
// up. Foreign keys are off by default in SQLite and set per connection; the cascades depend on
// that first line. NOCASE makes "Ann" and "ann" the same name for lookups and for the UNIQUE
// constraints, folding ASCII letters only. display_name may be NULL, and UNIQUE allows any number
// of NULLs, so many accounts can go without one.
const char* const kSchema[] = {
    "PRAGMA foreign_keys = ON",
    "PRAGMA secure_delete = ON",
    "CREATE TABLE IF NOT EXISTS accounts ("
    " player_id TEXT PRIMARY KEY,"
    " username TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " password_hash TEXT NOT NULL,"
    " display_name TEXT UNIQUE COLLATE NOCASE,"
    " disabled INTEGER NOT NULL DEFAULT 0,"
    " data_version INTEGER NOT NULL DEFAULT 0,"
    " created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS player_data ("
    " player_id TEXT NOT NULL REFERENCES accounts(player_id) ON DELETE CASCADE,"
    " data_key TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " permission INTEGER NOT NULL,"
    " updated_at INTEGER NOT NULL,"
    " PRIMARY KEY (player_id, data_key))",
    "CREATE TABLE IF NOT EXISTS sessions ("
    " ticket_hash BLOB PRIMARY KEY,"
    " player_id TEXT NOT NULL REFERENCES accounts(player_id) ON DELETE CASCADE,"
    " expires_at INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions (expires_at)",
    // Rate-limit counters (failed log-ins, registration attempts): short-lived rows, pruned as
    // their window passes. Files of the first schema counted failures per name only.
    "DROP TABLE IF EXISTS login_failures",
    "CREATE TABLE IF NOT EXISTS auth_events ("
    " kind INTEGER NOT NULL,"
    " name_key TEXT NOT NULL,"
    " address TEXT NOT NULL,"
    " at INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS auth_events_by_name ON auth_events (kind, name_key, at)",
    "CREATE INDEX IF NOT EXISTS auth_events_by_address ON auth_events (kind, address, name_key)",
    "PRAGMA user_version = 2",
};

std::string ToHexUpper(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x0F gives "0F", so each byte takes exactly two digits.
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0xF]);
    }
    return out;
}

// Accepts just the form ToHexUpper produces, so lower-case digits are refused. It checks the form
// only; whether the account exists is a separate lookup.
bool IsPlayerId(std::string_view id) {
    if (id.size() != kPlayerIdBytes * 2) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// The sessions table holds this hash in place of the ticket, so reading the database does not
// yield usable tickets. The hash has no key or salt, which keeps it the same on every call and
// lets a session be found by equality.
std::array<unsigned char, crypto_generichash_BYTES> TicketHash(std::string_view ticket) {
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(ticket.data()),
                       ticket.size(), nullptr, 0);
    return hash;
}

std::string LengthMessage(const char* what, std::size_t minimum, std::size_t maximum) {
    return std::string(what) + " must be between " + std::to_string(minimum) + " and " +
           std::to_string(maximum) + " characters.";
}

}  // namespace

// Serves one request and is then dropped. Handle builds it with the lock already held, and its
// methods expect that lock whenever they touch the database.
class BackendServer::Handler {
  public:
    Handler(BackendServer& server, std::unique_lock<std::mutex>& lock, std::string address)
        : server_(server),
          db_(*server.db_),
          config_(server.config_),
          now_(server.clock_()),
          lock_(lock),
          address_(std::move(address)) {}

    json Run(const BackendRequest& request) {
        CheckTitle(request.titleId);
        const std::string& op = request.op;
        if (op == Op::Login) return Login(request.args);
        if (op == Op::Register) return Register(request.args);
        // SessionPlayer runs as an argument, so a request without a live session is refused before
        // the operation's body starts.
        if (op == Op::GetUserData) return GetUserData(SessionPlayer(request.sessionTicket), request.args);
        if (op == Op::UpdateUserData)
            return UpdateUserData(SessionPlayer(request.sessionTicket), request.args);
        if (op == Op::UpdateDisplayName)
            return UpdateDisplayName(SessionPlayer(request.sessionTicket), request.args);
        if (op == Op::Logout) return Logout(request.sessionTicket);
        Refuse(Code::UnknownRequest, "unknown operation");
    }

  private:
    void CheckTitle(const std::string& titleId) {
        if (titleId.empty()) Refuse(Code::InvalidTitle, "title not set up");
        // An empty title in the configuration accepts any title that is not empty.
        if (!config_.titleId.empty() && titleId != config_.titleId)
            Refuse(Code::InvalidTitle, "unknown title");
    }

    // --- accounts --------------------------------------------------------------------------

    json Login(const json& args) {
        // Missing or non-text arguments become empty strings and go through the same checks as
        // typed ones.
        std::string username = StringMember(args, "username").value_or("");
        std::string password = StringMember(args, "password").value_or("");
        std::map<std::string, std::vector<std::string>> details;
        if (CheckUsername(username) != TextCheck::Ok)
            details["Username"].push_back(LengthMessage("Username", kUsernameMin, kUsernameMax) +
                                          " No control characters or white space at either end.");
        if (CheckPassword(password) != TextCheck::Ok)
            details["Password"].push_back(LengthMessage("Password", kPasswordMin, kPasswordMax) +
                                          " No control characters.");
        if (!details.empty()) RefuseFields(std::move(details));

        // The counters are grouped by this key, while the account itself is looked up by the name
        // as sent.
        const std::string key = UsernameKey(username);
        CheckLoginLimits(key);

        auto account = FindAccount(username);
        if (!account) {
            // Unknown names count as failures too, so trying out names uses up the address's
            // allowance.
            RecordEvent(kFailedLogin, key);
            Refuse(Code::AccountNotFound, "User not found");
        }
        // Counted as a failure before the password is checked, so that attempts hashing at
        // the same time cannot pass the limits together; a right password takes it back.
        const std::int64_t attempt = RecordEvent(kFailedLogin, key);
        // Other requests can use the database during the check. The work touches only local copies
        // of the hash and password, as it must while the lock is not held.
        const bool matches = OutsideLock([&] {
            return crypto_pwhash_str_verify(account->hash.c_str(), password.data(), password.size()) == 0;
        });
        // The event recorded above stays behind as the failure; nothing further has to be written.
        if (!matches) Refuse(Code::InvalidUsernameOrPassword, "Invalid username or password");
        // The account may have changed while the lock was let go: read it again.
        auto current = FindAccount(username);
        // A different id means the name now belongs to another account, for which this password
        // was not checked.
        if (!current || current->playerId != account->playerId)
            Refuse(Code::AccountNotFound, "User not found");
        // Tested only after the password matched, so a caller with a wrong password does not learn
        // that the account is disabled. Only this attempt is taken back; earlier failures stay on
        // record.
        if (current->disabled) {
            ForgetEvent(attempt);
            Refuse(Code::AccountBanned, "The account is disabled");
        }

        ClearFailures(key);
        // Renews a hash made with other cost settings, as only now is the plain password at hand.
        // It is skipped if the stored hash changed during the check.
        if (current->hash == account->hash &&
            crypto_pwhash_str_needs_rehash(account->hash.c_str(), config_.hashOpsLimit,
                                           config_.hashMemLimit) != 0) {
            std::string renewed = OutsideLock([&] { return HashPassword(password); });
            SqliteStatement update = db_.Prepare(
                "UPDATE accounts SET password_hash = ?1 WHERE player_id = ?2 AND password_hash = ?3");
            // Matching on the old hash keeps a password change made during the second hashing from
            // being overwritten. A failed write is ignored because the old hash still works.
            if (update.Valid())
                update.Bind(1, renewed).Bind(2, current->playerId).Bind(3, account->hash).Run();
        }
        return SessionResult(current->playerId, current->username, current->displayName);
    }

    json Register(const json& args) {
        std::string username = StringMember(args, "username").value_or("");
        std::string password = StringMember(args, "password").value_or("");
        std::string displayName = StringMember(args, "displayName").value_or("");

        TextCheck userCheck = CheckUsername(username);
        TextCheck passwordCheck = CheckPassword(password);
        // A display name is optional here: empty means none, and it skips the checks.
        TextCheck nameCheck = displayName.empty() ? TextCheck::Ok : CheckDisplayName(displayName);
        std::map<std::string, std::vector<std::string>> details;
        // Wrong lengths are gathered and reported together. Bad characters in the user name or
        // password have error codes of their own, so they are refused singly, and only once no
        // field error is left.
        if (userCheck == TextCheck::BadLength)
            details["Username"].push_back(LengthMessage("Username", kUsernameMin, kUsernameMax));
        if (passwordCheck == TextCheck::BadLength)
            details["Password"].push_back(LengthMessage("Password", kPasswordMin, kPasswordMax));
        if (nameCheck != TextCheck::Ok)
            details["DisplayName"].push_back(LengthMessage("DisplayName", kDisplayNameMin, kDisplayNameMax) +
                                             " No control characters or white space at either end.");
        if (!details.empty()) RefuseFields(std::move(details));
        if (userCheck == TextCheck::BadCharacters)
            Refuse(Code::InvalidUsername,
                   "Username holds control characters, invalid text or white space at an end");
        if (passwordCheck == TextCheck::BadCharacters)
            Refuse(Code::InvalidPassword, "Password holds control characters or invalid text");

        const std::string key = UsernameKey(username);
        CheckRegisterLimits(key);
        // Each attempt that gets this far counts, successful or not, and no code here takes it
        // back. It is written before the transaction begins, so it does not depend on the commit
        // below.
        RecordEvent(kRegistration, key);

        // A first look that refuses taken names before any time or hashing slot is spent on the
        // password.
        CheckNamesFree(username, displayName);
        std::string hash = OutsideLock([&] { return HashPassword(password); });
        // Must begin after the hashing: the connection is shared, so with a transaction open while
        // the lock is let go, other requests' statements would fall into it.
        SqliteTransaction transaction(db_);
        if (!transaction.Began()) Internal("begin");
        CheckNamesFree(username, displayName);  // another request may have taken one meanwhile
        std::string playerId;
        // A clash between random 64-bit ids is very unlikely; eight tries bound the loop, and
        // running out is an internal error.
        for (int attempt = 0; attempt < 8 && playerId.empty(); ++attempt) {
            std::array<unsigned char, kPlayerIdBytes> raw{};
            randombytes_buf(raw.data(), raw.size());
            std::string candidate = ToHexUpper(raw.data(), raw.size());
            if (!Exists("SELECT 1 FROM accounts WHERE player_id = ?1", candidate)) playerId = candidate;
        }
        if (playerId.empty()) Internal("player id");
        SqliteStatement insert = db_.Prepare(
            "INSERT INTO accounts (player_id, username, password_hash, display_name, created_at)"
            " VALUES (?1, ?2, ?3, ?4, ?5)");
        if (!insert.Valid()) Internal("prepare");
        insert.Bind(1, playerId).Bind(2, username).Bind(3, hash).Bind(5, now_);
        // NULL and not empty text, because a second empty string would break the UNIQUE
        // constraint.
        if (displayName.empty())
            insert.BindNull(4);
        else
            insert.Bind(4, displayName);
        if (!insert.Run()) {
            // Only reachable when another process sharing the file won the race.
            if (db_.LastWasConstraint()) Refuse(Code::UsernameNotAvailable, "Username not available");
            Internal("insert account");
        }
        // Inside the transaction, so the account and its first session are committed together. The
        // account row has to exist first, as sessions refer to it by foreign key.
        json result = SessionResult(playerId, username, displayName);
        if (!transaction.Commit()) Internal("commit");
        // Logged after the commit, so the log names only accounts that were stored.
        server_.Log(engine::LogLevel::Info, "account registered: player " + playerId);
        return result;
    }

    // Refuses by throwing, so returning means both names were free. That holds only while the lock
    // is held, hence the two calls in Register.
    void CheckNamesFree(const std::string& username, const std::string& displayName) {
        if (Exists("SELECT 1 FROM accounts WHERE username = ?1", username))
            Refuse(Code::UsernameNotAvailable, "Username not available");
        if (!displayName.empty() && Exists("SELECT 1 FROM accounts WHERE display_name = ?1", displayName))
            Refuse(Code::NameNotAvailable, "Display name not available");
    }

    // A copy of the row, which stays usable while the lock is let go but may be out of date
    // afterwards.
    struct Account {
        std::string playerId, username, hash, displayName;
        bool disabled = false;
    };

    // Nullopt means there is no such account; a database error is thrown as an internal error and
    // so cannot pass for one.
    std::optional<Account> FindAccount(const std::string& username) {
        SqliteStatement find = db_.Prepare(
            "SELECT player_id, username, password_hash, display_name, disabled FROM accounts WHERE username "
            "= ?1");
        if (!find.Valid()) Internal("prepare");
        find.Bind(1, username);
        auto step = find.Step();
        if (step == SqliteStatement::StepResult::Error) Internal("account lookup");
        if (step == SqliteStatement::StepResult::Done) return std::nullopt;
        Account account{find.ColumnText(0), find.ColumnText(1), find.ColumnText(2), find.ColumnText(3),
                        find.ColumnInt64(4) != 0};
        find.Reset();
        return account;
    }

    // The resulting text carries the salt and cost settings with it, so verifying needs no other
    // column. Slow by design, so call it through OutsideLock.
    std::string HashPassword(const std::string& password) {
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str_alg(out, password.data(), password.size(), config_.hashOpsLimit,
                                  config_.hashMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
            Internal("password hash");
        return std::string(out);
    }

    // Runs `work` (password hashing) with the database lock let go and one hashing slot
    // taken; the lock is held again when it returns or throws.
    template <class Work>
    auto OutsideLock(Work work) -> decltype(work()) {
        struct Relock {
            std::unique_lock<std::mutex>& lock;
            std::counting_semaphore<>& slots;
            // The lock goes first, so a request waiting for a slot does not keep others from the
            // database. Taken the other way round, requests could hold slots while waiting for the
            // lock.
            Relock(std::unique_lock<std::mutex>& l, std::counting_semaphore<>& s) : lock(l), slots(s) {
                lock.unlock();
                slots.acquire();
            }
            // Runs after the result is built, or while an exception passes through. The slot is
            // given back before waiting for the lock, so it is free for the next hashing at once.
            ~Relock() {
                slots.release();
                lock.lock();
            }
        } relock(lock_, *server_.hashSlots_);
        return work();
    }

    // --- rate limits ------------------------------------------------------------------------

    static constexpr std::int64_t kFailedLogin = 0;
    // These numbers are stored in auth_events.kind; changing them would give existing rows another
    // meaning.
    static constexpr std::int64_t kRegistration = 1;

    // Must run before counting, since the COUNT queries do not look at the time. With now 1000 and
    // a window of 300, rows from 700 or earlier go and one from 701 stays.
    void Prune(std::int64_t kind, std::int64_t window) {
        SqliteStatement prune = db_.Prepare("DELETE FROM auth_events WHERE kind = ?1 AND at <= ?2");
        if (!prune.Valid() || !prune.Bind(1, kind).Bind(2, now_ - window).Run()) Internal("prune events");
    }

    // The SQL must use ?1 for the kind and ?2 for `first`, and have a ?3 exactly when `second` is
    // given.
    int CountEvents(const char* sql, std::int64_t kind, const std::string& first,
                    const std::string* second = nullptr) {
        SqliteStatement count = db_.Prepare(sql);
        if (!count.Valid()) Internal("prepare");
        count.Bind(1, kind).Bind(2, first);
        if (second) count.Bind(3, *second);
        // COUNT(*) yields a row even when nothing matches, so no row here means an error and not
        // zero.
        if (count.Step() != SqliteStatement::StepResult::Row) Internal("count events");
        return static_cast<int>(count.ColumnInt64(0));
    }
    int ByName(std::int64_t kind, const std::string& key) {
        return CountEvents("SELECT COUNT(*) FROM auth_events WHERE kind = ?1 AND name_key = ?2", kind, key);
    }
    // Counts over all names, which catches one client trying many accounts.
    int ByAddress(std::int64_t kind) {
        return CountEvents("SELECT COUNT(*) FROM auth_events WHERE kind = ?1 AND address = ?2", kind,
                           address_);
    }
    // The placeholders take the address first and the name second, the reverse of this method's
    // name.
    int ByNameAndAddress(std::int64_t kind, const std::string& key) {
        return CountEvents(
            "SELECT COUNT(*) FROM auth_events WHERE kind = ?1 AND address = ?2 AND name_key = ?3", kind,
            address_, &key);
    }

    // Refuses by throwing when a limit is reached. The address limit applies on its own. The name
    // limit stops only addresses that already have a failure on that name, so failures from
    // elsewhere do not lock out an owner who comes from an address with none.
    void CheckLoginLimits(const std::string& key) {
        Prune(kFailedLogin, config_.loginWindow);
        const char* why = nullptr;
        if (ByAddress(kFailedLogin) >= config_.loginAttemptsPerAddress)
            why = "log-in refused: too many failed attempts from one address";
        else if (ByName(kFailedLogin, key) >= config_.loginAttempts &&
                 ByNameAndAddress(kFailedLogin, key) > 0)
            why = "log-in refused: too many failed attempts for one user name";
        if (!why) return;
        server_.Log(engine::LogLevel::Warning, why);
        Refuse(Code::TooManyLoginAttempts, "Too many failed log-ins; try again later");
    }

    // Here the name limit counts attempts from all addresses, with no exception for an address
    // that is new to the name.
    void CheckRegisterLimits(const std::string& key) {
        Prune(kRegistration, config_.registerWindow);
        const char* why = nullptr;
        if (ByAddress(kRegistration) >= config_.registerAttemptsPerAddress)
            why = "registration refused: too many attempts from one address";
        else if (ByName(kRegistration, key) >= config_.registerAttemptsPerName)
            why = "registration refused: too many attempts for one user name";
        if (!why) return;
        server_.Log(engine::LogLevel::Warning, why);
        Refuse(Code::TooManyLoginAttempts, "Too many attempts; try again later");
    }

    // The event's row id.
    std::int64_t RecordEvent(std::int64_t kind, const std::string& key) {
        SqliteStatement insert = db_.Prepare(
            "INSERT INTO auth_events (kind, name_key, address, at) VALUES (?1, ?2, ?3, ?4) RETURNING rowid");
        if (!insert.Valid()) Internal("prepare");
        insert.Bind(1, kind).Bind(2, key).Bind(3, address_).Bind(4, now_);
        // RETURNING hands back the row id as a result row, so the insert is stepped like a query.
        if (insert.Step() != SqliteStatement::StepResult::Row) Internal("record event");
        const std::int64_t row = insert.ColumnInt64(0);
        insert.Reset();
        return row;
    }

    // Removes one event by the id RecordEvent gave, leaving the address's other failures in place.
    void ForgetEvent(std::int64_t row) {
        SqliteStatement remove = db_.Prepare("DELETE FROM auth_events WHERE rowid = ?1");
        if (!remove.Valid() || !remove.Bind(1, row).Run()) Internal("forget event");
    }

    // A successful log-in forgives this address's failures on the name; others' stay.
    void ClearFailures(const std::string& key) {
        // This also covers the event Login recorded for the attempt in progress, so a successful
        // log-in needs no ForgetEvent.
        SqliteStatement clear =
            db_.Prepare("DELETE FROM auth_events WHERE kind = ?1 AND address = ?2 AND name_key = ?3");
        if (!clear.Valid() || !clear.Bind(1, kFailedLogin).Bind(2, address_).Bind(3, key).Run())
            Internal("clear failures");
    }

    // --- sessions ---------------------------------------------------------------------------

    json SessionResult(const std::string& playerId, const std::string& username,
                       const std::string& displayName) {
        // Each new session clears out the expired ones of all players, which keeps the table from
        // growing without end. A ticket whose row went this way is later answered with "Not signed
        // in" and not with "Session expired".
        SqliteStatement prune = db_.Prepare("DELETE FROM sessions WHERE expires_at <= ?1");
        if (!prune.Valid() || !prune.Bind(1, now_).Run()) Internal("prune sessions");

        std::array<unsigned char, kTicketBytes> raw{};
        randombytes_buf(raw.data(), raw.size());
        char encoded[sodium_base64_ENCODED_LEN(kTicketBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
        sodium_bin2base64(encoded, sizeof encoded, raw.data(), raw.size(),
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING);
        // Wipes the raw bytes, and below the encoded buffer, so that no copies of the ticket
        // linger on the stack.
        sodium_memzero(raw.data(), raw.size());
        std::string ticket(encoded);
        sodium_memzero(encoded, sizeof encoded);

        // Counted from the start of the request. With now 1000 and a lifetime of 3600 the session
        // ends at 4600: SessionPlayer accepts it at 4599 and refuses it at 4600.
        const std::int64_t expiresAt = now_ + config_.sessionLifetime;
        auto hash = TicketHash(ticket);
        SqliteStatement insert =
            db_.Prepare("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?1, ?2, ?3)");
        if (!insert.Valid()) Internal("prepare");
        insert.BindBlob(1, hash.data(), hash.size()).Bind(2, playerId).Bind(3, expiresAt);
        if (!insert.Run()) Internal("insert session");
        // The reply is the only place the plain ticket goes; the row above keeps just its hash, so
        // a lost ticket cannot be read back.
        return json{{"playerId", playerId},
                    {"username", username},
                    {"displayName", displayName},
                    {"sessionTicket", ticket},
                    {"expiresAt", expiresAt}};
    }

    // The player of a live session, or a refusal.
    std::string SessionPlayer(const std::string& ticket) {
        if (ticket.empty()) Refuse(Code::NotSignedIn, "Not signed in");
        auto hash = TicketHash(ticket);
        // The join brings in the account's disabled flag, so disabling takes effect on the next
        // request even for a session row that still exists.
        SqliteStatement find = db_.Prepare(
            "SELECT s.player_id, s.expires_at, a.disabled FROM sessions s JOIN accounts a ON a.player_id = "
            "s.player_id"
            " WHERE s.ticket_hash = ?1");
        if (!find.Valid()) Internal("prepare");
        find.BindBlob(1, hash.data(), hash.size());
        auto step = find.Step();
        if (step == SqliteStatement::StepResult::Error) Internal("session lookup");
        if (step == SqliteStatement::StepResult::Done) Refuse(Code::NotSignedIn, "Not signed in");
        std::string playerId = find.ColumnText(0);
        std::int64_t expiresAt = find.ColumnInt64(1);
        bool disabled = find.ColumnInt64(2) != 0;
        // The values are copied and the read is ended before DeleteSession changes the same table.
        find.Reset();
        // Expiry comes before the disabled test, so an expired session of a disabled account is
        // reported as expired.
        if (expiresAt <= now_) {
            DeleteSession(ticket);
            Refuse(Code::SessionExpired, "Session expired; log in again");
        }
        if (disabled) Refuse(Code::AccountBanned, "The account is disabled");
        return playerId;
    }

    void DeleteSession(const std::string& ticket) {
        auto hash = TicketHash(ticket);
        SqliteStatement remove = db_.Prepare("DELETE FROM sessions WHERE ticket_hash = ?1");
        if (!remove.Valid() || !remove.BindBlob(1, hash.data(), hash.size()).Run())
            Internal("delete session");
    }

    json Logout(const std::string& ticket) {
        // Called for its refusals; the returned player id is not needed. A second log-out with the
        // same ticket is therefore refused.
        SessionPlayer(ticket);  // refuses unknown or expired tickets
        DeleteSession(ticket);
        return json::object();
    }

    // --- player data ------------------------------------------------------------------------

    json GetUserData(const std::string& sessionPlayer, const json& args) {
        std::string playerId = sessionPlayer;
        // An absent or empty playerId means the caller's own data; a value of another type is
        // refused and not ignored.
        if (args.contains("playerId")) {
            auto requested = StringMember(args, "playerId");
            if (!requested) RefuseFields({{"PlayerId", {"PlayerId must be a string"}}});
            if (!requested->empty()) playerId = *requested;
        }
        const bool own = playerId == sessionPlayer;
        // Only ids of other players need these checks, since the session has already shown that
        // the caller's own account exists.
        if (!own) {
            if (!IsPlayerId(playerId)) RefuseFields({{"PlayerId", {"PlayerId is not a player id"}}});
            if (!Exists("SELECT 1 FROM accounts WHERE player_id = ?1", playerId))
                Refuse(Code::AccountNotFound, "User not found");
        }
        // Permission 0 is public and 1 private. With ?2 = 1 the filter is off and the owner sees
        // every key; otherwise private keys are left out without a hint that they exist.
        SqliteStatement select = db_.Prepare(
            "SELECT data_key, value, permission, updated_at FROM player_data"
            " WHERE player_id = ?1 AND (?2 = 1 OR permission = 0) ORDER BY data_key");
        if (!select.Valid()) Internal("prepare");
        select.Bind(1, playerId).Bind(2, std::int64_t{own ? 1 : 0});
        json data = json::object();
        for (;;) {
            auto step = select.Step();
            if (step == SqliteStatement::StepResult::Done) break;
            if (step == SqliteStatement::StepResult::Error) Internal("read data");
            auto permission = select.ColumnInt64(2) == 1 ? engine::BackendPermission::Private
                                                         : engine::BackendPermission::Public;
            data[select.ColumnText(0)] = json{{"value", select.ColumnText(1)},
                                              {"permission", PermissionName(permission)},
                                              {"lastUpdated", select.ColumnInt64(3)}};
        }
        return json{{"playerId", playerId}, {"data", data}};
    }

    json UpdateUserData(const std::string& sessionPlayer, const json& args) {
        // Naming oneself is allowed, but the writes below use the session's player and not this
        // argument.
        if (args.contains("playerId")) {
            auto named = StringMember(args, "playerId");
            if (!named) RefuseFields({{"PlayerId", {"PlayerId must be a string"}}});
            if (!named->empty() && *named != sessionPlayer) {
                server_.Log(engine::LogLevel::Warning, "data write naming another player refused");
                Refuse(Code::NotAuthorized, "A player may write only its own data");
            }
        }
        // One permission covers all keys of the update. Leaving it out means Public, and since the
        // upsert replaces the stored permission, a private key updated that way becomes public.
        auto permission = engine::BackendPermission::Public;
        if (args.contains("permission")) {
            auto name = StringMember(args, "permission");
            auto parsed = name ? ParsePermission(*name) : std::nullopt;
            if (!parsed) RefuseFields({{"Permission", {"Permission must be \"Public\" or \"Private\""}}});
            permission = *parsed;
        }
        auto data = args.find("data");
        if (data == args.end() || !data->is_object() || data->empty())
            RefuseFields({{"Data", {"Data must hold at least one key"}}});
        if (static_cast<int>(data->size()) > config_.maxKeysPerUpdate)
            RefuseFields(
                {{"Data", {"At most " + std::to_string(config_.maxKeysPerUpdate) + " keys per update"}}});
        // All keys and values are checked before the transaction begins, so bad input is refused
        // without anything having been written.
        for (auto it = data->begin(); it != data->end(); ++it) {
            if (CheckDataKey(it.key(), config_.maxKeyLength) != TextCheck::Ok)
                RefuseFields({{"Data",
                               {"Keys must be 1 to " + std::to_string(config_.maxKeyLength) +
                                " characters without control characters"}}});
            // The type test must come first, because get_ref throws for a value that is not a
            // string.
            if (!it.value().is_string() || CheckDataValue(it.value().get_ref<const std::string&>(),
                                                          config_.maxValueBytes) != TextCheck::Ok)
                RefuseFields({{"Data",
                               {"Values must be text of at most " + std::to_string(config_.maxValueBytes) +
                                " bytes"}}});
        }

        // The keys, the per-player limit and the version number stand or fall together: leaving
        // before Commit means none of the update is committed.
        SqliteTransaction transaction(db_);
        if (!transaction.Began()) Internal("begin");
        for (auto it = data->begin(); it != data->end(); ++it) {
            // An existing key is overwritten in place, and `excluded` stands for the row that was
            // to be inserted.
            SqliteStatement upsert = db_.Prepare(
                "INSERT INTO player_data (player_id, data_key, value, permission, updated_at)"
                " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (player_id, data_key) DO UPDATE SET"
                " value = excluded.value, permission = excluded.permission, updated_at = "
                "excluded.updated_at");
            if (!upsert.Valid()) Internal("prepare");
            upsert.Bind(1, sessionPlayer)
                .Bind(2, it.key())
                .Bind(3, it.value().get_ref<const std::string&>())
                .Bind(4, std::int64_t{permission == engine::BackendPermission::Private ? 1 : 0})
                .Bind(5, now_);
            if (!upsert.Run()) Internal("write data");
        }
        // Counted after the writes, so overwritten keys are not counted twice. With a limit of 100
        // and 98 keys stored, an update of three keys, one of them already there, ends at 100 and
        // passes; three new ones make 101 and are refused.
        SqliteStatement count = db_.Prepare("SELECT COUNT(*) FROM player_data WHERE player_id = ?1");
        if (!count.Valid()) Internal("prepare");
        count.Bind(1, sessionPlayer);
        if (count.Step() != SqliteStatement::StepResult::Row) Internal("count data");
        if (count.ColumnInt64(0) > config_.maxKeysPerPlayer)
            RefuseFields(
                {{"Data", {"At most " + std::to_string(config_.maxKeysPerPlayer) + " keys per player"}}});
        count.Reset();
        // Goes up by one per update, not per key: writing three keys takes version 7 to 8.
        SqliteStatement bump = db_.Prepare(
            "UPDATE accounts SET data_version = data_version + 1 WHERE player_id = ?1 RETURNING "
            "data_version");
        if (!bump.Valid()) Internal("prepare");
        bump.Bind(1, sessionPlayer);
        if (bump.Step() != SqliteStatement::StepResult::Row) Internal("data version");
        std::int64_t version = bump.ColumnInt64(0);
        // Ends the statement first, as SQLite refuses to commit while a writing statement is still
        // in progress.
        bump.Reset();
        if (!transaction.Commit()) Internal("commit");
        return json{{"dataVersion", version}};
    }

    json UpdateDisplayName(const std::string& sessionPlayer, const json& args) {
        std::string displayName = StringMember(args, "displayName").value_or("");
        if (CheckDisplayName(displayName) != TextCheck::Ok)
            RefuseFields({{"DisplayName",
                           {LengthMessage("DisplayName", kDisplayNameMin, kDisplayNameMax) +
                            " No control characters or white space at either end."}}});
        SqliteStatement holder = db_.Prepare("SELECT player_id FROM accounts WHERE display_name = ?1");
        if (!holder.Valid()) Internal("prepare");
        holder.Bind(1, displayName);
        auto step = holder.Step();
        if (step == SqliteStatement::StepResult::Error) Internal("name lookup");
        // The holder may be the caller, because the comparison ignores ASCII case; this lets a
        // player change "ann" to "Ann".
        if (step == SqliteStatement::StepResult::Row && holder.ColumnText(0) != sessionPlayer)
            Refuse(Code::NameNotAvailable, "Display name not available");
        holder.Reset();
        SqliteStatement update = db_.Prepare("UPDATE accounts SET display_name = ?1 WHERE player_id = ?2");
        if (!update.Valid()) Internal("prepare");
        if (!update.Bind(1, displayName).Bind(2, sessionPlayer).Run()) {
            // The lookup above normally catches a taken name; the constraint still decides if
            // another process writes to the file in between.
            if (db_.LastWasConstraint()) Refuse(Code::NameNotAvailable, "Display name not available");
            Internal("update name");
        }
        return json{{"displayName", displayName}};
    }

    // The SQL must have a single placeholder, which takes `value`. A database error is thrown, so
    // false really means that no row matched.
    bool Exists(const char* sql, const std::string& value) {
        SqliteStatement statement = db_.Prepare(sql);
        if (!statement.Valid()) Internal("prepare");
        statement.Bind(1, value);
        auto step = statement.Step();
        if (step == SqliteStatement::StepResult::Error) Internal("lookup");
        return step == SqliteStatement::StepResult::Row;
    }

    // References into the server, valid for as long as the Handle call that owns this object.
    BackendServer& server_;
    SqliteDatabase& db_;
    const BackendConfig& config_;
    const std::int64_t now_;
    // Handle's own lock object, not a second one, so OutsideLock and Handle agree on whether the
    // mutex is held.
    std::unique_lock<std::mutex>& lock_;
    const std::string address_;  // AddressKey of the client
};

std::unique_ptr<BackendServer> BackendServer::Open(const std::filesystem::path& databaseFile,
                                                   BackendConfig config, BackendClock clock,
                                                   BackendLogSink log, std::string* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<BackendServer> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // sodium_init returns 1 when the library was already started, so only a negative result is a
    // failure.
    if (sodium_init() < 0) return fail("libsodium could not start");
    if (config.hashOpsLimit < crypto_pwhash_OPSLIMIT_MIN ||
        config.hashOpsLimit > crypto_pwhash_OPSLIMIT_MAX ||
        config.hashMemLimit < crypto_pwhash_MEMLIMIT_MIN || config.hashMemLimit > crypto_pwhash_MEMLIMIT_MAX)
        return fail("password hashing cost out of libsodium's range");
    // A window of 0 is allowed, a session lifetime of 0 is not. At least one hashing slot is
    // needed, or log-ins would wait for ever.
    if (config.sessionLifetime <= 0 || config.loginAttempts < 1 || config.loginWindow < 0 ||
        config.loginAttemptsPerAddress < 1 || config.registerAttemptsPerAddress < 1 ||
        config.registerAttemptsPerName < 1 || config.registerWindow < 0 || config.hashConcurrency < 1 ||
        config.maxKeysPerUpdate < 1 || config.maxKeysPerPlayer < 1 || config.maxKeyLength < 1)
        return fail("invalid backend limits");
    std::string openError;
    auto db = SqliteDatabase::Open(databaseFile, &openError);
    if (!db) return fail(openError);
    for (const char* statement : kSchema)
        if (!db->Execute(statement)) return fail("cannot set up the database: " + db->LastError());
    // An empty clock falls back to the system's. An empty log sink is kept as it is, since Log
    // tests for it.
    if (!clock) clock = SystemClock();
    return std::unique_ptr<BackendServer>(
        new BackendServer(std::move(db), std::move(config), std::move(clock), std::move(log)));
}

BackendServer::BackendServer(std::unique_ptr<SqliteDatabase> db, BackendConfig config, BackendClock clock,
                             BackendLogSink log)
    : db_(std::move(db)),
      config_(std::move(config)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      hashSlots_(std::make_unique<std::counting_semaphore<>>(config_.hashConcurrency)) {}

BackendServer::~BackendServer() = default;

void BackendServer::Log(engine::LogLevel level, std::string_view text) {
    if (log_) log_(level, text);
}

std::string BackendServer::Handle(std::string_view requestText, std::string_view clientAddress) {
    // Declared outside the try block so that it is still in force in the handlers below, and left
    // unlocked so that decoding does not hold up other requests.
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    try {
        auto request = DecodeRequest(requestText);
        if (!request) return EncodeFailure({Code::UnknownRequest, "malformed request", {}});
        lock.lock();
        Handler handler(*this, lock, AddressKey(clientAddress));
        return EncodeSuccess(handler.Run(*request));
    } catch (const Refusal& refusal) {
        if (refusal.error.code == Code::InternalError) {
            // LastError reads the shared connection, so the mutex must be held to get this
            // request's error text.
            if (!lock.owns_lock()) lock.lock();
            Log(engine::LogLevel::Error, refusal.error.message + ": " + db_->LastError());
        }
        return EncodeFailure(refusal.error);
    } catch (const std::exception&) {
        Log(engine::LogLevel::Error, "backend request failed unexpectedly");
        return EncodeFailure({Code::InternalError, "internal error", {}});
    }
}

// True only once the change is committed; false covers an unknown name as well as a database
// failure. The name is matched without regard to ASCII case.
bool BackendServer::SetAccountDisabled(std::string_view username, bool disabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransaction transaction(*db_);
    if (!transaction.Began()) return false;
    SqliteStatement update =
        db_->Prepare("UPDATE accounts SET disabled = ?1 WHERE username = ?2 RETURNING player_id");
    if (!update.Valid()) return false;
    update.Bind(1, std::int64_t{disabled ? 1 : 0}).Bind(2, username);
    // No row comes back when no account has this name, which RETURNING makes visible without a
    // separate lookup.
    if (update.Step() != SqliteStatement::StepResult::Row) return false;
    std::string playerId = update.ColumnText(0);
    update.Reset();
    if (disabled) {
        // Disabling ends the player's sessions in the same transaction. Enabling the account again
        // does not bring them back, so the player has to log in anew.
        SqliteStatement end = db_->Prepare("DELETE FROM sessions WHERE player_id = ?1");
        if (!end.Valid() || !end.Bind(1, playerId).Run()) return false;
    }
    return transaction.Commit();
}

}  // namespace backend
