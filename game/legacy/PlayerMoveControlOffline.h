#pragma once
// PlayerMoveControlOffline: the legacy player for offline matches (LegacyPlayer in its offline
// mode): no network view and no remote calls; the steps run directly. `Instance` is the one
// offline player, set at creation; the safe-zone trigger, the bomb blast and the offline tank
// reach it through it.
#include "engine/core/runtime/Context.h"
#include "game/legacy/LegacyPlayer.h"

namespace game {

class PlayerMoveControlOffline : public LegacyPlayer {
  public:
    static engine::Ref<PlayerMoveControlOffline>& Instance() {
        return engine::InstanceSlot<PlayerMoveControlOffline>();
    }
    PlayerMoveControlOffline() : LegacyPlayer(LegacyMode::Offline) {}
    void Awake() override;
};

}  // namespace game
