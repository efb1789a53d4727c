/*
 * Matches the first path segment against the root objects and leaves the rest to Transform::Find.
 */
#include "engine/core/objects/ObjectPath.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {

GameObject* FindObjectAtPath(const Context& context, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view root = path.substr(0, slash);
    for (GameObject* go : context.RootObjects()) {
        if (go->name() != root || go->IsDestroyPending()) continue;
        if (slash == std::string_view::npos) return go;
        // A miss moves on to the next root of that name. With a trailing slash the rest is empty
        // and Find returns the root itself.
        if (Transform* t = go->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace engine
