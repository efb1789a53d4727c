#pragma once
// DoorController: a breakable door. The character's door kick sets breakDoorForward or
// breakDoorBackward, clears closedDoor and calls DoorSound; every physics step the three flags
// are copied to the door's animator bools of the same names, which play the break.
// DoorSound plays doorBreak once: a second call while the sound plays does nothing.
// Scenery is local: a door changes only on the client whose character kicked it.
//
// Trace: door_break {door, side: "front"|"back"} the first time a broken door sounds.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Routine.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class DoorController : public engine::Component {
  public:
    engine::Animator* _animator = nullptr;
    bool breakDoorForward = false;
    bool breakDoorBackward = false;
    bool closedDoor = false;
    engine::AudioClip doorBreak;

    void Start() override;
    void FixedUpdate() override;
    void DoorSound();

  private:
    engine::Routine PlayBreak();
    int forwardParam_ = -1, backwardParam_ = -1, closedParam_ = -1;
    bool traced_ = false;
};

void RegisterDoorController(engine::TypeRegistry& registry);

}  // namespace game
