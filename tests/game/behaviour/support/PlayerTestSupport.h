// The player's fixture for the behaviour tests: the actor core over an empty world, the static tables,
// the cosine table, the key states and a player sprite whose every animation has twelve frames of one
// tick each, so an animation ends on its twelfth frame whichever state set it.
#pragma once

#include "tests/game/actor/support/ActorCoreSupport.h"

#include <vector>

namespace actortest {

constexpr int32_t PLAYER_FRAMES = 12;

class PlayerTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    cActor::staticInit();
    loadCosTable();
    putSprite(0, sprite(playerModel()));
    ByteArray* keys = newArray<ByteArray>(cGame::GAME_KEYS);
    statics().cGame_keyStates = keys;
  }
  static datakit::SpriteModel playerModel() {
    constexpr int32_t animations = 180;
    datakit::SpriteModel m = boxModel(8, 20, 0, std::vector<int32_t>(PLAYER_FRAMES, 1));
    m.anims.assign(animations, {0, PLAYER_FRAMES});
    return m;
  }
  static void key(int32_t k, int8_t v) { statics().cGame_keyStates->data()[k] = v; }
};

}  // namespace actortest
