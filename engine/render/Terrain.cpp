/*
 * Stores terrain splat weights in one flat array and loads them from JSON, either inline or from a
 * named content file. The codec hands both forms to FromJson, which checks sizes and weights;
 * GetAlphamap and SetAlphamaps rely on the array length matching width x height x layers. Files
 * are parsed once per context and shared by path.
 */
#include "engine/render/Terrain.h"

#include <cmath>
#include <map>

#include "engine/core/runtime/Context.h"

namespace engine {

namespace {
// Terrain data files parsed in this context, by content path.
struct TerrainDataCache {
    // Terrains naming the same path hold the same TerrainData, so weights written through one are
    // seen by the others.
    std::map<std::string, std::shared_ptr<TerrainData>, std::less<>> byPath;
};
}  // namespace

float TerrainData::GetAlphamap(int x, int y, int layer) const {
    if (x < 0 || y < 0 || layer < 0 || x >= alphamapWidth || y >= alphamapHeight || layer >= alphamapLayers)
        return 0;
    // Layers vary fastest, then x, then y. With width 4 and 3 layers, x 1, y 2, layer 1 is at (2 *
    // 4 + 1) * 3 + 1 = 28.
    return alphamaps[(static_cast<size_t>(y) * alphamapWidth + x) * alphamapLayers + layer];
}

// The block keeps its full requested size even where it hangs over the map's edge; cells outside
// read as 0.
std::vector<float> TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    std::vector<float> out;
    if (width <= 0 || height <= 0) return out;
    out.reserve(static_cast<size_t>(width) * height * alphamapLayers);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            for (int l = 0; l < alphamapLayers; ++l) out.push_back(GetAlphamap(x + col, y + row, l));
    return out;
}

void TerrainData::SetAlphamaps(int x, int y, int width, int height, const std::vector<float>& weights) {
    // Counts calls, including those that end up writing nothing.
    ++alphamapWrites;
    if (width <= 0 || height <= 0) return;
    size_t i = 0;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            for (int l = 0; l < alphamapLayers; ++l, ++i) {
                int cx = x + col, cy = y + row;
                // A short weights list ends the write here, and the cells already written keep
                // their new values.
                if (i >= weights.size()) return;
                // Skipped cells still use up their weights, since the loop header advances i; the
                // rest of the block stays aligned.
                if (cx < 0 || cy < 0 || cx >= alphamapWidth || cy >= alphamapHeight) continue;
                alphamaps[(static_cast<size_t>(cy) * alphamapWidth + cx) * alphamapLayers + l] = weights[i];
            }
}

std::string TerrainData::FromJson(const nlohmann::json& j, TerrainData& out) {
    if (!j.is_object()) return "expected a terrain data object";
    // Parsing fills a local copy, so any error leaves out untouched.
    TerrainData d;
    LoadContext unused;
    if (j.contains("size")) {
        std::string err = FieldCodec<Vector3>::Read(j["size"], d.size, unused);
        if (!err.empty()) return "size: " + err;
    }
    // An absent key keeps the default. The range is checked on the long long, before narrowing to
    // int could change the value.
    auto readInt = [&](const char* key, int& v, int lo, int hi) -> std::string {
        if (!j.contains(key)) return {};
        if (!j[key].is_number_integer()) return std::string(key) + ": expected a whole number";
        long long n = j[key].get<long long>();
        if (n < lo || n > hi)
            return std::string(key) + ": must be " + std::to_string(lo) + ".." + std::to_string(hi);
        v = static_cast<int>(n);
        return {};
    };
    for (std::string err : {readInt("alphamapWidth", d.alphamapWidth, 1, 4096),
                            readInt("alphamapHeight", d.alphamapHeight, 1, 4096),
                            readInt("alphamapLayers", d.alphamapLayers, 1, 32)})
        if (!err.empty()) return err;
    size_t count = static_cast<size_t>(d.alphamapWidth) * d.alphamapHeight * d.alphamapLayers;
    if (j.contains("alphamaps")) {
        const auto& a = j["alphamaps"];
        if (!a.is_array() || a.size() != count)
            return "alphamaps: expected " + std::to_string(count) + " weights (width x height x layers)";
        d.alphamaps.resize(count);
        for (size_t i = 0; i < count; ++i) {
            if (!a[i].is_number() || !std::isfinite(a[i].get<double>()))
                return "alphamaps: non-finite weight";
            d.alphamaps[i] = a[i].get<float>();
        }
    } else {
        d.alphamaps.assign(count, 0.0f);
        // Without stored weights the first layer covers everything: with 3 layers the array runs
        // 1, 0, 0, 1, 0, 0.
        for (size_t i = 0; i < count; i += static_cast<size_t>(d.alphamapLayers)) d.alphamaps[i] = 1.0f;
    }
    out = std::move(d);
    return {};
}

std::string FieldCodec<std::shared_ptr<TerrainData>>::Read(const nlohmann::json& j,
                                                           std::shared_ptr<TerrainData>& out, LoadContext&) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    // Inline data bypasses the cache, so each read makes a separate TerrainData.
    if (j.is_object()) {
        auto d = std::make_shared<TerrainData>();
        std::string err = TerrainData::FromJson(j, *d);
        if (!err.empty()) return err;
        out = std::move(d);
        return {};
    }
    if (!j.is_string()) return "expected terrain data, a data path or null";
    Context* ctx = Context::CurrentOrNull();
    if (!ctx) return "no context to resolve the terrain data in";
    std::string path = j.get<std::string>();
    auto& cache = ctx->Slot<TerrainDataCache>().byPath;
    if (auto it = cache.find(path); it != cache.end()) {
        out = it->second;
        return {};
    }
    const ContentFile* file = ctx->Content().Data(path);
    if (!file) return "no terrain data file \"" + path + "\"";
    auto d = std::make_shared<TerrainData>();
    std::string err = TerrainData::FromJson(file->root, *d);
    if (!err.empty()) return file->file + ": " + err;
    // Stored only after a successful parse, so a bad file reports its error again on the next
    // read.
    cache[path] = d;
    out = std::move(d);
    return {};
}

Vector3 Terrain::GetPosition() const {
    return transform().position();
}

// The first enabled terrain in the order FindObjectsOfType returns them, or null when there is
// none.
Terrain* Terrain::activeTerrain() {
    for (Terrain* t : Context::Current().FindObjectsOfType<Terrain>())
        if (t->enabled()) return t;
    return nullptr;
}

}  // namespace engine
