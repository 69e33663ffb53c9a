// cGame: saved settings, scores and progress.
#include "game/flow/cGame.h"
