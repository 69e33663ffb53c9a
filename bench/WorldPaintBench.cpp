// The world painter per frame, against the game's 66 ms frame (the counter tells how many such paints
// fit into one frame): a world of ground strips and shaded boxes behind a sky sprite, and one dashed
// surface quad covering the lower half of the screen.
#include "bench/BenchRuntime.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "tools/datakit/SpriteWriter.h"

#include <benchmark/benchmark.h>

#include <vector>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Scale of world coordinates: actor positions, half sizes, boxes and the camera height are whole
// units times 256. The view distance and the ground row are set unscaled.
constexpr int32_t U = 256;

// Builds a sprite whose only frame shows one plain rectangle at x, y. The model is written to a
// blob and loaded back, so the sprite comes from the loader as one read from data would.
ASpriteEx* boxSprite(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  datakit::SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  datakit::SpriteModule carrier;
  carrier.width = carrier.height = 1;
  carrier.pixels = {0};
  datakit::SpriteModule box;
  // This module has a colour and a size but no pixels; the 1 x 1 carrier before it is the one with
  // pixel data.
  box.kindByte = 0xFE;
  box.colour = colour;
  box.width = w;
  box.height = h;
  s.modules = {carrier, box};
  // The leading 1 picks the box, so the carrier is never placed in the frame.
  s.frameModules = {{1, x, y, 0, 0}};
  s.frames = {{0, 1, 0, x, y, w, h}};
  s.palettes = {{0x00FF00FFu, 0xFF808080u}};
  s.paletteFormat = 0x8888;
  s.pixelFormat = 0x5602;
  const std::vector<uint8_t> blob = datakit::writeSprite(s);
  ByteArray* bytes = ByteArray::create(static_cast<int32_t>(blob.size()));
  for (size_t i = 0; i < blob.size(); ++i) bytes->data()[i] = static_cast<int8_t>(blob[i]);
  ASpriteEx* sprite = newDefault<ASpriteEx>(ID_ASpriteEx);
  sprite->init();
  sprite->loadFromData(bytes, 0);
  return sprite;
}

// Makes an active actor from whole units, with far and near as depths and m_y at the far edge. For
// x -600, far 300, near 150 and hx 400 the box runs from -1000 to -200 across and from 150 to 300
// in depth, and the half depth is 150 * 256 / 2 = 19200.
cActor* prop(int32_t flags, int32_t x, int32_t far, int32_t near, int32_t hx) {
  cActor* a = newDefault<cActor>(ID_cActor);
  a->initFields();
  a->m_active = 1;
  a->m_shape = -1;
  a->m_objectFlags = flags;
  a->m_x = x * U;
  a->m_y = far * U;
  a->m_halfWidth = hx * U;
  a->m_halfDepth = (far - near) * U / 2;
  a->m_box = IntArray::create(6);
  const int32_t b[6] = {(x - hx) * U, near * U, 0, (x + hx) * U, far * U, 0};
  for (int i = 0; i < 6; ++i) a->m_box->data()[i] = b[i];
  return a;
}

// Only the screen's graphics is handed back; the rest of the scene sits in gameStatics(), where
// the painter finds it.
struct World {
  Graphics* g;
};

World setUpWorld() {
  GameStatics& s = gameStatics();
  Graphics* g = Image::createMutableImage(800, 480)->getGraphics();
  s.cGame_graphics = g;
  s.cGame_level = 0;
  s.cGame_geometryViewDistance = 5000;
  s.cGame_cameraZ = 100 * U;
  s.cGame_groundTopY = 200;
  s.cGame_surfaceSprites = ObjectArray::create(ID_Object, 20);
  // 800 wide from -400 and 120 high from -120: centred on its origin and ending at it.
  gameStatics().cGame_surfaceSprites->data()[0] = boxSprite(-400, -120, 800, 120, 0xFF404060u);
  gameStatics().cGame_surfaceSprites->data()[10] = boxSprite(0, -16, 64, 16, 0xFFD0D0D0u);
  gameStatics().cGame_drawList = ObjectArray::create(ID_Object, cGame::DRAW_LIST_SIZE);
  // Twenty strips and twenty boxes at rising depths, farthest last.
  int32_t n = 0;
  // Each step moves 200 units deeper. The last box ends at 400 + 19 * 200 = 4200, inside the view
  // distance of 5000, so no actor lies beyond it.
  for (int32_t i = 0; i < 20; ++i) {
    cActor* strip = prop(0x01, (i % 5 - 2) * 300, 300 + i * 200, 150 + i * 200, 400);
    gameStatics().cGame_drawList->data()[n++] = strip;
    cActor* box = prop(0x10, (i % 3 - 1) * 500, 400 + i * 200, 250 + i * 200, 150);
    gameStatics().cGame_drawList->data()[n++] = box;
  }
  // Must equal the number of slots filled, here 40.
  gameStatics().cGame_drawListCount = n;
  return {g};
}

// kIsRate divides the value by the measured time, which leaves 0.066 s over the time of one paint:
// a paint of 3.3 ms gives 20.
void perFrame(benchmark::State& state) {
  state.counters["paints_per_66ms_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.066, benchmark::Counter::kIsRate);
}

void BM_PaintWorldStripsAndBoxes(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  const World w = setUpWorld();
  for (auto _ : state) cGame::paintWorld(w.g);
  perFrame(state);
}
BENCHMARK(BM_PaintWorldStripsAndBoxes)->Unit(benchmark::kMicrosecond);

// Calls paintProjectedQuad directly instead of going through paintWorld, so the figure is for the
// quad alone. The scene is still set up for its screen and camera values.
void BM_DashedQuadLowerHalf(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  const World w = setUpWorld();
  cGame::initLevelTableA();
  // From just in front of the camera to the view distance, 600 units wide: rows 180 .. 480.
  for (auto _ : state)
    cGame::paintProjectedQuad(w.g, -300 * U, 300 * U, -300 * U, 300 * U, 5000 * U, 10 * U, 0, 0, 0, false, true);
  perFrame(state);
}
BENCHMARK(BM_DashedQuadLowerHalf)->Unit(benchmark::kMicrosecond);

}  // namespace
