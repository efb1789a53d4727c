// CharacterControl: boarding and riding cars, bikes and horses, fuelling, ragdoll and get-up.
#include "game/character/CharacterControl.h"

namespace game {

// Seam: riding
void CharacterControl::InCarAction(const std::string& /*CarName*/) {}
void CharacterControl::OffCarAction() {}
void CharacterControl::OnBikeAction(const std::string& /*BikeName*/) {}
void CharacterControl::OffBikeAction() {}
void CharacterControl::OnHorseAction(const std::string& /*HorseName*/) {}
void CharacterControl::OffHorseAction() {}
engine::Routine CharacterControl::GetInCar() {
    co_return;
}
engine::Routine CharacterControl::GetOutCar() {
    co_return;
}
engine::Routine CharacterControl::getOnBike() {
    co_return;
}
engine::Routine CharacterControl::getOffBike() {
    co_return;
}
engine::Routine CharacterControl::getOnHorse() {
    co_return;
}
engine::Routine CharacterControl::getOffHorse() {
    co_return;
}
engine::Routine CharacterControl::GetUp() {
    co_return;
}
void CharacterControl::openCarDoorSound() {}
void CharacterControl::closeCarDoorSound() {}
void CharacterControl::jerrycanPick() {}
void CharacterControl::PouringGasSound() {}
void CharacterControl::finishFuelling() {}
void CharacterControl::TurnToRagdoll(float /*CurrentSpeed*/) {}
void CharacterControl::TakeCar(engine::GameObject& car) {
    currCar = &car;
}
void CharacterControl::TakeBike(engine::GameObject& bike) {
    currBike = &bike;
}
bool CharacterControl::CanGetOffCar() const {
    return false;
}
bool CharacterControl::CanGetOffBike() const {
    return false;
}

}  // namespace game
