#pragma once
// InfoPlayfabLogined: the account panel. Log-in with user name and password, registration of
// a named account, and one-tap registration of a guest account; local checks of the entries;
// the backend's error codes turned into messages in English or Japanese ("LanguageType"
// "Japanese" selects Japanese, anything else English; read each time the panel opens).
//
// Flows (requests go through engine::BackendService; replies arrive at dispatch):
//   log-in         checks (user empty, user < 6, password empty, password < 6 characters),
//                  then the request; the log-in view is hidden and the loading indicator
//                  shown. Success stores "UserId", the remembered password and "PlayfabId"
//                  and reads the player's data (PlayFabController::GetUserData). A failure
//                  shows the log-in view again with the message.
//   registration   named ("IsGuests" not 1): checks (user < 6, password < 6, confirmation
//                  differs); success writes the new-account data, returns to the log-in view
//                  and fills it; the player logs in by hand. Guest ("IsGuests" 1): the log-in
//                  fields as they are, no checks.
//   guest          QuickReigseBtdm draws a 6-character user name and password and registers;
//                  the log-in runs once the new-account data has been written, so the first
//                  data read always finds the account's four values.
//
// Safety:
//   - Guest credentials come from the system's cryptographic random source
//     (engine::SecureRandom), not the context's seeded generator, whose draws are
//     reproducible from the seed and so could be replayed by anyone who knows it.
//   - The remembered password is kept only as engine::CredentialStore protected text under
//     "UserPassword" (marked protected in the preferences trace), in the key folder the host
//     names (engine::Application::State().keyFolder). Without a usable key folder the
//     password is simply not remembered; there is no plain-text fallback. Passwords are never
//     logged: log lines carry user names, nicknames and BackendError::Describe() only.
//   - A message always goes to the view that is on screen: a failed guest registration (sent
//     from the log-in view) reports on the log-in view, not the hidden registration view, and
//     failures hide the loading indicator. Error codes outside the tables give a generic
//     message rather than none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/core/runtime/BackendService.h"
#include "engine/host/CredentialStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// One message of the panel in its two languages.
struct AccountMessage {
    std::string_view english;
    std::string_view japanese;
    std::string_view In(std::string_view language) const {
        return language == "Japanese" ? japanese : english;
    }
    bool operator==(const AccountMessage&) const = default;
};

namespace AccountMessages {
// Log-in checks and failures.
inline constexpr AccountMessage UserEmpty{"Username cannot be empty", "ユーザー名は空っぽにならない"};
inline constexpr AccountMessage UserShort{"Username must be 6 digits or had invalid characters",
                                          "ユーザー名は6桁以上または無効文字"};
inline constexpr AccountMessage PasswordEmpty{"Password cannot be empty", "パスワードは空っぽにならない"};
inline constexpr AccountMessage PasswordShort{"Password must be 6 digits or had invalid characters",
                                              "パスワードは6桁以上または無効文字が必要となります"};
inline constexpr AccountMessage PasswordError{"Password error", "パスワードエラー"};
inline constexpr AccountMessage UserDisabled{"Username is disabled", "そのユーザー名はすでに禁止されている"};
inline constexpr AccountMessage UserMissing{"Username does not exist", "ユーザー名は存在しない"};
inline constexpr AccountMessage RoleNameTaken{"Role name already exists", "キャラクター名称が存在している"};
inline constexpr AccountMessage Unknown{"Unknown error", "未知のエラー"};
// Registration checks and failures.
inline constexpr AccountMessage RegisterUserBad{"Username must be in 6 digit -100 bit or invalid character",
                                                "6ケタ- 100ビットまたは無効文字"};
inline constexpr AccountMessage RegisterPasswordBad{
    "Password must be in 6 digit -100 bit or invalid character",
    "パスワードは6ケタ- 100ビットまたは無効文字"};
inline constexpr AccountMessage ConfirmDiffers{"Password entered two times is not consistent",
                                               "2次入力のパスワードは不一緻、再入力してください"};
inline constexpr AccountMessage UserTaken{"Username already exists", "ユーザー名が存在している"};
}  // namespace AccountMessages

class InfoPlayfabLogined : public engine::Component {
  public:
    static constexpr size_t kMinLength = 6;  // characters, user name and password
    static constexpr int kGuestLength = 6;

    engine::Ref<engine::GameObject> LoginObj;
    engine::Ref<engine::GameObject> RegisterObj;
    engine::Ref<engine::InputField> LoginUserId;
    engine::Ref<engine::InputField> LoginPassword;
    engine::Ref<engine::InputField> RegisterUserId;
    engine::Ref<engine::InputField> RegisterPassword;
    engine::Ref<engine::InputField> RegisterPasswordConfirm;
    engine::Ref<engine::Text> LoginTipText;
    engine::Ref<engine::Text> RegisterTipText;
    engine::Ref<engine::Toggle> ShowPasswordToggle;
    std::string RandCode;
    std::string GuestsUserId;
    std::string GuestsUserPassword;
    std::string UserId;
    std::string UserPassword;
    std::string Nickname;
    std::vector<std::string> InitDataKey1;
    std::vector<std::string> InitUserDataValue1;
    std::string CurLanguage;
    int32_t Index = 0;

    InfoPlayfabLogined();

    void Awake() override;
    void OnEnable() override;

    // Button and toggle handlers.
    void OnLoginBtnDown();
    void OnRegisterBtnDown();
    void QuickReigseBtdm();
    void OnLoginViewRegisterBtnDown();
    void OnRegisterBackBtnDown();
    void OnLoginBackBtnDown();
    void AppearPswBteted(engine::Toggle& showPasswordToggle);

    // The local checks; nullopt when the entries pass.
    static std::optional<AccountMessage> CheckLogin(std::string_view user, std::string_view password);
    static std::optional<AccountMessage> CheckRegistration(std::string_view user, std::string_view password,
                                                           std::string_view confirmation);
    // The message for a backend error of a log-in or of a registration.
    static AccountMessage LoginErrorMessage(const engine::BackendError& error);
    static AccountMessage RegisterErrorMessage(const engine::BackendError& error);

  private:
    void ShowMessage(const engine::Ref<engine::Text>& line, const AccountMessage& message);
    void ShowLoginFailure(const AccountMessage& message);
    void ShowRegisterFailure(const AccountMessage& message);
    void SetLoadingShown(bool shown);
    // The credential store of the host's key folder, opened on first use; null when refused.
    const engine::CredentialStore* Credentials();
    void RememberPassword(std::string_view password);
    std::string RecallPassword();

    std::optional<engine::CredentialStore> credentials_;
    bool credentialsTried_ = false;
    int toggleListener_ = 0;
};

// Registers InfoPlayfabLogined's configurable fields and the methods called on it by name.
void RegisterInfoPlayfabLogined(engine::TypeRegistry& registry);

}  // namespace game
