// The backdrop and the prop surfaces over the game's classes: the level's sprite tables as the loader
// leaves them, props placed by hand, sprites of filled rectangles, and colours as the 16-bit screen
// keeps them.
#pragma once

#include "game/sprite/ASpriteEx.h"
#include "tests/sprite/support/SpriteTestSupport.h"
#include "tests/world/support/ActorWorldSupport.h"

#include <initializer_list>
#include <vector>

namespace worldtest {

class BackdropTest : public ActorWorldTest {
 protected:
  using Graphics = javax_microedition_lcdui_Graphics;
  using Image = javax_microedition_lcdui_Image;

  void SetUp() override {
    ActorWorldTest::SetUp();
    statics().cGame_surfaceSprites = newObjectArray(cGame::SURFACE_SPRITE_COUNT);
    statics().cGame_drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawListCount = 0;
    statics().cGame_geometryViewDistance = 5000;
  }

  static IntArray* ints(std::initializer_list<int32_t> values) {
    IntArray* a = newArray<IntArray>(static_cast<int64_t>(values.size()));
    std::copy(values.begin(), values.end(), a->data());
    return a;
  }
  static ShortArray* shorts(std::initializer_list<int16_t> values) {
    ShortArray* a = newArray<ShortArray>(static_cast<int64_t>(values.size()));
    std::copy(values.begin(), values.end(), a->data());
    return a;
  }

  // A sprite whose frame 0 is made of filled rectangles {colour, x, y, w, h} placed around the point
  // it is painted at; the frame's size is the bounding width and height given.
  struct Rect {
    uint32_t colour;
    int32_t x, y, w, h;
  };
  static ASprite* rectSprite(std::vector<Rect> rects, int32_t width, int32_t height) {
    datakit::SpriteModel m;
    m.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
    for (size_t i = 0; i < rects.size(); ++i) {
      m.modules.push_back(spritetest::shapeModule(0xFE, rects[i].colour, rects[i].w, rects[i].h));
      m.frameModules.push_back({static_cast<int32_t>(i), rects[i].x, rects[i].y, 0, 0});
    }
    m.frames.push_back({0, static_cast<int32_t>(rects.size()), 0, 0, 0, width, height});
    m.palettes = {{0xFF000000u, 0xFFFFFFFFu}};
    std::vector<uint8_t> blob = datakit::writeSprite(m);
    ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
    s->init();
    s->loadFromData(spritetest::byteArray(blob), 0);
    return s;
  }
  // A w x h block standing centred on the point it is painted at.
  static ASprite* standing(uint32_t colour, int32_t w, int32_t h) { return rectSprite({{colour, -w / 2, -h, w, h}}, w, h); }
  static void setSurfaceSprite(int32_t id, ASprite* sprite) { statics().cGame_surfaceSprites->data()[id] = sprite; }

  // An active type-0 prop without a shape: x, depth y (far edge), height z, half sizes, its world box
  // from that extent, flags and parameters.
  static cActor* prop(int32_t x, int32_t y, int32_t z, int32_t hx, int32_t hy, int32_t flags = 0,
                      std::initializer_list<int16_t> params = {0, 0, 0}) {
    cActor* p = actor(0, x, y, z);
    p->m_active = 1;
    p->m_shape = -1;
    p->m_halfWidth = hx;
    p->m_halfDepth = hy;
    p->m_objectFlags = flags;
    p->m_params = shorts(params);
    p->m_box = ints({x - hx, y - 2 * hy, z, x + hx, y, z});
    return p;
  }
  static void addToDrawList(cActor* a) {
    statics().cGame_drawList->data()[statics().cGame_drawListCount++] = a;
  }

  // A fresh black 800 x 480 screen, held by a static so that the collector keeps it while the test
  // draws on it.
  static Graphics* screen() {
    Graphics* g = canvas(800, 480);
    statics().cGame_graphics = g;
    return g;
  }
  // The colour as the screen keeps it (what a pixel painted in it reads back as).
  static int32_t screenColour(int32_t argb) {
    Graphics* g = canvas(1, 1);
    Graphics::setColor(g, argb);
    Graphics::fillRect(g, 0, 0, 1, 1);
    return pixel(g, 0, 0);
  }
  static constexpr int32_t BLACK = static_cast<int32_t>(0xFF000000u);
};

}  // namespace worldtest
