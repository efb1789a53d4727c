#pragma once
// A baked mesh stored as a binary file beside the content, so that a scene's load reads it
// instead of baking. The file carries the cache key the mesh was baked for (content version,
// scene, settings and the source signature, see NavMesh.h): a file whose key is not the
// scene's current one is stale and is ignored with a log line, and the mesh is baked as if
// there were no file. Layout: the magic "BRNAVMSH", a format version, the key, Detour's mesh
// parameters, the tiles (each its byte size and Detour's tile data), and a hash over all of
// it; a truncated or altered file fails the hash and is refused before Detour reads a byte.
#include <memory>
#include <string>

namespace engine {

class NavMeshData;

class NavMeshFile {
  public:
    static bool Save(const NavMeshData& mesh, const std::string& key, const std::string& path,
                     std::string* error);
    // Null with `error` set when the file is missing, stale or damaged.
    static std::shared_ptr<const NavMeshData> Load(const std::string& path, const std::string& key,
                                                   std::string* error);
};

}  // namespace engine
