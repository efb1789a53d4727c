/*
 * Passes one type registry to the register function of each component included here, so a caller
 * needs a single call for the whole group.
 */
#include "game/character/camera/CameraRegistration.h"

#include "game/character/camera/CameraShake.h"
#include "game/character/camera/GetTerrainMat.h"
#include "game/character/camera/HandPlacement.h"
#include "game/character/camera/LookAtCam.h"
#include "game/character/camera/MapLine.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/MouseOrbitImproved.h"
#include "game/character/camera/MouseOrbitSimple.h"
#include "game/character/camera/PlayerConvas.h"
#include "game/character/camera/SeeCamera.h"
#include "game/character/camera/lookAt.h"

namespace game {

// A component added to this group needs both its include above and its call here. PlayerCamera is
// not in the list; RegisterPlayerCamera registers it separately.
void RegisterCameras(engine::TypeRegistry& reg) {
    RegisterMiniMapCamera(reg);
    RegisterPlayerConvas(reg);
    RegisterMapLine(reg);
    RegisterCameraShake(reg);
    RegisterGetTerrainMat(reg);
    RegisterHandPlacement(reg);
    RegisterLookAtCam(reg);
    RegisterMouseOrbitSimple(reg);
    RegisterSeeCamera(reg);
    RegisterMouseOrbitImproved(reg);
    RegisterlookAt(reg);
}

}  // namespace game
