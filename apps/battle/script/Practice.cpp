/*
 * Takes an offline match from its scene load to a character dropping from a chosen point. Ready
 * plants a probe component on the scene's controller and reports true only after the probe's Start
 * ran; Jump may run only then, moving the controller's jump point, running its own jump and
 * picking out the character that appeared. The loadout follows in a one-shot component at the next
 * frame's Starts. PracticeDriver spreads these steps over a host's frames and ends the run on
 * failure, while StartNow steps the frames itself and returns errors to its caller.
 */
#include "apps/battle/script/Practice.h"

#include <cmath>
#include <set>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/legacy/PlayerMoveControlOffline.h"

namespace battle {

namespace {

constexpr double kReadySeconds = 5.0;  // the scene's controller must have started by then
constexpr float kMaxCoordinate = 1e6f;

// Added to the controller's object once the scene is up: its Start runs after the controller's
// (queued behind it), so once it ran the controller has started.
class ControllerStarted : public engine::Component {
  public:
    void Start() override { started = true; }
    bool started = false;
};

// Added to the new character right after the jump made it: its Start runs after the
// character's own set-up (queued behind it) and before the character's first frame loop.
class LoadoutAtSetUp : public engine::Component {
  public:
    // Holds its own copy of the loadout, so the settings given to Jump need not live until the
    // next frame.
    explicit LoadoutAtSetUp(game::Loadout loadout) : loadout_(std::move(loadout)) {}
    void Start() override {
        engine::Context& ctx = engine::Context::Current();
        if (auto* character = GetComponent<game::CharacterControl>()) {
            std::string error;
            if (loadout_.Apply(*character, &error)) {
                ctx.Trace().Emit("player_view", {{"text", "practice: loadout given"}});
            } else {
                engine::LogError("practice: " + error);
                engine::Application::Quit(1);
            }
        }
        // Removed whether or not the loadout was accepted, so it is applied at most once per
        // character.
        ctx.Destroy(*this);
    }

  private:
    game::Loadout loadout_;
};

std::string PointText(engine::Vector3 p) {
    return engine::FormatFloat(p.x) + "," + engine::FormatFloat(p.y) + "," + engine::FormatFloat(p.z);
}

}  // namespace

std::optional<engine::Vector3> Practice::ParsePoint(const std::string& text) {
    float v[3];
    size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        size_t comma = text.find(',', start);
        // The first two numbers must be followed by a comma and the third must not: "1,2" stops at
        // the second number, "1,2,3,4" at the third.
        if ((k < 2) != (comma != std::string::npos)) return std::nullopt;
        auto d = engine::ParseDouble(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // NaN compares false with the bound, so it needs the separate finite test. Both tests run
        // on the double, before it is narrowed to float.
        if (!d || !std::isfinite(*d) || std::abs(*d) > kMaxCoordinate) return std::nullopt;
        v[k] = static_cast<float>(*d);
        start = comma + 1;
    }
    return engine::Vector3{v[0], v[1], v[2]};
}

std::optional<engine::Vector3> Practice::JumpPoint(const game::SingledModeContraled& controller,
                                                   const PracticeSettings& settings) {
    // A given point is used exactly as it is; the extra height is added only to a landing point,
    // so a first landing at (12, 3, -40) gives (12, 13, -40).
    if (settings.at) return settings.at;
    if (controller.downMovePos.empty()) return std::nullopt;
    const engine::GameObject* first = controller.downMovePos.front().Get();
    if (!first) return std::nullopt;
    return first->transform().position() + engine::Vector3{0, kHeightAboveLanding, 0};
}

bool Practice::Ready(engine::Context& ctx) {
    if (ctx.ActiveScene().name != kSceneName) return false;
    game::SingledModeContraled* controller = game::SingledModeContraled::Instance().Get();
    if (!controller) return false;
    // The probe is looked up on the controller itself, so repeated calls add no second one and a
    // new controller gets its own. The call that adds it returns false, so at least one frame must
    // pass between that call and a true result.
    auto* probe = controller->GetComponent<ControllerStarted>();
    if (!probe) {
        controller->gameObject().AddComponent<ControllerStarted>();
        return false;
    }
    return probe->started;
}

game::CharacterControl* Practice::Jump(engine::Context& ctx, const PracticeSettings& settings,
                                       std::string* error, bool* legacy) {
    auto fail = [&](std::string why) -> game::CharacterControl* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    game::SingledModeContraled* controller = game::SingledModeContraled::Instance().Get();
    if (ctx.ActiveScene().name != kSceneName || !controller)
        return fail(std::string("no offline match controller in ") + kSceneName);
    std::optional<engine::Vector3> point = JumpPoint(*controller, settings);
    if (!point)
        return fail("the offline match has no landing point (downMovePos) and no --practice-at was given");

    // The jump makes the character at the controller's jump point.
    engine::Transform* jumpPoint = controller->playerPos.Get();
    if (!jumpPoint) {
        jumpPoint = &ctx.CreateGameObject("PracticeJumpPoint").transform();
        controller->playerPos = jumpPoint;
    }
    // Must come before GiwedUpeds, which makes the character at this point.
    jumpPoint->SetPosition(*point);

    // GiwedUpeds is not asked for what it made, so the characters present beforehand are
    // remembered and the new one is found by difference. Both searches must use the same argument,
    // or an old character could pass for the new one.
    std::set<const game::CharacterControl*> before;
    for (auto* c : ctx.FindObjectsOfType<game::CharacterControl>(true)) before.insert(c);
    if (controller->isLeave) return fail("the player has left the plane already");
    const game::PlayerMoveControlOffline* legacyBefore = game::PlayerMoveControlOffline::Instance().Get();
    controller->GiwedUpeds();
    game::CharacterControl* character = nullptr;
    for (auto* c : ctx.FindObjectsOfType<game::CharacterControl>(true))
        if (!before.count(c)) character = c;
    // Under --legacy the jump makes the legacy offline player instead (it takes no loadout).
    if (!character && legacy && game::PlayerMoveControlOffline::Instance().Get() != legacyBefore) {
        *legacy = true;
        ctx.Trace().Emit("player_view", {{"text", "practice: jumped at " + PointText(*point)}});
        return nullptr;
    }
    if (!character) return fail("the offline jump made no character");

    if (!settings.loadout.Empty()) character->gameObject().AddComponent<LoadoutAtSetUp>(settings.loadout);
    ctx.Trace().Emit("player_view", {{"text", "practice: jumped at " + PointText(*point)}});
    return character;
}

game::CharacterControl* Practice::StartNow(engine::Context& ctx, const PracticeSettings& settings,
                                           std::string* error) {
    engine::ContextScope scope(ctx);
    if (!ctx.LoadSceneNow(kSceneName)) {
        if (error) *error = std::string("cannot load ") + kSceneName;
        return nullptr;
    }
    // 5 s at 30 frames per second gives at most 150 frames. Ready is asked before each step and
    // once more after the loop, so a controller that starts in the last frame still counts.
    const int frames = static_cast<int>(kReadySeconds * 30);
    for (int f = 0; f < frames && !Ready(ctx); ++f) ctx.StepFrame();
    if (!Ready(ctx)) {
        if (error) *error = std::string("the offline match controller of ") + kSceneName + " did not start";
        return nullptr;
    }
    game::CharacterControl* character = Jump(ctx, settings, error);
    if (!character) return nullptr;
    // The raw pointer could dangle if the coming frame destroys the character, so a Ref is kept
    // and tested afterwards.
    engine::Ref<game::CharacterControl> kept(character);
    ctx.StepFrame();
    if (!kept) {
        if (error) *error = "the practice character is gone after its set-up";
        return nullptr;
    }
    return kept.Get();
}

void PracticeDriver::Step(engine::Context& ctx) {
    if (!enabled_ || jumped_ || failed_) return;
    engine::ContextScope scope(ctx);
    if (ctx.ActiveScene().name != Practice::kSceneName) return;
    // The wait counts from the first sight of the match scene, not from the start of the run: seen
    // at clock 12, it gives up at 17.
    if (firstSeen_ < 0) firstSeen_ = ctx.Time().clock;
    std::string error;
    // Ready is tested before the deadline, so a controller that starts just as time runs out still
    // gets its jump.
    if (Practice::Ready(ctx)) {
        bool legacy = false;
        // A legacy jump returns null but counts as done; otherwise it would be taken for a failure
        // and end the run.
        jumped_ = Practice::Jump(ctx, settings_, &error, &legacy) != nullptr || legacy;
    } else if (ctx.Time().clock >= firstSeen_ + kReadySeconds) {
        error = std::string("the offline match controller of ") + Practice::kSceneName + " did not start";
    } else {
        return;
    }
    if (jumped_) return;
    // Reached by a refused jump and by the timeout alike. The flag stops later calls from trying
    // again or logging the error twice.
    failed_ = true;
    engine::LogError("practice: " + error);
    engine::Application::Quit(1);
}

}  // namespace battle
