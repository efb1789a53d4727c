/*
 * Exposes the slot record's image and two sprites to the type registry under their member names,
 * with no methods registered.
 */
#include "game/ui/hud/curWeapon.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void RegistercurWeapon(engine::TypeRegistry& reg) {
    reg.Component<curWeapon>("curWeapon")
        .Field("Image", &curWeapon::Image)
        .Field("spriteCur", &curWeapon::spriteCur)
        .Field("spriteBavk", &curWeapon::spriteBavk);
}

}  // namespace game
