#pragma once
// The one registry of component types and named methods.
//
// Everything the engine reaches by name goes through here: components created from content
// (with their configurable fields declared once), delayed and repeated calls, engine
// messages, animation events, routines started by name and remote-call receivers. Methods
// are keyed by class, name and parameter types, so overloads coexist. Each module registers
// its types explicitly with one Register(TypeRegistry&) function; nothing self-registers.
// The registry is filled before the first context starts and read-only afterwards, so one
// registry may serve every context of a process.
//
// Method handles: a caller resolves a method once (FindByPointer, FindCallable) and keeps the
// MethodInfo it gets; Context::CallMethod takes that handle without a second lookup.
//
// Remote-call table: every remote receiver gets an id, its position among the remote
// registrations in registration order. Ids travel on the wire instead of names, so processes
// that talk to each other must register the same receivers in the same order; registration
// is explicit and ordered (one Register per module, called in a fixed order), so one build
// gives one table. RemoteTableHash() fingerprints the table (names, parameter types and
// owning types, in id order); the room client sends it with its version string, and peers
// with different tables never share a room.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/reflection/Value.h"
#include "engine/core/runtime/Routine.h"

namespace engine {

class Component;
class GameObject;

// Who may send a remote call to a receiver. The room stamps the sender; the view layer checks.
enum class ReceivePolicy : uint8_t {
    AnySender,       // any player of the room
    MasterOnly,      // only the master client (at the time it sent)
    ControllerOnly,  // only the player controlling the view (at the time it sent)
};

struct MethodInfo {
    std::string name;
    std::type_index owner = typeid(void);
    std::vector<ValueType> params;
    std::vector<std::type_index> customTypes;  // parameter C++ types, for Custom params
    bool returnsRoutine = false;
    bool remote = false;
    // Position in the registry's remote-call table (RemoteMethod); NoRemoteId when not remote.
    uint16_t remoteId = NoRemoteId;
    static constexpr uint16_t NoRemoteId = UINT16_MAX;
    ReceivePolicy policy = ReceivePolicy::AnySender;
    // The host application may call it (engine/host): only methods registered with
    // HostCallback, so a host cannot reach remote receivers or any other named method.
    bool hostCallback = false;
    // True when the component is of the owning class (or derived from it).
    bool (*accepts)(Component&) = nullptr;
    // Calls the method; false when an argument does not fit. A routine method stores its
    // routine in *routine (which must then be non-null).
    std::function<bool(Component&, std::span<const Value>, bool convertNumbers, Routine* routine)> invoke;
    // The member pointer's bytes, to find the name from &Class::Method.
    std::type_index pointerType = typeid(void);
    std::vector<unsigned char> pointerBytes;
};

struct FieldInfo {
    std::string name;
    // Reads the field of `component` from JSON; returns an error text, empty on success.
    std::function<std::string(Component&, const nlohmann::json&, LoadContext&)> read;
    // For a context-free type: decodes the value once and returns what copies it into a
    // component (empty when the type must be read at every copy); sets `error` when the
    // value is malformed.
    std::function<std::function<void(Component&)>(const nlohmann::json&, std::string& error)> decode;
};

struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;  // adds a default-constructed component
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view field) const;
};

class TypeRegistry;

template <class T>
class ComponentRegistration {
  public:
    ComponentRegistration(ComponentTypeInfo& info) : info_(info) {}
    // `member` may belong to T or to a base class of T.
    template <class F, class Owner>
    ComponentRegistration& Field(std::string name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>,
                      "the field must be a member of the component or its bases");
        if (info_.FindField(name)) return *this;  // declared again by a repeated registration
        FieldInfo field{
            name, [member](Component& c, const nlohmann::json& j, LoadContext& lc) -> std::string {
                return FieldCodec<F>::Read(j, static_cast<Owner&>(static_cast<T&>(c)).*member, lc);
            }};
        if constexpr (DecodedOnce<F>::value && std::is_default_constructible_v<F> &&
                      std::is_copy_assignable_v<F>) {
            field.decode = [member](const nlohmann::json& j,
                                    std::string& error) -> std::function<void(Component&)> {
                F value{};
                LoadContext scratch;
                error = FieldCodec<F>::Read(j, value, scratch);
                if (!error.empty() || !scratch.deferred.empty()) return {};
                return [member, value = std::move(value)](Component& c) {
                    static_cast<Owner&>(static_cast<T&>(c)).*member = value;
                };
            };
        }
        info_.fields.push_back(std::move(field));
        return *this;
    }

  private:
    ComponentTypeInfo& info_;
};

namespace detail {
template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Return = R;
    static constexpr size_t arity = sizeof...(A);
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {};
}  // namespace detail

class TypeRegistry {
  public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;
    // Unique for the life of the process (never reused by a later registry at the same
    // address), so data derived from this registry's types can be cached under it.
    uint64_t Id() const { return id_; }

    // Registers a component type under its content name (the class name).
    template <class T>
    ComponentRegistration<T> Component(std::string name);

    // Registers a method callable by name. Routines (methods returning Routine) can be
    // started by name; the others serve delayed calls, messages and animation events.
    template <auto Fn>
    void Method(std::string name) {
        Add<Fn>(std::move(name), false, ReceivePolicy::AnySender);
    }
    // Registers a method that is also a remote-call receiver with the given sender policy.
    template <auto Fn>
    void Remote(std::string name, ReceivePolicy policy) {
        Add<Fn>(std::move(name), true, policy);
    }
    // Registers a method the host application may call by name (at most one string argument),
    // as well as by name from inside the game like Method.
    template <auto Fn>
    void HostCallback(std::string name) {
        Add<Fn>(std::move(name), false, ReceivePolicy::AnySender, true);
    }

    const ComponentTypeInfo* FindComponent(std::string_view name) const;
    const ComponentTypeInfo* FindComponent(std::type_index type) const;
    // Every method of that name whose class `component` is; overloads in registration order.
    std::vector<const MethodInfo*> FindMethods(engine::Component& component, std::string_view name) const;
    // The method of that name whose parameters match `args` exactly (or convertibly when asked).
    const MethodInfo* FindCallable(engine::Component& component, std::string_view name,
                                   std::span<const Value> args, bool convertNumbers) const;
    // The registration of a member pointer; null when it was never registered.
    template <class M>
    const MethodInfo* FindByPointer(M pointer) const {
        unsigned char bytes[sizeof(M)];
        std::memcpy(bytes, &pointer, sizeof(M));
        auto range = byOwner_.equal_range(std::type_index(typeid(typename detail::MemberTraits<M>::Class)));
        for (auto it = range.first; it != range.second; ++it) {
            const MethodInfo& m = *it->second;
            if (m.pointerType == std::type_index(typeid(M)) && m.pointerBytes.size() == sizeof(M) &&
                std::memcmp(m.pointerBytes.data(), bytes, sizeof(M)) == 0)
                return &m;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<MethodInfo>>& Methods() const { return methods_; }

    // --- Remote-call table ------------------------------------------------------------------
    // The receiver with that id; null for an id outside the table.
    const MethodInfo* RemoteMethod(uint16_t id) const {
        return id < remoteMethods_.size() ? remoteMethods_[id] : nullptr;
    }
    size_t RemoteMethodCount() const { return remoteMethods_.size(); }
    // Receivers registered under the same name and parameter types as `method` (itself
    // included), in registration order: a call reaches each component that has one of them.
    std::span<const MethodInfo* const> RemoteSiblings(const MethodInfo& method) const;
    // Fingerprint of the remote-call table (64-bit FNV-1a); equal tables give equal hashes.
    uint64_t RemoteTableHash() const;

  private:
    template <auto Fn>
    void Add(std::string name, bool remote, ReceivePolicy policy, bool hostCallback = false);
    void Insert(std::unique_ptr<MethodInfo> info);

    std::vector<std::unique_ptr<ComponentTypeInfo>> components_;
    std::unordered_map<std::string, ComponentTypeInfo*> componentsByName_;
    std::unordered_map<std::type_index, ComponentTypeInfo*> componentsByType_;
    std::vector<std::unique_ptr<MethodInfo>> methods_;
    // Heterogeneous lookup, so a call by name allocates nothing on the frame path.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    // Per name, the registrations in registration order (overload choice is stable).
    std::unordered_map<std::string, std::vector<MethodInfo*>, NameHash, std::equal_to<>> byName_;
    std::multimap<std::type_index, MethodInfo*> byOwner_;
    uint64_t id_;
    std::vector<const MethodInfo*> remoteMethods_;
    // Per remote id, the receivers of the same name and parameter types.
    std::vector<std::shared_ptr<std::vector<const MethodInfo*>>> remoteSiblings_;
};

}  // namespace engine

#include "engine/core/reflection/TypeRegistry.inl"
