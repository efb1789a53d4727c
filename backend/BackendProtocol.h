#pragma once
// The one request/response encoding of the backend, used unchanged by the in-process
// transport and by HTTP (as the body of POST /api), so both exercise the same decoding.
//
// Request:  {"v":1, "op":"login", "titleId":"...", "sessionTicket":"...", "args":{...}}
// Success:  {"ok":true,  "result":{...}}
// Failure:  {"ok":false, "error":{"code":1000, "message":"...", "details":{"Username":["..."]}}}
//
// Operations and their arguments / results:
//   login             {username, password}              -> {playerId, username, displayName, sessionTicket,
//   expiresAt} register          {username, password, displayName} -> same as login getUserData {playerId?}
//   -> {playerId, data:{key:{value, permission, lastUpdated}}} updateUserData    {data:{key:value},
//   permission, playerId?} -> {dataVersion} updateDisplayName {displayName}                     ->
//   {displayName} logout            {}                                -> {}
// Permissions travel as "Public" / "Private". Decoding never throws: anything malformed is
// reported as a failure value.
//
// Both directions are parsed from untrusted text, so nesting is bounded before any tree is
// built: no message of this protocol nests deeper than four levels (a reply's
// result.data.KEY.value), and text nesting deeper than kMaxJsonDepth is refused by a flat
// scan, without recursion. Decoded members are moved out of the parsed tree, never copied.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/runtime/BackendService.h"

namespace backend {

namespace Op {
inline constexpr std::string_view Login = "login";
inline constexpr std::string_view Register = "register";
inline constexpr std::string_view GetUserData = "getUserData";
inline constexpr std::string_view UpdateUserData = "updateUserData";
inline constexpr std::string_view UpdateDisplayName = "updateDisplayName";
inline constexpr std::string_view Logout = "logout";
}  // namespace Op

inline constexpr int kProtocolVersion = 1;
inline constexpr int kMaxJsonDepth = 6;

// True when no array or object in `text` nests deeper than `maxDepth` (strings are skipped,
// escapes included). Malformed text may pass: the parser refuses it afterwards.
bool JsonDepthWithin(std::string_view text, int maxDepth);

struct BackendRequest {
    std::string op;
    std::string titleId;
    std::string sessionTicket;
    nlohmann::json args = nlohmann::json::object();
};

// Nullopt when some text of the request is not valid UTF-8 (nothing is silently replaced);
// `badField` then names the argument, as a detail name ("Username", "Data", ...).
std::optional<std::string> EncodeRequest(const BackendRequest& request, std::string* badField = nullptr);
// Nullopt when the text is not a request of this protocol.
std::optional<BackendRequest> DecodeRequest(std::string_view text);

struct BackendReply {
    bool ok = false;
    nlohmann::json result = nlohmann::json::object();
    engine::BackendError error;
};

std::string EncodeSuccess(const nlohmann::json& result);
std::string EncodeFailure(const engine::BackendError& error);
// A reply that cannot be read becomes a failure with code BadReply.
BackendReply DecodeReply(std::string_view text);

std::string_view PermissionName(engine::BackendPermission permission);
std::optional<engine::BackendPermission> ParsePermission(std::string_view name);

// Type-checked reads of a JSON object's members (no exceptions, no conversions).
std::optional<std::string> StringMember(const nlohmann::json& object, std::string_view name);
std::optional<std::int64_t> IntegerMember(const nlohmann::json& object, std::string_view name);

}  // namespace backend
