/*
 * Runs a controller's layered state machine, turning parameters and elapsed time into states,
 * events and root motion. Calls that need the controller get it through Ctl, which loads it when
 * the name changes and rebuilds values_ and layers_ to match its parameter and layer lists; the
 * private helpers index those arrays on that basis. Step first advances the layers, takes
 * transitions and collects events, then sends the events, applies root motion and sends the IK
 * pass. Handlers run only after the layer loop, so they may change states or the controller.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/objects/MotionBody.h"
#include "engine/core/runtime/Context.h"

namespace engine {

namespace {
// A step never reports more than this many crossings of one event (a tiny clip at a huge
// step would otherwise flood the receivers).
constexpr int kMaxCrossingsPerStep = 64;

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

// --- Controller and defaults ---------------------------------------------------------------------

const AnimatorController* Animator::Ctl() {
    // Comparing names on each call makes a new `controller` value take effect at the next use.
    // loadTried_ also covers a failed load: it is not repeated until the name changes.
    if (!loadTried_ || loadedName_ != controller) {
        loadTried_ = true;
        loadedName_ = controller;
        ctl_ = controller.empty()
                   ? nullptr
                   : GetContext().GetSystem<AnimatorSystem>().Controller(GetContext(), controller);
        ResetToDefaults();
    }
    return ctl_.get();
}

// Keeps values_ parallel to ctl_->parameters and layers_ parallel to ctl_->layers, so one index
// serves both sides; without a controller both stay empty. IK goals, the look-at target and the
// warnings already given survive a reset.
void Animator::ResetToDefaults() {
    values_.clear();
    layers_.clear();
    deltaPosition_ = {};
    deltaRotation_ = Quaternion::identity();
    velocity_ = {};
    if (!ctl_) return;
    for (const AnimatorParameterDef& p : ctl_->parameters) values_.push_back(p.defaultValue);
    for (const AnimatorLayerDef& l : ctl_->layers) {
        LayerState s;
        s.state = l.defaultState;
        s.weight = l.weight;
        layers_.push_back(s);
    }
}

bool Animator::hasController() {
    return Ctl() != nullptr;
}

void Animator::Awake() {
    GetContext().GetSystem<AnimatorSystem>().Register(*this);
    // Loads the controller now instead of at the first parameter call or step.
    Ctl();
}

void Animator::OnDisable() {
    // Tests ctl_ instead of calling Ctl(), so that disabling never starts a load.
    if (ctl_) ResetToDefaults();
}

void Animator::Warn(std::string_view name, const std::string& what) {
    // insert reports false for a name already in the set, which limits the log to one line per
    // key. Different problems under the same key share that one line.
    if (warned_.insert(std::string(name)).second)
        LogWarning("Animator on \"" + gameObject().name() + "\": " + what);
}

// --- Parameters ------------------------------------------------------------------------------------

int Animator::Parameter(std::string_view name, AnimatorParameterType type, bool setting) {
    const AnimatorController* ctl = Ctl();
    if (!ctl) {
        Warn("",
             controller.empty() ? "no controller set" : "controller \"" + controller + "\" is not available");
        return -1;
    }
    int index = ctl->FindParameter(name);
    if (index < 0) {
        Warn(name, "parameter \"" + std::string(name) + "\" does not exist");
        return -1;
    }
    // Callers use the result directly as an index into values_, so a type mismatch must come back
    // as -1 just like an unknown name.
    return Fits(*ctl, index, name, type, setting) ? index : -1;
}

int Animator::Parameter(int index, AnimatorParameterType type, bool setting) {
    const AnimatorController* ctl = Ctl();
    if (!ctl) {
        Warn("",
             controller.empty() ? "no controller set" : "controller \"" + controller + "\" is not available");
        return -1;
    }
    if (index < 0 || static_cast<size_t>(index) >= ctl->parameters.size()) {
        const std::string label = "#" + std::to_string(index);
        Warn(label, "parameter index " + std::to_string(index) + " does not exist");
        return -1;
    }
    return Fits(*ctl, index, ctl->parameters[index].name, type, setting) ? index : -1;
}

bool Animator::Fits(const AnimatorController& ctl, int index, std::string_view name,
                    AnimatorParameterType type, bool setting) {
    // A trigger keeps its state in the same `b` slot as a bool, so GetBool may read one. SetBool
    // on a trigger is refused, because `setting` rules the exception out.
    AnimatorParameterType actual = ctl.parameters[index].type;
    bool fits = actual == type ||
                (!setting && type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!fits) Warn(name, "parameter \"" + std::string(name) + "\" has another type");
    return fits;
}

// The index is a position in the present controller's parameter list, so it has to be looked up
// again after the controller changes.
int Animator::GetParameterIndex(std::string_view name) {
    const AnimatorController* ctl = Ctl();
    const int index = ctl ? ctl->FindParameter(name) : -1;
    if (index < 0) Warn(name, "parameter \"" + std::string(name) + "\" does not exist");
    return index;
}

void Animator::SetFloat(int index, float value) {
    // Checked before the look-up, so a refused value leaves the stored one untouched and NaN
    // cannot reach the blend weights or root motion this way.
    if (!std::isfinite(value)) {
        Warn("#" + std::to_string(index),
             "refused a non-finite value for parameter " + std::to_string(index));
        return;
    }
    int i = Parameter(index, AnimatorParameterType::Float, true);
    if (i >= 0) values_[i].f = value;
}
void Animator::SetInteger(int index, int value) {
    int i = Parameter(index, AnimatorParameterType::Int, true);
    if (i >= 0) values_[i].i = value;
}
void Animator::SetBool(int index, bool value) {
    int i = Parameter(index, AnimatorParameterType::Bool, true);
    if (i >= 0) values_[i].b = value;
}
void Animator::SetTrigger(int index) {
    int i = Parameter(index, AnimatorParameterType::Trigger, true);
    // Stays set across steps until a transition that has it among its conditions is taken, or
    // until ResetTrigger or a reset to defaults.
    if (i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(int index) {
    int i = Parameter(index, AnimatorParameterType::Trigger, true);
    if (i >= 0) values_[i].b = false;
}
float Animator::GetFloat(int index) {
    int i = Parameter(index, AnimatorParameterType::Float, false);
    return i >= 0 ? values_[i].f : 0.0f;
}
int Animator::GetInteger(int index) {
    int i = Parameter(index, AnimatorParameterType::Int, false);
    return i >= 0 ? values_[i].i : 0;
}
bool Animator::GetBool(int index) {
    int i = Parameter(index, AnimatorParameterType::Bool, false);
    return i >= 0 && values_[i].b;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Warn(name, "refused a non-finite value for \"" + std::string(name) + "\"");
        return;
    }
    int i = Parameter(name, AnimatorParameterType::Float, true);
    if (i >= 0) values_[i].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    int i = Parameter(name, AnimatorParameterType::Int, true);
    if (i >= 0) values_[i].i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    int i = Parameter(name, AnimatorParameterType::Bool, true);
    if (i >= 0) values_[i].b = value;
}
void Animator::SetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Trigger, true);
    if (i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Trigger, true);
    if (i >= 0) values_[i].b = false;
}
float Animator::GetFloat(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Float, false);
    return i >= 0 ? values_[i].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Int, false);
    return i >= 0 ? values_[i].i : 0;
}
bool Animator::GetBool(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Bool, false);
    return i >= 0 && values_[i].b;
}
bool Animator::HasParameter(std::string_view name) {
    const AnimatorController* ctl = Ctl();
    return ctl && ctl->FindParameter(name) >= 0;
}
std::vector<AnimatorParameterInfo> Animator::parameters() {
    std::vector<AnimatorParameterInfo> out;
    if (const AnimatorController* ctl = Ctl())
        for (const AnimatorParameterDef& p : ctl->parameters) out.push_back({p.name, p.type});
    return out;
}

// --- Layers and states -----------------------------------------------------------------------------

bool Animator::ValidLayer(int layer, const char* caller) {
    // A missing controller gives false without a warning here; only a bad index is logged, once
    // per layer number whichever caller hits it first.
    if (!Ctl()) return false;
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
    Warn(std::string("#layer ") + std::to_string(layer),
         std::string(caller) + ": no layer " + std::to_string(layer));
    return false;
}

int Animator::layerCount() {
    return Ctl() ? static_cast<int>(layers_.size()) : 0;
}

std::string Animator::GetLayerName(int layer) {
    return ValidLayer(layer, "GetLayerName") ? ctl_->layers[layer].name : std::string();
}

int Animator::GetLayerIndex(std::string_view name) {
    return Ctl() ? ctl_->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) {
    return ValidLayer(layer, "GetLayerWeight") ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // A request for layer 0 is dropped silently, while a bad index has already been warned about.
    if (!ValidLayer(layer, "SetLayerWeight") || layer == 0) return;
    // A non-finite weight falls back to the current one, so the call changes nothing.
    layers_[layer].weight = Mathf::Clamp01(Finite(weight, layers_[layer].weight));
}

// Length and speed are worked out from the parameters as they are now, so two calls for the same
// state can differ when a blend or speed parameter moves in between.
AnimatorStateInfo Animator::Info(int layer, int state, float time) {
    AnimatorStateInfo info;
    const AnimatorStateDef& s = ctl_->layers[layer].states[state];
    info.name = s.name;
    info.layerName = ctl_->layers[layer].name;
    info.normalizedTime = time;
    info.length = StateLength(s);
    info.speed = StateSpeed(s);
    info.loop = StateLoops(s);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!ValidLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return Info(layer, layers_[layer].state, layers_[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!ValidLayer(layer, "GetNextAnimatorStateInfo") || layers_[layer].next < 0) return {};
    return Info(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) {
    return ValidLayer(layer, "IsInTransition") && layers_[layer].next >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!Ctl()) return;
    // -1 is the one negative value with a meaning; ValidLayer is called here just for its warning.
    if (layer >= static_cast<int>(layers_.size()) || layer < -1) {
        ValidLayer(layer, "Play");
        return;
    }
    for (int l = layer < 0 ? 0 : layer; l < static_cast<int>(layers_.size()); ++l) {
        int s = ctl_->layers[l].FindState(state);
        if (s >= 0) {
            LayerState& ls = layers_[l];
            ls.state = s;
            // Values above 1 are kept: 1.5 starts halfway through the second loop. Since Advance
            // includes its start time, an event placed exactly at this time fires on the next step
            // that moves the state.
            ls.time = std::max(0.0f, Finite(normalizedTime, 0.0f));
            ls.next = -1;
            return;
        }
        // A layer given explicitly is the only one searched; with -1 the loop goes on to the next
        // layer.
        if (layer >= 0) break;
    }
    Warn(state, "Play: no state \"" + std::string(state) + "\"");
}

// --- IK --------------------------------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    // Non-finite input leaves the previously recorded goal in place, whereas the weight setters
    // below turn it into 0.
    if (position.IsFinite()) Goal(goal).position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    if (rotation.IsFinite()) Goal(goal).rotation = rotation.Normalized();
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).positionWeight = Mathf::Clamp01(Finite(weight, 0.0f));
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    Goal(goal).rotationWeight = Mathf::Clamp01(Finite(weight, 0.0f));
}
void Animator::SetLookAtPosition(Vector3 position) {
    if (position.IsFinite()) lookAt_.position = position;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookAt_.weight = Mathf::Clamp01(Finite(weight, 0.0f));
    lookAt_.bodyWeight = Mathf::Clamp01(Finite(bodyWeight, 0.0f));
    lookAt_.headWeight = Mathf::Clamp01(Finite(headWeight, 0.0f));
    lookAt_.eyesWeight = Mathf::Clamp01(Finite(eyesWeight, 0.0f));
    lookAt_.clampWeight = Mathf::Clamp01(Finite(clampWeight, 0.0f));
}

// --- States ----------------------------------------------------------------------------------------

float Animator::StateSpeed(const AnimatorStateDef& s) const {
    float v = s.speed;
    if (s.speedParameter >= 0) v *= values_[s.speedParameter].f;
    // Zero, negative and NaN products all give 0, so state time never runs backwards, which
    // Advance relies on.
    return v > 0 ? v : 0.0f;
}

// Fills `out` with pairs of clip index and weight that add up to 1, apart from rounding. A blend
// tree is expected to have at least one child, and 1D children to be in ascending threshold order.
void Animator::Weights(const AnimatorStateDef& s, std::vector<std::pair<int, float>>& out) const {
    out.clear();
    if (!s.blendTree) {
        out.emplace_back(s.clip, 1.0f);
        return;
    }
    const BlendTree& bt = *s.blendTree;
    const auto& ch = bt.children;
    if (ch.size() == 1) {
        out.emplace_back(ch[0].clip, 1.0f);
        return;
    }
    if (bt.type == BlendTree::Type::Simple1D) {
        float x = values_[bt.parameterX].f;
        if (x <= ch.front().threshold) {
            out.emplace_back(ch.front().clip, 1.0f);
            return;
        }
        if (x >= ch.back().threshold) {
            out.emplace_back(ch.back().clip, 1.0f);
            return;
        }
        // Finds the pair of neighbours around x and shares the weight linearly. With thresholds 0,
        // 2 and 6 and x = 3, the second pair matches, t = (3 - 2) / (6 - 2) = 0.25, and the clips
        // get 0.75 and 0.25. Equal thresholds give t = 0 instead of a division by zero.
        for (size_t i = 0; i + 1 < ch.size(); ++i) {
            float a = ch[i].threshold, b = ch[i + 1].threshold;
            if (x >= a && x <= b) {
                float t = b > a ? (x - a) / (b - a) : 0.0f;
                out.emplace_back(ch[i].clip, 1.0f - t);
                out.emplace_back(ch[i + 1].clip, t);
                return;
            }
        }
        out.emplace_back(ch.back().clip, 1.0f);
        return;
    }
    // Freeform cartesian: gradient-band interpolation over the children's positions.
    Vector2 p{values_[bt.parameterX].f, values_[bt.parameterY].f};
    // Each child starts at 1 and is cut down by its most limiting neighbour. For children at (0,0)
    // and (1,0) with p = (0.25,0), h is 0.75 for the first and 0.25 for the second. On a child's
    // own position that child keeps 1 and children elsewhere drop to 0.
    std::vector<float> w(ch.size(), 0.0f);
    float sum = 0;
    for (size_t i = 0; i < ch.size(); ++i) {
        float wi = 1.0f;
        for (size_t j = 0; j < ch.size(); ++j) {
            if (i == j) continue;
            Vector2 ij = ch[j].position - ch[i].position;
            float len2 = Vector2::Dot(ij, ij);
            // Children at the same position have no direction between them; skipping the pair
            // avoids dividing by zero.
            if (len2 <= 0) continue;
            float h = 1.0f - Vector2::Dot(p - ch[i].position, ij) / len2;
            wi = std::min(wi, h);
        }
        w[i] = std::max(0.0f, wi);
        sum += w[i];
    }
    // With no positive weight there is nothing to normalise by, so the nearest child takes over;
    // on a tie the earlier one wins.
    if (sum <= 0) {
        size_t best = 0;
        for (size_t i = 1; i < ch.size(); ++i)
            if (Vector2::Distance(p, ch[i].position) < Vector2::Distance(p, ch[best].position)) best = i;
        out.emplace_back(ch[best].clip, 1.0f);
        return;
    }
    // Three or more children need not add up to 1, hence the division by sum.
    for (size_t i = 0; i < ch.size(); ++i)
        if (w[i] > 0) out.emplace_back(ch[i].clip, w[i] / sum);
}

// Averages the clip lengths by blend weight: clips of 1 s and 2 s at 0.75 and 0.25 give 1.25 s.
// The fallback of 1 keeps the division in Advance defined.
float Animator::StateLength(const AnimatorStateDef& s) const {
    std::vector<std::pair<int, float>> w;
    Weights(s, w);
    float length = 0;
    for (auto& [clip, weight] : w) length += ctl_->clips[clip].length * weight;
    return length > 0 ? length : 1.0f;
}

// One looping child makes the whole tree loop, whatever its weight, so the answer does not change
// with the parameters.
bool Animator::StateLoops(const AnimatorStateDef& s) const {
    if (!s.blendTree) return ctl_->clips[s.clip].loop;
    for (const BlendChild& c : s.blendTree->children)
        if (ctl_->clips[c.clip].loop) return true;
    return false;
}

Vector3 Animator::StateRootVelocity(const AnimatorStateDef& s, bool angular) const {
    std::vector<std::pair<int, float>> w;
    Weights(s, w);
    Vector3 v{};
    for (auto& [clip, weight] : w)
        v += (angular ? ctl_->clips[clip].rootAngularVelocity : ctl_->clips[clip].rootVelocity) * weight;
    // Only the state's own speed is applied here; the animator's `speed` comes in through the
    // scaled step time in Step.
    return v * StateSpeed(s);
}

float Animator::Advance(const AnimatorStateDef& s, float time, float dt,
                        std::vector<PendingEvent>& events) const {
    float rate = StateSpeed(s) / StateLength(s);  // normalised time per second
    float end = time + rate * dt;
    // A stopped state, or a step too small to change the float, returns here. Past this point rate
    // is above 0, so the division by it below is defined.
    if (!(end > time)) return time;
    std::vector<std::pair<int, float>> w;
    Weights(s, w);
    for (auto& [clipIndex, weight] : w) {
        if (weight <= 0) continue;
        const AnimationClip& clip = ctl_->clips[clipIndex];
        for (const AnimationEvent& e : clip.events) {
            // Crossings of k + e.time in [time, end): every loop of a looping clip, once otherwise.
            double k = clip.loop ? std::max(0.0, std::ceil(static_cast<double>(time) - e.time)) : 0.0;
            // Example: a looping 2 s clip at speed 1 has rate 0.5; from time 1.95 a 0.4 s step
            // ends at 2.15. An event at 0.1 gives k = ceil(1.85) = 2 and x = 2.1, so it is due 0.3
            // s into the step. An event exactly at `end` is left for the next step, so it does not
            // fire twice. Looping is decided per clip, so a non-looping child in a looping tree
            // fires only on its first pass.
            for (int n = 0; n < kMaxCrossingsPerStep; ++n, k += 1.0) {
                double x = k + e.time;
                if (x >= end) break;
                if (x >= time) events.push_back({static_cast<float>((x - time) / rate), &e});
                if (!clip.loop) break;
            }
        }
    }
    return end;
}

// All conditions must hold, and an empty list holds at once, leaving the exit time as the only
// gate. Triggers are only read here; Take clears them once the transition is chosen.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const AnimatorValue& v = values_[c.parameter];
        bool isInt = ctl_->parameters[c.parameter].type == AnimatorParameterType::Int;
        // Converting integers lets the four comparisons below share one float threshold.
        float x = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = x < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = x == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = x != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// t0 and t1 are the state's normalised times before and after this step's advance. For a looping
// state with exit time 0.9, a step from 2.8 to 2.95 gives k = 2 and crosses 2.9, so the exit is
// open during that step only.
bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorStateDef& from, float t0,
                               float t1) const {
    if (!t.hasExitTime) return true;
    float e = t.exitTime;
    if (StateLoops(from) && e < 1.0f) {
        // Each loop offers the exit once, when its time is crossed.
        double k = std::max(0.0, std::ceil(static_cast<double>(t0) - e));
        return t1 > t0 && k + e < t1;
    }
    // An exit time of 1 or more on a looping state counts whole loops and opens once: 2.5 is
    // halfway through the third pass.
    if (StateLoops(from)) return t0 <= e && e < t1;
    // The second test covers a step that does not move time, where a state resting exactly on its
    // exit time may still leave.
    return e < t1 || (t1 == t0 && e <= t1);  // a non-looping state stays past its exit time
}

void Animator::Take(LayerState& layer, const AnimatorTransition& t) {
    // Parameters are shared by the layers, and Step handles layers in order, so a trigger used
    // here already reads as false for the later layers in the same step.
    for (const AnimatorCondition& c : t.conditions)
        if (ctl_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
            values_[c.parameter].b = false;
    if (t.duration <= 0) {
        layer.state = t.to;
        layer.time = t.offset;
        layer.next = -1;
    } else {
        // The old state stays in `state` and goes on advancing until Step finishes the fade.
        // `duration` is above 0 in this branch, which Step needs when it divides by fadeDuration.
        layer.next = t.to;
        layer.nextTime = t.offset;
        layer.fadeElapsed = 0;
        layer.fadeDuration = t.duration;
    }
}

// --- The step --------------------------------------------------------------------------------------

void Animator::SendToObject(std::string_view method, const Value& argument) {
    GameObject& object = gameObject();
    if (!object.activeInHierarchy()) return;
    Context& ctx = GetContext();
    // The list is copied into Refs first because a called method may add or remove components;
    // entries that have gone empty are skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : object.components()) targets.emplace_back(c.get());
    bool hasArg = argument.Type() != ValueType::None;
    for (auto& ref : targets) {
        if (!ref) continue;
        // When the call with the argument succeeds, `continue` keeps the same component from being
        // called a second time without it.
        if (hasArg && ctx.CallMethod(*ref, method, std::span<const Value>(&argument, 1), true)) continue;
        ctx.CallMethod(*ref, method, {}, true);
    }
}

void Animator::Step(float dt) {
    if (!Ctl()) return;
    // The pending events and the layer definitions point into this controller, so it must outlive
    // the sending of events even if a handler makes ctl_ change.
    std::shared_ptr<const AnimatorController> keep = ctl_;  // events may switch the controller
    // Bad or negative values become 0. Such a step moves no time, yet transitions are still tried,
    // so a state can change while playback stands still.
    float sdt = std::max(0.0f, Finite(dt, 0.0f)) * std::max(0.0f, Finite(speed, 0.0f));
    std::vector<PendingEvent> events;
    Vector3 rootMove{}, rootTurn{};
    for (size_t l = 0; l < layers_.size(); ++l) {
        LayerState& ls = layers_[l];
        const AnimatorLayerDef& def = keep->layers[l];
        const AnimatorStateDef& cur = def.states[ls.state];
        float t0 = ls.time;
        if (l == 0) {
            rootMove = StateRootVelocity(cur, false);
            rootTurn = StateRootVelocity(cur, true);
        }
        ls.time = Advance(cur, t0, sdt, events);
        if (ls.next >= 0) {
            const AnimatorStateDef& nx = def.states[ls.next];
            if (l == 0) {
                // Samples the fade at the middle of the step, which gives its average over the
                // step: 0.1 s elapsed, a 0.1 s step and a 0.5 s fade give p = 0.15 / 0.5 = 0.3.
                // The last step of a fade is clamped to 1.
                float p = Mathf::Clamp01((ls.fadeElapsed + sdt * 0.5f) / ls.fadeDuration);
                rootMove = Vector3::LerpUnclamped(rootMove, StateRootVelocity(nx, false), p);
                rootTurn = Vector3::LerpUnclamped(rootTurn, StateRootVelocity(nx, true), p);
            }
            ls.nextTime = Advance(nx, ls.nextTime, sdt, events);
            ls.fadeElapsed += sdt;
            // The incoming state takes over with the time it has already reached, so nothing
            // restarts.
            if (ls.fadeElapsed >= ls.fadeDuration) {
                ls.state = ls.next;
                ls.time = ls.nextTime;
                ls.next = -1;
            }
            // Skips the transition search even when the fade has just ended; the new state's
            // transitions are first tried on the next step.
            continue;
        }
        const AnimatorTransition* taken = nullptr;
        for (const AnimatorTransition& t : def.anyStateTransitions) {
            // Without this, a condition that stays true would restart the state it has already
            // reached.
            if (t.to == ls.state && !t.canTransitionToSelf) continue;
            if (ExitTimeReached(t, cur, t0, ls.time) && ConditionsHold(t)) {
                taken = &t;
                break;
            }
        }
        if (!taken)
            for (const AnimatorTransition& t : cur.transitions)
                if (ExitTimeReached(t, cur, t0, ls.time) && ConditionsHold(t)) {
                    taken = &t;
                    break;
                }
        // Runs after the advance, so the destination starts moving, and raising events, on the
        // next step.
        if (taken) Take(ls, *taken);
    }

    // Stable, so events due at the same moment keep the order in which layers and clips produced
    // them.
    std::stable_sort(events.begin(), events.end(),
                     [](const PendingEvent& a, const PendingEvent& b) { return a.at < b.at; });
    Ref<Animator> self(this);
    for (const PendingEvent& e : events) {
        // A handler may destroy this animator; from then on no member may be touched, so the loop
        // ends and the next test returns.
        if (!self) break;
        SendToObject(e.event->functionName, e.event->argument);
    }
    if (!self || !ctl_ || !isActiveAndEnabled()) return;  // an event may have switched it off

    Transform& t = transform();
    // Uses the rotation from before this step's turn to bring the local movement into world space.
    deltaPosition_ = t.rotation() * (rootMove * sdt);
    deltaRotation_ = Quaternion::Euler(rootTurn * sdt);
    // Divides by the unscaled dt so that `speed` shows in the result: 3 m/s of root motion at
    // speed 2 over 0.1 s moves 0.6 m and reports 6 m/s.
    velocity_ = dt > 0 ? deltaPosition_ / dt : Vector3{};
    // The deltas are stored before this test, so code that moves the object itself can read them
    // when nothing is written here.
    if (applyRootMotion && rootMotionWritesTransform && !gameObject().poseMirrored() && sdt > 0) {
        MotionBody* body = nullptr;
        for (auto& c : gameObject().components())
            if ((body = dynamic_cast<MotionBody*>(c.get()))) break;
        if (body)
            body->MoveBody(deltaPosition_);
        else
            t.SetPosition(t.position() + deltaPosition_);
        // The delta is multiplied on the right, which turns the object about its own axes. A zero
        // turn leaves the rotation unwritten.
        if (!(rootTurn == Vector3{})) t.SetRotation(t.rotation() * deltaRotation_);
    }
    // The layer count and ctl_ are read again on each pass because a receiver can bring in another
    // controller, which rebuilds the layer list.
    for (size_t l = 0; l < layers_.size() && ctl_; ++l)
        if (ctl_->layers[l].ikPass) SendToObject("OnAnimatorIK", Value(static_cast<int32_t>(l)));
}

}  // namespace engine
