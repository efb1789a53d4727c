/*
 * Passes the tank's questions and orders on to one held legacy player; Name, Actor and the orders
 * fall back to neutral answers or do nothing once that player is gone.
 */
#include "game/legacy/tanks/LegacyTankRider.h"

#include "engine/core/objects/GameObject.h"
#include "game/flow/startup/RPCSender.h"
#include "net/NetworkView.h"

namespace game {

// Has no null check, so call it only while Present() is true; TankControlBase::Rider() filters for
// that.
engine::GameObject& LegacyTankRider::Object() const {
    return player->gameObject();
}

const std::string& LegacyTankRider::Name() const {
    static const std::string none;
    return player ? player->playerName : none;
}

// Gives 0 without a player or a view, which TankControl reads as no driver.
int LegacyTankRider::Actor() const {
    net::NetworkView* view = player ? player->photonView.Get() : nullptr;
    return view ? view->OwnerId() : 0;
}

void LegacyTankRider::TakeDamage(float damage, const std::string& killer) {
    if (!player) return;
    if (player->Mode() == LegacyMode::Offline)
        player->TakeDamage(damage, killer);
    else
        player->TakeDamage(damage);  // on the owner's copy, killer "Other"
}

void LegacyTankRider::DriveOn() {
    if (player)
        RPCSender::CallRPC(player->photonView.Get(), player.Get(), &LegacyPlayer::SetDriveOn,
                           RemoteTarget::All, true);
}

void LegacyTankRider::DriveOff() {
    if (player)
        RPCSender::CallRPC(player->photonView.Get(), player.Get(), &LegacyPlayer::SetDriveOff,
                           RemoteTarget::All);
}

}  // namespace game
