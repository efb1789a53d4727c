#pragma once
// PlayFabController: the lobby's backend singleton for the signed-in player's data.
//
// It sets up the backend's title at creation, writes a new account's data, reads the
// signed-in player's data into the local preferences and writes purchases back. Game code
// reaches the backend only through engine::BackendService (installed by the host); without
// one, every request is refused with a log line and the game runs from local preferences.
//
// Per-player data on the backend (string values, public permission):
//   "ParachuteID", "GliderID", "CharacterID"  owned ids, decimal, joined by ':' ("-1": none)
//   "PlayerMoney"                             coin balance as decimal text
// A new account gets ParachuteID "0:1:...:14", CharacterID "0", PlayerMoney "200",
// GliderID "-1" (NewAccountKeys/NewAccountValues, in that order, written in one update).
//
// The data read (ApplyUserData) rebuilds the local ownership flags from the three lists:
// character flags "0".."19" and "UnlockParachute"/"UnlockGlider" 0..30 are cleared, then each
// listed id is set to 1 (entries that are not a whole number from 0 to kMaxItemId, such as
// the "-1" placeholder, set nothing). "Money" takes "PlayerMoney". A list missing from the
// reply counts as the new-account value; a missing or unreadable "PlayerMoney" leaves "Money"
// as it is (both logged). Then OnGetDataSuccessEvent is raised, and the loading indicator and
// the log-in view are hidden.
//
// Choices that keep data safe:
//   - A purchase (UpdatePurchase) writes the new balance and the grown owned list in ONE
//     update, so the backend can never hold the new balance without the item, whatever order
//     the replies come in; the controller's list grows at once, so a second purchase made
//     before the read-back keeps the first item too. Appending to the "-1" placeholder (or
//     an empty list) gives the bought id alone.
//   - The read-back after any update is for the signed-in session's own player id, never a
//     stored preference that may name another (or a stale) account.
//   - A failed data read or update hides the loading indicator instead of leaving it up;
//     the failure is logged and handed to the caller's failure callback when given.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/core/runtime/BackendService.h"
#include "game/shared/Delegates.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlayFabController : public engine::Component {
  public:
    using FailureCallback = std::function<void(const engine::BackendError&)>;

    // Highest ownership id the data read turns into a flag (keeps junk from creating keys).
    static constexpr int kMaxItemId = 999;
    static constexpr int kCharacterFlagCount = 20;  // "0".."19" cleared before a read
    static constexpr int kSkinFlagCount = 31;       // "Unlock...0".."Unlock...30" cleared

    // The controller of the current context, set at creation.
    static engine::Ref<PlayFabController>& _instance();

    // Raised after the player's data was applied.
    GetDataSuccessDelegate OnGetDataSuccessEvent;
    engine::Ref<engine::GameObject> LoginObj;    // the log-in view, hidden after a data read
    engine::Ref<engine::GameObject> LoadingObj;  // the loading indicator
    std::vector<std::string> HadParachuteIndex;  // owned ids of the last read, in list order
    std::vector<std::string> HadGliderIndex;
    std::vector<std::string> HadCharacterIndex;
    std::string ParachuteIds;  // ':'-joined lists as last read (or as grown by a purchase)
    std::string GliderIds;
    std::string CharacterIds;
    std::map<std::string, std::string> DataDic;  // the pairs of the update being built
    // The title this game identifies itself with (a deployment setting, from the scene).
    std::string titleId = "BattleRoyale";

    // The new-account data, in the order it is listed above.
    static const std::vector<std::string>& NewAccountKeys();
    static const std::vector<std::string>& NewAccountValues();

    void Awake() override;
    void OnDestroy() override;

    // Writes the pairs as public data of the signed-in player; success logs "Update Data
    // Success" and then runs onWritten. A failure is logged and handed to onFailed.
    void InitPlayerData(const std::vector<std::string>& Key, const std::vector<std::string>& Value,
                        std::function<void()> onWritten = {}, FailureCallback onFailed = {});
    // As InitPlayerData, then reads the signed-in player's data again.
    void UpdatePlayerData(const std::vector<std::string>& Key, const std::vector<std::string>& Value);
    // Asks for the data of player `id` (logs "Get Data"); the reply is applied by ApplyUserData.
    // A failure hides the loading indicator and is handed to onFailed.
    void GetUserData(const std::string& id, FailureCallback onFailed = {});
    // Changes the display name; success logs "Update Name Success" and stores "Nickname".
    void UpdatePlayerNickname(const std::string& Nickname);

    // The skin shops' backend write after a purchase: one update of "PlayerMoney" =
    // `newBalance` and `listKey` ("CharacterID", "GliderID" or "ParachuteID") = the current
    // list with `boughtId` appended, then the loading indicator is shown and the data is read
    // back. False (logged, nothing sent) when no player is signed in, the key is not one of
    // the three, the id is outside 0..kMaxItemId or the balance is not finite.
    bool UpdatePurchase(std::string_view listKey, int boughtId, float newBalance);

    // The data read: rebuilds flags, lists and "Money" from `data` (see the header comment).
    void ApplyUserData(const engine::BackendUserData& data);

    void SetLoadingShown(bool shown);

    // The backend service of the current context, null when none is installed.
    static engine::BackendService* Backend();
    // True when a backend is installed and a player is signed in.
    static bool IsSignedIn();

    // `list` with `id` appended after ':'; the placeholder "-1" or an empty list gives `id`
    // alone, and an id already listed is not repeated.
    static std::string AppendOwnedId(std::string_view list, int id);
    // The ':'-separated pieces of `list`, in order (an empty list gives none).
    static std::vector<std::string> SplitIds(std::string_view list);

  private:
    // The controller's list member for a backend key; null for any other key.
    std::string* ListFor(std::string_view key);
    void SendUpdate(std::map<std::string, std::string> pairs, bool readBack, std::function<void()> onWritten,
                    FailureCallback onFailed);
};

// Registers PlayFabController's configurable fields and the methods called on it by name.
void RegisterPlayFabController(engine::TypeRegistry& registry);

}  // namespace game
