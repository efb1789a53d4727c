#pragma once
// The engine's backend service (engine/core/runtime/BackendService.h) over a transport. The client
// encodes each request when it is made, with the title and the session held at that moment,
// and decodes replies only in Dispatch, where it also takes over a new session (log-in,
// registration) or drops a refused one before running the callback. Replies that arrive
// during a Dispatch wait for the next one, so a callback's own requests never answer inside
// the same dispatch. Shutdown drops every pending callback.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backend/BackendConfig.h"
#include "backend/BackendProtocol.h"
#include "backend/BackendTransport.h"
#include "engine/core/runtime/BackendService.h"

namespace backend {

class BackendServer;

class BackendClient final : public engine::BackendService {
  public:
    explicit BackendClient(std::unique_ptr<BackendTransport> transport);
    ~BackendClient() override;

    void SetTitleId(std::string titleId) override { titleId_ = std::move(titleId); }
    const std::string& TitleId() const override { return titleId_; }

    void LoginWithUsername(std::string username, std::string password,
                           SuccessCallback<engine::BackendLoginResult> onSuccess,
                           ErrorCallback onError) override;
    void RegisterUser(std::string username, std::string password, std::string displayName,
                      SuccessCallback<engine::BackendRegisterResult> onSuccess,
                      ErrorCallback onError) override;
    bool IsSignedIn() const override { return !ticket_.empty(); }
    const std::string& SignedInPlayerId() const override { return playerId_; }
    void GetUserData(std::string playerId, SuccessCallback<engine::BackendUserData> onSuccess,
                     ErrorCallback onError) override;
    void UpdateUserData(engine::BackendDataUpdate update,
                        SuccessCallback<engine::BackendUpdateDataResult> onSuccess,
                        ErrorCallback onError) override;
    void UpdateDisplayName(std::string displayName,
                           SuccessCallback<engine::BackendDisplayNameResult> onSuccess,
                           ErrorCallback onError) override;
    void Logout(std::function<void()> onSuccess = {}, ErrorCallback onError = {}) override;

    void Dispatch(engine::Context& context) override;
    void Shutdown(engine::Context& context) override;

    // Requests sent whose reply has not been delivered yet.
    std::size_t PendingCount() const { return pending_.size(); }

  private:
    // Runs at dispatch with the decoded reply and calls one of the request's callbacks.
    using ReplyHandler = std::function<void(const BackendReply&)>;
    struct Pending {
        std::string ticketUsed;
        ReplyHandler handler;
    };
    void Send(std::string_view op, nlohmann::json args, ReplyHandler handler);
    void TakeSession(const nlohmann::json& result);

    std::unique_ptr<BackendTransport> transport_;
    // Replies made by the client itself (a request it could not encode), for the next dispatch.
    std::vector<TransportReply> localReplies_;
    std::map<std::uint64_t, Pending> pending_;
    std::uint64_t nextId_ = 1;
    std::string titleId_;
    std::string ticket_;
    std::string playerId_;
};

// The default set-up: a service of its own on "backend.sqlite3" in `profileFolder`, reached
// in process. Nullptr with `error` set when the database cannot be opened.
std::unique_ptr<BackendClient> OpenInProcessBackend(const std::filesystem::path& profileFolder,
                                                    const BackendConfig& config, std::string* error = nullptr,
                                                    BackendLogSink log = {});
// A client of a service shared with other clients of the process.
std::unique_ptr<BackendClient> ConnectInProcess(std::shared_ptr<BackendServer> server);

}  // namespace backend
