// cGame: pixel utilities.
#include "game/flow/cGame.h"
