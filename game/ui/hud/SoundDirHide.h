#pragma once
// SoundDirHide: fades one sound-direction marker of the HUD and hands it back to the HUD's pool
// of its direction.
//
// Every marker template carries it, and so does every marker. While the marker is shown its
// image's alpha falls by the frame time (a marker fades out in 1 s); once it is 0 the marker goes
// to GameOnThePadPanel::SoundDirDisable with its direction, which hides it and keeps it for
// the next shot heard from that side. Without a HUD the marker only hides itself.
#include "engine/core/objects/Component.h"
#include "engine/ui/Image.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SoundDirHide : public engine::Component {
  public:
    engine::Ref<engine::Image> image;  // the marker's image, found before its first frame
    int dir = 0;                       // 0 left, 1 right, 2 ahead, 3 behind

    void Start() override;
    void Update() override;
};

// Registers SoundDirHide's configurable fields and the methods called on it by name.
void RegisterSoundDirHide(engine::TypeRegistry& registry);

}  // namespace game
