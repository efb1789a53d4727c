// The account panel and the backend data controller: local checks, error messages in both
// languages, the data read, the new-account data, the guest path, the purchase update and
// the remembered password.
//
// Most tests run against a scripted backend (FakeBackend) so they can choose each reply and
// its timing; the guest path and the stored password also run against the real in-process
// service on a temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/BackendClient.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/BackendService.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameTypes.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/account/InfoPlayfabLogined.h"
#include "game/ui/account/PlayFabController.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::BackendError;
using engine::PlayerPrefs;
using game::AccountMessage;
using game::InfoPlayfabLogined;
using game::PlayFabController;
namespace Msg = game::AccountMessages;
namespace Keys = game::PrefKeys;

// A backend whose replies the test chooses. Each request is recorded; Succeed/Fail queue the
// reply, which runs at the context's next dispatch (as a real service's would).
class FakeBackend final : public engine::BackendService {
  public:
    struct Request {
        std::string op;  // "login", "register", "get", "update", "name"
        std::string user, password, displayName, playerId;
        engine::BackendDataUpdate update;
        std::function<void(const engine::BackendLoginResult&)> loginOk;
        std::function<void(const engine::BackendRegisterResult&)> registerOk;
        std::function<void(const engine::BackendUserData&)> dataOk;
        std::function<void(const engine::BackendUpdateDataResult&)> updateOk;
        ErrorCallback fail;
        bool answered = false;
    };

    std::deque<Request> sent;  // a deque: queued replies hold references to their request
    std::string session;       // signed-in player id, empty when signed out

    void SetTitleId(std::string id) override { title_ = std::move(id); }
    const std::string& TitleId() const override { return title_; }
    void LoginWithUsername(std::string u, std::string p, SuccessCallback<engine::BackendLoginResult> ok,
                           ErrorCallback fail) override {
        Request r{"login", u, p};
        r.loginOk = std::move(ok), r.fail = std::move(fail);
        sent.push_back(std::move(r));
    }
    void RegisterUser(std::string u, std::string p, std::string d,
                      SuccessCallback<engine::BackendRegisterResult> ok, ErrorCallback fail) override {
        Request r{"register", u, p, d};
        r.registerOk = std::move(ok), r.fail = std::move(fail);
        sent.push_back(std::move(r));
    }
    bool IsSignedIn() const override { return !session.empty(); }
    const std::string& SignedInPlayerId() const override { return session; }
    void GetUserData(std::string id, SuccessCallback<engine::BackendUserData> ok,
                     ErrorCallback fail) override {
        Request r{"get"};
        r.playerId = id, r.dataOk = std::move(ok), r.fail = std::move(fail);
        sent.push_back(std::move(r));
    }
    void UpdateUserData(engine::BackendDataUpdate u, SuccessCallback<engine::BackendUpdateDataResult> ok,
                        ErrorCallback fail) override {
        Request r{"update"};
        r.update = std::move(u), r.updateOk = std::move(ok), r.fail = std::move(fail);
        sent.push_back(std::move(r));
    }
    void UpdateDisplayName(std::string, SuccessCallback<engine::BackendDisplayNameResult>,
                           ErrorCallback) override {
        sent.push_back(Request{"name"});
    }
    void Logout(std::function<void()>, ErrorCallback) override { session.clear(); }
    void Dispatch(engine::Context&) override {
        auto due = std::move(due_);
        due_.clear();
        for (auto& reply : due) reply();
    }

    std::vector<std::string> Ops() const {
        std::vector<std::string> ops;
        for (const auto& r : sent) ops.push_back(r.op);
        return ops;
    }
    Request& Last(std::string_view op) {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->op == op) return *it;
        ADD_FAILURE() << "no " << op << " request";
        static Request none;
        return none;
    }
    void SucceedLogin(Request& r, std::string playerId) {
        Answer(r, [this, &r, playerId] {
            session = playerId;
            r.loginOk({playerId, r.user, ""});
        });
    }
    void SucceedRegister(Request& r, std::string playerId) {
        Answer(r, [this, &r, playerId] {
            session = playerId;
            r.registerOk({playerId, r.user, r.displayName});
        });
    }
    void SucceedUpdate(Request& r) {
        Answer(r, [&r] { r.updateOk({1}); });
    }
    void SucceedGet(Request& r, std::map<std::string, std::string> values) {
        Answer(r, [&r, values] {
            engine::BackendUserData data{r.playerId, {}};
            for (const auto& [k, v] : values) data.data[k] = engine::BackendDataRecord{v};
            r.dataOk(data);
        });
    }
    void Fail(Request& r, BackendError error) {
        Answer(r, [&r, error] { r.fail(error); });
    }

  private:
    void Answer(Request& r, std::function<void()> reply) {
        EXPECT_FALSE(r.answered) << "request answered twice";
        r.answered = true;
        due_.push_back(std::move(reply));
    }
    std::string title_;
    std::vector<std::function<void()>> due_;
};

// The account panel built in code as the lobby scene builds it: a controller with its
// loading indicator, and the panel with its two views.
struct Panel {
    PlayFabController* controller = nullptr;
    engine::GameObject* loading = nullptr;
    engine::GameObject* root = nullptr;
    InfoPlayfabLogined* info = nullptr;
    engine::GameObject* loginView = nullptr;
    engine::GameObject* registerView = nullptr;
    engine::InputField* loginUser = nullptr;
    engine::InputField* loginPassword = nullptr;
    engine::InputField* registerUser = nullptr;
    engine::InputField* registerPassword = nullptr;
    engine::InputField* registerConfirm = nullptr;
    engine::Text* loginTip = nullptr;
    engine::Text* registerTip = nullptr;
    engine::Toggle* showPassword = nullptr;

    // The message line of a view as the player sees it: empty unless shown.
    static std::string Shown(const engine::Text* tip) {
        return tip->gameObject().activeInHierarchy() ? tip->VisibleText() : std::string();
    }
};

Panel BuildPanel(engine::Context& ctx) {
    Panel p;
    auto& controllerObject = ctx.CreateGameObject("PlayFabController");
    p.loading = &ctx.CreateGameObject("Loading", &controllerObject.transform());
    p.loading->SetActive(false);

    p.root = &ctx.CreateGameObject("LoginPanel");
    p.root->SetActive(false);
    auto child = [&](const char* name, engine::GameObject& parent) -> engine::GameObject& {
        return ctx.CreateGameObject(name, &parent.transform());
    };
    p.loginView = &child("LoginView", *p.root);
    p.registerView = &child("RegisterView", *p.root);
    p.registerView->SetActive(false);
    p.loginUser = &child("UserId", *p.loginView).AddComponent<engine::InputField>();
    p.loginPassword = &child("Password", *p.loginView).AddComponent<engine::InputField>();
    p.loginPassword->contentType = engine::InputContentType::Password;
    auto& loginTipObject = child("TipText", *p.loginView);
    loginTipObject.SetActive(false);
    p.loginTip = &loginTipObject.AddComponent<engine::Text>();
    p.showPassword = &child("ShowPassword", *p.loginView).AddComponent<engine::Toggle>();
    p.registerUser = &child("UserId", *p.registerView).AddComponent<engine::InputField>();
    p.registerPassword = &child("Password", *p.registerView).AddComponent<engine::InputField>();
    p.registerConfirm = &child("PasswordConfirm", *p.registerView).AddComponent<engine::InputField>();
    auto& registerTipObject = child("TipText", *p.registerView);
    registerTipObject.SetActive(false);
    p.registerTip = &registerTipObject.AddComponent<engine::Text>();

    p.controller = &controllerObject.AddComponent<PlayFabController>();
    p.controller->LoginObj = p.loginView;
    p.controller->LoadingObj = p.loading;

    p.info = &p.root->AddComponent<InfoPlayfabLogined>();
    p.info->LoginObj = p.loginView;
    p.info->RegisterObj = p.registerView;
    p.info->LoginUserId = p.loginUser;
    p.info->LoginPassword = p.loginPassword;
    p.info->RegisterUserId = p.registerUser;
    p.info->RegisterPassword = p.registerPassword;
    p.info->RegisterPasswordConfirm = p.registerConfirm;
    p.info->LoginTipText = p.loginTip;
    p.info->RegisterTipText = p.registerTip;
    p.info->ShowPasswordToggle = p.showPassword;
    return p;
}

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "br-account-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

class AccountPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(keys_.Path().empty());
        ctx_.Log().SetCapture(true);
        ctx_.Trace().SetSink([this](const std::string& line) { trace_.push_back(line); });
        engine::Application::State().keyFolder = (keys_.Path() / "keys").string();
    }

    // Installs the scripted backend, builds the panel and opens it.
    void OpenWithFake(std::string language = "English") {
        PlayerPrefs::SetString(Keys::LanguageType, language);
        fake_ = static_cast<FakeBackend*>(&ctx_.Install(std::make_unique<FakeBackend>()));
        OpenPanel();
    }
    void OpenPanel() {
        panel_ = BuildPanel(ctx_);
        panel_.root->SetActive(true);
    }

    bool Logged(std::string_view fragment) const { return ctx_.Log().Contains(fragment); }
    bool Traced(std::string_view fragment) const {
        return std::any_of(trace_.begin(), trace_.end(),
                           [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }

    TempFolder keys_;
    testsupport::TestWorld world_{game::RegisterGameTypes};
    engine::Context& ctx_ = world_.AddContext();
    std::vector<std::string> trace_;
    FakeBackend* fake_ = nullptr;
    Panel panel_;
};

// --- Local checks ------------------------------------------------------------------------------

TEST_F(AccountPanelTest, LocalChecksRefuseInOrderAndSendNothing) {
    OpenWithFake();
    struct LoginCase {
        std::string user, password;
        AccountMessage expected;
    };
    const LoginCase logins[] = {
        {"", "", Msg::UserEmpty},            // empty name before anything about the password
        {"", "secret1", Msg::UserEmpty},     //
        {"abcd", "", Msg::UserShort},        // a 4-character name
        {"abcdef", "", Msg::PasswordEmpty},  // name passes, password empty
        {"abcdef", "abcde", Msg::PasswordShort},
        {"ユーザー名前", "", Msg::PasswordEmpty},   // 6 characters, 18 bytes: the name passes
        {"名前名前名", "secret1", Msg::UserShort},  // 5 characters, 15 bytes: too short
    };
    for (const auto& c : logins) {
        SCOPED_TRACE(c.user + " / " + c.password);
        panel_.loginUser->SetText(c.user);
        panel_.loginPassword->SetText(c.password);
        panel_.info->OnLoginBtnDown();
        EXPECT_EQ(Panel::Shown(panel_.loginTip), c.expected.english);
        EXPECT_TRUE(panel_.loginView->activeSelf());
    }

    panel_.info->OnLoginViewRegisterBtnDown();
    ASSERT_TRUE(panel_.registerView->activeInHierarchy());
    struct RegisterCase {
        std::string user, password, confirmation;
        AccountMessage expected;
    };
    const RegisterCase registrations[] = {
        {"", "", "", Msg::RegisterUserBad},
        {"abcde", "secret1", "secret1", Msg::RegisterUserBad},
        {"abcdef", "", "", Msg::RegisterPasswordBad},
        {"abcdef", "abcde", "abcde", Msg::RegisterPasswordBad},
        {"abcdef", "secret1", "secret2", Msg::ConfirmDiffers},
        {"abcdef", "secret1", "", Msg::ConfirmDiffers},
    };
    for (const auto& c : registrations) {
        SCOPED_TRACE(c.user + " / " + c.password + " / " + c.confirmation);
        panel_.registerUser->SetText(c.user);
        panel_.registerPassword->SetText(c.password);
        panel_.registerConfirm->SetText(c.confirmation);
        panel_.info->OnRegisterBtnDown();
        EXPECT_EQ(Panel::Shown(panel_.registerTip), c.expected.english);
    }
    world_.Step(2);
    EXPECT_TRUE(fake_->sent.empty()) << "a refused entry must not reach the backend";
    EXPECT_FALSE(panel_.loading->activeSelf());
}

// --- Error messages ----------------------------------------------------------------------------

BackendError Error(int code, std::vector<std::string> details = {}) {
    BackendError e{code, "refused", {}};
    for (auto& d : details) e.details[d] = {"bad"};
    return e;
}

TEST_F(AccountPanelTest, ErrorCodesBecomeMessagesInEnglishAndJapanese) {
    struct Case {
        BackendError error;
        AccountMessage login;
        AccountMessage registration;
    };
    const Case cases[] = {
        {Error(1000, {"Password"}), Msg::PasswordShort, Msg::PasswordShort},
        {Error(1000, {"Username"}), Msg::UserShort, Msg::UserShort},
        // Both named: the log-in tests the password first, the registration the user name.
        {Error(1000, {"Username", "Password"}), Msg::PasswordShort, Msg::UserShort},
        {Error(1000, {"DisplayName"}), Msg::Unknown, Msg::Unknown},
        {Error(1003), Msg::PasswordError, Msg::Unknown},
        {Error(1002), Msg::UserDisabled, Msg::Unknown},
        {Error(1001), Msg::UserMissing, Msg::Unknown},
        {Error(1058), Msg::RoleNameTaken, Msg::Unknown},
        {Error(1007), Msg::Unknown, Msg::UserShort},
        {Error(1008), Msg::Unknown, Msg::PasswordShort},
        {Error(1009), Msg::Unknown, Msg::UserTaken},
        {Error(1104), Msg::Unknown, Msg::Unknown},
        {Error(1), Msg::Unknown, Msg::Unknown},  // not reached
    };
    for (const char* language : {"English", "Japanese", "Chinese"}) {
        const std::string lang = language;
        const bool japanese = lang == "Japanese";
        for (const auto& c : cases) {
            SCOPED_TRACE(lang + " " + c.error.Describe());
            EXPECT_EQ(InfoPlayfabLogined::LoginErrorMessage(c.error), c.login);
            EXPECT_EQ(InfoPlayfabLogined::RegisterErrorMessage(c.error), c.registration);
        }
        // Through the panel: the message lands on the view on screen, in the stored language.
        PlayerPrefs::SetString(Keys::LanguageType, lang);
        if (!fake_) {
            fake_ = static_cast<FakeBackend*>(&ctx_.Install(std::make_unique<FakeBackend>()));
            OpenPanel();
        }
        panel_.root->SetActive(false);
        panel_.root->SetActive(true);  // reopening reads the language again
        for (const auto& c : cases) {
            SCOPED_TRACE(lang + " " + c.error.Describe());
            panel_.info->OnRegisterBackBtnDown();
            panel_.loginUser->SetText("player1");
            panel_.loginPassword->SetText("secret1");
            panel_.info->OnLoginBtnDown();
            EXPECT_FALSE(panel_.loginView->activeSelf());
            EXPECT_TRUE(panel_.loading->activeSelf());
            fake_->Fail(fake_->Last("login"), c.error);
            world_.Step();
            EXPECT_TRUE(panel_.loginView->activeSelf());
            EXPECT_FALSE(panel_.loading->activeSelf());
            EXPECT_EQ(Panel::Shown(panel_.loginTip), japanese ? c.login.japanese : c.login.english);

            panel_.info->OnLoginViewRegisterBtnDown();
            panel_.registerUser->SetText("player1");
            panel_.registerPassword->SetText("secret1");
            panel_.registerConfirm->SetText("secret1");
            panel_.info->OnRegisterBtnDown();
            fake_->Fail(fake_->Last("register"), c.error);
            world_.Step();
            EXPECT_TRUE(panel_.registerView->activeInHierarchy());
            EXPECT_EQ(Panel::Shown(panel_.registerTip),
                      japanese ? c.registration.japanese : c.registration.english);
        }
    }
    EXPECT_TRUE(Logged("Login Fail:"));
    EXPECT_TRUE(Logged("注册失败:"));
    EXPECT_FALSE(Logged("secret1"));
}

// --- The data read -----------------------------------------------------------------------------

TEST_F(AccountPanelTest, DataReadRebuildsOwnedFlagsListsAndMoney) {
    OpenWithFake();
    PlayerPrefs::SetInt("5", 1);
    PlayerPrefs::SetInt("UnlockGlider3", 1);
    PlayerPrefs::SetInt("UnlockParachute20", 1);
    PlayerPrefs::SetFloat(Keys::Money, 9999);
    int raised = 0;
    auto& listener = ctx_.CreateGameObject("Shop").AddComponent<engine::Text>();
    panel_.controller->OnGetDataSuccessEvent.Subscribe(listener, [&] { ++raised; });

    panel_.loginUser->SetText("player1");
    panel_.loginPassword->SetText("secret1");
    panel_.info->OnLoginBtnDown();
    fake_->SucceedLogin(fake_->Last("login"), "P1");
    world_.Step();
    auto& get = fake_->Last("get");
    EXPECT_EQ(get.playerId, "P1");
    fake_->SucceedGet(
        get,
        {{"CharacterID", "0:3:7"}, {"GliderID", "-1"}, {"ParachuteID", "0:1:2"}, {"PlayerMoney", "350"}});
    world_.Step();

    for (int i = 0; i < PlayFabController::kCharacterFlagCount; ++i)
        EXPECT_EQ(PlayerPrefs::GetInt(std::to_string(i)), (i == 0 || i == 3 || i == 7) ? 1 : 0) << i;
    for (int i = 0; i < PlayFabController::kSkinFlagCount; ++i) {
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::Composite(Keys::UnlockGlider, i)), 0) << i;
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::Composite(Keys::UnlockParachute, i)), i <= 2 ? 1 : 0) << i;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("UnlockGlider-1"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::Money), 350.0f);  // replaces a higher local balance
    EXPECT_EQ(PlayerPrefs::GetString(Keys::CharacterID), "0:3:7");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::GliderID), "-1");
    EXPECT_EQ(panel_.controller->CharacterIds, "0:3:7");
    EXPECT_EQ(panel_.controller->HadCharacterIndex, (std::vector<std::string>{"0", "3", "7"}));
    EXPECT_EQ(panel_.controller->HadParachuteIndex, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(panel_.loading->activeSelf());
    EXPECT_FALSE(panel_.loginView->activeSelf());

    // A reply lacking lists counts them as a new account's; unreadable coins change nothing.
    panel_.controller->ApplyUserData({"P1", {{"PlayerMoney", engine::BackendDataRecord{"lots"}}}});
    EXPECT_EQ(panel_.controller->CharacterIds, "0");
    EXPECT_EQ(PlayerPrefs::GetInt("3"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Composite(Keys::UnlockParachute, 14)), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::Money), 350.0f);
    EXPECT_EQ(raised, 2);
}

TEST_F(AccountPanelTest, FailedDataReadReportsOnTheLogInViewAndHidesLoading) {
    OpenWithFake("Japanese");
    panel_.loginUser->SetText("player1");
    panel_.loginPassword->SetText("secret1");
    panel_.info->OnLoginBtnDown();
    fake_->SucceedLogin(fake_->Last("login"), "P1");
    world_.Step();
    EXPECT_TRUE(panel_.loading->activeSelf());
    fake_->Fail(fake_->Last("get"), Error(1106));
    world_.Step();
    EXPECT_FALSE(panel_.loading->activeSelf());
    EXPECT_TRUE(panel_.loginView->activeSelf());
    EXPECT_EQ(Panel::Shown(panel_.loginTip), Msg::Unknown.japanese);
}

// --- Registration and the guest path -----------------------------------------------------------

TEST_F(AccountPanelTest, NamedRegistrationWritesFourPairsAndReturnsToLogIn) {
    OpenWithFake();
    panel_.info->OnLoginViewRegisterBtnDown();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::IsGuests, -1), 0);
    panel_.registerUser->SetText("player1");
    panel_.registerPassword->SetText("secret1");
    panel_.registerConfirm->SetText("secret1");
    panel_.info->OnRegisterBtnDown();
    auto& reg = fake_->Last("register");
    EXPECT_EQ(reg.user, "player1");
    EXPECT_EQ(reg.displayName, "Playerplayer1");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::Nickname), "Playerplayer1");
    fake_->SucceedRegister(reg, "P9");
    world_.Step();

    ASSERT_EQ(fake_->Ops(), (std::vector<std::string>{"register", "update"}));
    const auto& update = fake_->Last("update").update;
    EXPECT_EQ(update.permission, engine::BackendPermission::Public);
    EXPECT_TRUE(update.playerId.empty());  // the new session's own player
    EXPECT_EQ(update.data,
              (std::map<std::string, std::string>{{"ParachuteID", "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14"},
                                                  {"CharacterID", "0"},
                                                  {"PlayerMoney", "200"},
                                                  {"GliderID", "-1"}}));
    EXPECT_EQ(panel_.info->InitDataKey1,
              (std::vector<std::string>{"ParachuteID", "CharacterID", "PlayerMoney", "GliderID"}));
    EXPECT_FALSE(panel_.registerView->activeSelf());
    EXPECT_TRUE(panel_.loginView->activeSelf());
    EXPECT_EQ(panel_.loginUser->text(), "player1");
    EXPECT_EQ(panel_.loginPassword->text(), "secret1");
}

TEST_F(AccountPanelTest, GuestLogsInOnlyAfterItsDataIsWritten) {
    OpenWithFake();
    panel_.info->QuickReigseBtdm();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::IsGuests), 1);
    EXPECT_FALSE(panel_.loginPassword->isMasked());
    auto& reg = fake_->Last("register");
    const std::string alphabet = panel_.info->RandCode;
    ASSERT_EQ(alphabet.size(), 62u);
    for (const std::string* s : {&reg.user, &reg.password}) {
        EXPECT_EQ(s->size(), 6u);
        EXPECT_EQ(s->find_first_not_of(alphabet), std::string::npos);
    }
    EXPECT_EQ(reg.user, panel_.info->GuestsUserId);
    EXPECT_EQ(reg.password, panel_.info->GuestsUserPassword);
    EXPECT_EQ(panel_.loginUser->text(), reg.user);

    fake_->SucceedRegister(reg, "G1");
    world_.Step(3);
    EXPECT_EQ(fake_->Ops(), (std::vector<std::string>{"register", "update"})) << "no log-in before the write";
    fake_->SucceedUpdate(fake_->Last("update"));
    world_.Step();
    ASSERT_EQ(fake_->Ops(), (std::vector<std::string>{"register", "update", "login"}));
    EXPECT_EQ(fake_->Last("login").user, reg.user);
    EXPECT_EQ(fake_->Last("login").password, reg.password);
}

TEST_F(AccountPanelTest, FailedGuestRegistrationReportsOnTheVisibleView) {
    OpenWithFake();
    panel_.info->QuickReigseBtdm();
    EXPECT_TRUE(panel_.loading->activeSelf());
    fake_->Fail(fake_->Last("register"), Error(1009));
    world_.Step();
    EXPECT_FALSE(panel_.registerView->activeInHierarchy());
    EXPECT_TRUE(panel_.loginView->activeInHierarchy());
    EXPECT_EQ(Panel::Shown(panel_.loginTip), Msg::UserTaken.english);
    EXPECT_FALSE(panel_.loading->activeSelf());

    // A failed new-account write: no log-in, a message, no loading indicator left up.
    panel_.info->QuickReigseBtdm();
    fake_->SucceedRegister(fake_->Last("register"), "G2");
    world_.Step();
    fake_->Fail(fake_->Last("update"), Error(1106));
    world_.Step();
    const auto ops = fake_->Ops();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "login"), 0);
    EXPECT_EQ(Panel::Shown(panel_.loginTip), Msg::Unknown.english);
    EXPECT_FALSE(panel_.loading->activeSelf());
}

TEST_F(AccountPanelTest, GuestCredentialsDoNotFollowTheSeed) {
    // Two clients with the same seed: a seeded generator would give both the same guest.
    std::set<std::string> users;
    for (int i = 0; i < 2; ++i) {
        engine::Context& other = world_.AddContext(1);
        engine::ContextScope scope(other);
        other.Install(std::make_unique<FakeBackend>());
        Panel p = BuildPanel(other);
        p.root->SetActive(true);
        p.info->QuickReigseBtdm();
        users.insert(p.info->GuestsUserId + "/" + p.info->GuestsUserPassword);
    }
    EXPECT_EQ(users.size(), 2u);
}

// --- Purchases ----------------------------------------------------------------------------------

TEST_F(AccountPanelTest, PurchaseWritesBalanceAndListInOneUpdateAndReadsTheSession) {
    OpenWithFake();
    auto& controller = *panel_.controller;
    EXPECT_FALSE(controller.UpdatePurchase("GliderID", 5, 4200)) << "not signed in";
    EXPECT_TRUE(fake_->sent.empty());

    fake_->session = "SESSION";
    PlayerPrefs::SetString(Keys::PlayfabId, "STALE");
    controller.GliderIds = "-1";
    ASSERT_TRUE(controller.UpdatePurchase("GliderID", 5, 4200));
    EXPECT_TRUE(panel_.loading->activeSelf());
    // A second purchase before any read-back keeps the first item.
    ASSERT_TRUE(controller.UpdatePurchase("GliderID", 7, 0));
    ASSERT_EQ(fake_->Ops(), (std::vector<std::string>{"update", "update"}));
    EXPECT_EQ(fake_->sent[0].update.data,
              (std::map<std::string, std::string>{{"GliderID", "5"}, {"PlayerMoney", "4200"}}));
    EXPECT_EQ(fake_->sent[1].update.data,
              (std::map<std::string, std::string>{{"GliderID", "5:7"}, {"PlayerMoney", "0"}}));

    fake_->SucceedUpdate(fake_->sent[0]);
    world_.Step();
    EXPECT_EQ(fake_->Last("get").playerId, "SESSION");

    EXPECT_FALSE(controller.UpdatePurchase("Money", 1, 0));
    EXPECT_FALSE(controller.UpdatePurchase("CharacterID", -1, 0));
    EXPECT_EQ(fake_->sent.size(), 3u);
    EXPECT_EQ(PlayFabController::AppendOwnedId("", 3), "3");
    EXPECT_EQ(PlayFabController::AppendOwnedId("0:3", 3), "0:3");
    EXPECT_EQ(PlayFabController::AppendOwnedId("0", 12), "0:12");
}

// --- Against the real service -----------------------------------------------------------------

class AccountServiceTest : public AccountPanelTest {
  protected:
    void OpenWithService() {
        std::string error;
        auto client = backend::OpenInProcessBackend(data_.Path(), backend::BackendConfig::ForTests(), &error);
        ASSERT_TRUE(client) << error;
        backend_ = client.get();
        ctx_.Install(std::move(client));
        OpenPanel();
    }
    bool StepUntil(const std::function<bool()>& done) { return ctx_.StepUntil(done, 60); }

    TempFolder data_;
    engine::BackendService* backend_ = nullptr;
};

TEST_F(AccountServiceTest, GuestRegistersSignsInAndGetsTheNewAccountData) {
    OpenWithService();
    PlayerPrefs::SetFloat(Keys::Money, 5000);
    panel_.info->QuickReigseBtdm();
    ASSERT_TRUE(StepUntil([&] {
        return PlayerPrefs::HasKey(Keys::CharacterID) && !panel_.loading->activeSelf();
    })) << Panel::Shown(panel_.loginTip);
    EXPECT_TRUE(backend_->IsSignedIn());
    EXPECT_EQ(PlayerPrefs::GetString(Keys::PlayfabId), backend_->SignedInPlayerId());
    EXPECT_EQ(PlayerPrefs::GetString(Keys::UserId), panel_.info->GuestsUserId);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::Money), 200.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("0"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockParachute14"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockParachute15"), 0);
    EXPECT_EQ(panel_.controller->GliderIds, "-1");
    EXPECT_FALSE(panel_.loginView->activeSelf());
    EXPECT_TRUE(Logged("Login Success!"));

    // The first glider bought replaces the "-1" placeholder; the read-back applies it.
    ASSERT_TRUE(panel_.controller->UpdatePurchase("GliderID", 4, 150));
    ASSERT_TRUE(StepUntil([&] { return !panel_.loading->activeSelf(); }));
    EXPECT_EQ(panel_.controller->GliderIds, "4");
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockGlider4"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::Money), 150.0f);
}

TEST_F(AccountServiceTest, RememberedPasswordIsStoredOnlyProtected) {
    OpenWithService();
    const std::string plain = "Secret-Pass1";
    panel_.info->OnLoginViewRegisterBtnDown();
    panel_.registerUser->SetText("player1");
    panel_.registerPassword->SetText(plain);
    panel_.registerConfirm->SetText(plain);
    panel_.info->OnRegisterBtnDown();
    ASSERT_TRUE(StepUntil([&] { return panel_.loginView->activeSelf(); }));
    panel_.info->OnLoginBtnDown();
    ASSERT_TRUE(
        StepUntil([&] { return PlayerPrefs::HasKey(Keys::PlayfabId) && !panel_.loading->activeSelf(); }));

    const std::string stored = PlayerPrefs::GetString(Keys::UserPassword);
    ASSERT_FALSE(stored.empty());
    EXPECT_NE(stored, plain);
    EXPECT_EQ(stored.find(plain), std::string::npos);
    auto store = engine::CredentialStore::Open(engine::Application::State().keyFolder);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Unprotect(stored), plain);
    ctx_.StepFrame();
    EXPECT_TRUE(Traced("\"UserPassword\""));
    EXPECT_FALSE(Traced(plain)) << "the password reached the trace";
    EXPECT_FALSE(Traced(stored)) << "the protected text reached the trace";
    EXPECT_FALSE(Logged(plain));

    // Reopening fills the field from the protected form; the toggle shows it in clear.
    panel_.loginPassword->SetText("");
    panel_.root->SetActive(false);
    panel_.root->SetActive(true);
    EXPECT_EQ(panel_.loginPassword->text(), plain);
    EXPECT_TRUE(panel_.loginPassword->isMasked());
    panel_.showPassword->SetIsOn(true);
    EXPECT_FALSE(panel_.loginPassword->isMasked());
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::ShowPassword), 1);
    EXPECT_EQ(panel_.loginPassword->text(), plain);

    // Without a usable key folder nothing is remembered at all.
    engine::Application::State().keyFolder.clear();
    OpenPanel();
    EXPECT_EQ(panel_.loginPassword->text(), "");
    panel_.loginUser->SetText("player1");
    panel_.loginPassword->SetText(plain);
    panel_.info->OnLoginBtnDown();
    ASSERT_TRUE(StepUntil([&] { return !panel_.loading->activeSelf(); }));
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::UserPassword));
}

// The lobby scene's own panel: its references resolve and its guest button reaches the handler.
TEST(AccountSceneTest, LobbyGuestButtonSignsInThroughTheSceneWidgets) {
    std::string error;
    auto content = engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
    ASSERT_TRUE(content) << error;
    testsupport::TestWorld world(game::RegisterGameTypes, content);
    engine::Context& ctx = world.AddContext();
    TempFolder data;
    auto client = backend::OpenInProcessBackend(data.Path(), backend::BackendConfig::ForTests(), &error);
    ASSERT_TRUE(client) << error;
    engine::BackendService& backend = static_cast<engine::BackendService&>(ctx.Install(std::move(client)));
    ASSERT_TRUE(ctx.LoadSceneNow("BeginScene"));
    EXPECT_EQ(backend.TitleId(), "BattleRoyale");

    auto* panel = ctx.FindObjectOfType<InfoPlayfabLogined>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    panel->gameObject().SetActive(true);
    engine::Transform* guest = panel->transform().Find("LoginView/GuestButton");
    ASSERT_NE(guest, nullptr);
    ASSERT_TRUE(guest->gameObject().GetComponent<engine::Button>()->Click());
    ASSERT_TRUE(ctx.StepUntil([&] { return PlayerPrefs::HasKey(Keys::CharacterID); }, 60));
    EXPECT_TRUE(backend.IsSignedIn());
    EXPECT_EQ(PlayerPrefs::GetString(Keys::UserId), panel->GuestsUserId);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::Money), 200.0f);
    EXPECT_FALSE(panel->LoginObj->activeSelf());
}

// The lobby's loading indicator (shown while a log-in or a purchase is under way) is a fixed
// text like any other, so it reads in the player's language with the loading line's dots.
TEST(AccountSceneTest, LobbyLoadingIndicatorReadsInThePlayersLanguage) {
    std::string error;
    auto content = engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
    ASSERT_TRUE(content) << error;
    const struct {
        const char* language;
        const char* shown;
    } cases[] = {{"English", "Loading..."}, {"Japanese", "読み込み中..."}, {"Russian", "Загрузка..."}};
    for (const auto& c : cases) {
        testsupport::TestWorld world(game::RegisterGameTypes, content);
        engine::Context& ctx = world.AddContext();
        ctx.Log().SetCapture(true);
        PlayerPrefs::SetString(Keys::LanguageType, c.language);
        ASSERT_TRUE(ctx.LoadSceneNow("BeginScene"));
        world.Step();
        PlayFabController* controller = PlayFabController::_instance().Get();
        ASSERT_TRUE(controller && controller->LoadingObj) << c.language;
        controller->SetLoadingShown(true);
        world.Step();
        auto* text = controller->LoadingObj->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.shown) << c.language;
    }
}

}  // namespace
