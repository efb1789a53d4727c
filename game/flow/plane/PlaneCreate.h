#pragma once
// PlaneCreate: creates the plane as a room object at its own position (no rotation) before its
// first frame, in a room and on the master client only, and stores it in the online
// controller's `plane`. No shipped scene carries it: the waiting room creates the plane.
//
// Choices:
// - It creates nothing while a plane exists (Plane.Instance, or the controller's `plane`), so a
//   scene carrying it next to the waiting room's plane never gets a second one.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlaneCreate : public engine::Component {
  public:
    void Start() override;
};

// Registers PlaneCreate.
void RegisterPlaneCreate(engine::TypeRegistry& registry);

}  // namespace game
