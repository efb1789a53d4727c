/*
 * Frees the Detour mesh together with the data that owns it.
 */
#include "engine/nav/NavMeshData.h"

#include <DetourNavMesh.h>

namespace engine {

NavMeshData::~NavMeshData() {
    if (mesh) dtFreeNavMesh(mesh);
}

}  // namespace engine
