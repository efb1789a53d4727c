/*
 * Carries out the event calls that content wires to a target object and method name. Read turns
 * one JSON entry into a PersistentCall holding the target's path; ResolvePersistentTargets later
 * turns paths into references, and Invoke uses those at run time. A load problem comes back as an
 * error text, while a missing target or method at run time is logged and skipped.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/base/Log.h"
#include "engine/core/runtime/Context.h"

namespace engine {

void PersistentCall::Invoke(std::span<const Value> eventArgs) const {
    GameObject* object = target.Get();
    if (!object) {
        LogWarning("UI event: target \"" + targetPath + "\" of \"" + method + "\" no longer exists");
        return;
    }
    Context& ctx = object->GetContext();
    // Works on a list of references because a called method may add or destroy components; one
    // that died meanwhile tests false below and is skipped.
    std::vector<Ref<Component>> components;
    for (auto& c : object->components()) components.emplace_back(c.get());
    bool called = false;
    for (auto& ref : components) {
        if (!ref) continue;
        // A fixed argument is the sole form tried. Otherwise a slider's 0.5 goes first to a method
        // taking a number, and a component refusing it is tried again without arguments.
        if (argument) {
            called |= ctx.CallMethod(*ref, method, std::span<const Value>(&*argument, 1), true);
        } else if (!eventArgs.empty() && ctx.CallMethod(*ref, method, eventArgs, true)) {
            called = true;
        } else {
            called |= ctx.CallMethod(*ref, method, {}, true);
        }
    }
    if (!called)
        LogWarning("UI event: no component of \"" + object->name() + "\" has method \"" + method + "\"");
}

std::string PersistentCall::Read(const nlohmann::json& j, PersistentCall& out, LoadContext&) {
    if (!j.is_object()) return "expected {\"target\": path, \"method\": name}";
    auto t = j.find("target");
    auto m = j.find("method");
    if (t == j.end() || !t->is_string()) return "\"target\" must be an object path";
    if (m == j.end() || !m->is_string() || m->get<std::string>().empty())
        return "\"method\" must be a method name";
    out.targetPath = t->get<std::string>();
    out.method = m->get<std::string>();
    auto a = j.find("argument");
    if (a != j.end()) {
        if (a->is_boolean())
            out.argument = Value(a->get<bool>());
        else if (a->is_number_integer())
            out.argument = Value(a->get<int32_t>());
        else if (a->is_number())
            out.argument = Value(a->get<float>());
        else if (a->is_string())
            out.argument = Value(a->get<std::string>());
        else
            return "\"argument\" must be a bool, number or string";
    }
    // Unknown keys fail the load, so a misspelt "argument" cannot turn into a call without its
    // value.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument")
            return "unknown key \"" + it.key() + "\"";
    return {};
}

namespace detail {
std::string ResolvePersistentTargets(std::vector<PersistentCall>& calls, LoadContext& lc) {
    for (PersistentCall& call : calls) {
        GameObject* object = lc.resolve(call.targetPath);
        if (!object) return "no object at path \"" + call.targetPath + "\"";
        call.target = Ref<GameObject>(object);
    }
    return {};
}
}  // namespace detail

}  // namespace engine
