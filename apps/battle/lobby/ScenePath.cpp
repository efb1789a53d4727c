/*
 * Path lookups behind the scripted players' taps. ClickAt gives false alike for a missing object,
 * an object without a Button and a refused press.
 */
#include "apps/battle/lobby/ScenePath.h"

#include "engine/core/objects/ObjectPath.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Button.h"

namespace battle {

engine::GameObject* ObjectAt(engine::Context& ctx, std::string_view path) {
    return engine::FindObjectAtPath(ctx, path);
}

bool ClickAt(engine::Context& ctx, std::string_view path) {
    engine::Button* button = ComponentAt<engine::Button>(ctx, path);
    return button && button->Click();
}

}  // namespace battle
