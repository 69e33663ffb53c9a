// cGame: the screens of the promotion module. States 25 (its pages) and 26 (its direct link) hand the
// frame to the module; 27 and 24 are one-page texts shown before and after it once the story is done.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t TEXT_PROMO_CAPTION = 40;
constexpr int32_t TEXT_PROMO_INTRO = 241;
constexpr int32_t TEXT_PROMO_EXIT = 223;
constexpr int32_t LABEL_CONTINUE = 25;
constexpr int32_t MENU_FONT = 2;

// Released game key -> module action, first match wins.
struct KeyAction {
  int32_t key;
  int32_t action;
};
// Row order ranks keys released in the same frame. With 5 and 19 both released, 5 comes first, so
// the module gets ACTION_SELECT and the back key is dropped.
const KeyAction PROMO_KEY_ACTIONS[] = {
    {1, Plinq::ACTION_UP},     {8, Plinq::ACTION_UP},      {2, Plinq::ACTION_DOWN},    {14, Plinq::ACTION_DOWN},
    {3, Plinq::ACTION_LEFT},   {10, Plinq::ACTION_LEFT},   {4, Plinq::ACTION_RIGHT},   {12, Plinq::ACTION_RIGHT},
    {5, Plinq::ACTION_SELECT}, {11, Plinq::ACTION_SELECT}, {18, Plinq::ACTION_SELECT}, {19, Plinq::ACTION_BACK},
};

// Empties one slot of the shared sprite table, so later readers of that id must cope with null. An
// id past the end is ignored; a negative one must not be passed.
void dropTableSprite(int32_t id) {
  ObjectArray* table = S().cGame_spriteTable;
  if (table && id < table->m_length) table->data()[id] = nullptr;
}

// The module's update with this frame's key; true when it is finished.
bool updateModule() { return Plinq::update(cGame::getPromoAction()); }

// The page of text id in the menu font, wrapped to 790 and at most 460 high, centred on the screen.
void paintTextPage(int32_t textId) {
  GameStatics& s = S();
  if (!s.cGame_repaint && !s.cGame_resumed.load()) return;
  // The request is used up before drawing, so a page without text or font stays black until the
  // next request or resume.
  s.cGame_repaint = 0;
  Graphics* g = s.cGame_graphics;
  Graphics::setColor(g, 0x000000);
  Graphics::fillRect(g, 0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT);
  String* text = cGame::getText(textId);
  ObjectArray* sprites = S().cGame_sprites;
  ASpriteEx* font = sprites && sprites->m_length > MENU_FONT ? static_cast<ASpriteEx*>(sprites->data()[MENU_FONT])
                                                             : nullptr;
  if (!text || !font) return;
  // The recorder sees the page before wrapping, so a record does not prove that lines were drawn.
  if (cGame::s_testPaintRecorder) cGame::s_testPaintRecorder({1, 1000 + MENU_FONT, textId, 400, 240, 3, text});
  font->setPalette(0);
  ShortArray* lines = font->wrapText(text, 790, 0, false);
  if (Application::checkPending(0) || !lines) return;
  // One line takes the font height plus the spacing, and element 0 of the wrapped result is the
  // line count. With a step of 30, at most 460 / 30 = 15 lines are drawn, so a text of 20 lines
  // loses its last five. A step of zero or less passes -1 and avoids the division.
  const int32_t step = font->getLineSpacing() + font->getFontHeight();
  const int32_t count = step > 0 ? std::min<int32_t>(lines->data()[0], 460 / step) : -1;
  font->drawPage(S().cGame_graphics, text, lines, 400, 240, 0, count, Graphics::HCENTER | Graphics::VCENTER, -1);
}

// Sets the label for key 18, the key both page updates wait for, and requests the first paint,
// without which paintTextPage would return at once.
void enterTextPage() {
  cGame::setSoftKeys(-1, LABEL_CONTINUE);
  S().cGame_repaint = 1;
}

}  // namespace

// Translates this frame's released keys for the module. ACTION_NONE is a normal result, as the
// module is updated in frames without a key too.
int32_t cGame::getPromoAction() {
  for (const KeyAction& k : PROMO_KEY_ACTIONS)
    if (isKeyReleased(k.key)) return k.action;
  return Plinq::ACTION_NONE;
}

// ---- Promo (25) ----

void cGame::statePromo(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER:
      // Their memory goes to the module's pages.
      for (int32_t id : {59, 71, 60}) dropTableSprite(id);
      clearSoftKeys();
      // The module is opened here, on entry, before the first update or paint of this state
      // reaches it.
      Plinq::openEntry(getText(TEXT_PROMO_CAPTION), 0);
      break;
    case MSG_UPDATE:
      // The module runs until its update returns true. Only then is cGame_showPromoExit read,
      // which puts the exit page (24) in between or goes straight to 7.
      if (updateModule()) setState(S().cGame_showPromoExit ? 24 : 7);
      break;
    case MSG_PAINT: Plinq::paint(S().cGame_graphics); break;
    case MSG_SHOW: Plinq::pause(false); break;
    // Hiding pauses the module and MSG_SHOW above lifts the pause, so the two cases must stay a
    // pair.
    case MSG_HIDE: Plinq::pause(true); break;
    default: break;
  }
}

// ---- PromoReturn (26) ----

void cGame::statePromoReturn(cGame*, int32_t message) {
  // Differs from state 25 in its ends: the link is opened directly, no table sprites are dropped,
  // and finishing goes to the main menu without the exit page.
  switch (message) {
    case MSG_ENTER:
      clearSoftKeys();
      Plinq::openLinkDirect();
      break;
    case MSG_UPDATE:
      if (updateModule()) setState(GameState::MAIN_MENU);
      break;
    case MSG_PAINT: Plinq::paint(S().cGame_graphics); break;
    case MSG_SHOW: Plinq::pause(false); break;
    case MSG_HIDE: Plinq::pause(true); break;
    default: break;
  }
}

// ---- PromoIntro (27) ----

void cGame::statePromoIntro(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER: enterTextPage(); break;
    case MSG_UPDATE:
      if (isKeyReleased(18)) setState(GameState::PROMO);
      break;
    case MSG_PAINT: paintTextPage(TEXT_PROMO_INTRO); break;
    // finishLevel sets this flag after a bonus level. Clearing it on leaving, not on the key, also
    // covers a change of state made elsewhere.
    case MSG_LEAVE: S().cGame_gameCompleted = 0; break;
    default: break;
  }
}

// ---- PromoExit (24) ----

void cGame::statePromoExit(cGame*, int32_t message) {
  switch (message) {
    case MSG_ENTER: enterTextPage(); break;
    case MSG_UPDATE:
      if (isKeyReleased(18)) setState(GameState::MAIN_MENU);
      break;
    case MSG_PAINT: paintTextPage(TEXT_PROMO_EXIT); break;
    // statePromo uses this flag to choose state 24. Once cleared, the module's next end skips the
    // page unless the flag is set again.
    case MSG_LEAVE: S().cGame_showPromoExit = 0; break;
    default: break;
  }
}
