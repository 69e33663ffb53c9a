// cGame: typed tables, the string table and the text package.
#include "game/flow/cGame.h"

String* cGame::getText(int32_t) { return nullptr; }
