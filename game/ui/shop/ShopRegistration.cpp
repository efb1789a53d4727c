/*
 * Hands one registry to each shop component's registration, including the panel opener, so a
 * caller needs a single call.
 */
#include "game/ui/shop/ShopRegistration.h"

#include "game/ui/shop/GliderPanelManager.h"
#include "game/ui/shop/PanelOpener.h"
#include "game/ui/shop/RoyelBodyCotl.h"
#include "game/ui/shop/UnbrallaShowPanels.h"

namespace game {

void RegisterShops(engine::TypeRegistry& reg) {
    RegisterRoyelBodyCotl(reg);
    RegisterGliderPanelManager(reg);
    RegisterUnbrallaShowPanels(reg);
    RegisterPanelOpener(reg);
}

}  // namespace game
