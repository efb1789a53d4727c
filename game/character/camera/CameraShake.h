#pragma once
// CameraShake: shakes a transform for `shake` seconds once something sets `shake` above 0.
//
// Before the first enable `camTransform` defaults to its own transform; each enable remembers
// its local position as `originalPos`. Every frame, while shake > 0, the local position is
// originalPos + a random point in a sphere of radius shakeAmount and shake -= dt ×
// decreaseFactor; otherwise shake = 0 and the local position returns to originalPos.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CameraShake : public engine::Component {
  public:
    engine::Ref<engine::Transform> camTransform;
    float shake = 0.0f;  // remaining shake time, seconds
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    engine::Vector3 originalPos;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

// Registers CameraShake's configurable fields.
void RegisterCameraShake(engine::TypeRegistry& registry);

}  // namespace game
