// The backdrop and the floors per frame, against the 66 ms frame: the level-0 sky (gradient, top
// fill, sky image) and ground bands under a ground line at 189 (a ground reaching the view distance), and a textured floor covering the
// lower half of the screen by row images and by flat triangles.
#include "bench/BenchRuntime.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/ObjectManager.h"
#include "tools/datakit/SpriteWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

constexpr int32_t U = 256;
constexpr double FRAME_MS = 66.0;
// One row image per width up to the widest row of the floor below.
constexpr int32_t ROW_IMAGES = 1202;

IntArray* ints(std::vector<int32_t> values) {
  IntArray* a = newArray<IntArray>(static_cast<int64_t>(values.size()));
  std::copy(values.begin(), values.end(), a->data());
  return a;
}

ASprite* skySprite() {
  datakit::SpriteModel m;
  m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  datakit::SpriteModule block;
  block.kindByte = 0xFE;
  block.colour = 0xFF336699u;
  block.width = 800;
  block.height = 100;
  m.modules.push_back(block);
  m.frameModules.push_back({0, -400, -100, 0, 0});
  m.frames.push_back({0, 1, 0, 0, 0, 800, 100});
  m.palettes = {{0xFF000000u, 0xFFFFFFFFu}};
  std::vector<uint8_t> blob = datakit::writeSprite(m);
  ByteArray* bytes = newArray<ByteArray>(static_cast<int64_t>(blob.size()));
  std::copy(blob.begin(), blob.end(), reinterpret_cast<uint8_t*>(bytes->data()));
  ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
  s->init();
  s->loadFromData(bytes, 0);
  return s;
}

// A flat surface seen from 100 units up.
cActor* flatProp(int32_t y, int32_t hx, int32_t hy, int32_t z, int32_t flags) {
  cActor* p = newDefault<cActor>(ID_cActor);
  p->initFields();
  p->m_y = y;
  p->m_z = z;
  p->m_halfWidth = hx;
  p->m_halfDepth = hy;
  p->m_objectFlags = flags;
  p->m_active = 1;
  p->m_shape = -1;
  p->m_box = ints({-hx, y - 2 * hy, z, hx, y, z});
  return p;
}

// The share of the 66 ms frame one paint takes, in percent.
void reportFrameShare(benchmark::State& state, double seconds) {
  state.counters["frame_percent"] = seconds / state.iterations() * 1e3 / FRAME_MS * 100;
}

struct World {
  World() {
    registerGameClasses();
    runtime = new BenchRuntime();
    GameStatics& s = gameStatics();
    g = Image::createMutableImage(800, 480)->getGraphics();
    s.cGame_screenGraphics = g;
    s.cGame_surfaceSprites = newObjectArray(cGame::SURFACE_SPRITE_COUNT);
    ObjectArray::set(s.cGame_surfaceSprites, 0, skySprite());
    s.cGame_geometryViewDistance = 5000;
    s.cGame_cameraZ = 100 * U;
  }
  ~World() { delete runtime; }
  BenchRuntime* runtime;
  Graphics* g;
};

void BM_BackdropLevel0(benchmark::State& state) {
  World world;
  GameStatics& s = gameStatics();
  s.cGame_drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
  ObjectArray::set(s.cGame_drawList, 0, flatProp(10000 * U, 2000 * U, 4000 * U, 0, 0));
  s.cGame_drawListCount = 1;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!cGame::paintSky(world.g)) state.SkipWithError("sky abandoned");
    cGame::paintBackground(world.g, s.cGame_groundTopY, 480);
  }
  reportFrameShare(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_BackdropLevel0)->Unit(benchmark::kMicrosecond);

void texturedFloor(benchmark::State& state, bool rowImages) {
  World world;
  GameStatics& s = gameStatics();
  if (rowImages) {
    s.cGame_floorRowImages = newObjectArray(ROW_IMAGES);
    for (int32_t w = 1; w < ROW_IMAGES; ++w) {
      IntArray* rgb = newArray<IntArray>(w * 3);
      for (int32_t i = 0; i < w * 3; ++i) rgb->data()[i] = static_cast<int32_t>(0xFF402010u + i % w);
      ObjectArray::set(s.cGame_floorRowImages, w, Image::createRGBImage(rgb, w, 3, false));
    }
  }
  // Far edge at row 240 (240 pixels wide), near edge below the screen; row 479 is 1200 wide.
  cActor* floor = flatProp(750 * U, 200 * U, 374 * U, 0, 0x03);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) cGame::paintTexturedFloor(world.g, floor);
  reportFrameShare(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void BM_TexturedFloorLowerHalf(benchmark::State& state) { texturedFloor(state, true); }
BENCHMARK(BM_TexturedFloorLowerHalf)->Unit(benchmark::kMicrosecond);

void BM_FlatFloorTrianglesLowerHalf(benchmark::State& state) { texturedFloor(state, false); }
BENCHMARK(BM_FlatFloorTrianglesLowerHalf)->Unit(benchmark::kMicrosecond);

}  // namespace
