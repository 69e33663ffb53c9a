// cGame: the in-game HUD and the font-text helper the screens share.
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/JavaArray.h"

namespace {

GameStatics& S() { return gameStatics(); }

ASprite* interfaceSprite(int32_t index) {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || index < 0 || index >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[index]);
}

}  // namespace

void cGame::drawFontText(int32_t font, int32_t palette, String* text, int32_t x, int32_t y, int32_t anchor) {
  // A text missing from the package is drawn as nothing, palette and all.
  if (!text) return;
  cGame::recordPaint({3, 1000 + font, 0, 0, 0, palette, nullptr});
  cGame::recordPaint({1, 1000 + font, 0, x, y, anchor, text});
  ASprite* f = interfaceSprite(font);
  if (!f) return;
  f->setPalette(palette);
  f->drawString(S().cGame_graphics, text, nullptr, x, y, anchor, false);
}
