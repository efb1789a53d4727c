/*
 * Runs the account panel: it validates typed names and passwords, sends log-in and registration
 * requests to the backend, and turns errors into messages in the player's language. A log-in that
 * succeeds stores the ids, remembers the password and has PlayFabController read the player's
 * data. A named registration writes the starting data and returns to the log-in view, while a
 * guest registration generates its name and password and logs in by itself. The stored IsGuests
 * flag selects between the two, so it has to be set before OnRegisterBtnDown runs.
 */
#include "game/ui/account/InfoPlayfabLogined.h"

#include <utility>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/SecureRandom.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/account/PlayFabController.h"

namespace game {

namespace {

using engine::PlayerPrefs;
namespace Code = engine::BackendErrorCode;
namespace Msg = AccountMessages;

// Uses the input field's own count, so the length rules agree with what the field counts.
size_t Characters(std::string_view text) {
    return engine::InputField::CharacterCount(text);
}

// Skips unset references and objects whose own flag already matches. The flag ignores parents, so
// an object under a hidden parent can count as shown.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

// RandCode holds the 62 characters that guest names and passwords are drawn from. The keys and
// values are the starting data that OnRegisterBtnDown passes to InitPlayerData for a new account.
InfoPlayfabLogined::InfoPlayfabLogined()
    : RandCode("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      InitDataKey1(PlayFabController::NewAccountKeys()),
      InitUserDataValue1(PlayFabController::NewAccountValues()) {}

void InfoPlayfabLogined::Awake() {
    // Marks the key as protected before OnEnable first reads it.
    PlayerPrefs::SetProtected(PrefKeys::UserPassword);
    if (ShowPasswordToggle) {
        // The listener holds a Ref and not a bare this, so a change that arrives after the panel
        // is gone does nothing.
        engine::Ref<InfoPlayfabLogined> self(this);
        toggleListener_ = ShowPasswordToggle->onValueChanged.AddListener([self](bool) {
            if (self && self->ShowPasswordToggle) self->AppearPswBteted(*self->ShowPasswordToggle);
        });
    }
}

// Runs at each activation, so a reopened panel picks up the current language and the stored user
// name and password again.
void InfoPlayfabLogined::OnEnable() {
    CurLanguage = PlayerPrefs::GetString(PrefKeys::LanguageType, std::string(PrefKeys::LanguageTypeDefault));
    UserId = PlayerPrefs::GetString(PrefKeys::UserId);
    UserPassword = RecallPassword();
    if (LoginUserId) LoginUserId->SetText(UserId);
    if (LoginPassword) LoginPassword->SetText(UserPassword);
    const bool show = PlayerPrefs::GetInt(PrefKeys::ShowPassword, 0) != 0;
    // Setting the toggle without notification keeps the listener quiet; it would otherwise write
    // the preference back and refill the password field.
    if (ShowPasswordToggle) ShowPasswordToggle->SetIsOnWithoutNotify(show);
    if (LoginPassword)
        LoginPassword->contentType =
            show ? engine::InputContentType::Standard : engine::InputContentType::Password;
}

// --- Messages --------------------------------------------------------------------------------

std::optional<AccountMessage> InfoPlayfabLogined::CheckLogin(std::string_view user,
                                                             std::string_view password) {
    // The order decides which single message appears: an empty name is reported as empty before
    // its length is looked at, and the password is judged only once the name passes.
    if (user.empty()) return Msg::UserEmpty;
    if (Characters(user) < kMinLength) return Msg::UserShort;
    if (password.empty()) return Msg::PasswordEmpty;
    if (Characters(password) < kMinLength) return Msg::PasswordShort;
    return std::nullopt;
}

std::optional<AccountMessage> InfoPlayfabLogined::CheckRegistration(std::string_view user,
                                                                    std::string_view password,
                                                                    std::string_view confirmation) {
    // Empty input has no message of its own here. The confirmation is compared last, so a mismatch
    // is reported only when both lengths are accepted.
    if (Characters(user) < kMinLength) return Msg::RegisterUserBad;
    if (Characters(password) < kMinLength) return Msg::RegisterPasswordBad;
    if (confirmation != password) return Msg::ConfirmDiffers;
    return std::nullopt;
}

AccountMessage InfoPlayfabLogined::LoginErrorMessage(const engine::BackendError& error) {
    switch (error.code) {
        case Code::InvalidParams:
            // When the backend faults both fields, the password message wins here;
            // RegisterErrorMessage tests the user name first.
            if (error.HasDetail("Password")) return Msg::PasswordShort;
            if (error.HasDetail("Username")) return Msg::UserShort;
            return Msg::Unknown;
        case Code::InvalidUsernameOrPassword:
            return Msg::PasswordError;
        case Code::AccountBanned:
            return Msg::UserDisabled;
        case Code::AccountNotFound:
            return Msg::UserMissing;
        case Code::NameNotAvailable:
            return Msg::RoleNameTaken;
        default:
            return Msg::Unknown;
    }
}

AccountMessage InfoPlayfabLogined::RegisterErrorMessage(const engine::BackendError& error) {
    // Two codes lead to the same message: the general parameter error with a Username detail, and
    // the specific user name error. The password is handled the same way below.
    if ((error.code == Code::InvalidParams && error.HasDetail("Username")) ||
        error.code == Code::InvalidUsername)
        return Msg::UserShort;
    if (error.code == Code::UsernameNotAvailable) return Msg::UserTaken;
    if ((error.code == Code::InvalidParams && error.HasDetail("Password")) ||
        error.code == Code::InvalidPassword)
        return Msg::PasswordShort;
    return Msg::Unknown;
}

void InfoPlayfabLogined::ShowMessage(const engine::Ref<engine::Text>& line, const AccountMessage& message) {
    if (!line) return;
    engine::GameObject& object = line->gameObject();
    // The line may have been hidden in the scene, so it is activated before it gets its text.
    if (!object.activeSelf()) object.SetActive(true);
    // CurLanguage is read in OnEnable, so a language changed while the panel is open takes effect
    // here at the next activation.
    line->text = std::string(message.In(CurLanguage));
}

// Undoes what OnLoginBtnDown did before its request: the loading object goes away and the log-in
// view, which holds the message line, comes back.
void InfoPlayfabLogined::ShowLoginFailure(const AccountMessage& message) {
    SetLoadingShown(false);
    SetShown(RegisterObj, false);
    SetShown(LoginObj, true);
    ShowMessage(LoginTipText, message);
}

void InfoPlayfabLogined::ShowRegisterFailure(const AccountMessage& message) {
    SetLoadingShown(false);
    // The view the player is looking at: the registration view for a named account, the
    // log-in view for a guest (its registration is started from there).
    if (RegisterObj && RegisterObj->activeInHierarchy()) {
        ShowMessage(RegisterTipText, message);
    } else {
        // The view is shown before the message, so that the line is not written under a hidden
        // parent.
        SetShown(LoginObj, true);
        ShowMessage(LoginTipText, message);
    }
}

// The loading object belongs to PlayFabController; without an instance the call does nothing.
void InfoPlayfabLogined::SetLoadingShown(bool shown) {
    if (auto& controller = PlayFabController::_instance()) controller->SetLoadingShown(shown);
}

// --- Remembered password -----------------------------------------------------------------------

const engine::CredentialStore* InfoPlayfabLogined::Credentials() {
    // The store is opened at most once per panel. The flag is set before the attempt, so a missing
    // folder or a refused store is not tried again and its warning appears once.
    if (!credentialsTried_) {
        credentialsTried_ = true;
        const std::string& folder = engine::Application::State().keyFolder;
        if (folder.empty()) {
            engine::LogWarning("Account: no credential key folder; the password is not remembered");
        } else {
            std::string error;
            credentials_ = engine::CredentialStore::Open(folder, &error);
            if (!credentials_) engine::LogWarning("Account: credential store refused (" + error + ")");
        }
    }
    // The pointer leads into the optional member, so it is valid only as long as this panel
    // exists.
    return credentials_ ? &*credentials_ : nullptr;
}

void InfoPlayfabLogined::RememberPassword(std::string_view password) {
    PlayerPrefs::SetProtected(PrefKeys::UserPassword);
    if (const engine::CredentialStore* store = Credentials()) {
        // Only the text returned by Protect goes into the preferences. Without a store nothing is
        // written, and the next OnEnable finds no password to fill in.
        PlayerPrefs::SetString(PrefKeys::UserPassword, store->Protect(password));
    } else if (PlayerPrefs::HasKey(PrefKeys::UserPassword)) {
        // An older protected text would refill the field with a password that is no longer this one.
        PlayerPrefs::DeleteKey(PrefKeys::UserPassword);
    }
}

// Nothing stored gives an empty string without a log entry. A stored text that cannot be opened,
// or a missing store, also gives an empty string but logs a warning; the stored text itself stays
// in place.
std::string InfoPlayfabLogined::RecallPassword() {
    const std::string stored = PlayerPrefs::GetString(PrefKeys::UserPassword);
    if (stored.empty()) return {};
    const engine::CredentialStore* store = Credentials();
    std::optional<std::string> plain = store ? store->Unprotect(stored) : std::nullopt;
    if (!plain) {
        engine::LogWarning("Account: the remembered password cannot be opened; it is not filled in");
        return {};
    }
    return *plain;
}

// --- Handlers ------------------------------------------------------------------------------------

void InfoPlayfabLogined::OnLoginBtnDown() {
    // A missing input field reads as empty text, which CheckLogin then refuses, so no request is
    // sent.
    const std::string user = LoginUserId ? LoginUserId->text() : std::string();
    const std::string password = LoginPassword ? LoginPassword->text() : std::string();
    if (auto refused = CheckLogin(user, password)) {
        ShowMessage(LoginTipText, *refused);
        return;
    }
    // The backend is checked before any view changes, so a refusal at this point leaves the log-in
    // view up with its message.
    engine::BackendService* backend = PlayFabController::Backend();
    if (!backend) {
        engine::LogWarning("Login Fail: no backend service");
        ShowMessage(LoginTipText, Msg::Unknown);
        return;
    }
    SetShown(LoginObj, false);
    SetLoadingShown(true);
    // The answer can arrive after the panel is destroyed, so the callbacks hold a Ref and test it
    // before they touch the panel.
    engine::Ref<InfoPlayfabLogined> self(this);
    backend->LoginWithUsername(
        user, password,
        [self, user, password](const engine::BackendLoginResult& result) {
            engine::LogInfo("Login Success!");
            engine::LogInfo("Welcome " + user);
            // Both ids are stored before the test of self, so they are kept even if the panel has
            // gone by the time the answer arrives.
            PlayerPrefs::SetString(PrefKeys::UserId, user);
            PlayerPrefs::SetString(PrefKeys::PlayfabId, result.playerId);
            if (!self) return;
            self->UserId = user;
            self->UserPassword = password;
            // The password is remembered only after the backend accepted it, so a mistyped one
            // does not replace the stored text.
            self->RememberPassword(password);
            auto& controller = PlayFabController::_instance();
            if (!controller) {
                engine::LogWarning("Account: no PlayFabController; the player's data is not read");
                self->SetLoadingShown(false);
                return;
            }
            // Only a failure handler is passed. When the data arrives, the rest is up to the
            // controller, and the loading object has not been taken down here.
            controller->GetUserData(result.playerId, [self](const engine::BackendError& error) {
                if (self) self->ShowLoginFailure(LoginErrorMessage(error));
            });
        },
        [self](const engine::BackendError& error) {
            engine::LogWarning("Login Fail:" + error.Describe());
            if (self) self->ShowLoginFailure(LoginErrorMessage(error));
        });
}

void InfoPlayfabLogined::OnRegisterBtnDown() {
    // QuickReigseBtdm sets the flag to 1 and OnLoginViewRegisterBtnDown sets it to 0. Since it
    // lives in the preferences, it also outlasts this panel.
    const bool guest = PlayerPrefs::GetInt(PrefKeys::IsGuests, 0) == 1;
    std::string user;
    std::string password;
    if (!guest) {
        user = RegisterUserId ? RegisterUserId->text() : std::string();
        password = RegisterPassword ? RegisterPassword->text() : std::string();
        const std::string confirmation =
            RegisterPasswordConfirm ? RegisterPasswordConfirm->text() : std::string();
        if (auto refused = CheckRegistration(user, password, confirmation)) {
            ShowMessage(RegisterTipText, *refused);
            return;
        }
    } else {
        engine::LogInfo("Guests Register");
        // The guest branch reads back the generated texts from the log-in fields and skips
        // CheckRegistration, as there is no confirmation to compare.
        user = LoginUserId ? LoginUserId->text() : std::string();
        password = LoginPassword ? LoginPassword->text() : std::string();
    }
    // A user name of abc123 gives the nickname Playerabc123.
    Nickname = "Player" + user;
    // Kept as members because the success callback fills the log-in fields from them.
    UserId = user;
    UserPassword = password;
    engine::LogInfo(Nickname);
    PlayerPrefs::SetString(PrefKeys::Nickname, Nickname);

    engine::BackendService* backend = PlayFabController::Backend();
    if (!backend) {
        engine::LogWarning("注册失败:no backend service");
        ShowRegisterFailure(Msg::Unknown);
        return;
    }
    // A named account keeps its registration view in sight during the request, and
    // ShowRegisterFailure relies on that to pick the message line. A guest gets the loading object
    // instead.
    if (guest) SetLoadingShown(true);
    engine::Ref<InfoPlayfabLogined> self(this);
    backend->RegisterUser(
        user, password, Nickname,
        [self, guest](const engine::BackendRegisterResult&) {
            if (!self) return;
            auto& controller = PlayFabController::_instance();
            if (!controller) {
                engine::LogWarning("Account: no PlayFabController; the new account's data is not written");
                self->ShowRegisterFailure(Msg::Unknown);
                return;
            }
            if (!guest) {
                // No completion handlers are passed for a named account: the view changes at once,
                // with the log-in fields filled, and the player still has to press log in.
                controller->InitPlayerData(self->InitDataKey1, self->InitUserDataValue1);
                SetShown(self->RegisterObj, false);
                SetShown(self->LoginObj, true);
                if (self->LoginUserId) self->LoginUserId->SetText(self->UserId);
                if (self->LoginPassword) self->LoginPassword->SetText(self->UserPassword);
                return;
            }
            // A guest signs in only once its data exists, so the first read finds all four values.
            controller->InitPlayerData(
                self->InitDataKey1, self->InitUserDataValue1,
                [self] {
                    if (!self) return;
                    SetShown(self->LoginObj, true);
                    // The log-in reads the generated name and password from the log-in fields and
                    // passes through the same checks as a typed one. It hides the view again
                    // before its own request.
                    self->OnLoginBtnDown();
                },
                [self](const engine::BackendError&) {
                    if (self) self->ShowRegisterFailure(Msg::Unknown);
                });
        },
        [self](const engine::BackendError& error) {
            engine::LogWarning("注册失败:" + error.Describe());
            if (self) self->ShowRegisterFailure(RegisterErrorMessage(error));
        });
}

void InfoPlayfabLogined::QuickReigseBtdm() {
    // Set first, because OnRegisterBtnDown at the end reads the flag to take the guest branch.
    PlayerPrefs::SetInt(PrefKeys::IsGuests, 1);
    // Makes the generated password readable in the field, whatever the show-password preference
    // says.
    if (LoginPassword) LoginPassword->contentType = engine::InputContentType::Standard;
    std::string user;
    std::string password;
    const auto bound = static_cast<std::uint32_t>(RandCode.size());
    for (int i = 0; i < kGuestLength; ++i) {
        // Each round makes two separate draws, one for the name and one for the password, so both
        // end up kGuestLength characters long. The draw is an index into RandCode: 0 picks the
        // digit 0, 10 picks a, 36 picks A and 61 picks Z.
        auto first = engine::SecureRandom::Uniform(bound);
        auto second = engine::SecureRandom::Uniform(bound);
        // A failed draw stops the whole registration before the fields are filled, so a partly
        // generated name is not sent.
        if (!first || !second || RandCode.empty()) {
            engine::LogWarning("Guests Register: no random source; nothing is registered");
            ShowMessage(LoginTipText, Msg::Unknown);
            return;
        }
        Index = static_cast<int32_t>(*first);
        user += RandCode[*first];
        Index = static_cast<int32_t>(*second);
        password += RandCode[*second];
    }
    GuestsUserId = user;
    GuestsUserPassword = password;
    // The fields have to be filled before the call below, since that is where the guest branch
    // takes its name and password from.
    if (LoginUserId) LoginUserId->SetText(GuestsUserId);
    if (LoginPassword) LoginPassword->SetText(GuestsUserPassword);
    OnRegisterBtnDown();
}

void InfoPlayfabLogined::OnLoginViewRegisterBtnDown() {
    // Clears a flag left by an earlier guest registration, so that the next register press reads
    // and checks the registration fields.
    PlayerPrefs::SetInt(PrefKeys::IsGuests, 0);
    if (LoginPassword) LoginPassword->contentType = engine::InputContentType::Password;
    SetShown(RegisterObj, true);
    SetShown(LoginObj, false);
}

// Only the views change; the typed texts and the guest flag stay as they are.
void InfoPlayfabLogined::OnRegisterBackBtnDown() {
    SetShown(LoginObj, true);
    SetShown(RegisterObj, false);
}

void InfoPlayfabLogined::OnLoginBackBtnDown() {
    // Hides the whole panel and not just the log-in view. The next activation runs OnEnable, which
    // refills the fields.
    gameObject().SetActive(false);
}

// Applies the toggle at once and stores it, so that OnEnable restores the same display mode.
void InfoPlayfabLogined::AppearPswBteted(engine::Toggle& showPasswordToggle) {
    const bool show = showPasswordToggle.isOn();
    if (LoginPassword)
        LoginPassword->contentType =
            show ? engine::InputContentType::Standard : engine::InputContentType::Password;
    PlayerPrefs::SetInt(PrefKeys::ShowPassword, show ? 1 : 0);
    if (LoginPassword) {
        // Clearing first makes the second call a real change of text even if the field already
        // held UserPassword. Afterwards the field holds UserPassword, the value last recalled or
        // used.
        LoginPassword->SetText("");
        LoginPassword->SetText(UserPassword);
    }
}

// Sits beside the class so that a new field or handler can be added together with its
// registration; the account registration function calls it.
void RegisterInfoPlayfabLogined(engine::TypeRegistry& reg) {
    reg.Component<InfoPlayfabLogined>("InfoPlayfabLogined")
        .Field("LoginObj", &InfoPlayfabLogined::LoginObj)
        .Field("RegisterObj", &InfoPlayfabLogined::RegisterObj)
        .Field("LoginUserId", &InfoPlayfabLogined::LoginUserId)
        .Field("LoginPassword", &InfoPlayfabLogined::LoginPassword)
        .Field("RegisterUserId", &InfoPlayfabLogined::RegisterUserId)
        .Field("RegisterPassword", &InfoPlayfabLogined::RegisterPassword)
        .Field("RegisterPasswordConfirm", &InfoPlayfabLogined::RegisterPasswordConfirm)
        .Field("LoginTipText", &InfoPlayfabLogined::LoginTipText)
        .Field("RegisterTipText", &InfoPlayfabLogined::RegisterTipText)
        .Field("ShowPasswordToggle", &InfoPlayfabLogined::ShowPasswordToggle);
    // The toggle has no entry among these methods, because Awake subscribes to it in code.
    reg.Method<&InfoPlayfabLogined::OnLoginBtnDown>("OnLoginBtnDown");
    reg.Method<&InfoPlayfabLogined::OnRegisterBtnDown>("OnRegisterBtnDown");
    reg.Method<&InfoPlayfabLogined::QuickReigseBtdm>("QuickReigseBtdm");
    reg.Method<&InfoPlayfabLogined::OnLoginViewRegisterBtnDown>("OnLoginViewRegisterBtnDown");
    reg.Method<&InfoPlayfabLogined::OnRegisterBackBtnDown>("OnRegisterBackBtnDown");
    reg.Method<&InfoPlayfabLogined::OnLoginBackBtnDown>("OnLoginBackBtnDown");
}

}  // namespace game
