/*
 * Moves the player's owned items and coins between the backend and the local preferences. Writes
 * funnel into SendUpdate, which mirrors the pairs in DataDic, sends them and may then ask for a
 * fresh read; reads go through GetUserData and end in ApplyUserData, which overwrites preferences,
 * flags and the in-memory lists with the reply. Those three ':'-joined lists are the shared state:
 * Awake seeds them from preferences, a purchase grows one, and the next read replaces them. Reply
 * callbacks run later, so they test their reference to the controller before using it.
 */
#include "game/ui/account/PlayFabController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

namespace {

constexpr std::string_view kPlayerMoney = "PlayerMoney";
// Serves both as the glider value of a new account and as the "owns nothing" mark that
// AppendOwnedId replaces in whichever list it is given.
constexpr std::string_view kNoGlider = "-1";

// The id an owned-list entry stands for, or -1 when it names none (the "-1" placeholder,
// junk, or an id beyond the range of flags).
int OwnedId(std::string_view entry) {
    // The range is tested on the parsed number before the cast to int, so a huge entry is rejected
    // rather than narrowed into some valid-looking id.
    auto id = engine::ParseInt(entry);
    if (!id || *id < 0 || *id > PlayFabController::kMaxItemId) return -1;
    return static_cast<int>(*id);
}

// Key of the ownership flag of item `id` in the list stored under `listKey`.
std::string FlagKey(std::string_view listKey, int id) {
    // Any key other than the two skin lists falls through to the character flags, so callers must
    // pass one of the three list keys.
    if (listKey == PrefKeys::ParachuteID) return PrefKeys::Composite(PrefKeys::UnlockParachute, id);
    if (listKey == PrefKeys::GliderID) return PrefKeys::Composite(PrefKeys::UnlockGlider, id);
    return PrefKeys::CharacterOwned(id);
}

// Finds the key's position in NewAccountKeys and takes the value at the same position; "GliderID"
// is at index 3 and so gives "-1". An unknown key gives an empty string.
std::string NewAccountValue(std::string_view key) {
    const auto& keys = PlayFabController::NewAccountKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return PlayFabController::NewAccountValues()[i];
    return {};
}

}  // namespace

engine::Ref<PlayFabController>& PlayFabController::_instance() {
    return engine::InstanceSlot<PlayFabController>();
}

const std::vector<std::string>& PlayFabController::NewAccountKeys() {
    static const std::vector<std::string> keys = {std::string(PrefKeys::ParachuteID),
                                                  std::string(PrefKeys::CharacterID),
                                                  std::string(kPlayerMoney), std::string(PrefKeys::GliderID)};
    return keys;
}

const std::vector<std::string>& PlayFabController::NewAccountValues() {
    // Matched to NewAccountKeys by position alone: "200" at index 2 belongs to "PlayerMoney".
    // Adding or reordering an entry in one list requires the same change in the other.
    static const std::vector<std::string> values = {std::string(PrefKeys::OwnedListDefault), "0", "200",
                                                    std::string(kNoGlider)};
    return values;
}

// Looked up on every call instead of being cached, so callers must test the result for null each
// time.
engine::BackendService* PlayFabController::Backend() {
    return engine::Context::Current().FindService<engine::BackendService>();
}

bool PlayFabController::IsSignedIn() {
    engine::BackendService* backend = Backend();
    return backend && backend->IsSignedIn();
}

void PlayFabController::Awake() {
    _instance() = this;
    if (engine::BackendService* backend = Backend()) {
        backend->SetTitleId(titleId);
    } else {
        engine::LogWarning("PlayFabController: no backend service; signing in is unavailable");
    }
    // Loads the lists last stored by ApplyUserData, so they already have content before the first
    // read of this run.
    ParachuteIds =
        engine::PlayerPrefs::GetString(PrefKeys::ParachuteID, std::string(PrefKeys::OwnedListDefault));
    GliderIds = engine::PlayerPrefs::GetString(PrefKeys::GliderID, std::string(PrefKeys::OwnedListDefault));
    CharacterIds =
        engine::PlayerPrefs::GetString(PrefKeys::CharacterID, std::string(PrefKeys::CharacterIDDefault));
}

void PlayFabController::OnDestroy() {
    // Clears the slot only while it still names this controller; if another one has woken since
    // and taken the slot, its registration survives.
    if (_instance() == this) _instance().Reset();
}

void PlayFabController::SetLoadingShown(bool shown) {
    if (LoadingObj && LoadingObj->activeSelf() != shown) LoadingObj->SetActive(shown);
}

// Hands out a pointer to the member itself, which lets UpdatePurchase grow the list in place.
std::string* PlayFabController::ListFor(std::string_view key) {
    if (key == PrefKeys::ParachuteID) return &ParachuteIds;
    if (key == PrefKeys::GliderID) return &GliderIds;
    if (key == PrefKeys::CharacterID) return &CharacterIds;
    return nullptr;
}

std::vector<std::string> PlayFabController::SplitIds(std::string_view list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    size_t start = 0;
    while (true) {
        // Each pass stores the piece before testing for the end, so the last piece is kept: "3:7"
        // gives "3" and then "7". A trailing ':' therefore yields a final empty piece, which
        // OwnedId is left to judge.
        size_t end = list.find(':', start);
        out.emplace_back(
            list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// Expects an id from 0 to kMaxItemId, since OwnedId maps everything else to -1 and the duplicate
// test relies on it. Appending 2 to "0:1" gives "0:1:2"; appending 1 returns "0:1" unchanged.
std::string PlayFabController::AppendOwnedId(std::string_view list, int id) {
    const std::string idText = engine::FormatInt(id);
    if (list.empty() || list == kNoGlider) return idText;
    for (const std::string& entry : SplitIds(list))
        if (OwnedId(entry) == id) return std::string(list);
    return std::string(list) + ":" + idText;
}

// Common path of all data writes. With no backend, onFailed runs before this returns; otherwise
// the outcome arrives through one of the two callbacks.
void PlayFabController::SendUpdate(std::map<std::string, std::string> pairs, bool readBack,
                                   std::function<void()> onWritten, FailureCallback onFailed) {
    engine::BackendService* backend = Backend();
    if (!backend) {
        engine::LogWarning("PlayFabController: no backend service; the data update is not sent");
        if (onFailed)
            onFailed(engine::BackendError{engine::BackendErrorCode::ConnectionFailed, "no backend", {}});
        return;
    }
    // Copied here because the next lines move the pairs into the request and leave the parameter
    // unspecified.
    DataDic = pairs;
    engine::BackendDataUpdate update;
    update.data = std::move(pairs);
    update.permission = engine::BackendPermission::Public;
    engine::Ref<PlayFabController> self(this);
    backend->UpdateUserData(
        std::move(update),
        [self, readBack, onWritten = std::move(onWritten)](const engine::BackendUpdateDataResult&) {
            engine::LogInfo("Update Data Success");
            if (readBack && self) {
                // The session's own id: a stored "PlayfabId" may belong to an older account.
                engine::BackendService* service = Backend();
                // Sign-in is checked again because the session may have ended between sending the
                // update and receiving its reply.
                if (service && service->IsSignedIn()) self->GetUserData(service->SignedInPlayerId());
            }
            // Runs even if the controller is gone, and after a read-back only means that the read
            // was requested, not that its data has been applied.
            if (onWritten) onWritten();
        },
        [self, onFailed = std::move(onFailed)](const engine::BackendError& error) {
            engine::LogWarning("Update Data Fail: " + error.Describe());
            if (self) self->SetLoadingShown(false);
            if (onFailed) onFailed(error);
        });
}

void PlayFabController::InitPlayerData(const std::vector<std::string>& Key,
                                       const std::vector<std::string>& Value, std::function<void()> onWritten,
                                       FailureCallback onFailed) {
    // Checked before pairing, because the loop below indexes Value by Key's length. An empty
    // update is refused as well.
    if (Key.size() != Value.size() || Key.empty()) {
        engine::LogWarning("PlayFabController: refused a data update with " + std::to_string(Key.size()) +
                           " keys and " + std::to_string(Value.size()) + " values");
        if (onFailed)
            onFailed(engine::BackendError{engine::BackendErrorCode::InvalidParams, "keys and values", {}});
        return;
    }
    std::map<std::string, std::string> pairs;
    // A key given twice keeps its last value.
    for (size_t i = 0; i < Key.size(); ++i) pairs[Key[i]] = Value[i];
    // No read-back here: what follows the write is left to the caller's onWritten.
    SendUpdate(std::move(pairs), false, std::move(onWritten), std::move(onFailed));
}

void PlayFabController::UpdatePlayerData(const std::vector<std::string>& Key,
                                         const std::vector<std::string>& Value) {
    if (Key.size() != Value.size() || Key.empty()) {
        engine::LogWarning("PlayFabController: refused a data update with " + std::to_string(Key.size()) +
                           " keys and " + std::to_string(Value.size()) + " values");
        return;
    }
    std::map<std::string, std::string> pairs;
    for (size_t i = 0; i < Key.size(); ++i) pairs[Key[i]] = Value[i];
    // Passes no callbacks, so the caller learns nothing of the outcome; a failure is logged and
    // hides the loading indicator.
    SendUpdate(std::move(pairs), true, {}, {});
}

// All refusals come before the list is touched, so false leaves the controller unchanged. True
// means the update was handed over, not that the backend accepted it. With list "0:1", id 4 and
// balance 150, one update carries the balance as text and the list "0:1:4".
bool PlayFabController::UpdatePurchase(std::string_view listKey, int boughtId, float newBalance) {
    std::string* list = ListFor(listKey);
    if (!list) {
        engine::LogWarning("PlayFabController: purchase refused: \"" + std::string(listKey) +
                           "\" is no owned list");
        return false;
    }
    if (boughtId < 0 || boughtId > kMaxItemId || !std::isfinite(newBalance)) {
        engine::LogWarning("PlayFabController: purchase refused: id " + std::to_string(boughtId) +
                           " or balance out of range");
        return false;
    }
    if (!IsSignedIn()) {
        engine::LogInfo("PlayFabController: not signed in; the purchase stays local");
        return false;
    }
    // Grown at once so that a second purchase before the read-back keeps this item.
    *list = AppendOwnedId(*list, boughtId);
    std::map<std::string, std::string> pairs;
    pairs[std::string(kPlayerMoney)] = engine::FormatFloat(newBalance);
    pairs[std::string(listKey)] = *list;
    SendUpdate(std::move(pairs), true, {}, {});
    // Taken down later by ApplyUserData when the read-back arrives, or by the failure callback of
    // either request.
    SetLoadingShown(true);
    return true;
}

void PlayFabController::GetUserData(const std::string& id, FailureCallback onFailed) {
    engine::BackendService* backend = Backend();
    if (!backend) {
        engine::LogWarning("PlayFabController: no backend service; the data read is not sent");
        // The caller may already have put the indicator up, and with no request sent no reply
        // would come to hide it.
        SetLoadingShown(false);
        if (onFailed)
            onFailed(engine::BackendError{engine::BackendErrorCode::ConnectionFailed, "no backend", {}});
        return;
    }
    engine::LogInfo("Get Data");
    engine::Ref<PlayFabController> self(this);
    backend->GetUserData(
        id,
        [self](const engine::BackendUserData& data) {
            if (self) self->ApplyUserData(data);
        },
        [self, onFailed = std::move(onFailed)](const engine::BackendError& error) {
            engine::LogWarning("Get Data Fail: " + error.Describe());
            if (self) self->SetLoadingShown(false);
            if (onFailed) onFailed(error);
        });
}

void PlayFabController::UpdatePlayerNickname(const std::string& Nickname) {
    engine::BackendService* backend = Backend();
    if (!backend) {
        engine::LogWarning("PlayFabController: no backend service; the display name is not sent");
        return;
    }
    backend->UpdateDisplayName(
        Nickname,
        [](const engine::BackendDisplayNameResult& result) {
            engine::LogInfo("Update Name Success");
            // Stores the name the backend returned, not the one asked for. The callbacks capture
            // nothing, so they work whether or not the controller still exists.
            engine::PlayerPrefs::SetString(PrefKeys::Nickname, result.displayName);
        },
        [](const engine::BackendError& error) {
            engine::LogWarning("Update Name Fail: " + error.Describe());
        });
}

void PlayFabController::ApplyUserData(const engine::BackendUserData& data) {
    using engine::PlayerPrefs;
    // Flags are cleared first because the loop below only ever sets them to 1; without this, an
    // item dropped from the lists would still look owned.
    for (int i = 0; i < kCharacterFlagCount; ++i) PlayerPrefs::SetInt(PrefKeys::CharacterOwned(i), 0);
    for (int i = 0; i < kSkinFlagCount; ++i) {
        PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::UnlockParachute, i), 0);
        PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::UnlockGlider, i), 0);
    }

    // Ties each backend key to the two members it fills, so the three lists share one loop. The
    // pointers refer to this controller's members and are used only within this call.
    struct ListTarget {
        std::string_view key;
        std::string* ids;
        std::vector<std::string>* had;
    };
    const ListTarget lists[] = {{PrefKeys::ParachuteID, &ParachuteIds, &HadParachuteIndex},
                                {PrefKeys::GliderID, &GliderIds, &HadGliderIndex},
                                {PrefKeys::CharacterID, &CharacterIds, &HadCharacterIndex}};
    for (const ListTarget& target : lists) {
        std::string value;
        auto found = data.data.find(std::string(target.key));
        if (found != data.data.end()) {
            value = found->second.value;
        } else {
            value = NewAccountValue(target.key);
            engine::LogWarning("PlayFabController: the player's data has no \"" + std::string(target.key) +
                               "\"; using the new-account list");
        }
        PlayerPrefs::SetString(target.key, value);
        *target.ids = value;
        *target.had = SplitIds(value);
        // A reply of "-1" for "GliderID" leaves HadGliderIndex holding the single entry "-1" but
        // sets no flag, so a non-empty index list does not by itself mean something is owned.
        for (const std::string& entry : *target.had) {
            const int id = OwnedId(entry);
            if (id >= 0) PlayerPrefs::SetInt(FlagKey(target.key, id), 1);
        }
    }

    auto money = data.data.find(std::string(kPlayerMoney));
    std::optional<float> coins =
        money != data.data.end() ? engine::ParseFloat(money->second.value) : std::nullopt;
    // Tests whether a number was read, not whether it is non-zero, so a balance of 0 is stored
    // like any other.
    if (coins) {
        PlayerPrefs::SetFloat(PrefKeys::Money, *coins);
    } else {
        engine::LogWarning(
            "PlayFabController: the player's data has no readable \"PlayerMoney\"; coins unchanged");
    }

    // Raised only after preferences, flags and lists are all written, so listeners can read the
    // new state from any of them.
    OnGetDataSuccessEvent.Raise();
    SetLoadingShown(false);
    if (LoginObj && LoginObj->activeSelf()) LoginObj->SetActive(false);
}

void RegisterPlayFabController(engine::TypeRegistry& reg) {
    // The quoted names are separate from the member names, so renaming a member leaves them as
    // they are. The owned lists and DataDic are not registered because they are filled at run
    // time.
    reg.Component<PlayFabController>("PlayFabController")
        .Field("LoginObj", &PlayFabController::LoginObj)
        .Field("LoadingObj", &PlayFabController::LoadingObj)
        .Field("titleId", &PlayFabController::titleId);
}

}  // namespace game
