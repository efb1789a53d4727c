#pragma once
// The island generator: from a seed it makes the whole world both match scenes are played
// in, and writes it into a content folder. The same seed and options give the same bytes.
//
// What it writes (paths relative to the content folder):
//   island/Terrain.f32             heights of the terrain grid (float array asset)
//   island/<Settlement>_Floors.mesh  floors, stairs, roofs and foundations of one settlement
//   island/<Settlement>_Walls.mesh   its walls
//   island/Island.png              the top-down picture (heights, water, buildings, zones,
//                                  markers), for people
//   templates/Island/Island.json   the island as one object tree (below)
//   scenes/MainScene.json, scenes/MainScene_Offline.json
//                                  patched in place: the island placed, the plane routes, the
//                                  map camera over the island, and the match controller's
//                                  marker lists pointed at the island's groups
//
// The world, and why it looks the way it does:
// - A 2048 m square terrain (layer 15) centred on the origin, where the plane routes of the
//   scenes (from x = -3000 to +3000 at 800 m) cross; the land is a disc of about 770 m radius
//   with a noisy coast, which the map camera's orthographic half-height of 800 m frames.
// - The sea surface is y = 0 (the "SeaLevel" marker). A shallow shelf (never more than 0.8 m
//   deep, so wading is safe) runs out from the beach, then the floor drops in one sample to a
//   deep floor of alternating depths. The drop and the alternating floor are too steep to walk,
//   so the navigation mesh keeps to the land. Lakes work the same way at the same water level;
//   one lake holds a small island that is walkable but deliberately not connected.
// - Layer-18 slabs mark deep water (no circle centre may fall there). They sit 1 m below the
//   deepest floor sample of their cells, so neither walking nor shots ever reach them; a ray
//   cast straight down against layer 18 alone finds them.
// - Towns and walled-in compounds stand on flattened pads. All floors, stairs, roofs and
//   foundations of one settlement are one mesh collider on layer 15, all its walls one mesh
//   collider on layer 0 tagged "Environment": two static colliders per settlement however many
//   buildings it has. Doors (a kinematic body with "doorFront"/"doorBack" faces two levels
//   below the door object, where the door component finds them) and glass panes are separate
//   objects so that they can break. Doors are 1.6 m wide, wide enough for the navigation mesh
//   to pass once a door is open (doors are moving bodies and never part of it).
// - Marker groups with stable names (children "Pos0", "Pos1", ... unless said otherwise):
//   DuQuanPos (circle centres), DownMovePos (100, online landings), DownMovePosOffline (45),
//   BombPos, ParadropPos, LootPos, CarPos, BikePos, HorsePos, TankPos; LandTrigger (the drop
//   zone, crossed by every plane route); AIPath/Paths0 (the online zone 0 covering the whole
//   island); EnemyCreatTrigger (the online zone, id 0); SpawnZonesOffline/Zone<i> (trigger
//   volume, spawn points "SpawnPos<k>" below it; zone id i), ZonePathsOffline/Paths<i> and
//   ZonePropsOffline/Props<i> (its waypoint and props groups, in zone-id order); circle centre
//   DuQuanPos/Pos<i> links to offline zone i, whose box (200 m across) holds its final circle.
// - Everything else: Terrain, Water (Sea, Lake<i>, Lake<i>/Island), NoCircle (layer-18
//   slabs), Roads (flat strips between settlements, for the picture and later traffic),
//   Settlements/<Town<i>|Compound<i>> (Floors, Walls, Buildings/Building<j> with Door and
//   Glass<k>, Hedges, Props).
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct IslandOptions {
    uint64_t seed = 20261229;
    std::string contentDir;    // the content folder written into
    int samples = 1025;        // terrain grid samples per side
    int picturePixels = 1024;  // side of the PNG picture
    bool patchScenes = true;   // also place the island in the match scenes
};

class IslandCreate {
  public:
    explicit IslandCreate(IslandOptions options);
    // Generates and writes everything; false with *error set (nothing is half-written
    // silently: a failed write names its file).
    bool Run(std::string* error);
    // The files written, relative to the content folder.
    const std::vector<std::string>& Files() const { return files_; }
    // Counts of the generated world, for the tool's summary line.
    std::string Summary() const { return summary_; }

  private:
    IslandOptions options_;
    std::vector<std::string> files_;
    std::string summary_;
};

}  // namespace tools
