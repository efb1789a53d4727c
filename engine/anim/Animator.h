#pragma once
// The animator component: plays the controller named by `controller` (content data
// "animators/<name>", see AnimatorController.h) on its object.
//
// Every copy of an object runs its animator (remote copies too): the per-context
// AnimatorSystem steps each active and enabled animator once a frame after Update, with the
// scaled frame time times `speed`. One step, per layer: the current state (and, during a
// cross-fade, the next one) advances; then, unless a cross-fade is running, the any-state
// transitions and then the current state's transitions are tried in order and the first
// whose conditions hold (and whose exit time was reached this step, when it has one) is
// taken; the triggers among its conditions are consumed. A cross-fade cannot be interrupted.
//
// Events: every event of the clips playing (blend-tree children with weight > 0, both states
// of a cross-fade) whose time was crossed this step fires once per crossing, including
// repeats across a loop boundary; the events of a step are sent in time order once all
// layers have advanced. An event calls its method on every component of the object that has
// it (engine-message semantics: enabled or not, no receiver required); an event with an
// argument falls back to the method without one.
//
// Root motion: the base layer's root velocity (blended over the blend tree and the
// cross-fade, times state and animator speed) gives deltaPosition/deltaRotation for the
// step. With applyRootMotion on, the position delta goes through the object's MotionBody
// (the character-controller body, so collisions hold; a disabled body moves nothing) or,
// without one, onto the transform; the rotation delta turns the transform. A network mirror
// that owns the pose of a remote copy sets rootMotionWritesTransform false: the deltas are
// still computed, nothing is written, and parameters set by the mirror still drive states
// and events.
//
// After root motion, each layer marked ikPass sends OnAnimatorIK(layerIndex) to the object's
// components; IK goals and the look-at target set there (or anywhere) are recorded.
//
// Unknown parameter names and type mismatches are refused with one warning per name.
// Parameters are also reachable by index: GetParameterIndex looks a name up once (the
// controller hashes its names), and the index forms of the setters and getters then skip the
// look-up; an index outside the controller's parameters is refused like an unknown name.
// Disabling the animator (or deactivating its object) resets states and parameters to the
// controller's defaults, as the engine's animators do unless asked to keep their state.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

struct AnimatorStateInfo {
    std::string name;          // state name ("" when there is no state)
    std::string layerName;     // for IsName's "Layer.State" form
    float normalizedTime = 0;  // keeps counting past 1 (integer part: loops played)
    float length = 0;          // seconds
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const {
        return !name.empty() &&
               (n == name || (n.size() == layerName.size() + 1 + name.size() &&
                              n.substr(0, layerName.size()) == layerName && n[layerName.size()] == '.' &&
                              n.substr(layerName.size() + 1) == name));
    }
};

struct AnimatorParameterInfo {
    std::string name;
    AnimatorParameterType type;
};

struct IKGoalState {
    Vector3 position{};
    Quaternion rotation{};
    float positionWeight = 0;
    float rotationWeight = 0;
};

struct LookAtState {
    Vector3 position{};
    float weight = 0, bodyWeight = 0, headWeight = 1, eyesWeight = 0, clampWeight = 0.5f;
};

class Animator : public Component {
  public:
    // --- Content fields -------------------------------------------------------------------------
    std::string controller;  // data name under animators/
    bool applyRootMotion = false;
    float speed = 1;  // playback multiplier; negative counts as 0
    // Off on copies whose pose a network mirror writes.
    bool rootMotionWritesTransform = true;

    // --- Parameters -----------------------------------------------------------------------------
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name);
    int GetInteger(std::string_view name);
    bool GetBool(std::string_view name);  // also reads whether a trigger is set
    bool HasParameter(std::string_view name);
    // The parameter's index for the forms below; -1 (warned once) when there is none.
    int GetParameterIndex(std::string_view name);
    void SetFloat(int index, float value);
    void SetInteger(int index, int value);
    void SetBool(int index, bool value);
    void SetTrigger(int index);
    void ResetTrigger(int index);
    float GetFloat(int index);
    int GetInteger(int index);
    bool GetBool(int index);
    std::vector<AnimatorParameterInfo> parameters();
    int parameterCount() { return static_cast<int>(parameters().size()); }

    // --- Layers and states ----------------------------------------------------------------------
    int layerCount();
    std::string GetLayerName(int layer);
    int GetLayerIndex(std::string_view name);  // -1 when absent
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]; the base layer stays 1
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);  // empty name when not in transition
    bool IsInTransition(int layer);
    std::string CurrentStateName(int layer) { return GetCurrentAnimatorStateInfo(layer).name; }
    // Jumps to a state (layer -1: the first layer that has it), cancelling any cross-fade.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Whether the controller loaded (the name is set and the data parsed).
    bool hasController();

    // --- Root motion of the last step -------------------------------------------------------------
    Vector3 deltaPosition() const { return deltaPosition_; }  // world
    Quaternion deltaRotation() const { return deltaRotation_; }
    Vector3 velocity() const { return velocity_; }  // world, metres per second

    // --- IK (recorded) ----------------------------------------------------------------------------
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    void SetLookAtPosition(Vector3 position);
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    const LookAtState& lookAt() const { return lookAt_; }

    // --- Engine side ----------------------------------------------------------------------------
    // One animator step of `dt` scaled seconds (the AnimatorSystem calls it).
    void Step(float dt);
    void Awake() override;
    void OnDisable() override;

  private:
    struct LayerState {
        int state = 0;
        float time = 0;  // normalised
        int next = -1;
        float nextTime = 0;
        float fadeElapsed = 0;  // seconds
        float fadeDuration = 0;
        float weight = 0;
    };
    struct PendingEvent {
        float at;  // seconds into the step
        const AnimationEvent* event;
    };

    const AnimatorController* Ctl();
    void ResetToDefaults();
    int Parameter(std::string_view name, AnimatorParameterType type, bool setting);
    int Parameter(int index, AnimatorParameterType type, bool setting);
    // Whether parameter `index` of `ctl` may be read or written as `type`; warns when not.
    bool Fits(const AnimatorController& ctl, int index, std::string_view name, AnimatorParameterType type,
              bool setting);
    void Warn(std::string_view name, const std::string& what);
    bool ValidLayer(int layer, const char* caller);
    float StateSpeed(const AnimatorStateDef& s) const;
    void Weights(const AnimatorStateDef& s, std::vector<std::pair<int, float>>& out) const;
    float StateLength(const AnimatorStateDef& s) const;
    bool StateLoops(const AnimatorStateDef& s) const;
    Vector3 StateRootVelocity(const AnimatorStateDef& s, bool angular) const;
    // Advances one state from `time` by `dt`; collects its crossed events. Returns the new time.
    float Advance(const AnimatorStateDef& s, float time, float dt, std::vector<PendingEvent>& events) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const AnimatorStateDef& from, float t0, float t1) const;
    void Take(LayerState& layer, const AnimatorTransition& t);
    AnimatorStateInfo Info(int layer, int state, float time);
    void SendToObject(std::string_view method, const Value& argument);
    const IKGoalState& Goal(AvatarIKGoal goal) const { return ik_[static_cast<size_t>(goal) & 3]; }
    IKGoalState& Goal(AvatarIKGoal goal) { return ik_[static_cast<size_t>(goal) & 3]; }

    std::shared_ptr<const AnimatorController> ctl_;
    std::string loadedName_;
    bool loadTried_ = false;
    std::vector<AnimatorValue> values_;
    std::vector<LayerState> layers_;
    std::set<std::string, std::less<>> warned_;
    Vector3 deltaPosition_{};
    Quaternion deltaRotation_{};
    Vector3 velocity_{};
    std::array<IKGoalState, 4> ik_{};
    LookAtState lookAt_{};
};

}  // namespace engine
