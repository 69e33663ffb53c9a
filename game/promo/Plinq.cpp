#include "game/promo/Plinq.h"

void Plinq::initFields() {}

void Plinq::init() { initFields(); }

void Plinq::staticInit() {}
