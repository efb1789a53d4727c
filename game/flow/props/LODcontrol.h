#pragma once
// LODcontrol: distance-switched models. Each frame the distance from playerCam picks the first
// range it is below (or the extra model beyond the last), and only that model is shown; none
// shows before the first frame. Scene data is checked at start: lodModels must hold one entry
// more than distRanges and playerCam must be set, else it logs and stays off.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/render/Camera.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class LODcontrol : public engine::Component {
  public:
    std::vector<float> distRanges;
    std::vector<engine::Ref<engine::GameObject>> lodModels;
    engine::Ref<engine::Camera> playerCam;
    int current = -2;

    void Start() override;
    void Update() override;
    // The level for a distance: the first range it is below, else the count of ranges.
    int LevelFor(float distance) const;

  private:
    bool usable_ = false;
};

void RegisterLODcontrol(engine::TypeRegistry& registry);

}  // namespace game
