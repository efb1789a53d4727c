/*
 * Shows one of several models according to the camera's distance. Start hides them all and
 * validates the setup, then Update asks LevelFor for a level and swaps models only when it differs
 * from current.
 */
#include "game/flow/props/LODcontrol.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void LODcontrol::Start() {
    for (auto& model : lodModels)
        if (model) model->SetActive(false);
    usable_ = playerCam && lodModels.size() == distRanges.size() + 1;
    if (!usable_)
        engine::LogError("LODcontrol on " + gameObject().name() +
                         ": needs playerCam and one model more than distance ranges; switching off");
}

// Ranges need to be in ascending order, since the first match wins. With 10 and 30, distance 5
// gives 0, 10 gives 1 and 30 gives 2.
int LODcontrol::LevelFor(float distance) const {
    for (size_t i = 0; i < distRanges.size(); ++i)
        if (distance < distRanges[i]) return static_cast<int>(i);
    return static_cast<int>(distRanges.size());
}

void LODcontrol::Update() {
    if (!usable_ || !playerCam) return;
    float d = engine::Vector3::Distance(playerCam->transform().position(), transform().position());
    int level = LevelFor(d);
    // The initial current of -2 equals no level, so the first usable Update always shows a model.
    if (level == current) return;
    if (auto& shown = lodModels[static_cast<size_t>(level)]) shown->SetActive(true);
    // Keeps the initial negative value from being used as an index.
    if (current >= 0)
        if (auto& hidden = lodModels[static_cast<size_t>(current)]) hidden->SetActive(false);
    current = level;
}

void RegisterLODcontrol(engine::TypeRegistry& reg) {
    reg.Component<LODcontrol>("LODcontrol")
        .Field("distRanges", &LODcontrol::distRanges)
        .Field("lodModels", &LODcontrol::lodModels)
        .Field("playerCam", &LODcontrol::playerCam);
}

}  // namespace game
