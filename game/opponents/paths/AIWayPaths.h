#pragma once
// AIWayPaths: a bot's ring of flight points, on the bot's child object "WayPaths".
//
// Before its first frame the ring lists every descendant of the bot (the component's parent
// object) named "WayPath", in hierarchy order. While its object is active it turns about the
// world up axis through its own position every 10 s, by a random whole number of degrees from
// 10 to 44; the ring points, its children, turn with it. The bot strafes to a random ring
// point and flees to the one farthest from a threat.
//
// Choice: a bot parked and enabled again (its routines ended with the deactivation) starts
// turning again when re-enabled, so a reused bot's ring keeps turning.
#include <vector>

#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIWayPaths : public engine::Component {
  public:
    static constexpr float kTurnPeriod = 10.0f;  // seconds between turns
    static constexpr int kMinTurn = 10;          // degrees
    static constexpr int kMaxTurn = 44;          // degrees

    std::vector<engine::Ref<engine::Transform>> wayPathList;  // the ring, in hierarchy order

    void OnEnable() override;
    void Start() override;

    // A random ring point; null when the ring has none.
    engine::Transform* GetRandomPath();

  private:
    engine::Routine Turning();
    static void Collect(engine::Transform& under, std::vector<engine::Ref<engine::Transform>>& out);
    bool started_ = false;
};

void RegisterAIWayPaths(engine::TypeRegistry& registry);

}  // namespace game
