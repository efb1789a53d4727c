#pragma once
// The game backend as game code sees it: accounts, sessions and per-player string data.
//
// Every request is asynchronous. The reply (one of the two callbacks, never both) is queued
// and delivered at the context's dispatch step, never inside the call that sent the request,
// so a callback may freely send further requests; their replies come at a later dispatch.
// Requests are complete when sent: the session in use is the one held at the moment of the
// call, and the service handles one client's requests in the order they were sent.
//
// A log-in or a registration that succeeds leaves the client signed in; the session is taken
// over at dispatch, just before the success callback runs. A request refused because the
// session is unknown or expired signs the client out before its error callback runs.
//
// Errors carry a numeric code, a readable message and detail names: for invalid parameters,
// the name of each offending field ("Username", "Password", "DisplayName", "Data",
// "Permission", "PlayerId") mapped to its messages. Codes below 1000 come from the client
// side (no reply, unreadable reply); 1000 and up come from the service.
//
// The implementations (in-process service over SQLite, HTTP to backendd) live in backend/;
// game code holds only this interface.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime/Service.h"

namespace engine {

namespace BackendErrorCode {
// Client side.
inline constexpr int ConnectionFailed = 1;  // the service could not be reached
inline constexpr int BadReply = 2;          // the reply could not be read
// Service side.
inline constexpr int InvalidParams = 1000;              // details name the fields
inline constexpr int AccountNotFound = 1001;            // no such user name or player id
inline constexpr int AccountBanned = 1002;              // the account is disabled
inline constexpr int InvalidUsernameOrPassword = 1003;  // wrong password
inline constexpr int InvalidUsername = 1007;            // user name with forbidden characters
inline constexpr int InvalidPassword = 1008;            // password with forbidden characters
inline constexpr int UsernameNotAvailable = 1009;       // user name already registered
inline constexpr int NameNotAvailable = 1058;           // display name held by another player
inline constexpr int InvalidTitle = 1100;               // title not set up, or not this service's
inline constexpr int NotSignedIn = 1101;                // no session, or an unknown one
inline constexpr int SessionExpired = 1102;             // the session's lifetime is over
inline constexpr int NotAuthorized = 1103;              // e.g. a write naming another player
inline constexpr int TooManyLoginAttempts = 1104;       // log-in rate limit of the user name hit
inline constexpr int UnknownRequest = 1105;             // malformed request or unknown operation
inline constexpr int InternalError = 1106;              // the service failed; nothing was changed
}  // namespace BackendErrorCode

enum class BackendPermission { Public, Private };

struct BackendError {
    int code = 0;
    std::string message;
    std::map<std::string, std::vector<std::string>> details;  // field name -> messages

    bool HasDetail(std::string_view field) const { return details.find(std::string(field)) != details.end(); }
    // "1000 Invalid input parameters (Username: ...; Password: ...)": for logs. Holds no secret.
    std::string Describe() const {
        std::string text = std::to_string(code) + " " + message;
        if (!details.empty()) {
            text += " (";
            bool first = true;
            for (const auto& [field, messages] : details) {
                for (const auto& line : messages) {
                    if (!first) text += "; ";
                    first = false;
                    text += field + ": " + line;
                }
            }
            text += ")";
        }
        return text;
    }
};

struct BackendLoginResult {
    std::string playerId;
    std::string username;
    std::string displayName;  // empty when the account has none
};

struct BackendRegisterResult {
    std::string playerId;
    std::string username;
    std::string displayName;
};

struct BackendDataRecord {
    std::string value;
    BackendPermission permission = BackendPermission::Public;
    std::int64_t lastUpdated = 0;  // service clock, seconds since the Unix epoch
};

struct BackendUserData {
    std::string playerId;  // whose data this is
    std::map<std::string, BackendDataRecord> data;
};

struct BackendDataUpdate {
    std::map<std::string, std::string> data;  // key -> value, written in one transaction
    BackendPermission permission = BackendPermission::Public;
    // Empty: the signed-in player. Any other player's id is refused (NotAuthorized).
    std::string playerId;
};

struct BackendUpdateDataResult {
    std::int64_t dataVersion = 0;  // grows with every accepted write of this player
};

struct BackendDisplayNameResult {
    std::string displayName;  // as stored
};

class BackendService : public Service {
  public:
    template <class Result>
    using SuccessCallback = std::function<void(const Result&)>;
    using ErrorCallback = std::function<void(const BackendError&)>;

    std::string_view ServiceName() const override { return "backend"; }

    // Title set-up: every later request carries this identifier. Takes effect at once.
    virtual void SetTitleId(std::string titleId) = 0;
    virtual const std::string& TitleId() const = 0;

    virtual void LoginWithUsername(std::string username, std::string password,
                                   SuccessCallback<BackendLoginResult> onSuccess, ErrorCallback onError) = 0;
    // Registers and signs in as the new player. An empty display name leaves the account without one.
    virtual void RegisterUser(std::string username, std::string password, std::string displayName,
                              SuccessCallback<BackendRegisterResult> onSuccess, ErrorCallback onError) = 0;

    // Signed-in test: true while the client holds a session the service has not refused.
    virtual bool IsSignedIn() const = 0;
    // The signed-in player's id, empty when signed out.
    virtual const std::string& SignedInPlayerId() const = 0;

    // Reads a player's data: every record of the signed-in player (playerId empty or its own),
    // only the public records of any other player.
    virtual void GetUserData(std::string playerId, SuccessCallback<BackendUserData> onSuccess,
                             ErrorCallback onError) = 0;
    virtual void UpdateUserData(BackendDataUpdate update, SuccessCallback<BackendUpdateDataResult> onSuccess,
                                ErrorCallback onError) = 0;
    virtual void UpdateDisplayName(std::string displayName,
                                   SuccessCallback<BackendDisplayNameResult> onSuccess,
                                   ErrorCallback onError) = 0;

    // Signs out at once (IsSignedIn reads false when this returns) and ends the session on the
    // service; the callbacks only report the service's answer and may be empty.
    virtual void Logout(std::function<void()> onSuccess = {}, ErrorCallback onError = {}) = 0;
};

}  // namespace engine
