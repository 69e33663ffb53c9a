/*
 * Hands the runtime and the sprite engine the functions through which they reach the game. The
 * sprite hooks are filled in first and installed as one set. Object factories follow, keyed by
 * class id, and then the static initialisers, keyed by class name. The lambdas run only when they
 * are called back, so the ones that need game state fetch it at that moment.
 */
#include "game/GameRegistration.h"

#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/PelkVortl.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/BraeLibPlayer.h"
#include "game/sprite/SpriteHooks.h"
#include "game/world/IDefines.h"
#include "game/world/IKeys.h"
#include "game/world/IMenus.h"
#include "game/world/Util.h"
#include "runtime/Class.h"
#include "runtime/StaticInitialisers.h"

void registerGameClasses() {
  registerSpriteEngine();
  // A local copy, so hooks not assigned below keep their present values, and the assignments count
  // only once setSpriteHooks takes the set.
  SpriteHooks hooks = spriteHooks();
  hooks.startProfileTimer = cGame::startProfileTimer;
  hooks.stopProfileTimer = cGame::stopProfileTimer;
  // Looks the field up on each call, because the current Graphics changes and the statics block is
  // made fresh for every Application.
  hooks.currentGraphics = []() -> javax_microedition_lcdui_Graphics* { return gameStatics().cGame_graphics; };
  hooks.drawRect = cGame::drawRect;
  hooks.fillRectangle = cGame::fillRectangle;
  hooks.setTintTileColor = cGame::setTintTileColor;
  hooks.fillTranslucentRect = cGame::fillTranslucentRect;
  hooks.getRGB = cGame::getRGB;
  hooks.drawRGB = cGame::drawRGB;
  hooks.drawRegion = cGame::drawRegion;
  hooks.drawRGBWithEffect = cGame::drawRGBWithEffect;
  // The ground cut of the scaled painters: the screen row of what the player stands on.
  hooks.projectScreenY = [](Object* o) -> int32_t {
    // The id test guards the cast: null or an object of another class id gives -1.
    return o && o->m_classId == ID_cActor ? cGame::projectScreenY(static_cast<cActor*>(o)) : -1;
  };
  hooks.playerSupport = []() -> Object* {
    cActor* player = gameStatics().cActor_player;
    return player ? player->m_support : nullptr;
  };
  setSpriteHooks(hooks);

  Class::registerFactory(ID_cActor, []() -> Object* { return newDefault<cActor>(ID_cActor); });
  Class::registerFactory(ID_cGame, []() -> Object* { return newDefault<cGame>(ID_cGame); });
  Class::registerFactory(ID_PelkVortl, []() -> Object* { return newDefault<PelkVortl>(ID_PelkVortl); });
  Class::registerFactory(ID_Plinq, []() -> Object* { return newDefault<Plinq>(ID_Plinq); });
  // The factory above only makes the object; init runs here, on a midlet that must be a PelkVortl.
  Class::setApplicationConstructor([](Object* midlet) { static_cast<PelkVortl*>(midlet)->init(); });

  setStaticInitialiser("IKeys", [](StaticClass*) { IKeys::staticInit(); });
  setStaticInitialiser("cActor", [](StaticClass*) { cActor::staticInit(); });
  setStaticInitialiser("BraeLibPlayer", [](StaticClass*) { BraeLibPlayer::staticInit(); });
  setStaticInitialiser("cGame", [](StaticClass*) { cGame::staticInit(); });
  setStaticInitialiser("IMenus", [](StaticClass*) { IMenus::staticInit(); });
  setStaticInitialiser("Plinq", [](StaticClass*) { Plinq::staticInit(); });
  setStaticInitialiser("Util", [](StaticClass*) { Util::staticInit(); });
  setStaticInitialiser("IDefines", [](StaticClass*) { IDefines::staticInit(); });
}
