/*
 * Keeps the lists of rideable objects and finds members by identity or by name. Awake publishes
 * the component through _Instance(), where members reach it to list themselves and later take
 * themselves out.
 */
#include "game/character/glider/TransportationManager.h"

#include <algorithm>

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void TransportationManager::Awake() {
    // The slot holds one manager, so the last one to wake is the one found.
    _Instance() = this;
}

std::string TransportationManager::MemberName(std::string_view kind, int32_t viewId) {
    std::string name(kind);
    name += std::to_string(viewId);
    return name;
}

bool TransportationManager::Contains(const List& list, const engine::GameObject& member) {
    return std::any_of(list.begin(), list.end(),
                       [&](const engine::Ref<engine::GameObject>& r) { return r.Get() == &member; });
}

bool TransportationManager::Add(List& list, engine::GameObject& member) {
    if (Contains(list, member)) return false;
    list.emplace_back(&member);
    return true;
}

bool TransportationManager::Remove(List& list, const engine::GameObject& member) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const engine::Ref<engine::GameObject>& r) { return r.Get() == &member; });
    if (it == list.end()) return false;
    // Erasing closes the gap and keeps the order of the rest, which Find's first match depends on.
    list.erase(it);
    return true;
}

engine::GameObject* TransportationManager::Find(const List& list, std::string_view name) {
    // References whose object is gone yield null and are skipped.
    for (const auto& r : list)
        if (engine::GameObject* o = r.Get())
            if (o->name() == name) return o;
    return nullptr;
}

void RegisterTransportationManager(engine::TypeRegistry& reg) {
    reg.Component<TransportationManager>("TransportationManager");
}

}  // namespace game
