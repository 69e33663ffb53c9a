// A painter test: the actor core over an empty world, the camera at the origin, and an 800 x 480
// canvas that is also the frame's Graphics.
#pragma once

#include "tests/game/actor/support/ActorCoreSupport.h"

namespace actortest {

class ActorPaintFixture : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    viewFromOrigin();
    m_g = canvas(800, 480);
    statics().cGame_graphics = m_g;
  }

  javax_microedition_lcdui_Graphics* m_g = nullptr;
};

}  // namespace actortest
