#include "game/promo/Plinq.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"

namespace {
GameStatics& S() { return gameStatics(); }
}  // namespace

void Plinq::initFields() {}

void Plinq::init() { initFields(); }

void Plinq::staticInit() {}

void Plinq::init(Object* a, Object* b, int32_t width, int32_t height, Object*) {
  GameStatics& s = S();
  s.Plinq_canvasA = a;
  s.Plinq_canvasB = b;
  s.Plinq_width = width;
  s.Plinq_height = height;
}

int32_t Plinq::countAvailable() { return S().Plinq_availableCount; }

bool Plinq::findLink() { return S().Plinq_foundLink != nullptr; }

void Plinq::openEntry(String* text, int32_t entry) {
  GameStatics& s = S();
  s.Plinq_openedText = text;
  s.Plinq_openedEntry = entry;
  s.Plinq_pageState = PAGE_LOADING;
  s.Plinq_savedPageState = PAGE_LOADING;
  s.Plinq_loadingProgress = -1;
  s.Plinq_pendingAction = ACTION_NONE;
  s.Plinq_visited = 1;
}

bool Plinq::update(int32_t action) {
  S().Plinq_lastAction = action;
  return S().Plinq_updateFinished != 0;
}

void Plinq::paint(javax_microedition_lcdui_Graphics*) { ++S().Plinq_paints; }

int32_t Plinq::getActionAt(int32_t, int32_t) { return ACTION_NONE; }

bool Plinq::drawNewBadge(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* badge, int32_t x,
                         int32_t y, int32_t anchor) {
  if (!S().Plinq_enabled || S().Plinq_visited) return false;
  // The badge blinks: shown for 800 ms, hidden for 800 ms.
  if ((cGame::now() / BADGE_BLINK_MS) % 2 == 0 && badge)
    javax_microedition_lcdui_Graphics::drawImage(g, badge, x, y, anchor);
  return true;
}
