/*
 * Resolves clip names against the sound bank and decodes clip fields in content. The overload
 * without a context forwards to the one that takes it, and the field reader calls that one too, so
 * the same checks decide what counts as a clip.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/core/runtime/Context.h"

namespace engine {

std::optional<AudioClip> AudioClip::Find(const Context& context, std::string_view name) {
    const ContentFile* bank = context.Content().Data(kSoundBankPath);
    if (!bank || !bank->root.is_object() || name.empty()) return std::nullopt;
    auto it = bank->root.find(std::string(name));
    if (it == bank->root.end() || !it->is_number()) return std::nullopt;
    double length = it->get<double>();
    if (!std::isfinite(length) || length < 0) return std::nullopt;
    return AudioClip{std::string(name), static_cast<float>(length)};
}

std::optional<AudioClip> AudioClip::Find(std::string_view name) {
    return Find(Context::Current(), name);
}

std::string FieldCodec<AudioClip>::Read(const nlohmann::json& j, AudioClip& out, LoadContext&) {
    if (j.is_null()) {
        out = {};
        return {};
    }
    if (!j.is_string()) return "expected a clip name or null";
    // CurrentOrNull lets a read without a context return an error text, where Current would abort
    // the process.
    const Context* ctx = Context::CurrentOrNull();
    if (!ctx) return "no context to resolve the clip in";
    auto clip = AudioClip::Find(*ctx, j.get<std::string>());
    if (!clip)
        return "unknown audio clip \"" + j.get<std::string>() + "\" (not in the sound bank audio/clips)";
    out = *clip;
    return {};
}

}  // namespace engine
