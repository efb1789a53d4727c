#pragma once
// PlayerPrefsManager: the profile store.
//
// A thin interface over the local preferences store for the cosmetic selections, the store's
// own ownership flags and the coin balance, plus the first-start defaults. It keeps no state
// of its own: every value lives in engine::PlayerPrefs and is read afresh on each call, so
// code that writes the same keys directly (the lobby's shop panels) stays consistent with it.
//
// At creation it becomes Instance (a later copy simply replaces it), marks item 0 of each kind
// owned, keeps its object across scene loads, and stores "Volume" and "LingMin" = 0.5 when
// they are absent (values already stored are kept). It belongs in the start-up scene, which
// is loaded once, so the object exists before the lobby reads those keys and is never created
// twice.
//
// Coins: a subtraction larger than the balance is refused (logged, balance unchanged, false
// returned) rather than leaving a negative balance, and negative or non-finite amounts are
// refused by both AddMoney and SubtractMoney: a wallet must not go into debt or be drained
// through an "add".
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlayerPrefsManager : public engine::Component {
  public:
    // The store of the current context; null until one is created.
    static engine::Ref<PlayerPrefsManager>& Instance();

    void Awake() override;

    // Selected item of each kind ("Parachute", "Head", "Hair", "Acc", "Body"), default 0.
    int GetUseParachute() const;
    int GetUseHead() const;
    int GetUseHair() const;
    int GetUseAcc() const;
    int GetUseBody() const;
    void SetUseParachute(int index);
    void SetUseHead(int index);
    void SetUseHair(int index);
    void SetUseAcc(int index);
    void SetUseBody(int index);

    // Ownership flags of the store ("Parachute" + index, ...): Set stores 1, Get reads 0 or 1.
    void SetHasParachute(int index);
    void SetHasHead(int index);
    void SetHasHair(int index);
    void SetHasAcc(int index);
    void SetHasBody(int index);
    int GetHasParachute(int index) const;
    int GetHasHead(int index) const;
    int GetHasHair(int index) const;
    int GetHasAcc(int index) const;
    int GetHasBody(int index) const;

    // "Money" (default 0). Both return false, logged and without a write, for an amount that
    // is negative or not finite; SubtractMoney also when the amount exceeds the balance.
    bool AddMoney(float count);
    bool SubtractMoney(float count);
    float GetMoney() const;

    // Marks item 0 of each kind owned (runs at every creation).
    void Init();
};

// Registers PlayerPrefsManager's configurable fields and the methods called on it by name.
void RegisterPlayerPrefsManager(engine::TypeRegistry& registry);

}  // namespace game
