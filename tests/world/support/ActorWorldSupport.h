// The camera, the draw list and the effects over the game's classes: actors placed by hand, a
// scripted source of random numbers, and a cosine table like the one boot loads.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "tests/game/support/GameTestSupport.h"

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace worldtest {

// Random draws in place of randomInt: every call recorded as (min, max); the answer is the next
// scripted value, or min when the script is empty (as randomInt does for min == max).
struct ScriptedRandom {
  static inline std::vector<std::pair<int32_t, int32_t>> calls;
  static inline std::deque<int32_t> answers;
  static int32_t draw(int32_t min, int32_t max) {
    calls.emplace_back(min, max);
    if (answers.empty()) return min;
    const int32_t v = answers.front();
    answers.pop_front();
    return v;
  }
};

class ActorWorldTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ScriptedRandom::calls.clear();
    ScriptedRandom::answers.clear();
    cGame::s_testRandom = ScriptedRandom::draw;
  }
  void TearDown() override {
    cGame::s_testRandom = nullptr;
    GameTest::TearDown();
  }

  static cActor* actor(int32_t type, int32_t x, int32_t y, int32_t z) {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->initFields();
    a->m_type = type;
    a->m_x = x;
    a->m_y = y;
    a->m_z = z;
    return a;
  }
  static cActor* player(int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    cActor* p = actor(20, x, y, z);
    statics().cActor_player = p;
    return p;
  }
  // Entry i = the nearest integer to 256 cos(2 pi i / 256).
  static void loadCosTable() {
    IntArray* table = newArray<IntArray>(65);
    for (int i = 0; i <= 64; ++i) table->data()[i] = static_cast<int32_t>(std::lround(256.0 * std::cos(2 * M_PI * i / 256)));
    statics().cGame_cosTable = table;
  }
  // A w x h opaque black image and a Graphics on it; its pixels as ARGB (RGB565 widened).
  static javax_microedition_lcdui_Graphics* canvas(int32_t w, int32_t h) {
    return javax_microedition_lcdui_Image::createMutableImage(w, h)->getGraphics();
  }
  static int32_t pixel(javax_microedition_lcdui_Graphics* g, int32_t x, int32_t y) {
    IntArray* out = newArray<IntArray>(1);
    javax_microedition_lcdui_Image::getRGB(g->m_target, out, 0, 1, x, y, 1, 1);
    return out->data()[0];
  }
  // How many pixels are not black.
  static int32_t lit(javax_microedition_lcdui_Graphics* g) {
    javax_microedition_lcdui_Image* image = g->m_target;
    const int32_t n = image->m_width * image->m_height;
    IntArray* out = newArray<IntArray>(n);
    javax_microedition_lcdui_Image::getRGB(image, out, 0, image->m_width, 0, 0, image->m_width, image->m_height);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) count += out->data()[i] != static_cast<int32_t>(0xFF000000);
    return count;
  }
  // Game key k held for this frame.
  static void holdKey(int32_t k) {
    if (!statics().cGame_keyStates) statics().cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    statics().cGame_keyStates->data()[k] = 2;
  }
};

}  // namespace worldtest
