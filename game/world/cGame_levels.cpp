// cGame: level loading and level records.
#include "game/flow/cGame.h"
