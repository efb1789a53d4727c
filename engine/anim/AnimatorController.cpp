/*
 * Turns a controller's JSON into an AnimatorController in which references by name have become
 * indices, and looks up such names on request. Parse reads parameters, then clips, then layers,
 * because states, blend trees and conditions resolve their names against the lists already filled.
 * One Reader travels through the whole descent: the first failing check stores its message and
 * returns false, each caller passes the false up, and Parse drops the half-built controller and
 * returns null. Fields absent from the JSON keep the values their structs started with.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::json;

// Throws nothing: every reader returns an error text (empty on success) prefixed with the
// path of the field it was reading.
struct Reader {
    // Stays empty until a check fails, then holds the text that Parse puts behind the file name.
    std::string error;
    // Returns false so that a check can record its message and leave in one statement. Only the
    // first message is kept. A typical result is "layers[0].states[1].speed: must not be
    // negative".
    bool Fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
        return false;
    }
    // Refuses keys outside the allowed list, so a misspelt optional key is reported instead of
    // silently leaving its default in place. It also establishes that j is an object, which the
    // lookups after it count on.
    bool Keys(const Json& j, const std::string& path, std::initializer_list<std::string_view> allowed) {
        if (!j.is_object()) return Fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
                return Fail(path + "." + it.key(), "unknown key");
        return true;
    }
    // Absent and null are treated alike: an error when required, otherwise success with out left
    // as the caller set it. An empty string is refused even for an optional key, so callers can
    // use an empty out to mean that nothing was given.
    bool String(const Json& j, const char* key, const std::string& path, std::string& out, bool required) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return required ? Fail(path + "." + key, "required") : true;
        if (!it->is_string() || it->get<std::string>().empty())
            return Fail(path + "." + key, "expected a name");
        out = it->get<std::string>();
        return true;
    }
    // An absent key succeeds and leaves out alone, so the caller's initial value serves as the
    // default. Unlike String, an explicit null is an error here.
    bool Number(const Json& j, const char* key, const std::string& path, float& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        // Finiteness is tested after conversion to float, because a valid JSON number such as 1e39
        // is beyond float's range. The range checks in the callers therefore need no case for NaN
        // or infinity.
        if (!it->is_number() || !std::isfinite(it->get<float>()))
            return Fail(path + "." + key, "expected a number");
        out = it->get<float>();
        return true;
    }
    // Accepts only the JSON literals true and false; 0 and 1 are errors.
    bool Bool(const Json& j, const char* key, const std::string& path, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(path + "." + key, "expected true or false");
        out = it->get<bool>();
        return true;
    }
    // Components are stored as they are checked, so a failure at the third leaves the first two
    // already overwritten. Callers have to abandon the target on false.
    bool Vec3(const Json& j, const char* key, const std::string& path, Vector3& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array() || it->size() != 3) return Fail(path + "." + key, "expected [x, y, z]");
        for (int k = 0; k < 3; ++k) {
            if (!(*it)[k].is_number() || !std::isfinite((*it)[k].get<float>()))
                return Fail(path + "." + key, "expected [x, y, z]");
            out[k] = (*it)[k].get<float>();
        }
        return true;
    }
    // Points out at the array inside j, without copying it, so j must outlive the use of out. An
    // absent key yields a shared empty array, which lets callers loop over the result without a
    // null check.
    bool List(const Json& j, const char* key, const std::string& path, const Json*& out) {
        static const Json kEmpty = Json::array();
        auto it = j.find(key);
        out = &kEmpty;
        if (it == j.end()) return true;
        if (!it->is_array()) return Fail(path + "." + key, "expected a list");
        out = &*it;
        return true;
    }
};

// Builds the element part of an error path: "layers[0].states" and 2 give "layers[0].states[2]".
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The type decides which field of defaultValue is filled and which JSON kind the default must
// have; the other fields keep their initial values.
bool ReadParameter(Reader& r, const Json& j, const std::string& path, AnimatorParameterDef& p) {
    if (!r.Keys(j, path, {"name", "type", "default"})) return false;
    std::string type;
    if (!r.String(j, "name", path, p.name, true) || !r.String(j, "type", path, type, true)) return false;
    auto d = j.find("default");
    if (type == "float") {
        p.type = AnimatorParameterType::Float;
        if (!r.Number(j, "default", path, p.defaultValue.f)) return false;
    } else if (type == "int") {
        p.type = AnimatorParameterType::Int;
        if (d != j.end()) {
            // The test looks at how the number is stored in the JSON, so 2 passes while 2.0 is
            // refused.
            if (!d->is_number_integer()) return r.Fail(path + ".default", "expected a whole number");
            p.defaultValue.i = d->get<int>();
        }
    } else if (type == "bool") {
        p.type = AnimatorParameterType::Bool;
        if (!r.Bool(j, "default", path, p.defaultValue.b)) return false;
    } else if (type == "trigger") {
        p.type = AnimatorParameterType::Trigger;
        // Presence alone is the error, so even a null default is refused for a trigger.
        if (d != j.end()) return r.Fail(path + ".default", "a trigger has no default");
    } else {
        return r.Fail(path + ".type", "expected float, int, bool or trigger");
    }
    return true;
}

// Reads one clip with its events, and leaves the events ordered by time whatever their order in
// the file.
bool ReadClip(Reader& r, const Json& j, const std::string& path, AnimationClip& c) {
    if (!r.Keys(j, path, {"name", "length", "loop", "rootVelocity", "rootAngularVelocity", "events"}))
        return false;
    if (!r.String(j, "name", path, c.name, true) || !r.Number(j, "length", path, c.length) ||
        !r.Bool(j, "loop", path, c.loop) || !r.Vec3(j, "rootVelocity", path, c.rootVelocity) ||
        !r.Vec3(j, "rootAngularVelocity", path, c.rootAngularVelocity))
        return false;
    if (!(c.length > 0)) return r.Fail(path + ".length", "must be greater than 0");
    const Json* events;
    if (!r.List(j, "events", path, events)) return false;
    for (size_t i = 0; i < events->size(); ++i) {
        const Json& e = (*events)[i];
        std::string ep = Index(path + ".events", i);
        if (!r.Keys(e, ep, {"time", "function", "int", "float", "string"})) return false;
        AnimationEvent ev;
        if (!r.Number(e, "time", ep, ev.time) || !r.String(e, "function", ep, ev.functionName, true))
            return false;
        if (ev.time < 0 || ev.time > 1) return r.Fail(ep + ".time", "must lie in [0, 1] (normalised)");
        // Counts the argument keys found. Each one present overwrites ev.argument, so the count is
        // what reveals that an event had several: {"int": 1, "float": 0.5} gives 2 and is refused
        // below. With a count of 0 the argument stays as constructed.
        int kinds = 0;
        if (auto it = e.find("int"); it != e.end()) {
            if (!it->is_number_integer()) return r.Fail(ep + ".int", "expected a whole number");
            ev.argument = Value(it->get<int32_t>());
            ++kinds;
        }
        if (auto it = e.find("float"); it != e.end()) {
            if (!it->is_number()) return r.Fail(ep + ".float", "expected a number");
            ev.argument = Value(it->get<float>());
            ++kinds;
        }
        if (auto it = e.find("string"); it != e.end()) {
            if (!it->is_string()) return r.Fail(ep + ".string", "expected a string");
            ev.argument = Value(it->get<std::string>());
            ++kinds;
        }
        if (kinds > 1) return r.Fail(ep, "an event takes at most one argument");
        c.events.push_back(std::move(ev));
    }
    // A stable sort keeps events with equal times in file order, so the author of the content
    // decides which of them comes first.
    std::stable_sort(c.events.begin(), c.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return true;
}

// Resolves a required parameter name to its index and insists on a float. Blend trees use it for
// their axes and ReadLayer for a state's speedParameter. After an unknown name out is -1, so it is
// usable only when the result is true.
bool ParameterOfType(Reader& r, const AnimatorController& ctl, const Json& j, const char* key,
                     const std::string& path, int& out) {
    std::string name;
    if (!r.String(j, key, path, name, true)) return false;
    out = ctl.FindParameter(name);
    if (out < 0) return r.Fail(path + "." + key, "no parameter \"" + name + "\"");
    if (ctl.parameters[out].type != AnimatorParameterType::Float)
        return r.Fail(path + "." + key, "a blend parameter must be a float");
    return true;
}

// Reads either kind of tree into bt. Parameters and clips must already be in ctl, since both are
// stored as indices into its lists.
bool ReadBlendTree(Reader& r, const AnimatorController& ctl, const Json& j, const std::string& path,
                   BlendTree& bt) {
    if (!r.Keys(j, path, {"type", "parameter", "parameters", "children"})) return false;
    // String leaves this untouched when the key is absent or null, which makes 1D the default
    // type.
    std::string type = "1D";
    if (!r.String(j, "type", path, type, false)) return false;
    if (type == "1D") {
        bt.type = BlendTree::Type::Simple1D;
        if (!ParameterOfType(r, ctl, j, "parameter", path, bt.parameterX)) return false;
    } else if (type == "2D") {
        bt.type = BlendTree::Type::Freeform2D;
        auto it = j.find("parameters");
        if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() ||
            !(*it)[1].is_string())
            return r.Fail(path + ".parameters", "expected two float parameter names");
        // ParameterOfType looks its name up by key, so the two array elements are wrapped in a
        // small object. As a result an error on the first name is reported under ".parameters.x".
        Json pair = {{"x", (*it)[0]}, {"y", (*it)[1]}};
        if (!ParameterOfType(r, ctl, pair, "x", path + ".parameters", bt.parameterX) ||
            !ParameterOfType(r, ctl, pair, "y", path + ".parameters", bt.parameterY))
            return false;
    } else {
        return r.Fail(path + ".type", "expected \"1D\" or \"2D\"");
    }
    const Json* children;
    if (!r.List(j, "children", path, children)) return false;
    // Also catches a missing "children" key, because List hands back an empty array for it.
    if (children->empty()) return r.Fail(path + ".children", "a blend tree needs at least one clip");
    for (size_t i = 0; i < children->size(); ++i) {
        const Json& c = (*children)[i];
        std::string cp = Index(path + ".children", i);
        if (!r.Keys(c, cp, {"clip", "threshold", "position"})) return false;
        BlendChild child;
        std::string clip;
        if (!r.String(c, "clip", cp, clip, true)) return false;
        child.clip = ctl.FindClip(clip);
        if (child.clip < 0) return r.Fail(cp + ".clip", "no clip \"" + clip + "\"");
        if (!r.Number(c, "threshold", cp, child.threshold)) return false;
        if (auto p = c.find("position"); p != c.end()) {
            if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
                return r.Fail(cp + ".position", "expected [x, y]");
            child.position = {(*p)[0].get<float>(), (*p)[1].get<float>()};
        }
        bt.children.push_back(child);
    }
    // Establishes the threshold order promised for 1D children: thresholds 1, 0, 0.5 become 0,
    // 0.5, 1, each still with its own clip. Children with equal thresholds keep their file order,
    // and 2D children are not reordered at all.
    if (bt.type == BlendTree::Type::Simple1D)
        std::stable_sort(bt.children.begin(), bt.children.end(),
                         [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    return true;
}

// Reads one transition and resolves its target within the given layer only. The layer must already
// hold the names of all its states, or a transition to a later state would be refused.
bool ReadTransition(Reader& r, const AnimatorController& ctl, const AnimatorLayerDef& layer, const Json& j,
                    const std::string& path, bool anyState, AnimatorTransition& t) {
    // "canTransitionToSelf" is a legal key only for any-state transitions. For the others Keys
    // rejects it here, so the shared Bool read further down finds nothing and the flag stays
    // false.
    if (anyState) {
        if (!r.Keys(
                j, path,
                {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"}))
            return false;
    } else if (!r.Keys(j, path, {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset"})) {
        return false;
    }
    std::string to;
    if (!r.String(j, "to", path, to, true)) return false;
    t.to = layer.FindState(to);
    if (t.to < 0) return r.Fail(path + ".to", "no state \"" + to + "\" in layer \"" + layer.name + "\"");
    if (!r.Bool(j, "hasExitTime", path, t.hasExitTime) || !r.Number(j, "exitTime", path, t.exitTime) ||
        !r.Number(j, "duration", path, t.duration) || !r.Number(j, "offset", path, t.offset) ||
        !r.Bool(j, "canTransitionToSelf", path, t.canTransitionToSelf))
        return false;
    // There is no upper limit on exitTime: 2.5 is accepted, while offset has to stay within a
    // single pass of the state.
    if (t.exitTime < 0) return r.Fail(path + ".exitTime", "must not be negative");
    if (t.duration < 0) return r.Fail(path + ".duration", "must not be negative");
    if (t.offset < 0 || t.offset > 1) return r.Fail(path + ".offset", "must lie in [0, 1]");
    const Json* conditions;
    if (!r.List(j, "conditions", path, conditions)) return false;
    for (size_t i = 0; i < conditions->size(); ++i) {
        const Json& c = (*conditions)[i];
        std::string cp = Index(path + ".conditions", i);
        if (!r.Keys(c, cp, {"parameter", "mode", "threshold"})) return false;
        AnimatorCondition cond;
        std::string param, mode;
        if (!r.String(c, "parameter", cp, param, true) || !r.String(c, "mode", cp, mode, true) ||
            !r.Number(c, "threshold", cp, cond.threshold))
            return false;
        // Conditions refer to parameters by index, so the order of ctl.parameters must not change
        // once layers have been read.
        cond.parameter = ctl.FindParameter(param);
        if (cond.parameter < 0) return r.Fail(cp + ".parameter", "no parameter \"" + param + "\"");
        AnimatorParameterType type = ctl.parameters[cond.parameter].type;
        using M = AnimatorConditionMode;
        using T = AnimatorParameterType;
        struct ModeName {
            const char* name;
            M mode;
        };
        static constexpr ModeName kModes[] = {{"if", M::If},           {"ifNot", M::IfNot},
                                              {"greater", M::Greater}, {"less", M::Less},
                                              {"equals", M::Equals},   {"notEqual", M::NotEqual}};
        bool known = false;
        for (const ModeName& m : kModes)
            if (mode == m.name) {
                cond.mode = m.mode;
                known = true;
            }
        if (!known) return r.Fail(cp + ".mode", "unknown mode \"" + mode + "\"");
        // Checks the mode against the parameter's type, so a meaningless pair fails at load. For
        // example "greater" on a bool, "ifNot" on a trigger and "equals" on a float are all
        // refused.
        bool fits = false;
        switch (type) {
            case T::Bool:
                fits = cond.mode == M::If || cond.mode == M::IfNot;
                break;
            case T::Trigger:
                fits = cond.mode == M::If;
                break;
            case T::Int:
                // The two truth modes are excluded, which leaves the four comparisons for an int.
                fits = cond.mode != M::If && cond.mode != M::IfNot;
                break;
            case T::Float:
                fits = cond.mode == M::Greater || cond.mode == M::Less;
                break;
        }
        if (!fits)
            return r.Fail(cp + ".mode", "\"" + mode + "\" does not apply to parameter \"" + param + "\"");
        t.conditions.push_back(cond);
    }
    // Without conditions or an exit time nothing would limit when the transition may be taken. An
    // empty "conditions" list counts as having none.
    if (t.conditions.empty() && !t.hasExitTime)
        return r.Fail(path, "a transition needs conditions or an exit time");
    return true;
}

// Reads a layer in two passes over its states, first the names and then the contents, followed by
// the default state and the any-state transitions, which both need the finished list of names.
bool ReadLayer(Reader& r, const AnimatorController& ctl, const Json& j, const std::string& path, bool base,
               AnimatorLayerDef& layer) {
    if (!r.Keys(j, path, {"name", "weight", "ikPass", "defaultState", "states", "anyStateTransitions"}))
        return false;
    // Set before the read because Number leaves the value alone when the key is absent. For the
    // base layer a "weight" in the file is still checked for being a number, but its value is
    // replaced afterwards.
    layer.weight = base ? 1.0f : 0.0f;
    if (!r.String(j, "name", path, layer.name, true) || !r.Number(j, "weight", path, layer.weight) ||
        !r.Bool(j, "ikPass", path, layer.ikPass))
        return false;
    if (base) layer.weight = 1.0f;  // the base layer always plays fully
    // Out-of-range weights are pulled in instead of reported: 1.5 becomes 1 and -0.2 becomes 0.
    layer.weight = Mathf::Clamp01(layer.weight);
    const Json* states;
    if (!r.List(j, "states", path, states)) return false;
    if (states->empty()) return r.Fail(path + ".states", "a layer needs at least one state");
    std::set<std::string> names;
    // Names first, so that transitions may point at later states.
    for (size_t i = 0; i < states->size(); ++i) {
        AnimatorStateDef s;
        std::string sp = Index(path + ".states", i);
        // Keys does not see this element until the second pass, so the object check is made here
        // to give a fitting message.
        if (!(*states)[i].is_object()) return r.Fail(sp, "expected an object");
        if (!r.String((*states)[i], "name", sp, s.name, true)) return false;
        // Names must be unique within the layer, because FindState returns the first match and a
        // second state of the same name could never be a target.
        if (!names.insert(s.name).second) return r.Fail(sp + ".name", "duplicate state \"" + s.name + "\"");
        layer.states.push_back(std::move(s));
    }
    for (size_t i = 0; i < states->size(); ++i) {
        const Json& sj = (*states)[i];
        std::string sp = Index(path + ".states", i);
        // This reference stays valid because the list was completed in the first pass and does not
        // grow in this loop. Position i is the same state in the JSON and in layer.states.
        AnimatorStateDef& s = layer.states[i];
        if (!r.Keys(sj, sp, {"name", "clip", "blendTree", "speed", "speedParameter", "transitions"}))
            return false;
        bool hasClip = sj.contains("clip"), hasTree = sj.contains("blendTree");
        // Equal flags mean both keys or neither, and both cases are errors. Presence is what
        // counts, so "clip": null still selects the clip branch and then fails there as a missing
        // name.
        if (hasClip == hasTree) return r.Fail(sp, "a state holds either \"clip\" or \"blendTree\"");
        if (hasClip) {
            std::string clip;
            if (!r.String(sj, "clip", sp, clip, true)) return false;
            s.clip = ctl.FindClip(clip);
            if (s.clip < 0) return r.Fail(sp + ".clip", "no clip \"" + clip + "\"");
        } else {
            BlendTree bt;
            if (!ReadBlendTree(r, ctl, sj["blendTree"], sp + ".blendTree", bt)) return false;
            s.blendTree = std::move(bt);
        }
        if (!r.Number(sj, "speed", sp, s.speed)) return false;
        if (s.speed < 0) return r.Fail(sp + ".speed", "must not be negative");
        // ParameterOfType demands a name, so absent and null are filtered out first. In both cases
        // speedParameter stays -1, meaning none.
        if (sj.contains("speedParameter") && !sj["speedParameter"].is_null() &&
            !ParameterOfType(r, ctl, sj, "speedParameter", sp, s.speedParameter))
            return false;
        const Json* transitions;
        if (!r.List(sj, "transitions", sp, transitions)) return false;
        for (size_t k = 0; k < transitions->size(); ++k) {
            AnimatorTransition t;
            if (!ReadTransition(r, ctl, layer, (*transitions)[k], Index(sp + ".transitions", k), false, t))
                return false;
            s.transitions.push_back(std::move(t));
        }
    }
    std::string defaultState;
    if (!r.String(j, "defaultState", path, defaultState, false)) return false;
    // Empty means no name was given, as String refuses "" itself. The index then remains 0, the
    // first state, which exists because an empty list was refused above.
    if (!defaultState.empty()) {
        layer.defaultState = layer.FindState(defaultState);
        if (layer.defaultState < 0)
            return r.Fail(path + ".defaultState", "no state \"" + defaultState + "\"");
    }
    const Json* any;
    if (!r.List(j, "anyStateTransitions", path, any)) return false;
    for (size_t k = 0; k < any->size(); ++k) {
        AnimatorTransition t;
        if (!ReadTransition(r, ctl, layer, (*any)[k], Index(path + ".anyStateTransitions", k), true, t))
            return false;
        layer.anyStateTransitions.push_back(std::move(t));
    }
    return true;
}

}  // namespace

int AnimatorLayerDef::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Gives the parameter's position in parameters, or -1 for an unknown name.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    // Equal sizes are taken to mean that the index covers the list. That also holds when both are
    // empty, as for the first lookup in Parse, and the result is then -1.
    if (parameterIndex_.size() == parameters.size()) {
        auto it = parameterIndex_.find(parameterName);
        return it == parameterIndex_.end() ? -1 : it->second;
    }
    // A controller whose parameters were filled in by hand has no index.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(std::string_view clipName) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// Builds the controller privately and hands it out as const only after every layer has been read,
// so callers never receive a partial one. On failure error is written if it is not null; on
// success it is left as it was.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& name, const Json& root,
                                                                    const std::string& file,
                                                                    std::string* error) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = name;
    Reader r;
    // Expects r to hold a message already. In the returns below that use a comma, r.Fail runs
    // first to record it, and the null from this lambda is what gets returned.
    auto fail = [&]() -> std::shared_ptr<const AnimatorController> {
        if (error) *error = file + ": " + r.error;
        return nullptr;
    };
    if (!r.Keys(root, "controller", {"parameters", "clips", "layers"})) return fail();
    const Json *params, *clips, *layers;
    if (!r.List(root, "parameters", "parameters", params) || !r.List(root, "clips", "clips", clips) ||
        !r.List(root, "layers", "layers", layers))
        return fail();
    for (size_t i = 0; i < params->size(); ++i) {
        AnimatorParameterDef p;
        if (!ReadParameter(r, (*params)[i], Index("parameters", i), p)) return fail();
        // Duplicates have to be stopped before the emplace, which would ignore a repeated key and
        // leave the index smaller than the list.
        if (ctl->FindParameter(p.name) >= 0)
            return r.Fail(Index("parameters", i) + ".name", "duplicate parameter \"" + p.name + "\""), fail();
        // The index entry is made before the push, while the list's size is still the new
        // parameter's position and p.name has not been moved away. Adding to both in step keeps
        // their sizes equal, as FindParameter requires.
        ctl->parameterIndex_.emplace(p.name, static_cast<int>(ctl->parameters.size()));
        ctl->parameters.push_back(std::move(p));
    }
    for (size_t i = 0; i < clips->size(); ++i) {
        AnimationClip c;
        if (!ReadClip(r, (*clips)[i], Index("clips", i), c)) return fail();
        if (ctl->FindClip(c.name) >= 0)
            return r.Fail(Index("clips", i) + ".name", "duplicate clip \"" + c.name + "\""), fail();
        ctl->clips.push_back(std::move(c));
    }
    if (layers->empty()) return r.Fail("layers", "a controller needs at least one layer"), fail();
    for (size_t i = 0; i < layers->size(); ++i) {
        AnimatorLayerDef layer;
        // The first layer in the file is the base layer, so the order of the list matters.
        if (!ReadLayer(r, *ctl, (*layers)[i], Index("layers", i), i == 0, layer)) return fail();
        ctl->layers.push_back(std::move(layer));
    }
    return ctl;
}

}  // namespace engine
