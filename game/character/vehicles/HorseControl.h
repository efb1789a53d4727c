#pragma once
// HorseControl: a rideable horse on a character-controller body. On the client of the local
// player riding it, it reads that player's joystick (walk 12, run 20, reverse at half speed,
// steering eased by at most 0.12 a frame), moves and turns the horse and sends its pose and
// animation values every frame through PhotonHorseView; every other copy only applies those
// values and its own fall step. An unridden horse runs its fall step only every 30th frame.
// Registered as "horse<view id>".
//
// Choices:
// - The fall velocity restarts at 0 whenever the body is grounded (kept across frames it
//   would grow without bound, and a step off a ledge after a minute of riding would drop the
//   horse hundreds of units in one frame).
// - A horse with a rider refuses a second one (the character's mount checks `_charCon`).
// - Gallop with no clip plays nothing; with one it plays it; with two or more it never plays
//   the clip just played.
// - The ground tilt ends by setting the root to the horse's own pitch and yaw (display only).
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/physics/CharacterController.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class CharacterControl;
class PhotonHorseView;

class HorseControl : public engine::Component {
  public:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::CharacterController> _charCtrl;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<PhotonHorseView> _photonHor;
    engine::Vector3 moveDirection;
    bool _run = false;
    bool canControll = false;
    float _speed = 0;
    float _strafe = 0;
    float _walkSpeed = 12.0f;
    float rotationSpeed = 80.0f;
    float gravity = 10.0f;
    float speed = 20.0f;
    float horizontal = 0;
    float vertical = 0;
    engine::Ref<CharacterControl> _charCon;
    engine::Ref<engine::GameObject> backBone, horseSaddle, horseRoot;
    engine::Ref<engine::Transform> camPoint;
    std::vector<engine::AudioClip> gallopSounds, walkSounds;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Gallop();
    void CheckGroundNrm();
    // The rider is this client's own character.
    bool RiddenByLocalPlayer() const;

  private:
    void RiderInput(float dt);
};

void RegisterHorseControl(engine::TypeRegistry& registry);

}  // namespace game
