#pragma once
// Named layers (0-31) and layer masks.
//
// Layer names are per context (they are project settings that content may extend); the
// defaults are the engine's built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI". A mask is an int with bit n set for layer n; -1 is every layer.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    // The layer of that name, -1 when no layer has it (current context).
    static int NameToLayer(std::string_view name);
    // The name of a layer, empty when it has none or the index is out of range.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // Names a layer (content or test set-up); out-of-range indices are refused with a log line.
    static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
