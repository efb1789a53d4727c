#pragma once
// A sound clip: a name and a length in seconds, nothing more (the headless engine plays no
// samples; what game code observes of a clip is how long a source stays playing).
//
// Clips come from the sound bank, the content data file "audio/clips" (audio/clips.json):
// one JSON object of clip name to length in seconds, e.g. {"ButtonClick": 0.25}. Clip fields
// of components name a clip of the bank ("clip": "ButtonClick", or null for none); an
// unknown name is a content error naming the file and field, so a typo cannot silently
// become silence. A bank entry that is not a finite length of at least 0 is never found.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/reflection/FieldCodec.h"

namespace engine {

class Context;

struct AudioClip {
    std::string name;
    float length = 0;  // seconds at pitch 1

    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;

    static constexpr std::string_view kSoundBankPath = "audio/clips";
    // The bank's clip of that name, from the current context's content; none when absent.
    static std::optional<AudioClip> Find(std::string_view name);
    static std::optional<AudioClip> Find(const Context& context, std::string_view name);
};

template <>
struct FieldCodec<AudioClip> {
    static std::string Read(const nlohmann::json& j, AudioClip& out, LoadContext& lc);
};

}  // namespace engine
