// The backend service end to end through the in-process client: storage of secrets, SQL
// text in names, sessions and their expiry, ownership of writes, the log-in rate limit and
// the error codes the account panel tells apart; the limits per client address and the
// concurrency of password hashing.
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "backend/BackendProtocol.h"
#include "tests/backend/BackendTestSupport.h"

namespace backendtest {
namespace {

namespace Code = engine::BackendErrorCode;
using engine::BackendDataUpdate;
using engine::BackendPermission;

// Binary mode keeps the bytes as they lie on disk, without newline translation, so a search sees
// just what was written. A file that can't be opened gives an empty string, not an error.
std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds nothing to the fixture; it gives these tests a suite name of their own, while `client_`,
// `server_`, `clock_` and `folder_` are inherited.
class BackendServerTest : public BackendFixture {};

// Registers and logs in, so the password has passed through both paths, then searches the raw
// files in the folder for it.
TEST_F(BackendServerTest, StoresAnArgon2idHashAndNeverThePassword) {
    const std::string password = "Secret-Passw0rd-Unique";
    auto reg = Register(*client_, "hashuser", password, "Playerhashuser");
    ASSERT_TRUE(reg.Ok()) << reg.error->Describe();
    ASSERT_TRUE(Login(*client_, "hashuser", password).Ok());
    // Close the service so that everything is in the main file.
    client_.reset();
    // Neither pointer may be used after this point in the test. The folder is held by `folder_`,
    // so its files can still be read once the service is gone.
    server_.reset();
    const auto folder = folder_.Path();
    // Gathers the bytes of every entry in the folder, so a password left in a side file of the
    // database would be found as well as one in the main file.
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        bytes += ReadFileBytes(entry.path());
    EXPECT_EQ(bytes.find(password), std::string::npos);
    // Also guards the search above: had the reads returned nothing, the password would be absent
    // for the wrong reason. Finding the hash prefix shows that account data was really read.
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
    // The file holds hashes: it is private to its owner.
    auto perms = std::filesystem::status(folder / "backend.sqlite3").permissions();
    // The mask keeps the six group and other bits. Mode 0600 leaves 0 and passes; 0644 would leave
    // 044 and fail.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(BackendServerTest, SqlTextInNamesIsStoredAsTextAndLogsIn) {
    // This account exists before the SQL-like names arrive, so that a dropped or emptied table
    // would show as a failed log-in at the end.
    ASSERT_TRUE(Register(*client_, "bystander", "password1", "").Ok());
    // Pasted into a statement between quotes, this name would close the literal and begin a second
    // statement. It has to come back character for character instead.
    const std::string evil = "x'); DROP TABLE accounts;--";
    auto reg = Register(*client_, evil, "p' OR '1'='1", "Player" + evil);
    ASSERT_TRUE(reg.Ok()) << reg.error->Describe();
    EXPECT_EQ(reg.result->username, evil);

    auto other = NewClient();
    auto login = Login(*other, evil, "p' OR '1'='1");
    ASSERT_TRUE(login.Ok()) << login.error->Describe();
    EXPECT_EQ(login.result->playerId, reg.result->playerId);
    EXPECT_EQ(login.result->displayName, "Player" + evil);
    // Joined into a query, this password would add a condition that is true for every row. The
    // expected code shows that the name was still found and the password merely judged wrong.
    EXPECT_EQ(Login(*other, evil, "wrong' OR '1'='1").Code(), Code::InvalidUsernameOrPassword);

    BackendDataUpdate update;
    update.data = {{"'; DELETE FROM player_data;--", "1"}};
    ASSERT_TRUE(Update(*other, update).Ok());
    auto data = GetData(*other);
    ASSERT_TRUE(data.Ok());
    EXPECT_EQ(data.result->data.count("'; DELETE FROM player_data;--"), 1u);
    // The other account and its table are untouched.
    EXPECT_TRUE(Login(*other, "bystander", "password1").Ok());
}

// With a lifetime of 100, a read at 99 succeeds and a read at 100 is refused, so the end itself is
// already outside the session. The read at 99 must not renew the session either: that would move
// the end to 199, and the next read would succeed.
TEST_F(BackendServerTest, SessionEndsAtItsLifetime) {
    auto config = backend::BackendConfig::ForTests();
    config.sessionLifetime = 100;
    Reopen(config);
    ASSERT_TRUE(Register(*client_, "sessionuser", "password1", "").Ok());
    // No separate log-in is needed: registering has already signed the client in.
    ASSERT_TRUE(client_->IsSignedIn());

    clock_.Advance(99);
    EXPECT_TRUE(GetData(*client_).Ok());
    clock_.Advance(1);
    EXPECT_EQ(GetData(*client_).Code(), Code::SessionExpired);
    // SessionExpired is reported once. The client drops its state on that answer, which is why the
    // same call gives a different code the next time.
    EXPECT_FALSE(client_->IsSignedIn());
    EXPECT_TRUE(client_->SignedInPlayerId().empty());
    // Signed out now: the next request has no session at all.
    EXPECT_EQ(GetData(*client_).Code(), Code::NotSignedIn);
    ASSERT_TRUE(Login(*client_, "sessionuser", "password1").Ok());
    EXPECT_TRUE(GetData(*client_).Ok());
}

TEST_F(BackendServerTest, WritesGoOnlyToTheSessionsOwnPlayer) {
    auto alice = NewClient();
    auto bob = NewClient();
    auto a = Register(*alice, "alice1", "password1", "");
    auto b = Register(*bob, "bobby1", "password1", "");
    // Both must have succeeded, because the player ids are read through `a.result` and `b.result`
    // below.
    ASSERT_TRUE(a.Ok() && b.Ok());
    BackendDataUpdate bobsCoins;
    bobsCoins.data = {{"PlayerMoney", "200"}};
    ASSERT_TRUE(Update(*bob, bobsCoins).Ok());

    BackendDataUpdate forged;
    forged.data = {{"PlayerMoney", "999999"}};
    // Alice's session is valid, but the update names Bob's player. The service has to compare the
    // named player with the session's own, not just check that there is a session.
    forged.playerId = b.result->playerId;
    EXPECT_EQ(Update(*alice, forged).Code(), Code::NotAuthorized);
    EXPECT_EQ(GetData(*bob).result->data.at("PlayerMoney").value, "200");
    // The refused write must not land on the sender's own record either: Bob keeps 200 and Alice
    // still has no such key.
    EXPECT_EQ(GetData(*alice).result->data.count("PlayerMoney"), 0u);

    forged.playerId = a.result->playerId;  // naming oneself is fine
    EXPECT_TRUE(Update(*alice, forged).Ok());
    EXPECT_EQ(GetData(*alice).result->data.at("PlayerMoney").value, "999999");
}

TEST_F(BackendServerTest, OthersSeeOnlyPublicRecords) {
    auto reg = Register(*client_, "reader1", "password1", "");
    ASSERT_TRUE(reg.Ok());
    // The last member is the player id; left empty, it makes the update apply to the session's own
    // player. The two records go in separate updates because the permission belongs to an update
    // as a whole.
    BackendDataUpdate pub{{{"CharacterID", "0:3:7"}}, BackendPermission::Public, ""};
    BackendDataUpdate priv{{{"Note", "mine"}}, BackendPermission::Private, ""};
    ASSERT_TRUE(Update(*client_, pub).Ok());
    ASSERT_TRUE(Update(*client_, priv).Ok());

    auto own = GetData(*client_);
    ASSERT_TRUE(own.Ok());
    EXPECT_EQ(own.result->playerId, reg.result->playerId);
    // The owner gets both records. The later private update must leave the first record public,
    // which the other player's read below depends on.
    EXPECT_EQ(own.result->data.size(), 2u);
    EXPECT_EQ(own.result->data.at("Note").permission, BackendPermission::Private);

    auto viewer = NewClient();
    ASSERT_TRUE(Register(*viewer, "viewer1", "password1", "").Ok());
    auto seen = GetData(*viewer, reg.result->playerId);
    ASSERT_TRUE(seen.Ok());
    EXPECT_EQ(seen.result->playerId, reg.result->playerId);
    // An assertion rather than an expectation, since `at` below would throw if the record were
    // absent. A size of 1 also shows that the private record is left out altogether, not returned
    // with an empty value.
    ASSERT_EQ(seen.result->data.size(), 1u);
    EXPECT_EQ(seen.result->data.at("CharacterID").value, "0:3:7");
    // An id of the right form that belongs to nobody gives AccountNotFound, while text that can't
    // be an id is refused as a bad parameter, with the field named in the details.
    EXPECT_EQ(GetData(*viewer, "0123456789ABCDEF").Code(), Code::AccountNotFound);
    auto bad = GetData(*viewer, "../../etc");
    EXPECT_EQ(bad.Code(), Code::InvalidParams);
    EXPECT_TRUE(bad.error->HasDetail("PlayerId"));
}

TEST_F(BackendServerTest, NewAccountDataRoundTrips) {
    ASSERT_TRUE(Register(*client_, "freshie", "password1", "Playerfreshie").Ok());
    BackendDataUpdate init;
    // Values are plain text to the service: the list with colons and the "-1" must come back
    // unchanged, not parsed as numbers.
    init.data = {{"ParachuteID", "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14"},
                 {"CharacterID", "0"},
                 {"PlayerMoney", "200"},
                 {"GliderID", "-1"}};
    auto first = Update(*client_, init);
    ASSERT_TRUE(first.Ok());
    // Names one existing key out of four. An update merges into the stored records, so the other
    // three must survive and the total stays at 4.
    auto second =
        Update(*client_, BackendDataUpdate{{{"PlayerMoney", "150"}}, BackendPermission::Public, ""});
    ASSERT_TRUE(second.Ok());
    // The version has to rise strictly with each successful update, even when no new key is added.
    EXPECT_GT(second.result->dataVersion, first.result->dataVersion);
    auto data = GetData(*client_);
    ASSERT_TRUE(data.Ok());
    EXPECT_EQ(data.result->data.size(), 4u);
    EXPECT_EQ(data.result->data.at("ParachuteID").value, "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14");
    EXPECT_EQ(data.result->data.at("GliderID").value, "-1");
    EXPECT_EQ(data.result->data.at("PlayerMoney").value, "150");
    // The time stamp comes from the test clock. The clock isn't advanced in this test, so the
    // comparison can be exact.
    EXPECT_EQ(data.result->data.at("PlayerMoney").lastUpdated, *clock_.now);
}

// Three failures within 60 seconds close the name. A correct password before the third failure
// clears the count; once the name is closed, a correct password no longer helps.
TEST_F(BackendServerTest, LoginRateLimitHoldsAtItsBoundary) {
    auto config = backend::BackendConfig::ForTests();
    config.loginAttempts = 3;
    config.loginWindow = 60;
    Reopen(config);
    ASSERT_TRUE(Register(*client_, "target1", "password1", "").Ok());

    // Two failures, then a success: the count starts again.
    EXPECT_EQ(Login(*client_, "target1", "wrong-1").Code(), Code::InvalidUsernameOrPassword);
    EXPECT_EQ(Login(*client_, "target1", "wrong-2").Code(), Code::InvalidUsernameOrPassword);
    EXPECT_TRUE(Login(*client_, "target1", "password1").Ok());

    // Exactly three failures are answered as such; the fourth attempt is refused even with
    // the right password, and so is any case spelling of the name.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Login(*client_, "target1", "wrong-x").Code(), Code::InvalidUsernameOrPassword);
    EXPECT_EQ(Login(*client_, "target1", "password1").Code(), Code::TooManyLoginAttempts);
    EXPECT_EQ(Login(*client_, "TARGET1", "password1").Code(), Code::TooManyLoginAttempts);
    // Other names are not affected.
    ASSERT_TRUE(Register(*client_, "another1", "password1", "").Ok());
    EXPECT_TRUE(Login(*client_, "another1", "password1").Ok());

    // The failures were at time 0, so 59 is still inside the window and 60 is outside. The refused
    // attempt at 59 must not extend the window, or the log-in one second later would be refused as
    // well.
    clock_.Advance(59);
    EXPECT_EQ(Login(*client_, "target1", "password1").Code(), Code::TooManyLoginAttempts);
    clock_.Advance(1);
    EXPECT_TRUE(Login(*client_, "target1", "password1").Ok());

    // Guessing at a name that does not exist is limited in the same way.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Login(*client_, "nobody1", "password1").Code(), Code::AccountNotFound);
    // The fourth attempt gets the same answer as one for an existing name that is locked, so the
    // count has to be kept by name even where there is no account.
    EXPECT_EQ(Login(*client_, "nobody1", "password1").Code(), Code::TooManyLoginAttempts);
}

TEST_F(BackendServerTest, LoginErrorCodes) {
    ASSERT_TRUE(Register(*client_, "known1", "password1", "").Ok());
    struct Case {
        std::string user, password;
        int code;
        const char* detail;
    };
    // A code of 0 stands for success. A null detail means that the details aren't looked at;
    // otherwise the error must name that field.
    const Case cases[] = {
        {"known1", "password1", 0, nullptr},
        {"Known1", "password1", 0, nullptr},  // names compare without ASCII case
        {"known1", "password2", Code::InvalidUsernameOrPassword, nullptr},
        {"unknown1", "password1", Code::AccountNotFound, nullptr},
        {"abcd", "password1", Code::InvalidParams, "Username"},
        {"", "password1", Code::InvalidParams, "Username"},
        {"known1", "", Code::InvalidParams, "Password"},
        {"known1", "12345", Code::InvalidParams, "Password"},
        {"kno\nwn1", "password1", Code::InvalidParams, "Username"},
    };
    for (const Case& c : cases) {
        auto out = Login(*client_, c.user, c.password);
        EXPECT_EQ(out.Code(), c.code) << c.user << " / " << c.password;
        if (c.detail) {
            ASSERT_TRUE(out.error);
            EXPECT_TRUE(out.error->HasDetail(c.detail)) << out.error->Describe();
        }
    }
    // Returns whether the account was found, not whether its state changed: true for both switches
    // of known1, false for the unknown name at the end.
    EXPECT_TRUE(server_->SetAccountDisabled("known1", true));
    EXPECT_EQ(Login(*client_, "known1", "password1").Code(), Code::AccountBanned);
    // A disabled account loses its live sessions too.
    EXPECT_EQ(GetData(*client_).Code(), Code::NotSignedIn);
    EXPECT_TRUE(server_->SetAccountDisabled("known1", false));
    EXPECT_TRUE(Login(*client_, "known1", "password1").Ok());
    // An unknown name must be reported to the caller, not silently accepted.
    EXPECT_FALSE(server_->SetAccountDisabled("nosuchuser", true));
}

TEST_F(BackendServerTest, RegistrationErrorCodes) {
    ASSERT_TRUE(Register(*client_, "taken1", "password1", "Playertaken1").Ok());
    // One character more than 100, used as a name that is too long.
    const std::string longName(101, 'a');
    struct Case {
        std::string user, password, displayName;
        int code;
        std::vector<std::string> details;
    };
    // The cases run in order against one database. The name fresh1 can be used again and again
    // because each of its cases is refused; if one of them created the account, later cases would
    // get UsernameNotAvailable instead of their own code. The pair "abc" and "123" must report
    // both fields in one answer, not stop at the first.
    const Case cases[] = {
        {"taken1", "password1", "", Code::UsernameNotAvailable, {}},
        {"TAKEN1", "password1", "", Code::UsernameNotAvailable, {}},
        {"fresh1", "password1", "PLAYERTAKEN1", Code::NameNotAvailable, {}},
        {"abc", "password1", "", Code::InvalidParams, {"Username"}},
        {longName, "password1", "", Code::InvalidParams, {"Username"}},
        {"abc", "123", "", Code::InvalidParams, {"Username", "Password"}},
        {"fresh1", "12345", "", Code::InvalidParams, {"Password"}},
        {"fresh1", "password1", "ab", Code::InvalidParams, {"DisplayName"}},
        {"fresh\t1", "password1", "", Code::InvalidUsername, {}},
        {" fresh1", "password1", "", Code::InvalidUsername, {}},
        {"fresh1\xff", "password1", "", Code::InvalidParams, {"Username"}},  // refused before sending
        {"fresh1", "pass\x01word", "", Code::InvalidPassword, {}},
        {"ユーザー名前です", "password1", "", 0, {}},  // 8 characters of 3 bytes each
        {"abcde\xc3\xa9", "パスワード1", "", 0, {}},
    };
    for (const Case& c : cases) {
        auto out = Register(*client_, c.user, c.password, c.displayName);
        EXPECT_EQ(out.Code(), c.code) << c.user;
        for (const auto& detail : c.details) {
            ASSERT_TRUE(out.error);
            EXPECT_TRUE(out.error->HasDetail(detail)) << out.error->Describe();
        }
        // The reverse check: an error listed without details must carry none. A successful case
        // has no error and is skipped.
        if (c.details.empty() && out.error) {
            EXPECT_TRUE(out.error->details.empty());
        }
    }
}

TEST_F(BackendServerTest, DisplayNameUpdates) {
    ASSERT_TRUE(Register(*client_, "namer1", "password1", "Playernamer1").Ok());
    auto other = NewClient();
    ASSERT_TRUE(Register(*other, "namer2", "password1", "Holder").Ok());

    auto renamed = Rename(*client_, "New Name");
    ASSERT_TRUE(renamed.Ok());
    EXPECT_EQ(renamed.result->displayName, "New Name");
    // Logging in again reads the name from the service, so this fails if the rename changed just
    // the reply or the client's copy.
    EXPECT_EQ(Login(*client_, "namer1", "password1").result->displayName, "New Name");
    EXPECT_TRUE(Rename(*client_, "New Name").Ok());  // its own name again
    // Display names clash without regard to ASCII case, so "holder" collides with "Holder". A
    // player's own name, tried just above, must not count as a clash.
    EXPECT_EQ(Rename(*client_, "holder").Code(), Code::NameNotAvailable);
    auto bad = Rename(*client_, "x");
    EXPECT_EQ(bad.Code(), Code::InvalidParams);
    EXPECT_TRUE(bad.error->HasDetail("DisplayName"));
    client_->Logout();
    EXPECT_EQ(Rename(*client_, "Another").Code(), Code::NotSignedIn);
}

TEST_F(BackendServerTest, DataLimitsAreEnforced) {
    // Small limits let each be passed with a few literals: 3 keys in an update, 4 for a player, 8
    // bytes in a value.
    auto config = backend::BackendConfig::ForTests();
    config.maxKeysPerUpdate = 3;
    config.maxKeysPerPlayer = 4;
    config.maxValueBytes = 8;
    Reopen(config);
    ASSERT_TRUE(Register(*client_, "limits1", "password1", "").Ok());
    // Each entry breaks a single rule: no keys at all, 4 keys against a limit of 3, a value of 9
    // bytes against 8, an empty key, and a UTF-8 lead byte without its continuation.
    const BackendDataUpdate refused[] = {
        {{}, BackendPermission::Public, ""},
        {{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, BackendPermission::Public, ""},
        {{{"a", "123456789"}}, BackendPermission::Public, ""},
        {{{"", "1"}}, BackendPermission::Public, ""},
        {{{"a", "\xc3"}}, BackendPermission::Public, ""},
    };
    for (const auto& update : refused) {
        auto out = Update(*client_, update);
        EXPECT_EQ(out.Code(), Code::InvalidParams);
        if (out.error) {
            EXPECT_TRUE(out.error->HasDetail("Data"));
        }
    }
    ASSERT_TRUE(Update(*client_, {{{"a", "1"}, {"b", "2"}, {"c", "3"}}, BackendPermission::Public, ""}).Ok());
    // Sits exactly on two limits: the value has 8 bytes and the key is the player's fourth. Both
    // limits are inclusive.
    ASSERT_TRUE(Update(*client_, {{{"d", "12345678"}}, BackendPermission::Public, ""}).Ok());
    // A fifth key would pass the player's limit: the whole update is refused and nothing of it kept.
    EXPECT_EQ(Update(*client_, {{{"a", "changed"}, {"e", "5"}}, BackendPermission::Public, ""}).Code(),
              Code::InvalidParams);
    auto data = GetData(*client_);
    ASSERT_TRUE(data.Ok());
    EXPECT_EQ(data.result->data.size(), 4u);
    // The refused update held two keys, within the limit of 3, but "e" would have made 4 + 1 = 5
    // stored keys. The old value of "a" shows that the change before it wasn't kept.
    EXPECT_EQ(data.result->data.at("a").value, "1");
}

// Raw requests as a hostile or broken client could send them.
TEST_F(BackendServerTest, MalformedRequestsAreRefused) {
    // Bypasses the client, whose own checks would stop some of these texts before sending.
    // Decoding the answer also requires that each refusal is itself a well-formed reply.
    auto handle = [&](const std::string& text) { return backend::DecodeReply(server_->Handle(text)); };
    struct Case {
        std::string text;
        int code;
    };
    // The expected codes show which check answers first. A broken envelope, wrong version, unknown
    // operation or `args` that is no object gives UnknownRequest; then the title is judged, before
    // the log-in arguments. A ticket of the wrong type counts as no session.
    const Case cases[] = {
        {"", Code::UnknownRequest},
        {"not json", Code::UnknownRequest},
        {"[1,2]", Code::UnknownRequest},
        {R"({"v":2,"op":"login","titleId":"BRTEST"})", Code::UnknownRequest},
        {R"({"v":1,"op":"format","titleId":"BRTEST"})", Code::UnknownRequest},
        {R"({"v":1,"op":"login","titleId":"BRTEST","args":"x"})", Code::UnknownRequest},
        {R"({"v":1,"op":"login","args":{"username":"known1","password":"password1"}})", Code::InvalidTitle},
        {R"({"v":1,"op":"login","titleId":"OTHER","args":{"username":"known1","password":"password1"}})",
         Code::InvalidTitle},
        {R"({"v":1,"op":"login","titleId":"BRTEST","args":{"username":7,"password":["x"]}})",
         Code::InvalidParams},
        {R"({"v":1,"op":"getUserData","titleId":"BRTEST","sessionTicket":"forged"})", Code::NotSignedIn},
        {R"({"v":1,"op":"updateUserData","titleId":"BRTEST","sessionTicket":7,"args":{}})",
         Code::NotSignedIn},
    };
    for (const Case& c : cases) {
        auto reply = handle(c.text);
        EXPECT_FALSE(reply.ok) << c.text;
        EXPECT_EQ(reply.error.code, c.code) << c.text;
    }
}

// Works with raw requests because the test must keep the ticket after logging out. The same read
// is sent before and after, so the changed answer can only come from the service having ended the
// session.
TEST_F(BackendServerTest, LogoutEndsTheSessionOnTheService) {
    const std::string login =
        R"({"v":1,"op":"register","titleId":"BRTEST","args":{"username":"leaver1","password":"password1"}})";
    auto reply = backend::DecodeReply(server_->Handle(login));
    ASSERT_TRUE(reply.ok);
    // The dereference needs the member to be present and a string, so the reply is asserted to be
    // a success first.
    const std::string ticket = *backend::StringMember(reply.result, "sessionTicket");
    backend::BackendRequest read{"getUserData", "BRTEST", ticket, nlohmann::json::object()};
    EXPECT_TRUE(backend::DecodeReply(server_->Handle(*backend::EncodeRequest(read))).ok);
    backend::BackendRequest logout{"logout", "BRTEST", ticket, nlohmann::json::object()};
    EXPECT_TRUE(backend::DecodeReply(server_->Handle(*backend::EncodeRequest(logout))).ok);
    EXPECT_EQ(backend::DecodeReply(server_->Handle(*backend::EncodeRequest(read))).error.code,
              Code::NotSignedIn);
}

TEST_F(BackendServerTest, AccountsSurviveAReopen) {
    auto reg = Register(*client_, "durable1", "password1", "Durable");
    ASSERT_TRUE(reg.Ok());
    ASSERT_TRUE(Update(*client_, {{{"PlayerMoney", "200"}}, BackendPermission::Public, ""}).Ok());
    Reopen(backend::BackendConfig::ForTests());
    auto login = Login(*client_, "durable1", "password1");
    ASSERT_TRUE(login.Ok());
    // The id must be the stored one, not a new one made at log-in, since it identifies the player
    // to others.
    EXPECT_EQ(login.result->playerId, reg.result->playerId);
    EXPECT_EQ(GetData(*client_).result->data.at("PlayerMoney").value, "200");
}

// Uses its own folder instead of the fixture, because no service is meant to open here. A memory
// limit of 1024 bytes is below the 8 KiB that Argon2 needs at the least, so opening must fail with
// a message and not fall back to another cost.
TEST(BackendServerOpen, RefusesHashingCostBelowTheMinimum) {
    TempFolder folder;
    auto config = backend::BackendConfig::ForTests();
    config.hashMemLimit = 1024;
    std::string error;
    EXPECT_FALSE(backend::BackendServer::Open(folder.Path() / "db", config, {}, {}, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace backendtest

namespace backendtest {
namespace {

namespace Code = engine::BackendErrorCode;

// Requests straight to the service, each from a client address of its own choosing.
class BackendLimitsTest : public BackendFixture {
  protected:
    // Takes the place of the client so that a test can name the address passed to `Handle`. The
    // request is still encoded and the reply decoded, and a request that can't be encoded must not
    // be passed in, because the result is dereferenced unchecked.
    backend::BackendReply Send(const char* address, std::string_view op, nlohmann::json args,
                               const std::string& ticket = "") {
        backend::BackendRequest request;
        request.op = std::string(op);
        request.titleId = "BRTEST";
        request.sessionTicket = ticket;
        request.args = std::move(args);
        return backend::DecodeReply(server_->Handle(*backend::EncodeRequest(request), address));
    }
    // Folds a reply into one number, 0 for success, so that a test can compare it or count it from
    // several threads.
    int LoginCode(const char* address, const std::string& user, const std::string& password) {
        auto reply = Send(address, backend::Op::Login, {{"username", user}, {"password", password}});
        return reply.ok ? 0 : reply.error.code;
    }
    // Each account made here gets the password "password1", which the tests rely on for their
    // correct log-ins.
    int RegisterCode(const char* address, const std::string& user) {
        auto reply = Send(address, backend::Op::Register, {{"username", user}, {"password", "password1"}});
        return reply.ok ? 0 : reply.error.code;
    }
};

TEST(BackendAddressKey, GroupsWhatOneClientControls) {
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.5", "203.0.113.5"},
        {"::ffff:203.0.113.5", "203.0.113.5"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"", "local"},
        {"local", "local"},
    };
    // IPv4 addresses count one by one, and the form mapped into IPv6 must share the plain form's
    // key, or one host would have two allowances. IPv6 is cut to its first four groups, 64 bits,
    // because a single client commonly holds such a block and can pick the rest freely. An empty
    // address shares the key "local".
    for (const auto& [address, key] : cases) EXPECT_EQ(backend::AddressKey(address), key) << address;
}

TEST_F(BackendLimitsTest, ALockedNameStaysOpenToAddressesThatHaveNotFailed) {
    auto config = backend::BackendConfig::ForTests();
    config.loginAttempts = 3;
    config.loginWindow = 60;
    Reopen(config);
    // Registered from an address used for nothing else here, so that the account's creation
    // doesn't touch the counts under test.
    ASSERT_EQ(RegisterCode("10.0.0.9", "target1"), 0);

    const char* attacker = "203.0.113.5";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LoginCode(attacker, "target1", "guess-x"), Code::InvalidUsernameOrPassword);
    EXPECT_EQ(LoginCode(attacker, "target1", "password1"), Code::TooManyLoginAttempts);
    EXPECT_EQ(LoginCode(attacker, "TARGET1", "password1"), Code::TooManyLoginAttempts);

    // The owner, elsewhere, logs in; after one wrong password of its own it is refused too.
    const char* owner = "198.51.100.7";
    EXPECT_EQ(LoginCode(owner, "target1", "password1"), 0);
    // The success just before must not have cleared the name's failures. If it had, this would be
    // the first of three allowed failures and the next log-in would still go through.
    EXPECT_EQ(LoginCode(owner, "target1", "typo-pass"), Code::InvalidUsernameOrPassword);
    EXPECT_EQ(LoginCode(owner, "target1", "password1"), Code::TooManyLoginAttempts);
    // Differs from the owner in the last number alone: the owner's failure counts against that one
    // address, not its neighbours.
    EXPECT_EQ(LoginCode("198.51.100.8", "target1", "password1"), 0);
    // The in-process client is one more address that has not failed.
    EXPECT_EQ(Login(*client_, "target1", "password1").Code(), 0);

    clock_.Advance(60);
    EXPECT_EQ(LoginCode(attacker, "target1", "password1"), 0);
}

TEST_F(BackendLimitsTest, FailuresAreCountedPerAddressAcrossNames) {
    auto config = backend::BackendConfig::ForTests();
    config.loginAttemptsPerAddress = 4;
    config.loginWindow = 60;
    Reopen(config);
    ASSERT_EQ(RegisterCode("10.0.0.9", "sprayed1"), 0);
    const char* sprayer = "2001:db8:5::1";
    // Four different names with one failure each, so no limit per name can be reached and the
    // refusal below must come from the address.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LoginCode(sprayer, "user" + std::to_string(i) + "x", "password1"), Code::AccountNotFound);
    // Any address of the same /64, any name, even the right password: refused.
    EXPECT_EQ(LoginCode("2001:db8:5::2", "sprayed1", "password1"), Code::TooManyLoginAttempts);
    // The third group differs, so this is another /64 with no failures. Its success also shows
    // that sprayed1 itself was never locked.
    EXPECT_EQ(LoginCode("2001:db8:6::1", "sprayed1", "password1"), 0);
    clock_.Advance(60);
    EXPECT_EQ(LoginCode(sprayer, "sprayed1", "password1"), 0);
}

TEST_F(BackendLimitsTest, RegistrationIsLimitedPerAddressAndPerName) {
    auto config = backend::BackendConfig::ForTests();
    config.registerAttemptsPerAddress = 3;
    config.registerAttemptsPerName = 2;
    config.registerWindow = 600;
    Reopen(config);
    // Successful registrations use up the allowance too: three are made, and the fourth from that
    // address is refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RegisterCode("203.0.113.5", "bulk" + std::to_string(i) + "x"), 0);
    EXPECT_EQ(RegisterCode("203.0.113.5", "bulk3x"), Code::TooManyLoginAttempts);
    // The refusal above must not have reserved the name; another address can still take it.
    EXPECT_EQ(RegisterCode("198.51.100.7", "bulk3x"), 0);

    EXPECT_EQ(RegisterCode("198.51.100.20", "contested"), 0);
    // Each attempt comes from a new address, so just the limit of 2 per name can apply. This
    // second one counts although it fails and is spelled with a capital, which leaves the third
    // refused.
    EXPECT_EQ(RegisterCode("198.51.100.21", "Contested"), Code::UsernameNotAvailable);
    EXPECT_EQ(RegisterCode("198.51.100.22", "contested"), Code::TooManyLoginAttempts);

    clock_.Advance(600);
    EXPECT_EQ(RegisterCode("203.0.113.5", "bulk4x"), 0);
}

TEST_F(BackendLimitsTest, GuessesHashedAtTheSameTimeCannotPassTheLimitTogether) {
    auto config = backend::BackendConfig::ForTests();
    config.loginAttempts = 3;
    config.hashMemLimit = std::size_t{8} << 20;  // slow enough for the guesses to overlap
    // As many hashes at once as there are threads. A lower value would run the guesses one after
    // another and hide the overlap that the test is about.
    config.hashConcurrency = 8;
    Reopen(config);
    ASSERT_EQ(RegisterCode("10.0.0.9", "target1"), 0);
    std::atomic<int> wrong{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> guesses;
    // If a guess were counted only after its hash, all eight could see zero failures and each
    // learn whether it was right. Each must therefore claim its place beforehand: 3 get a verdict
    // and 5 are refused.
    for (int i = 0; i < 8; ++i)
        guesses.emplace_back([&] {
            int code = LoginCode("203.0.113.5", "target1", "guess-x");
            if (code == Code::InvalidUsernameOrPassword) ++wrong;
            if (code == Code::TooManyLoginAttempts) ++refused;
        });
    // The threads use the counters and the fixture by reference, so they must end before the
    // counts are read or the test returns.
    for (auto& thread : guesses) thread.join();
    EXPECT_EQ(wrong.load(), 3);
    EXPECT_EQ(refused.load(), 5);
}

TEST_F(BackendLimitsTest, ReadsDoNotWaitBehindPasswordHashing) {
    auto config = backend::BackendConfig::ForTests();
    config.hashOpsLimit = 3;
    config.hashMemLimit = std::size_t{64} << 20;  // a few hundred milliseconds per hash
    // A single place for hashing makes the three log-ins queue up, so a read that shared their
    // queue or a lock held during hashing would be delayed noticeably.
    config.hashConcurrency = 1;
    Reopen(config);
    auto reg = Send("10.0.0.9", backend::Op::Register, {{"username", "reader1"}, {"password", "password1"}});
    ASSERT_TRUE(reg.ok);
    const std::string ticket = reg.result.at("sessionTicket").get<std::string>();

    std::atomic<int> loginsDone{0};
    std::vector<std::thread> logins;
    for (int i = 0; i < 3; ++i)
        logins.emplace_back([&, i] {
            // The temporary string lives until the call returns, so its `c_str` stays valid. The
            // index is captured by value because the loop goes on changing it while the threads
            // run.
            LoginCode(("10.0.1." + std::to_string(i)).c_str(), "reader1", "password1");
            ++loginsDone;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a log-in is hashing now
    auto read = Send("10.0.0.9", backend::Op::GetUserData, nlohmann::json::object(), ticket);
    // Must be taken before the joins, after which it would be 3 in any case. Zero means that the
    // read came back while the first hash was still running.
    const int doneWhenRead = loginsDone.load();
    for (auto& thread : logins) thread.join();
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(doneWhenRead, 0) << "the read waited for a log-in's hash";
    EXPECT_EQ(loginsDone.load(), 3);
}

}  // namespace
}  // namespace backendtest
