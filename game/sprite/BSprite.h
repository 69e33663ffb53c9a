// BSprite (class 127): a level between ASprite and ASpriteEx with no fields or operations of its own.
#pragma once

#include "game/sprite/ASprite.h"

class BSprite : public ASprite {
 public:
  void initFields();
};
