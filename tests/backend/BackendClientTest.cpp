// Delivery rules of the client: replies only at Dispatch, never inside the call; a reply
// caused by a callback waits for the next Dispatch; sessions change hands at dispatch.
#include "tests/backend/BackendTestSupport.h"

namespace backendtest {
namespace {

namespace Code = engine::BackendErrorCode;

// Checks when BackendClient answers: requests stay pending, and their callbacks run from Dispatch.
// The tests record or count callbacks around each Dispatch, which exposes the order of replies,
// the wait of a request made inside a callback, and the moment a session starts or ends. The
// remaining tests cover a missing or foreign title, requests dropped at Shutdown, and the database
// file of the in-process backend.
class BackendClientTest : public BackendFixture {};

TEST_F(BackendClientTest, RepliesArriveOnlyAtDispatchInSendOrder) {
    std::vector<std::string> seen;
    client_->RegisterUser(
        "orderly1", "password1", "Playerorderly1", [&](const auto&) { seen.push_back("register"); },
        [&](const auto& e) { seen.push_back("register failed " + e.Describe()); });
    // The guest path: the data write goes out before the registration has answered, so it
    // still carries no session; the log-in after it is independent.
    client_->UpdateUserData(
        {{{"PlayerMoney", "200"}}, engine::BackendPermission::Public, ""},
        [&](const auto&) { seen.push_back("write"); },
        [&](const engine::BackendError& e) { seen.push_back("write " + std::to_string(e.code)); });
    client_->LoginWithUsername(
        "orderly1", "password1", [&](const auto&) { seen.push_back("login"); },
        [&](const auto& e) { seen.push_back("login failed " + e.Describe()); });
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(client_->IsSignedIn());
    EXPECT_EQ(client_->PendingCount(), 3u);

    client_->Dispatch(context_);
    // The write fails although the registration's reply is delivered just before it: what counts
    // is the session at the time of sending, not at the time of the answer.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"register", "write " + std::to_string(Code::NotSignedIn), "login"}));
    EXPECT_TRUE(client_->IsSignedIn());
    EXPECT_EQ(client_->PendingCount(), 0u);
}

TEST_F(BackendClientTest, CallbackRequestsAnswerAtTheNextDispatch) {
    int writes = 0;
    bool registered = false;
    std::string playerId;
    client_->RegisterUser(
        "chained1", "password1", "",
        [&](const engine::BackendRegisterResult& r) {
            registered = true;
            playerId = r.playerId;
            // The session is already in place when the success callback runs.
            EXPECT_TRUE(client_->IsSignedIn());
            EXPECT_EQ(client_->SignedInPlayerId(), r.playerId);
            client_->UpdateUserData(
                {{{"CharacterID", "0"}}, engine::BackendPermission::Public, ""},
                [&](const auto&) { ++writes; }, [](const auto&) {});
        },
        [](const auto&) {});
    client_->Dispatch(context_);
    EXPECT_TRUE(registered);
    // The write was sent from inside this Dispatch, so its reply is left for the next one.
    EXPECT_EQ(writes, 0);
    client_->Dispatch(context_);
    EXPECT_EQ(writes, 1);
    client_->Dispatch(context_);
    // A further Dispatch must not deliver the same reply again.
    EXPECT_EQ(writes, 1);
}

TEST_F(BackendClientTest, LogoutSignsOutAtOnce) {
    ASSERT_TRUE(Register(*client_, "leaving1", "password1", "").Ok());
    ASSERT_TRUE(client_->IsSignedIn());
    bool answered = false;
    client_->Logout([&] { answered = true; });
    // The session is dropped inside the Logout call itself, while its callback still waits for
    // Dispatch like any other reply.
    EXPECT_FALSE(client_->IsSignedIn());
    EXPECT_TRUE(client_->SignedInPlayerId().empty());
    EXPECT_FALSE(answered);
    client_->Dispatch(context_);
    EXPECT_TRUE(answered);
}

TEST_F(BackendClientTest, NoTitleMeansNoService) {
    // A second client on the fixture's server, with no title set yet.
    auto client = backend::ConnectInProcess(server_);
    auto out = Register(*client, "untitled1", "password1", "");
    EXPECT_EQ(out.Code(), Code::InvalidTitle);
    // A title other than the server's own gets the same error as none at all.
    client->SetTitleId("SOMEONE-ELSE");
    EXPECT_EQ(Register(*client, "untitled1", "password1", "").Code(), Code::InvalidTitle);
}

TEST_F(BackendClientTest, ShutdownDropsPendingCallbacks) {
    int calls = 0;
    // Both callbacks count, so zero calls rules out a failure reported at shutdown as well as a
    // late success.
    client_->RegisterUser(
        "dropped1", "password1", "", [&](const auto&) { ++calls; }, [&](const auto&) { ++calls; });
    client_->Shutdown(context_);
    client_->Dispatch(context_);
    EXPECT_EQ(calls, 0);
}

TEST(BackendInProcess, OpensItsDatabaseInTheProfileFolder) {
    TempFolder folder;
    std::string error;
    auto client = backend::OpenInProcessBackend(folder.Path(), backend::BackendConfig::ForTests(), &error);
    ASSERT_TRUE(client) << error;
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "backend.sqlite3"));
    // Missing folders are not created on the way: the open comes back empty.
    EXPECT_FALSE(backend::OpenInProcessBackend(folder.Path() / "missing" / "deeper",
                                               backend::BackendConfig::ForTests(), &error));
}

}  // namespace
}  // namespace backendtest
