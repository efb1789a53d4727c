/*
 * Runs a backend server on a real database file in a throwaway folder and talks to it through
 * in-process clients. A request goes from a wrapper such as Login through Call into the client,
 * and its reply comes back during the Dispatch that Call makes, so a test reads like plain
 * function calls. The server tells the time by a clock that the test advances by hand, and
 * reopening it keeps both the file and the clock.
 */
#pragma once
// Shared pieces of the backend tests: a temporary folder, a clock the test moves, a loopback
// TLS certificate, and helpers that send one request through a client and dispatch once to
// collect its reply.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backend/BackendClient.h"
#include "backend/BackendServer.h"
#include "engine/core/runtime/BackendService.h"
#include "engine/core/runtime/Context.h"
#include "tests/support/TestWorld.h"

namespace backendtest {

class TempFolder {
  public:
    TempFolder() {
        // mkdtemp writes the unique name over the trailing X's, so it needs a mutable buffer. It
        // returns null on failure, which leaves path_ empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "br-backend-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        if (made) path_ = made;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct ManualClock {
    // Held by pointer so that copies of this struct and the functions from Clock() read one count:
    // after Advance(60) from the start, they give 1'700'000'060.
    std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(1'700'000'000);
    backend::BackendClock Clock() const {
        return [now = now] { return *now; };
    }
    void Advance(std::int64_t seconds) const { *now += seconds; }
};

template <class Result>
struct Outcome {
    std::optional<Result> result;
    std::optional<engine::BackendError> error;
    int calls = 0;
    bool Ok() const { return result.has_value(); }
    // 0 means that no error arrived, which is also the answer when no callback ran; `calls` tells
    // the two apart.
    int Code() const { return error ? error->code : 0; }
};

// Whether the openssl tool is there to make a certificate (the TLS tests skip without it).
inline bool OpensslPresent() {
    return std::system("command -v openssl >/dev/null 2>&1") == 0;
}

// A self-signed certificate for 127.0.0.1 and its key, made by the openssl tool as cert.pem and
// key.pem in `folder`; `made` says whether openssl succeeded.
struct LoopbackCertificate {
    explicit LoopbackCertificate(const std::filesystem::path& folder)
        : cert(folder / "cert.pem"), key(folder / "key.pem") {
        // The paths are quoted so that spaces in the folder's name survive the shell, and -nodes
        // leaves the key without a passphrase, so nothing prompts for one.
        const std::string make =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
        made = std::system(make.c_str()) == 0;
    }
    std::filesystem::path cert, key;
    bool made = false;
};

// A context for Dispatch, plus the fixture's service and client.
class BackendFixture : public ::testing::Test {
  protected:
    void SetUp() override { Reopen(backend::BackendConfig::ForTests()); }

    // Closes the client before the server, then opens the same file again, so stored data carries
    // over while the settings change. The title id is overwritten to match the one NewClient sets.
    // If opening fails, the ASSERT leaves this method with client_ still null.
    void Reopen(backend::BackendConfig config) {
        client_.reset();
        server_.reset();
        config.titleId = "BRTEST";
        std::string error;
        server_ = backend::BackendServer::Open(folder_.Path() / "backend.sqlite3", config, clock_.Clock(), {},
                                               &error);
        ASSERT_TRUE(server_) << error;
        client_ = NewClient();
    }

    std::unique_ptr<backend::BackendClient> NewClient() {
        auto client = backend::ConnectInProcess(server_);
        client->SetTitleId("BRTEST");
        return client;
    }

    template <class Result, class Send>
    Outcome<Result> Call(backend::BackendClient& client, Send send) {
        // The callbacks below write to this local by reference, so the reply has to come during
        // the one Dispatch. A count of 0 is a lost reply, and 2 a repeated one.
        Outcome<Result> outcome;
        send([&outcome](const Result& r) { outcome.result = r, ++outcome.calls; },
             [&outcome](const engine::BackendError& e) { outcome.error = e, ++outcome.calls; });
        client.Dispatch(context_);
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    Outcome<engine::BackendLoginResult> Login(backend::BackendClient& client, const std::string& user,
                                              const std::string& password) {
        return Call<engine::BackendLoginResult>(
            client, [&](auto ok, auto fail) { client.LoginWithUsername(user, password, ok, fail); });
    }
    Outcome<engine::BackendRegisterResult> Register(backend::BackendClient& client, const std::string& user,
                                                    const std::string& password,
                                                    const std::string& displayName) {
        return Call<engine::BackendRegisterResult>(
            client, [&](auto ok, auto fail) { client.RegisterUser(user, password, displayName, ok, fail); });
    }
    Outcome<engine::BackendUserData> GetData(backend::BackendClient& client,
                                             const std::string& playerId = "") {
        return Call<engine::BackendUserData>(
            client, [&](auto ok, auto fail) { client.GetUserData(playerId, ok, fail); });
    }
    Outcome<engine::BackendUpdateDataResult> Update(backend::BackendClient& client,
                                                    engine::BackendDataUpdate update) {
        return Call<engine::BackendUpdateDataResult>(
            client, [&](auto ok, auto fail) { client.UpdateUserData(update, ok, fail); });
    }
    Outcome<engine::BackendDisplayNameResult> Rename(backend::BackendClient& client,
                                                     const std::string& name) {
        return Call<engine::BackendDisplayNameResult>(
            client, [&](auto ok, auto fail) { client.UpdateDisplayName(name, ok, fail); });
    }

    // Members are destroyed in reverse order, so client_ and server_ let go of the database before
    // folder_ deletes it. context_ refers into world_ and has to be declared after it.
    TempFolder folder_;
    ManualClock clock_;
    testsupport::TestWorld world_;
    engine::Context& context_ = world_.AddContext();
    std::shared_ptr<backend::BackendServer> server_;
    std::unique_ptr<backend::BackendClient> client_;
};

}  // namespace backendtest
