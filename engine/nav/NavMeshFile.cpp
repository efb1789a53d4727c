/*
 * Writes a baked mesh to one binary file and reads it back. Save gathers the whole image in
 * memory, ends it with a hash of everything before it, and puts it in place by a rename. Load
 * checks size, magic and hash first, then version, key and header, and only then hands tiles to
 * Detour. Both sides copy raw in-memory values, so the order and types of the writes must match
 * those of the reads, and a change to either needs a new kVersion.
 */
#include "engine/nav/NavMeshFile.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshData.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'B', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kVersion = 1;
constexpr uint64_t kMaxTileBytes = 64ull << 20;
constexpr uint64_t kMaxFileBytes = 2ull << 30;

// Xors in each byte and then multiplies, wrapping modulo 2^64, so the order of the bytes counts as
// well as their values. With other constants, files already stored would fail their check.
uint64_t Hash(const unsigned char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct Writer {
    std::vector<unsigned char> bytes;
    void Raw(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    template <class T>
    void Put(T v) {
        Raw(&v, sizeof v);
    }
};

// A cursor that refuses to pass `end`, which Load sets just before the trailing hash. `at` never
// exceeds `end`, so `end - at` cannot wrap, whereas `at + n` could for a huge n.
struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    size_t end;
    bool Raw(void* out, size_t n) {
        if (n > end - at) return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    }
    template <class T>
    bool Get(T* v) {
        return Raw(v, sizeof *v);
    }
};

}  // namespace

bool NavMeshFile::Save(const NavMeshData& data, const std::string& key, const std::string& path,
                       std::string* error) {
    if (!data.mesh) {
        *error = "no mesh to save";
        return false;
    }
    const dtNavMesh& mesh = *data.mesh;
    Writer w;
    w.Raw(kMagic, sizeof kMagic);
    w.Put(kVersion);
    w.Put(static_cast<uint32_t>(key.size()));
    w.Raw(key.data(), key.size());
    w.Put(*mesh.getParams());
    // The count is stored ahead of the tiles and so takes its own pass. Its condition must pick
    // the same slots as the loop below, because Load reads exactly this many tiles.
    uint32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++tiles;
    w.Put(tiles);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        w.Put(static_cast<uint32_t>(t->dataSize));
        w.Raw(t->data, static_cast<size_t>(t->dataSize));
    }
    w.Put(data.bakeSeconds);
    // The argument is evaluated before Put appends to the buffer, so the hash covers everything
    // except itself.
    w.Put(Hash(w.bytes.data(), w.bytes.size()));
    // Written aside and renamed, so a reader never sees half a file; the aside name is the
    // process's own, so processes storing the same mesh at once do not write into each other.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.bytes.data()),
                  static_cast<std::streamsize>(w.bytes.size()));
        // Pushes buffered bytes out now, so that a late error such as a full disk shows in the
        // stream state before the rename.
        out.flush();
        if (!out) {
            *error = "cannot write " + temp;
            out.close();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        *error = "cannot rename " + temp + ": " + ec.message();
        // The message is built first because this call overwrites `ec`.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::shared_ptr<const NavMeshData> NavMeshFile::Load(const std::string& path, const std::string& key,
                                                     std::string* error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        *error = "no file " + path;
        return nullptr;
    }
    // The lower bound, 8 bytes of magic plus 8 of hash, keeps `size - sizeof stored` below from
    // wrapping.
    if (size > kMaxFileBytes || size < sizeof kMagic + sizeof(uint64_t)) {
        *error = path + ": not a navigation mesh file";
        return nullptr;
    }
    std::vector<unsigned char> bytes(size);
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
            *error = "cannot read " + path;
            return nullptr;
        }
    }
    uint64_t stored;
    std::memcpy(&stored, bytes.data() + size - sizeof stored, sizeof stored);
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        Hash(bytes.data(), size - sizeof stored) != stored) {
        *error = path + ": damaged or not a navigation mesh file";
        return nullptr;
    }
    // For a 1000-byte file `at` starts at 8 and `end` is 992.
    Reader r{bytes, sizeof kMagic, size - sizeof stored};
    uint32_t version = 0, keySize = 0;
    // keySize is compared with the bytes left before the string is allocated, so the unchecked Raw
    // below cannot come up short.
    if (!r.Get(&version) || version != kVersion || !r.Get(&keySize) || keySize > r.end - r.at) {
        *error = path + ": unknown format version";
        return nullptr;
    }
    std::string stored_key(keySize, '\0');
    r.Raw(stored_key.data(), keySize);
    if (stored_key != key) {
        *error = path + ": stale (baked from other geometry, settings or content)";
        return nullptr;
    }
    dtNavMeshParams params{};
    uint32_t tiles = 0;
    if (!r.Get(&params) || !r.Get(&tiles) || tiles > static_cast<uint32_t>(params.maxTiles)) {
        *error = path + ": damaged header";
        return nullptr;
    }
    // `data` owns the mesh from here on, so an early return also frees the tiles already added.
    auto data = std::make_shared<NavMeshData>();
    data->mesh = dtAllocNavMesh();
    if (!data->mesh || dtStatusFailed(data->mesh->init(&params))) {
        *error = path + ": mesh parameters refused";
        return nullptr;
    }
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t bytesInTile = 0;
        // The lower bound matters because polyCount is read through the header below; the upper
        // one keeps the cast to int in range.
        if (!r.Get(&bytesInTile) || bytesInTile > kMaxTileBytes || bytesInTile > r.end - r.at ||
            bytesInTile < sizeof(dtMeshHeader)) {
            *error = path + ": damaged tile";
            return nullptr;
        }
        // Allocated with dtAlloc because DT_TILE_FREE_DATA has the mesh release it with dtFree.
        // The mesh takes ownership only when addTile succeeds, so a refused tile is freed here.
        auto* tile = static_cast<unsigned char*>(dtAlloc(bytesInTile, DT_ALLOC_PERM));
        if (!tile) {
            *error = path + ": out of memory";
            return nullptr;
        }
        r.Raw(tile, bytesInTile);
        if (dtStatusFailed(
                data->mesh->addTile(tile, static_cast<int>(bytesInTile), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(tile);
            *error = path + ": tile refused by the mesh";
            return nullptr;
        }
        ++data->tiles;
        data->polygons += reinterpret_cast<const dtMeshHeader*>(tile)->polyCount;
    }
    // A file with zero tiles skips the loop and is refused here, its polygon count still being 0.
    if (!r.Get(&data->bakeSeconds) || data->polygons == 0) {
        *error = path + ": damaged or empty";
        return nullptr;
    }
    return data;
}

}  // namespace engine
