/*
 * Turns each backend call into one encoded request and matches the reply to its callback later. A
 * public method builds the arguments and a handler; Send numbers the request, stores the handler
 * in pending_ under that number and hands the encoded text to the transport. Dispatch collects the
 * replies, finds each handler by number and runs it, and the handler reports either a typed result
 * or an error. All calls share one session: Send puts ticket_ on the request, while log-in,
 * registration, log-out and a refused session change it.
 */
#include "backend/BackendClient.h"

#include <algorithm>

#include "backend/BackendServer.h"
#include "backend/InProcessTransport.h"

namespace backend {

using nlohmann::json;
namespace Code = engine::BackendErrorCode;

namespace {

// For a reply that says ok but lacks a member its handler needs; `what` names the operation, as in
// "unreadable reply: log-in".
engine::BackendError BadResult(std::string_view what) {
    return engine::BackendError{Code::BadReply, "unreadable reply: " + std::string(what), {}};
}

// Callbacks are optional. Calling an empty std::function would throw, so this helper and
// ReportError test it first.
template <class Result>
void Report(const engine::BackendService::SuccessCallback<Result>& onSuccess, const Result& result) {
    if (onSuccess) onSuccess(result);
}

void ReportError(const engine::BackendService::ErrorCallback& onError, const engine::BackendError& error) {
    if (onError) onError(error);
}

// Fills the three fields that log-in and registration results share. A missing ticket fails the
// read although it is not stored here, because TakeSession reads it from the same reply right
// afterwards. `out` is written only once the required members are found; a missing display name
// becomes an empty string.
template <class Result>
bool ReadAccount(const json& j, Result& out) {
    auto playerId = StringMember(j, "playerId");
    auto username = StringMember(j, "username");
    if (!playerId || !username || !StringMember(j, "sessionTicket")) return false;
    out.playerId = *playerId;
    out.username = *username;
    out.displayName = StringMember(j, "displayName").value_or("");
    return true;
}

// One entry without a string value rejects the whole reply. `out` may then be partly filled, so
// the caller must drop it on false.
bool ReadUserData(const json& j, engine::BackendUserData& out) {
    auto playerId = StringMember(j, "playerId");
    auto data = j.find("data");
    if (!playerId || data == j.end() || !data->is_object()) return false;
    out.playerId = *playerId;
    for (auto it = data->begin(); it != data->end(); ++it) {
        auto value = StringMember(it.value(), "value");
        if (!value) return false;
        engine::BackendDataRecord record;
        record.value = *value;
        auto permission = StringMember(it.value(), "permission");
        // An absent permission and a name that ParsePermission does not know both read as Public;
        // neither fails the reply.
        record.permission = permission
                                ? ParsePermission(*permission).value_or(engine::BackendPermission::Public)
                                : engine::BackendPermission::Public;
        record.lastUpdated = IntegerMember(it.value(), "lastUpdated").value_or(0);
        out.data.emplace(it.key(), std::move(record));
    }
    return true;
}

}  // namespace

BackendClient::BackendClient(std::unique_ptr<BackendTransport> transport)
    : transport_(std::move(transport)) {}

// Shutdown closes the transport too, so a transport must accept a second Close.
BackendClient::~BackendClient() {
    if (transport_) transport_->Close();
}

void BackendClient::Send(std::string_view op, json args, ReplyHandler handler) {
    BackendRequest request;
    request.op = std::string(op);
    request.titleId = titleId_;
    request.sessionTicket = ticket_;
    request.args = std::move(args);
    // Numbers start at 1 and only grow, so sorting by number in Dispatch restores the order of the
    // calls.
    const std::uint64_t id = nextId_++;
    // The ticket is kept with the handler because ticket_ may have changed by the time the reply
    // is dispatched.
    pending_.emplace(id, Pending{ticket_, std::move(handler)});
    std::string badField;
    auto encoded = EncodeRequest(request, &badField);
    if (!encoded) {
        engine::BackendError error{
            Code::InvalidParams, "Invalid input parameters", {{badField, {"not valid UTF-8 text"}}}};
        // The failure is encoded as a backend reply and marked as reached, so Dispatch decodes it
        // on the usual path and onError runs there, not inside the caller's own call.
        localReplies_.push_back(TransportReply{id, true, EncodeFailure(error), {}});
        return;
    }
    transport_->Send(id, std::move(*encoded));
}

// Keeps the rule that a player id is held only together with a ticket: if the result has no
// ticket, both become empty and IsSignedIn turns false.
void BackendClient::TakeSession(const json& result) {
    ticket_ = StringMember(result, "sessionTicket").value_or("");
    playerId_ = ticket_.empty() ? std::string() : StringMember(result, "playerId").value_or("");
}

void BackendClient::LoginWithUsername(std::string username, std::string password,
                                      SuccessCallback<engine::BackendLoginResult> onSuccess,
                                      ErrorCallback onError) {
    // The handler captures `this`, so it depends on the client being alive; it is stored in
    // pending_ and run by this client's own Dispatch.
    Send(Op::Login, json{{"username", std::move(username)}, {"password", std::move(password)}},
         [this, onSuccess = std::move(onSuccess), onError = std::move(onError)](const BackendReply& reply) {
             if (!reply.ok) return ReportError(onError, reply.error);
             engine::BackendLoginResult result;
             // Checked before TakeSession, so an unreadable reply leaves a session already held
             // untouched.
             if (!ReadAccount(reply.result, result)) return ReportError(onError, BadResult("log-in"));
             TakeSession(reply.result);
             Report(onSuccess, result);
         });
}

void BackendClient::RegisterUser(std::string username, std::string password, std::string displayName,
                                 SuccessCallback<engine::BackendRegisterResult> onSuccess,
                                 ErrorCallback onError) {
    Send(Op::Register,
         json{{"username", std::move(username)},
              {"password", std::move(password)},
              {"displayName", std::move(displayName)}},
         [this, onSuccess = std::move(onSuccess), onError = std::move(onError)](const BackendReply& reply) {
             if (!reply.ok) return ReportError(onError, reply.error);
             engine::BackendRegisterResult result;
             if (!ReadAccount(reply.result, result)) return ReportError(onError, BadResult("registration"));
             // Registration signs the new account in as well, so requests made from onSuccess
             // already carry its ticket.
             TakeSession(reply.result);
             Report(onSuccess, result);
         });
}

void BackendClient::GetUserData(std::string playerId, SuccessCallback<engine::BackendUserData> onSuccess,
                                ErrorCallback onError) {
    Send(Op::GetUserData, json{{"playerId", std::move(playerId)}},
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](const BackendReply& reply) {
             if (!reply.ok) return ReportError(onError, reply.error);
             engine::BackendUserData result;
             if (!ReadUserData(reply.result, result)) return ReportError(onError, BadResult("user data"));
             Report(onSuccess, result);
         });
}

void BackendClient::UpdateUserData(engine::BackendDataUpdate update,
                                   SuccessCallback<engine::BackendUpdateDataResult> onSuccess,
                                   ErrorCallback onError) {
    // Starting from an explicit object makes an update without entries encode as {}; a default
    // json value would encode as null.
    json data = json::object();
    for (auto& [key, value] : update.data) data[key] = std::move(value);
    json args{{"data", std::move(data)}, {"permission", PermissionName(update.permission)}};
    // An empty player id is left out of the request instead of being sent as an empty string.
    if (!update.playerId.empty()) args["playerId"] = std::move(update.playerId);
    Send(Op::UpdateUserData, std::move(args),
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](const BackendReply& reply) {
             if (!reply.ok) return ReportError(onError, reply.error);
             auto version = IntegerMember(reply.result, "dataVersion");
             if (!version) return ReportError(onError, BadResult("data update"));
             Report(onSuccess, engine::BackendUpdateDataResult{*version});
         });
}

void BackendClient::UpdateDisplayName(std::string displayName,
                                      SuccessCallback<engine::BackendDisplayNameResult> onSuccess,
                                      ErrorCallback onError) {
    Send(Op::UpdateDisplayName, json{{"displayName", std::move(displayName)}},
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](const BackendReply& reply) {
             if (!reply.ok) return ReportError(onError, reply.error);
             auto name = StringMember(reply.result, "displayName");
             if (!name) return ReportError(onError, BadResult("display name"));
             Report(onSuccess, engine::BackendDisplayNameResult{*name});
         });
}

// The signed-in state ends at once, before any reply arrives, and an error reply does not bring it
// back.
void BackendClient::Logout(std::function<void()> onSuccess, ErrorCallback onError) {
    Send(Op::Logout, json::object(),
         [onSuccess = std::move(onSuccess), onError = std::move(onError)](const BackendReply& reply) {
             if (!reply.ok) return ReportError(onError, reply.error);
             if (onSuccess) onSuccess();
         });
    // The request above already carries the ticket it ends.
    ticket_.clear();
    playerId_.clear();
}

void BackendClient::Dispatch(engine::Context&) {
    if (!transport_) return;
    // Taking the list out first leaves localReplies_ free for the callbacks below: a request that
    // cannot be encoded during this loop is answered in the next Dispatch.
    std::vector<TransportReply> arrivals = std::move(localReplies_);
    localReplies_.clear();
    for (TransportReply& polled : transport_->Poll()) arrivals.push_back(std::move(polled));
    // Send order, whichever way a reply came.
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](const TransportReply& a, const TransportReply& b) { return a.id < b.id; });
    for (TransportReply& arrived : arrivals) {
        auto it = pending_.find(arrived.id);
        // No entry means the request was dropped by Shutdown, possibly from a callback earlier in
        // this loop, or was already answered.
        if (it == pending_.end()) continue;
        // The entry leaves the map before its handler runs, because the handler may send requests
        // or call Shutdown and so change pending_.
        Pending pending = std::move(it->second);
        pending_.erase(it);
        BackendReply reply;
        if (!arrived.reached) {
            reply.ok = false;
            reply.error =
                engine::BackendError{Code::ConnectionFailed, "backend not reached: " + arrived.failure, {}};
        } else {
            reply = DecodeReply(arrived.body);
        }
        // A refused session ends the signed-in state, unless a newer session replaced it.
        if (!reply.ok &&
            (reply.error.code == Code::NotSignedIn || reply.error.code == Code::SessionExpired) &&
            !pending.ticketUsed.empty() && pending.ticketUsed == ticket_) {
            // Example of a session that is spared: log-in 5 and request 6 both leave with ticket
            // A. Reply 5 installs B, so when reply 6 says SessionExpired, A no longer equals
            // ticket_ and B stays.
            ticket_.clear();
            playerId_.clear();
        }
        pending.handler(reply);
    }
}

void BackendClient::Shutdown(engine::Context&) {
    pending_.clear();
    localReplies_.clear();
    if (transport_) transport_->Close();
}

std::unique_ptr<BackendClient> OpenInProcessBackend(const std::filesystem::path& profileFolder,
                                                    const BackendConfig& config, std::string* error,
                                                    BackendLogSink log) {
    std::shared_ptr<BackendServer> server =
        BackendServer::Open(profileFolder / "backend.sqlite3", config, SystemClock(), std::move(log), error);
    if (!server) return nullptr;
    return ConnectInProcess(std::move(server));
}

// The caller may keep its own reference and pass the same server to several calls; each call makes
// a separate client with its own session.
std::unique_ptr<BackendClient> ConnectInProcess(std::shared_ptr<BackendServer> server) {
    return std::make_unique<BackendClient>(std::make_unique<InProcessTransport>(std::move(server)));
}

}  // namespace backend
