// cGame: drawing helpers.
#include "game/flow/cGame.h"
