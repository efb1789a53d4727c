/*
 * Finds live scene objects by slash-separated path, the first part naming a root object, and
 * clicks the button found there.
 */
#include "apps/battle/ScenePath.h"

#include "engine/core/Context.h"
#include "engine/ui/Button.h"

namespace battle {

engine::GameObject* ObjectAt(engine::Context& ctx, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    for (engine::GameObject* go : ctx.RootObjects()) {
        if (go->name() != root || go->IsDestroyPending()) continue;
        if (slash == std::string_view::npos) return go;
        // When the rest of the path is missing under this root, the search goes on, since another
        // root may share its name.
        if (engine::Transform* t = go->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

bool ClickAt(engine::Context& ctx, std::string_view path) {
    engine::Button* button = ComponentAt<engine::Button>(ctx, path);
    return button && button->Click();
}

}  // namespace battle
