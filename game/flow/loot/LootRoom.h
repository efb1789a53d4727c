#pragma once
// LootRoom: the few room queries the loot components share (whether a room is joined, whether
// this client is its master, a view's id for the trace, a point as trace JSON). Plain inline
// helpers; they hold no state. Also the test of what a peer may ask to have made as loot.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/base/Math.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game::loot {

inline net::NetworkService* Service() {
    return net::NetworkService::Of(engine::Context::Current());
}

// The room service when a room is joined, else null.
inline net::NetworkService* ServiceInRoom() {
    net::NetworkService* service = Service();
    return service && service->Session().InRoom() ? service : nullptr;
}

inline bool InRoom() {
    return ServiceInRoom() != nullptr;
}

inline bool IsMasterClient() {
    net::NetworkService* service = ServiceInRoom();
    return service && service->Session().IsMasterClient();
}

inline int32_t ViewIdOf(const engine::GameObject& object) {
    const net::NetworkView* view = object.GetComponent<net::NetworkView>();
    return view ? view->ViewId() : 0;
}

// True when `path` names a known template whose object carries a loot item (WeaponData): the
// only things a peer may ask to have made as loot.
inline bool IsLootTemplate(std::string_view path) {
    const engine::ContentFile* file = engine::Context::Current().Content().Template(path);
    if (!file) return false;
    const nlohmann::json* object = file->root.contains("object") ? &file->root.at("object") : nullptr;
    if (!object || !object->is_object() || !object->contains("components")) return false;
    const nlohmann::json& components = object->at("components");
    if (!components.is_array()) return false;
    for (const nlohmann::json& c : components)
        if (c.is_object() && c.value("type", std::string()) == "WeaponData") return true;
    return false;
}

inline nlohmann::json Json(engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace game::loot
