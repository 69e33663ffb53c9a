// The actor painters per frame, against the game's 66 ms frame (the counter tells how many such paints
// fit into one frame): a shape of 200 records (textured walls, flat triangles, billboards) around a
// scenery actor, and 40 projectiles of every painted kind with their trails, streaks and shadows.
#include "bench/BenchRuntime.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameRegistration.h"
#include "game/GameStatics.h"
#include "game/actor/ActorDraw.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "tools/datakit/SpriteWriter.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

constexpr int32_t U = 256;
constexpr int32_t TEXTURE = 5;
constexpr int32_t RECORDS = 200;
constexpr int32_t PROJECTILES = 40;

// A 32 x 32 image of four colours in `frames` frames, animation 0 running them.
ASpriteEx* imageSprite(int32_t frames) {
  datakit::SpriteModel m;
  m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  datakit::SpriteModule module;
  module.width = module.height = 32;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) module.pixels.push_back(static_cast<uint8_t>(1 + ((x / 8 + y / 8) & 3) % 3));
  m.modules.push_back(module);
  m.frameModules.push_back({0, -16, -32, 0, 0});
  for (int32_t k = 0; k < frames; ++k) {
    m.frames.push_back({0, 1, 0, -16, -32, 32, 32});
    m.animFrames.push_back({k, 1});
  }
  m.anims.push_back({0, frames});
  m.palettes = {{0x00FF00FFu, 0xFFC04040u, 0xFF40C040u, 0xFF4040C0u}, {0x00FF00FFu, 0xFF808080u, 0xFFA0A0A0u, 0xFF606060u}};
  const std::vector<uint8_t> blob = datakit::writeSprite(m);
  ByteArray* bytes = ByteArray::create(static_cast<int32_t>(blob.size()));
  for (size_t i = 0; i < blob.size(); ++i) bytes->data()[i] = static_cast<int8_t>(blob[i]);
  ASpriteEx* sprite = newDefault<ASpriteEx>(ID_ASpriteEx);
  sprite->init();
  sprite->loadFromData(bytes, 0);
  // What the level's sprite loading prepares for scaled painting.
  sprite->buildAllFrameIndexImages();
  sprite->computeBounds();
  return sprite;
}

cActor* newActor(int32_t type, int32_t x, int32_t y, int32_t z) {
  cActor* a = newDefault<cActor>(ID_cActor);
  a->initFields();
  a->m_type = type;
  a->m_active = 1;
  a->m_x = x;
  a->m_y = y;
  a->m_z = z;
  a->m_boxSlot = -1;
  return a;
}

ShortArray* shorts(std::vector<int32_t> values) {
  values.resize(13, 0);
  ShortArray* a = ShortArray::create(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a->data()[i] = static_cast<int16_t>(values[i]);
  return a;
}

// The camera at the origin looking along y (focal length 450, line of sight at (400, 180)), the
// player 50 units ahead, the frame's Graphics an 800 x 480 image.
Graphics* setUpView() {
  GameStatics& s = gameStatics();
  Graphics* g = Image::createMutableImage(800, 480)->getGraphics();
  s.cGame_graphics = g;
  s.cGame_cameraX = s.cGame_cameraY = 0;
  s.cGame_cameraZ = 60 * U;
  s.cGame_focalLength = 450;
  s.cGame_screenCentreX = 400;
  s.cGame_horizonY = 180;
  s.cGame_actorViewDistance = 1800;
  s.cGame_modelViewDistance = 2000;
  s.cGame_partViewDistance = 3000;
  s.cActor_player = newActor(20, 0, 50 * U, 0);
  return g;
}

// Shape 0: rows of walls, triangles and billboards from 20 to 1400 units beyond its actor, far first
// in record order (records paint last to first).
void setUpShape() {
  // Everything made is stored at once where the collector sees it.
  GameStatics& s = gameStatics();
  s.cGame_sharedSprites = ObjectArray::create(ID_Object, 20);
  s.cGame_sharedSprites->data()[TEXTURE] = imageSprite(1);
  s.cGame_levelSetRecordCount = ShortArray::create(1);
  s.cGame_levelSetRecordCount->data()[0] = RECORDS;
  s.cGame_levelSetRecords = ObjectArray::create(ID_Object, 1);
  s.cGame_levelSetRecords->data()[0] = ObjectArray::create(ID_Object, RECORDS);
  for (int32_t i = 0; i < RECORDS; ++i) {
    const int32_t y = 1400 - i * 7, x = (i % 9 - 4) * 90;
    ShortArray* r;
    switch (i % 5) {
      case 0:
      case 1:  // a wall 60 units wide, 50 high
        r = shorts({0, 0, TEXTURE, x - 30, y, 0, x + 30, y, 0, x + 30, y, 50, 1});
        break;
      case 2:
      case 3:  // a flat triangle on the ground
        r = shorts({0, 0x30 + i % 64, 0x6040 + i, x - 40, y, 0, x + 40, y, 0, x, y + 30, 0, 0});
        break;
      default:  // a billboard 40 units wide, 60 high
        r = shorts({1, TEXTURE, x - 20, y, 0, x + 20, 60});
        break;
    }
    static_cast<ObjectArray*>(s.cGame_levelSetRecords->data()[0])->data()[i] = r;
  }
}

void perFrame(benchmark::State& state) {
  state.counters["paints_per_66ms_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.066, benchmark::Counter::kIsRate);
}

// The drawing calls of one paint by kind (sprite, triangle or line, other), drawn as well, and the
// pixels it lit on a black screen: a check that the figure measures painting and not culling.
template <class Paint>
void countCalls(benchmark::State& state, Paint paint) {
  static int32_t sprites, fills, others;
  sprites = fills = others = 0;
  ActorDraw::s_testForward = true;
  ActorDraw::s_testRecorder = [](const ActorDraw::Call& c) {
    const std::string_view op = c.op;
    if (c.onSprite && op != "setPalette" && op != "setModuleMap") ++sprites;
    else if (op.rfind("fill", 0) == 0 || op == "drawLine") ++fills;
    else ++others;
  };
  Graphics* g = gameStatics().cGame_graphics;
  Graphics::setColor(g, 0);
  Graphics::fillRect(g, 0, 0, 800, 480);
  paint();
  ActorDraw::s_testRecorder = nullptr;
  ActorDraw::s_testForward = false;
  IntArray* rgb = IntArray::create(800 * 480);
  Image::getRGB(gameStatics().cGame_graphics->m_target, rgb, 0, 800, 0, 0, 800, 480);
  int32_t lit = 0;
  for (int32_t i = 0; i < 800 * 480; ++i) lit += (rgb->data()[i] & 0xFFFFFF) != 0;
  state.counters["lit_pixels"] = lit;
  state.counters["sprite_calls"] = sprites;
  state.counters["fills_and_lines"] = fills;
  state.counters["other_calls"] = others;
}

void BM_ProjectedModel200Records(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  Graphics* g = setUpView();
  setUpShape();
  // The actors live in the draw list, where the collector sees them.
  gameStatics().cGame_drawList = ObjectArray::create(ID_Object, 1);
  gameStatics().cGame_drawList->data()[0] = newActor(1, 0, 100 * U, 0);
  auto paint = [g] {
    cActor::paintProjectedModel(static_cast<cActor*>(gameStatics().cGame_drawList->data()[0]), g, 0, 0);
  };
  countCalls(state, paint);
  for (auto _ : state) paint();
  perFrame(state);
}
BENCHMARK(BM_ProjectedModel200Records)->Unit(benchmark::kMicrosecond);

void BM_FrameOf40Projectiles(benchmark::State& state) {
  registerGameClasses();
  BenchRuntime runtime;
  Graphics* g = setUpView();
  GameStatics& s = gameStatics();
  s.cActor_sprites = ObjectArray::create(ID_Object, cGame::SPRITE_TABLE_SIZE);
  for (int32_t id : {1, 3, 5, 16}) {
    ASpriteEx* sprite = imageSprite(6);
    gameStatics().cActor_sprites->data()[id] = sprite;
  }
  s.cActor_riderDepth = 300 * U;
  s.cActor_gaugeLevel = 50;
  // Kinds 0..21 in turn, spread over the view from 80 to 860 units ahead, flying away with trails.
  s.cGame_drawList = ObjectArray::create(ID_Object, PROJECTILES);
  for (int32_t i = 0; i < PROJECTILES; ++i) {
    cActor* a = newActor(60, (i % 8 - 4) * 40 * U, (80 + i * 20) * U, (10 + i % 5 * 8) * U);
    a->m_projectileKind = i % 22;
    a->m_spriteId = 5;
    a->m_sizeFactor = 256;
    a->m_vx = (i % 3 - 1) * 2 * U;
    a->m_vy = 12 * U;
    a->m_vz = U;
    a->m_maxHealth = 30;
    a->m_health = 30 - i % 6;
    a->m_timer = i % 30;
    gameStatics().cGame_drawList->data()[i] = a;
  }
  auto paint = [g] {
    for (int32_t i = 0; i < PROJECTILES; ++i)
      cActor::paintProjectile(static_cast<cActor*>(gameStatics().cGame_drawList->data()[i]), g);
  };
  countCalls(state, paint);
  for (auto _ : state) paint();
  perFrame(state);
}
BENCHMARK(BM_FrameOf40Projectiles)->Unit(benchmark::kMicrosecond);

}  // namespace
