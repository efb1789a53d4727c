#include "game/character/CharacterControl.h"
