/*
 * Update works in two phases: while alpha is above zero it subtracts frame time and returns, so
 * the hand-over comes on a later frame than the last subtraction.
 */
#include "game/ui/hud/SoundDirHide.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

void SoundDirHide::Start() {
    if (!image) image = GetComponent<engine::Image>();
}

void SoundDirHide::Update() {
    engine::Image* picture = image.Get();
    if (picture && picture->color.a > 0.0f) {
        // The last step can pass zero: 0.01 minus a 0.016 s frame leaves -0.006, which ends the
        // fade just as zero does.
        picture->color.a -= engine::Time::deltaTime();
        return;
    }
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get())
        hud->SoundDirDisable(&gameObject(), dir);
    else
        gameObject().SetActive(false);
}

void RegisterSoundDirHide(engine::TypeRegistry& reg) {
    reg.Component<SoundDirHide>("SoundDirHide")
        .Field("image", &SoundDirHide::image)
        .Field("dir", &SoundDirHide::dir);
}

}  // namespace game
