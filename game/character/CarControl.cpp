#include "game/character/CarControl.h"
