// CharacterControl: glider and parachute, and the steps the character asks of the orbit
// camera, the fog follower, the map line and the safe area.
#include "game/character/CharacterControl.h"

#include "engine/core/Context.h"

namespace game {

// Seam: glider
void CharacterControl::SetFallingDevice(bool UseGlider, const std::string& /*GliderName*/) {
    if (!UseGlider && parachuteTemp) parachuteTemp->SetActive(true);
}
void CharacterControl::GetOfGlider() {}
void CharacterControl::SetParachuteMatAndStatus(int /*parachuteMatIndex*/, bool parachuteStatus) {
    if (parachuteTemp) parachuteTemp->SetActive(parachuteStatus);
}
void CharacterControl::SetGliderMat(int /*gliderMatIndex*/) {}
void CharacterControl::DestroyParachute() {
    if (parachuteTemp) engine::Destroy(parachuteTemp.Get());
}
bool CharacterControl::MountGlider(engine::GameObject& /*glider*/, bool /*pinHands*/) {
    return false;
}

// Seam: cameras
bool CharacterControl::GetCameraAngles(float& /*x*/, float& /*y*/) const {
    return false;
}
void CharacterControl::SetCameraAngles(float /*x*/, float /*y*/) {}
void CharacterControl::SetCameraDistanceMax(float /*distance*/) {}
bool CharacterControl::CameraAiming() const {
    return false;
}
void CharacterControl::SetLookIKWeight(float /*weight*/) {}
void CharacterControl::SetFogFollowerScale(engine::Vector3 /*scale*/) {}
void CharacterControl::UpdateMapLine() {}
bool CharacterControl::SafeAreaChildShown() const {
    return true;
}
void CharacterControl::ShowSafeAreaChild() {}

}  // namespace game
