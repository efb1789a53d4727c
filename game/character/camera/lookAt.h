#pragma once
// lookAt: turns a bone (the rifle arm) toward the point 10 m ahead of the character's camera
// while the character aims its rifle, then adds the template offsets.
//
// After all updates: without rifle aim canAim = false and nothing else happens. While aiming,
// canAim turns true at once when the character is not in cover, else once it has aimed from
// cover for 0.4 s; while canAim the bone looks at camera position + camera forward × 10 and
// then rotates locally by (OffsetX + qx, OffsetY + qy, OffsetZ + qz), q being the bone's
// rotation just after the look.
//
// Choices (mended and safe forms):
// - It binds to its own character (the CharacterControl on its object or above it), not to the
//   first object tagged "Player", which in a room is as likely another player's copy.
// - The 0.4 s delay in cover is kept as a start time instead of a routine started every frame
//   (the same moment, without a routine per frame).
// - The camera is the character's own (m_mainCam), resolved by the character's set-up.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CharacterControl;

class lookAt : public engine::Component {
  public:
    engine::Ref<engine::Transform> boneToRotate;
    float OffsetX = 0.0f, OffsetY = 0.0f, OffsetZ = 0.0f;
    engine::Ref<engine::GameObject> objPlayer;  // its own character's object
    engine::Ref<CharacterControl> ptrCharContrlScript;
    bool canAim = false;

    void Start() override;
    void LateUpdate() override;

  private:
    float wallAimSince_ = -1.0f;
};

// Registers lookAt's configurable fields.
void RegisterlookAt(engine::TypeRegistry& registry);

}  // namespace game
