/*
 * Fills the method side of the registry and answers its lookups. Insert takes ownership of a
 * registration and files it under its name, owning class and, for remote receivers, a dense id.
 * Calls by name go through FindCallable, which filters same-named overloads with ParamsMatch and
 * then by the component's class. The remote tables depend on insertion order, so RemoteTableHash
 * differs when the same receivers are registered in another order.
 */
#include "engine/core/reflection/TypeRegistry.h"

#include <atomic>

namespace engine {

TypeRegistry::TypeRegistry() {
    // Shared by all registries and starting at 1, so 0 is never a registry's id.
    static std::atomic<uint64_t> next{1};
    id_ = next.fetch_add(1);
}

// The result points into the fields vector, so declaring another field may leave it dangling.
const FieldInfo* ComponentTypeInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

void TypeRegistry::Insert(std::unique_ptr<MethodInfo> info) {
    // The raw pointer stays good after the move below, because the indexes refer to the heap
    // object and not to the unique_ptr's slot in methods_.
    MethodInfo* raw = info.get();
    byName_[raw->name].push_back(raw);
    byOwner_.emplace(raw->owner, raw);
    methods_.push_back(std::move(info));
    if (!raw->remote) return;
    // Ids run from 0 to 65534; 65535 is NoRemoteId and must never be handed out.
    if (remoteMethods_.size() >= MethodInfo::NoRemoteId) {
        // Far beyond any game's receivers; the method stays callable by name only.
        raw->remote = false;
        return;
    }
    raw->remoteId = static_cast<uint16_t>(remoteMethods_.size());
    remoteMethods_.push_back(raw);
    std::shared_ptr<std::vector<const MethodInfo*>> siblings;
    // The new method is already in remoteMethods_ but has no remoteSiblings_ entry yet, hence the
    // test against raw.
    for (const MethodInfo* other : remoteMethods_)
        if (other != raw && other->name == raw->name && other->params == raw->params &&
            other->customTypes == raw->customTypes) {
            siblings = remoteSiblings_[other->remoteId];
            break;
        }
    if (!siblings) siblings = std::make_shared<std::vector<const MethodInfo*>>();
    // The list is shared by its whole group, so receivers registered earlier see this one too.
    siblings->push_back(raw);
    remoteSiblings_.push_back(std::move(siblings));
}

std::span<const MethodInfo* const> TypeRegistry::RemoteSiblings(const MethodInfo& method) const {
    // Also covers non-remote methods: the table holds at most 65535 entries, so NoRemoteId is
    // never below its size.
    if (method.remoteId >= remoteSiblings_.size()) return {};
    return *remoteSiblings_[method.remoteId];
}

uint64_t TypeRegistry::RemoteTableHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xff;  // field separator, so "ab"+"c" and "a"+"bc" differ
        h *= 1099511628211ull;
    };
    for (const MethodInfo* m : remoteMethods_) {
        mix(m->name);
        // The owner by its content name where it has one: type names of the C++ ABI are the
        // fallback (stable for one toolchain).
        const ComponentTypeInfo* owner = FindComponent(m->owner);
        mix(owner ? owner->name : std::string_view(m->owner.name()));
        for (ValueType t : m->params) mix(std::string_view(ValueTypeName(t)));
        mix(std::to_string(static_cast<int>(m->policy)));
    }
    return h;
}

const ComponentTypeInfo* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = componentsByName_.find(std::string(name));
    return it == componentsByName_.end() ? nullptr : it->second;
}

const ComponentTypeInfo* TypeRegistry::FindComponent(std::type_index type) const {
    auto it = componentsByType_.find(type);
    return it == componentsByType_.end() ? nullptr : it->second;
}

std::vector<const MethodInfo*> TypeRegistry::FindMethods(engine::Component& component,
                                                         std::string_view name) const {
    std::vector<const MethodInfo*> out;
    auto it = byName_.find(name);
    if (it == byName_.end()) return out;
    for (MethodInfo* m : it->second)
        if (m->accepts(component)) out.push_back(m);
    return out;
}

static bool ParamsMatch(const MethodInfo& m, std::span<const Value> args, bool convert) {
    if (m.params.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        ValueType want = m.params[i], have = args[i].Type();
        if (want == have) {
            if (want == ValueType::Custom) {
                // A custom argument must hold exactly the declared C++ type; conversion never
                // applies to it.
                auto* a = std::get_if<std::any>(&args[i].Raw());
                if (!a || std::type_index(a->type()) != m.customTypes[i]) return false;
            }
            continue;
        }
        auto numeric = [](ValueType t) {
            return t == ValueType::Bool || t == ValueType::Byte || t == ValueType::Int ||
                   t == ValueType::Float;
        };
        if (convert && numeric(want) && numeric(have)) continue;
        return false;
    }
    return true;
}

const MethodInfo* TypeRegistry::FindCallable(engine::Component& component, std::string_view name,
                                             std::span<const Value> args, bool convertNumbers) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    // An exact match wins over one that needs number conversion.
    for (MethodInfo* m : it->second)
        if (ParamsMatch(*m, args, false) && m->accepts(component)) return m;
    if (convertNumbers)
        for (MethodInfo* m : it->second)
            if (ParamsMatch(*m, args, true) && m->accepts(component)) return m;
    return nullptr;
}

}  // namespace engine
