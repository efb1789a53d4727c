/*
 * Reads and writes profile values straight through PlayerPrefs, with Awake publishing the object
 * as Instance and seeding the defaults. Selection and ownership share the same key words: the bare
 * word holds the selected index, and the word plus an index holds an ownership flag. Both coin
 * operations pass ValidAmount first, then read the balance through GetMoney and write the new one.
 */
#include "game/flow/profile/PlayerPrefsManager.h"

#include <cmath>
#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

using engine::PlayerPrefs;

namespace {

// Each word serves Init as a prefix, so "Head" leads to the flag "Head0". A kind missing from this
// list would start with no owned item.
constexpr std::string_view kOwnedKinds[] = {PrefKeys::Parachute, PrefKeys::Head, PrefKeys::Hair,
                                            PrefKeys::Acc, PrefKeys::Body};

// Zero passes. The finite test matters for SubtractMoney: NaN compares false with everything, so
// it would slip past the balance check and be stored as the balance.
bool ValidAmount(float count, const char* operation) {
    if (std::isfinite(count) && count >= 0.0f) return true;
    engine::LogWarning(std::string("PlayerPrefsManager.") + operation + ": refused amount " +
                       (std::isfinite(count) ? engine::FormatFloat(count) : std::string("(not finite)")));
    return false;
}

}  // namespace

// Returns the slot itself by reference, which is what lets Awake assign to it.
engine::Ref<PlayerPrefsManager>& PlayerPrefsManager::Instance() {
    return engine::InstanceSlot<PlayerPrefsManager>();
}

void PlayerPrefsManager::Awake() {
    Instance() = this;
    Init();
    engine::Context::Current().DontDestroyOnLoad(gameObject());
    // Tests for the key rather than for a value, so a volume the player has set to 0 survives the
    // next start.
    if (!PlayerPrefs::HasKey(PrefKeys::Volume))
        PlayerPrefs::SetFloat(PrefKeys::Volume, PrefKeys::FirstStartVolume);
    if (!PlayerPrefs::HasKey(PrefKeys::LingMin))
        PlayerPrefs::SetFloat(PrefKeys::LingMin, PrefKeys::FirstStartLingMin);
}

void PlayerPrefsManager::Init() {
    // A flag that already reads 1 is left alone: the result is the same, and a later start
    // then writes nothing at all.
    for (std::string_view kind : kOwnedKinds) {
        std::string key = PrefKeys::Composite(kind, 0);
        // The read default of 0 makes an absent flag count as not owned, so it gets written.
        if (PlayerPrefs::GetInt(key, 0) != 1) PlayerPrefs::SetInt(key, 1);
    }
}

// The selection getters return the stored integer without a range check. A caller that indexes a
// list with it must check the bounds itself, as ParachuteTypeManager::Start does.
int PlayerPrefsManager::GetUseParachute() const {
    return PlayerPrefs::GetInt(PrefKeys::Parachute, 0);
}
int PlayerPrefsManager::GetUseHead() const {
    return PlayerPrefs::GetInt(PrefKeys::Head, 0);
}
int PlayerPrefsManager::GetUseHair() const {
    return PlayerPrefs::GetInt(PrefKeys::Hair, 0);
}
int PlayerPrefsManager::GetUseAcc() const {
    return PlayerPrefs::GetInt(PrefKeys::Acc, 0);
}
int PlayerPrefsManager::GetUseBody() const {
    return PlayerPrefs::GetInt(PrefKeys::Body, 0);
}

// The selection setters store the index as given and do not consult the ownership flags, so
// selecting an item neither requires nor grants ownership.
void PlayerPrefsManager::SetUseParachute(int index) {
    PlayerPrefs::SetInt(PrefKeys::Parachute, index);
}
void PlayerPrefsManager::SetUseHead(int index) {
    PlayerPrefs::SetInt(PrefKeys::Head, index);
}
void PlayerPrefsManager::SetUseHair(int index) {
    PlayerPrefs::SetInt(PrefKeys::Hair, index);
}
void PlayerPrefsManager::SetUseAcc(int index) {
    PlayerPrefs::SetInt(PrefKeys::Acc, index);
}
void PlayerPrefsManager::SetUseBody(int index) {
    PlayerPrefs::SetInt(PrefKeys::Body, index);
}

// SetHasParachute(3) writes 1 to "Parachute3" and leaves the selection in "Parachute" alone.
// Granting the same item twice has no further effect, and no method here clears a flag.
void PlayerPrefsManager::SetHasParachute(int index) {
    PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::Parachute, index), 1);
}
void PlayerPrefsManager::SetHasHead(int index) {
    PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::Head, index), 1);
}
void PlayerPrefsManager::SetHasHair(int index) {
    PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::Hair, index), 1);
}
void PlayerPrefsManager::SetHasAcc(int index) {
    PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::Acc, index), 1);
}
void PlayerPrefsManager::SetHasBody(int index) {
    PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::Body, index), 1);
}

// Builds the key exactly as the matching setter does; both must keep using Composite or granted
// items would read as not owned.
int PlayerPrefsManager::GetHasParachute(int index) const {
    return PlayerPrefs::GetInt(PrefKeys::Composite(PrefKeys::Parachute, index), 0);
}
int PlayerPrefsManager::GetHasHead(int index) const {
    return PlayerPrefs::GetInt(PrefKeys::Composite(PrefKeys::Head, index), 0);
}
int PlayerPrefsManager::GetHasHair(int index) const {
    return PlayerPrefs::GetInt(PrefKeys::Composite(PrefKeys::Hair, index), 0);
}
int PlayerPrefsManager::GetHasAcc(int index) const {
    return PlayerPrefs::GetInt(PrefKeys::Composite(PrefKeys::Acc, index), 0);
}
int PlayerPrefsManager::GetHasBody(int index) const {
    return PlayerPrefs::GetInt(PrefKeys::Composite(PrefKeys::Body, index), 0);
}

bool PlayerPrefsManager::AddMoney(float count) {
    if (!ValidAmount(count, "AddMoney")) return false;
    PlayerPrefs::SetFloat(PrefKeys::Money, GetMoney() + count);
    return true;
}

bool PlayerPrefsManager::SubtractMoney(float count) {
    if (!ValidAmount(count, "SubtractMoney")) return false;
    // Read once, so the balance that is checked is also the one subtracted from.
    float balance = GetMoney();
    // Spending the whole balance is allowed: with 50 stored, 50 leaves 0 while 51 is refused.
    if (count > balance) {
        engine::LogWarning("PlayerPrefsManager.SubtractMoney: " + engine::FormatFloat(count) +
                           " exceeds the balance of " + engine::FormatFloat(balance) + "; refused");
        return false;
    }
    PlayerPrefs::SetFloat(PrefKeys::Money, balance - count);
    return true;
}

float PlayerPrefsManager::GetMoney() const {
    return PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f);
}

void RegisterPlayerPrefsManager(engine::TypeRegistry& reg) {
    // No configurable fields: every value lives in the preferences store.
    reg.Component<PlayerPrefsManager>("PlayerPrefsManager");
}

}  // namespace game
