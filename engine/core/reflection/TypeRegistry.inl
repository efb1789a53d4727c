// Template parts of TypeRegistry.h, kept apart so the header reads as the interface.
#pragma once
#include <tuple>
#include <utility>

#include "engine/core/objects/GameObject.h"

namespace engine {

template <class T>
ComponentRegistration<T> TypeRegistry::Component(std::string name) {
    // Registering a type again (two modules both asking for it) keeps the first registration.
    if (auto it = componentsByType_.find(std::type_index(typeid(T))); it != componentsByType_.end())
        return ComponentRegistration<T>(*it->second);
    auto info = std::make_unique<ComponentTypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    info->add = [](GameObject& object) -> engine::Component* { return &object.AddComponent<T>(); };
    ComponentTypeInfo& ref = *info;
    componentsByName_[name] = &ref;
    componentsByType_[ref.type] = &ref;
    components_.push_back(std::move(info));
    return ComponentRegistration<T>(ref);
}

namespace detail {
template <class Tuple, size_t... I>
bool ConvertArgs([[maybe_unused]] std::span<const Value> args, [[maybe_unused]] Tuple& out,
                 [[maybe_unused]] bool convert, std::index_sequence<I...>) {
    return (true && ... && FromValue(args[I], std::get<I>(out), convert));
}
}  // namespace detail

template <auto Fn>
void TypeRegistry::Add(std::string name, bool remote, ReceivePolicy policy, bool hostCallback) {
    using M = decltype(Fn);
    using Traits = detail::MemberTraits<M>;
    using C = typename Traits::Class;
    using Args = typename Traits::Args;
    constexpr size_t N = Traits::arity;
    if (const MethodInfo* existing = FindByPointer(Fn); existing && existing->name == name) {
        // Registered again: a host-callback registration still marks it (the registry owns it).
        if (hostCallback) const_cast<MethodInfo*>(existing)->hostCallback = true;
        return;
    }
    auto info = std::make_unique<MethodInfo>();
    info->name = std::move(name);
    info->owner = std::type_index(typeid(C));
    [&]<size_t... I>(std::index_sequence<I...>) {
        (info->params.push_back(ValueTypeOf<std::tuple_element_t<I, Args>>()), ...);
        (info->customTypes.push_back(std::type_index(typeid(std::tuple_element_t<I, Args>))), ...);
    }
    (std::make_index_sequence<N>{});
    info->returnsRoutine = std::is_same_v<typename Traits::Return, Routine>;
    info->remote = remote;
    info->policy = policy;
    info->hostCallback = hostCallback;
    info->accepts = [](engine::Component& c) { return dynamic_cast<C*>(&c) != nullptr; };
    info->invoke = [](engine::Component& c, std::span<const Value> args, bool convert,
                      Routine* routine) -> bool {
        C* self = dynamic_cast<C*>(&c);
        if (!self || args.size() != N) return false;
        Args converted{};
        if (!detail::ConvertArgs(args, converted, convert, std::make_index_sequence<N>{})) return false;
        if constexpr (std::is_same_v<typename Traits::Return, Routine>) {
            Routine r = std::apply([self](auto&... a) { return (self->*Fn)(a...); }, converted);
            if (routine) *routine = std::move(r);
        } else {
            std::apply([self](auto&... a) { (self->*Fn)(a...); }, converted);
        }
        return true;
    };
    info->pointerType = std::type_index(typeid(M));
    M pointer = Fn;
    info->pointerBytes.resize(sizeof(M));
    std::memcpy(info->pointerBytes.data(), &pointer, sizeof(M));
    Insert(std::move(info));
}

}  // namespace engine

namespace engine::detail {
template <class T>
T* ResolveRefTarget(GameObject& object) {
    if constexpr (std::is_same_v<T, GameObject>)
        return &object;
    else if constexpr (std::is_same_v<T, Transform>)
        return &object.transform();
    else
        return object.GetComponent<T>();
}
}  // namespace engine::detail
