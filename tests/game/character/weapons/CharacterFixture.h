#pragma once
// A shooter and its targets on one offline client: the character template below (camera 3
// behind the shoulders, holsters, a rifle, a sniper rifle, an axe and the bare-hands slot), a
// scene with the hit-mark pool and the HUD, and recorder components standing for a bot's,
// a bike's and a car's damage entries.
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/CharacterControl.h"
#include "game/shared/DamagePackage.h"
#include "tests/game/character/weapons/WeaponsFixture.h"

namespace weaponstest {

// Records what reaches an object through the damage messages.
class HitRecorder : public engine::Component {
  public:
    std::vector<DamagePackage> hits;
    std::vector<float> damages;
    void OnHit(const DamagePackage& dp) { hits.push_back(dp); }
    void TakeDamage(float damage) { damages.push_back(damage); }
};

class CharacterFixture : public WeaponsFixture {
  public:
    static void SetUpTestSuite();

  protected:
    void SetUp() override;

    // A character from the test template at `at`, facing +z.
    game::CharacterControl& SpawnCharacter(const std::string& name, engine::Vector3 at);
    // A box target of `size` centred at `at`, with `tag` and `layer`.
    engine::GameObject& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                            const std::string& tag = "Untagged", int layer = 0);
    engine::ScriptedInput& Script() { return ctx->GetSystem<engine::InputSystem>().Script(); }
    // Steps frames, running the shooter's firing step after each as its frame loop does while
    // it aims (the character component itself is disabled, so only these steps run).
    void Frames(int frames);
    void FrameSeconds(float seconds) { Frames(static_cast<int>(seconds * 30.0f + 0.5f)); }
    // Draws firearm slot `slot` and lets the swap finish.
    void Draw(int slot);

    game::CharacterControl* shooter = nullptr;
};

}  // namespace weaponstest
