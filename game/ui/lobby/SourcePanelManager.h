#pragma once
// SourcePanelManager: the career panel. When opened it shows the coin balance (GetMoneyStr)
// and the career totals "FirstCount", "KillSource" and "AllSource" as plain decimal text.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SourcePanelManager : public engine::Component {
  public:
    engine::Ref<engine::Text> money;
    engine::Ref<engine::Text> firstCount;
    engine::Ref<engine::Text> killSource;
    engine::Ref<engine::Text> allSource;

    void OnEnable() override;
};

// Registers SourcePanelManager's configurable fields and the methods called on it by name.
void RegisterSourcePanelManager(engine::TypeRegistry& registry);

}  // namespace game
