#pragma once
// An animator controller: the parameters, clips, layers, states and transitions of one
// content file (content/animators/<name>.json, read as data "animators/<name>"). Parsed once
// per context and shared read-only by the animators that use it.
//
// File format (every key but the names optional; defaults shown):
// {
//   "parameters": [{"name": "Speed", "type": "float" | "int" | "bool" | "trigger", "default": 0}],
//   "clips": [{"name": "Run", "length": 1.0, "loop": false,
//              "rootVelocity": [0, 0, 0], "rootAngularVelocity": [0, 0, 0],
//              "events": [{"time": 0.5, "function": "footStep"},
//                         {"time": 0.9, "function": "OnReload", "int": 1 | "float": 0.5 | "string": "x"}]}],
//   "layers": [{"name": "Base", "weight": 1 (base) / 0 (others), "ikPass": false,
//               "defaultState": <first state>,
//               "states": [{"name": "Idle", "clip": "Idle", "speed": 1, "speedParameter": null,
//                           "transitions": [<transition>]},
//                          {"name": "Move", "blendTree": {"type": "1D", "parameter": "Speed",
//                               "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Run", "threshold":
//                               1}]}},
//                          {"name": "Strafe", "blendTree": {"type": "2D", "parameters": ["Strafe", "Speed"],
//                               "children": [{"clip": "Left", "position": [-1, 0]}, ...]}}],
//               "anyStateTransitions": [<transition>]}]
// }
// <transition>: {"to": "Jump", "conditions": [{"parameter": "Jump", "mode": "if"}],
//                "hasExitTime": false, "exitTime": 1, "duration": 0, "offset": 0,
//                "canTransitionToSelf": false (any-state transitions only)}
// Condition modes: bool "if"/"ifNot"; trigger "if"; int "greater"/"less"/"equals"/"notEqual";
// float "greater"/"less" (all but if/ifNot take "threshold"). A transition needs conditions or
// an exit time. Times: event times, exitTime and offset are normalised state time; duration
// is seconds of frame time times the animator's speed. Event times must lie in [0, 1].
// Exit times: from a looping state an exitTime below 1 is offered once per loop, when that
// loop's time crosses it; from a non-looping state the exit stays open once passed.
// A base layer's weight is always 1; other layers default to 0.
// Any-state transitions do not return to the state they start from unless
// canTransitionToSelf is set (a held bool would otherwise restart the state every frame).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A parameter value: the field matching the parameter's type is used.
struct AnimatorValue {
    float f = 0;
    int i = 0;
    bool b = false;
    bool operator==(const AnimatorValue&) const = default;
};

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    AnimatorValue defaultValue;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised
    float duration = 0;  // seconds; 0 switches at once
    float offset = 0;    // normalised start time in the destination
    bool canTransitionToSelf = false;
};

struct BlendChild {
    int clip = -1;
    float threshold = 0;  // 1D
    Vector2 position{};   // 2D
};

struct BlendTree {
    enum class Type { Simple1D, Freeform2D };
    Type type = Type::Simple1D;
    int parameterX = -1;  // float parameters
    int parameterY = -1;
    std::vector<BlendChild> children;  // 1D: ordered by threshold
};

struct AnimatorStateDef {
    std::string name;
    int clip = -1;  // or a blend tree
    std::optional<BlendTree> blendTree;
    float speed = 1;
    int speedParameter = -1;  // a float parameter multiplying speed
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 0;
    bool ikPass = false;
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int FindState(std::string_view stateName) const;
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayerDef> layers;

    // By a hash of the name (the parser indexes the parameters as it reads them).
    int FindParameter(std::string_view parameterName) const;
    int FindClip(std::string_view clipName) const;
    int FindLayer(std::string_view layerName) const;

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> parameterIndex_;

  public:
    // Parses a controller file. Null on error, with *error naming the file and field.
    static std::shared_ptr<const AnimatorController> Parse(const std::string& name,
                                                           const nlohmann::json& root,
                                                           const std::string& file, std::string* error);
};

}  // namespace engine
