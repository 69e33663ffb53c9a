#include "game/actor/cActor.h"

void cActor::initFields() {}

void cActor::init() { initFields(); }

void cActor::staticInit() {}
