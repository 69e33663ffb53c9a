/*
 * Turns the MIDlet life-cycle calls into the game's own start, resume, pause and stop. startApp
 * stores the game in cGame_game after its init has succeeded, so a failed attempt leaves the field
 * null and the next call tries again. Pausing and stopping go through shared flags that the game
 * thread tests between passes.
 */
#include "game/flow/PelkVortl.h"

#include "classlib/lcdui/CanvasChild.h"
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/Application.h"
#include "runtime/StaticClass.h"

using Display = javax_microedition_lcdui_Display;

void PelkVortl::initFields() {
  m_canvasChild = nullptr;
  StaticClass::registerReferenceFields(this, {&m_canvasChild});
}

void PelkVortl::init() {
  PelkVortl* self = this;
  self->javax_microedition_midlet_MIDlet::init();
  if (Application::checkPending(0)) return;
  self->initFields();
  gameStatics().cGame_application = self;
  CanvasChild* child = newDefault<CanvasChild>(ID_CanvasChild);
  if (!child) return;
  child->init();
  self->m_canvasChild = child;
}

void PelkVortl::startApp() {
  PelkVortl* self = this;
  if (!gameStatics().cGame_game) {
    cGame* game = newDefault<cGame>(ID_cGame);
    if (!game) return;
    Display* display = Display::getDisplay(self);
    if (Application::checkPending(0)) return;
    game->init(self, display);
    if (Application::checkPending(0)) return;
    gameStatics().cGame_game = game;
    game->start();
    if (Application::checkPending(0)) return;
  }
  gameStatics().cGame_game->resume();
}

void PelkVortl::pauseApp() {
  // exchange returns the old value, so a pause that follows hideNotify, which sets the same flag,
  // does not stop the channels twice.
  if (gameStatics().cGame_paused.exchange(1) == 0) BraeLibPlayer::stopAllChannels();
}

void PelkVortl::destroyApp(bool) {
  if (gameStatics().cGame_game) gameStatics().cGame_runState.store(-1);
}
