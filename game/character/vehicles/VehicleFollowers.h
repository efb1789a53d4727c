#pragma once
// Small components that keep a vehicle's meshes in line with its wheels and rider, all wired
// in the vehicle templates. They are display parts: nothing else reads them.
//   Chain                  the chain follows the rear wheel's height (twice it);
//   FrontWing              the fork takes the front wheel's local z (it does not accumulate,
//                          so it never creeps);
//   WheelAlignment         a wheel mesh on its wheel collider's pose, a front wheel steered;
//   WheelAlignment_Script  a wheel mesh on the ground below its collider, spun by its rpm;
//   lookAtBike             a rider bone turned toward a point of the bike;
//   CarCollision           no behaviour.
// One class per file pair is the rule; these six share one pair because each is a handful of
// lines of the same kind and nothing else includes them.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
class TypeRegistry;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Chain : public engine::Component {
  public:
    engine::Ref<engine::GameObject> rearWheel, chain;
    float Ypos = 0;
    void FixedUpdate() override;
};

class FrontWing : public engine::Component {
  public:
    engine::Ref<engine::GameObject> frontWheel, FrontFork;
    float Zpos = 0;
    void Update() override;
};

class WheelAlignment : public engine::Component {
  public:
    engine::Ref<engine::WheelCollider> m_WheelCollider;
    engine::Ref<engine::GameObject> m_WheelMesh;
    engine::Ref<engine::GameObject> rearWheel;
    bool isFrontWheel = false;
    void Update() override;
};

class WheelAlignment_Script : public engine::Component {
  public:
    engine::Ref<engine::WheelCollider> CorrespondingCollider;
    bool itsTank = false;
    float RotationValue = 0;
    void Update() override;
};

class lookAtBike : public engine::Component {
  public:
    engine::Ref<engine::Transform> boneToRotate;
    float OffsetX = 0, OffsetY = 0, OffsetZ = 0;
    engine::Ref<engine::Transform> objToLook;
    float rotSpeed = 2;
    engine::Vector3 localPos;
    void LateUpdate() override;
};

class CarCollision : public engine::Component {};

void RegisterVehicleFollowers(engine::TypeRegistry& registry);

}  // namespace game
