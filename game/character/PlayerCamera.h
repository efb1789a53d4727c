#pragma once
// PlayerCamera: the scene camera, a singleton that orbits whatever target the match code hands
// it (the plane, a spectated player, a legacy controller or tank).
//
// Every frame after all updates the touch axes turn it, whether or not it has a target:
//   x += dt × lingMin × (TouchHorizontal × turnSpeed × 2.6) × 1.2
//   y += dt × lingMin × (TouchVertical × turnSpeed × 2.6) × 1.2, then y is held in [-70, 30];
// with a target it sits at target + Euler(y, x, 0) · (0, 0, distance) and looks at the target.
// `AvoidCollisions` is the wall test (a line from the target to `camOrigin`; the distance eases
// toward the wall, at most `distanceMax`); the frame update does not run it.
//
// Trace: `camera_target` {camera: "scene", target} when its target changes (checked while its
// object is active).
//
// Choices:
// - `turnSpeed` and `lingMin` are read from the preferences at creation; the sensitivity slider
//   and the legacy controllers write them afterwards.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class Camera;
class TypeRegistry;
}  // namespace engine

namespace game {

class PlayerCamera : public engine::Component {
  public:
    static engine::Ref<PlayerCamera>& Instance() { return engine::InstanceSlot<PlayerCamera>(); }

    float distance = 0.0f;                     // orbit radius, metres (scene value)
    engine::Ref<engine::Transform> target;     // what the camera orbits; none leaves it standing
    engine::Ref<engine::Transform> camOrigin;  // far end of the wall test
    float turnSpeed = 2.0f;                    // "TurnSpeed" at creation
    float x = 250.0f;                          // yaw, degrees
    float y = -40.0f;                          // pitch, degrees
    float lingMin = 0.5f;                      // look sensitivity; "LingMin" at creation
    float tempDist = 0.0f;
    engine::Vector3 wallHitPos;
    float distanceMax = 6.0f;                // largest distance of the wall test, metres
    engine::Ref<engine::Camera> mainCamera;  // not used by code

    void Awake() override;
    void LateUpdate() override;

    // Far clip plane of its camera = 250 (legacy controllers on landing).
    void SetClippingPlanesFar();
    // The wall test (not run by the frame update).
    void AvoidCollisions();

  private:
    engine::Ref<engine::Transform> tracedTarget_;
    bool traced_ = false;
};

// Registers PlayerCamera's configurable fields and the methods called on it by name.
void RegisterPlayerCamera(engine::TypeRegistry& registry);

}  // namespace game
