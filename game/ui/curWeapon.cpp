#include "game/ui/curWeapon.h"
