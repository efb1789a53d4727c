/*
 * Reads a JSON list of timed steps and plays them into each client's game, counted from that
 * client's landing. Load bounds the file and hands its text to Parse, which accepts the whole list
 * or rejects it with one error. Resize then gives each client its own time-ordered queue,
 * NoteLanding starts its clock, and Advance, called before a frame is stepped, runs whatever falls
 * due in it. Run queues input or calls the placer and stores a result, which Report later writes
 * to the trace.
 */
#include "apps/battle/script/MatchScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <utility>

#include "backend/BackendProtocol.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"

namespace battle {

namespace {

using engine::KeyCode;

struct KeyName {
    std::string_view name;
    KeyCode code;
};

// Letters, digits and function keys follow their enumerators' order.
constexpr std::array<KeyName, 18> kNamedKeys{{
    {"Space", KeyCode::Space},
    {"Return", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Tab", KeyCode::Tab},
    {"Backspace", KeyCode::Backspace},
    {"LeftShift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightAlt", KeyCode::RightAlt},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"Mouse0", KeyCode::Mouse0},
    {"Mouse1", KeyCode::Mouse1},
    {"Mouse2", KeyCode::Mouse2},
}};

// Relies on the enumerators after `first` being consecutive; callers check the range of n
// beforehand.
KeyCode Offset(KeyCode first, int n) {
    return static_cast<KeyCode>(static_cast<int>(first) + n);
}

}  // namespace

std::optional<KeyCode> MatchScript::KeyByName(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return Offset(KeyCode::A, name[0] - 'A');
    if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
        return Offset(KeyCode::Alpha0, name[5] - '0');
    // "F" alone was taken as a letter above. "F12" gives n = 1, then 1 * 10 + 2 = 12, and so the
    // key 11 places after F1; "F13" is refused by the range test, and "F0" falls through to the
    // table, which has no such name.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        int n = name[1] - '0';
        if (name.size() == 3) {
            if (name[2] < '0' || name[2] > '9') return std::nullopt;
            n = n * 10 + (name[2] - '0');
        }
        if (n >= 1 && n <= 12) return Offset(KeyCode::F1, n - 1);
        return std::nullopt;
    }
    for (const auto& k : kNamedKeys)
        if (k.name == name) return k.code;
    return std::nullopt;
}

const char* MatchScript::ActionName(Action action) {
    switch (action) {
        case Action::Press:
            return "press";
        case Action::Key:
            return "key";
        case Action::Hold:
            return "hold";
        case Action::Place:
            return "place";
    }
    return "?";
}

// On failure the result is empty and `error`, when not null, names the step by its zero-based
// index. No partial list is returned.
std::optional<std::vector<MatchScript::Step>> MatchScript::Parse(std::string_view text, int clients,
                                                                 std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<Step>> {
        if (error) *error = "--script: " + std::move(why);
        return std::nullopt;
    };
    // Checked on the raw text, before a tree is built from it.
    if (!backend::JsonDepthWithin(text, kMaxDepth))
        return fail("the script nests deeper than a list of steps");
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) return fail("the script is not valid JSON");
    if (!root.is_array()) return fail("the script must be a JSON list of steps");
    if (root.size() > kMaxSteps)
        return fail("the script has more than " + std::to_string(kMaxSteps) + " steps");

    std::vector<Step> steps;
    steps.reserve(root.size());
    for (size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& j = root[i];
        std::string where = "step " + std::to_string(i) + ": ";
        if (!j.is_object()) return fail(where + "a step must be an object");
        Step s;
        // A finite number within [lo, hi] from field `key`.
        auto number = [&](const char* key, double lo, double hi, double& out) -> std::optional<std::string> {
            const nlohmann::json& v = j.at(key);
            if (!v.is_number()) return where + "\"" + key + "\" must be a number";
            double d = v.get<double>();
            if (!std::isfinite(d) || d < lo || d > hi)
                return where + "\"" + key + "\" must be a finite number from " + std::to_string(lo) + " to " +
                       std::to_string(hi);
            out = d;
            return std::nullopt;
        };
        auto name = [&](const char* key, std::string& out) -> std::optional<std::string> {
            const nlohmann::json& v = j.at(key);
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                return where + "\"" + key + "\" must be a non-empty name";
            if (v.get_ref<const std::string&>().size() > kMaxNameBytes)
                return where + "\"" + key + "\" is longer than " + std::to_string(kMaxNameBytes) + " bytes";
            out = v.get<std::string>();
            return std::nullopt;
        };

        // Counts action fields rather than stopping at the first, so that a step with both "press"
        // and "hold" is rejected after the loop.
        int actions = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            std::optional<std::string> bad;
            double d = 0;
            if (key == "client") {
                // An unsigned number too large for long long turns negative in the conversion and
                // is refused by the test against 0.
                if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() >= clients)
                    return fail(where + "\"client\" must be a client number from 0 to " +
                                std::to_string(clients - 1));
                s.client = static_cast<int>(it->get<long long>());
            } else if (key == "at") {
                if ((bad = number("at", 0, kMaxSeconds, s.at))) return fail(*bad);
            } else if (key == "press" || key == "key" || key == "hold" || key == "place") {
                ++actions;
                if ((bad = name(key.c_str(), s.name))) return fail(*bad);
                if (key == "press") {
                    s.action = Action::Press;
                } else if (key == "key") {
                    s.action = Action::Key;
                    auto code = KeyByName(s.name);
                    if (!code) return fail(where + "unknown key \"" + s.name + "\"");
                    s.key = *code;
                } else if (key == "hold") {
                    s.action = Action::Hold;
                } else {
                    s.action = Action::Place;
                }
            } else if (key == "value") {
                // Goes through the double `d` because the step keeps a float; the range is checked
                // before narrowing.
                if ((bad = number("value", -1e6, 1e6, d))) return fail(*bad);
                s.value = static_cast<float>(d);
            } else if (key == "for") {
                if ((bad = number("for", 0, kMaxSeconds, s.seconds))) return fail(*bad);
                // The range above lets 0 through, and a hold of no length is refused here.
                if (s.seconds <= 0) return fail(where + "\"for\" must be more than 0 seconds");
            } else if (key == "offset") {
                if (!it->is_array() || it->size() != 3)
                    return fail(where + "\"offset\" must be [right, up, forward]");
                float v[3];
                for (size_t k = 0; k < 3; ++k) {
                    const nlohmann::json& c = (*it)[k];
                    // A non-number becomes NAN, so the one finiteness test below covers both wrong
                    // types and unusable values.
                    double x = c.is_number() ? c.get<double>() : NAN;
                    if (!std::isfinite(x) || std::abs(x) > kMaxOffset)
                        return fail(where + "\"offset\" takes three finite numbers within ±" +
                                    std::to_string(static_cast<int>(kMaxOffset)));
                    v[k] = static_cast<float>(x);
                }
                s.offset = {v[0], v[1], v[2]};
            } else if (key == "yaw") {
                if ((bad = number("yaw", -3600, 3600, d))) return fail(*bad);
                s.yaw = static_cast<float>(d);
            } else {
                return fail(where + "unknown field \"" + key + "\"");
            }
        }
        // Rules that involve several fields wait until the loop has seen them all, since the
        // fields may come in any order.
        if (actions != 1) return fail(where + "a step takes exactly one of press, key, hold, place");
        if (!j.contains("at")) return fail(where + "\"at\" is missing");
        // Asks the JSON object, not the step, whether a field was given: a default in the step
        // cannot be told from the same value written out.
        bool holdFields = j.contains("value") || j.contains("for");
        if (s.action == Action::Hold && !j.contains("for"))
            return fail(where + "\"hold\" needs \"for\" seconds");
        if (s.action != Action::Hold && holdFields)
            return fail(where + "\"value\" and \"for\" belong to a \"hold\" step");
        if (s.action != Action::Place && (j.contains("offset") || j.contains("yaw")))
            return fail(where + "\"offset\" and \"yaw\" belong to a \"place\" step");
        steps.push_back(std::move(s));
    }
    return steps;
}

std::optional<std::vector<MatchScript::Step>> MatchScript::Load(const std::string& path, int clients,
                                                                std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "--script: cannot read " + path;
        return std::nullopt;
    }
    std::string text;
    // One byte more than the limit is asked for, so an oversized file is noticed without reading
    // all of it. A file of exactly kMaxFileBytes passes.
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        if (error)
            *error = "--script: " + path + " is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    // A file shorter than the request sets the end and fail flags in normal use, so only the bad
    // flag is taken as a read error.
    if (in.bad()) {
        if (error) *error = "--script: cannot read " + path;
        return std::nullopt;
    }
    return Parse(text, clients, error);
}

// Starts every client afresh: landing time, progress and unsent reports are dropped. The queues
// hold indices into steps_, so the steps must be in place before this call and stay unchanged
// after it.
void MatchScript::Resize(size_t clients) {
    state_.assign(clients, Client{});
    for (size_t k = 0; k < clients; ++k) {
        Client& c = state_[k];
        // A negative client number puts the step in every client's queue.
        for (size_t i = 0; i < steps_.size(); ++i)
            if (steps_[i].client < 0 || static_cast<size_t>(steps_[i].client) == k) c.order.push_back(i);
        // The stable sort keeps steps with the same time in the order they were written, so two
        // steps at 5 s run first one, then the other.
        std::stable_sort(c.order.begin(), c.order.end(),
                         [&](size_t a, size_t b) { return steps_[a].at < steps_[b].at; });
    }
}

// The first landing counts; later calls leave the time alone, so the script's schedule does not
// shift. An index beyond the last Resize throws, as at() does.
void MatchScript::NoteLanding(size_t index, double clock) {
    Client& c = state_.at(index);
    if (c.landedAt < 0) c.landedAt = clock;
}

// Does nothing for a dropped client, before the landing, or once the queue is used up.
void MatchScript::Advance(size_t index, engine::Context& ctx) {
    Client& c = state_.at(index);
    if (c.dropped || c.landedAt < 0 || c.next >= c.order.size()) return;
    // The coming frame's clock, as StepFrame will advance it.
    const double coming = ctx.Time().clock + static_cast<double>(ctx.Options().frameTime) *
                                                 static_cast<double>(ctx.Time().timeScale);
    // Several steps may fall due in one frame. With a landing at 60 s, a step at 2.5 s, frames of
    // 0.02 s and time scale 1, the step runs while the clock reads 62.48, as the coming frame
    // reaches 62.50. The small tolerance keeps rounding in the summed clock from delaying it by a
    // frame. The queue position moves on before Run starts, so no step is run twice.
    while (c.next < c.order.size() && coming >= c.landedAt + steps_[c.order[c.next]].at - 1e-6)
        Run(index, ctx, c.order[c.next++]);
}

void MatchScript::Run(size_t index, engine::Context& ctx, size_t stepIndex) {
    const Step& s = steps_[stepIndex];
    // Makes this client's context the current one while the step runs, which matters as several
    // clients share the process.
    engine::ContextScope scope(ctx);
    auto& input = ctx.GetSystem<engine::InputSystem>().Script();
    // Input is booked for the coming frame, the same one whose clock Advance compared with the
    // step's time.
    const int frame = ctx.FrameCount() + 1;
    nlohmann::json fields = {{"step", stepIndex}, {"action", ActionName(s.action)}};
    bool ok = true;
    switch (s.action) {
        case Action::Press:
            input.Tap(s.name, frame);
            break;
        case Action::Key:
            input.TapKey(s.key, frame);
            break;
        case Action::Hold: {
            const double frameTime = static_cast<double>(ctx.Options().frameTime);
            // Rounded to the nearest frame and at least one: 1.5 s at 0.02 s a frame is 75 frames,
            // while 0.001 s still gives 1. The release is booked now for frame + frames, so
            // nothing has to remember the hold.
            const int frames = std::max(1, static_cast<int>(std::llround(s.seconds / frameTime)));
            input.SetAxis(s.name, s.value, frame);
            // A value of 0 holds the axis at rest and presses no button; a negative value does
            // press. The release below uses the same test, so that the two stay paired.
            if (s.value != 0) input.Press(s.name, frame);
            input.SetAxis(s.name, 0, frame + frames);
            if (s.value != 0) input.Release(s.name, frame + frames);
            break;
        }
        case Action::Place:
            // With no placer set the step is reported as not ok. The placer may add its own
            // fields, and the step's name stands in when it gave no "template".
            ok = placer_ && placer_(index, ctx, s, fields);
            if (!fields.contains("template")) fields["template"] = s.name;
            break;
    }
    // For press, key and hold this says the input was queued, not that the game reacted to it.
    fields["ok"] = ok;
    state_[index].reports.push_back(std::move(fields));
}

// Emits the results in the order the steps ran, then clears the list, since the moved-from entries
// must not be sent again.
void MatchScript::Report(size_t index, engine::Context& ctx) {
    Client& c = state_.at(index);
    for (auto& fields : c.reports) ctx.Trace().Emit("script", std::move(fields));
    c.reports.clear();
}

// Steps still waiting over all clients that were not dropped. A client that never landed counts
// with its full queue.
size_t MatchScript::Unrun() const {
    size_t n = 0;
    for (const Client& c : state_)
        if (!c.dropped) n += c.order.size() - c.next;
    return n;
}

}  // namespace battle
