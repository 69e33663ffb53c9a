// Painting frames, frame modules, animation frames and modules: transforms, routes, measuring, shapes,
// the effect hook and bad indices.
#include "tests/sprite/support/SpriteTestSupport.h"

#include <algorithm>

using namespace spritetest;
using datakit::SpriteModel;

namespace {

constexpr int32_t BG = static_cast<int32_t>(0xFF000000u);

// Records the calls the painters make to the game's drawing services.
struct HookLog {
  // Static because the hooks are lambdas without captures and can reach only statics. Both members
  // outlive a test, so SetUp empties them.
  static inline std::vector<std::string> calls;
  static inline IntArray* effectResult = nullptr;
};

class SpritePaintTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    HookLog::calls.clear();
    HookLog::effectResult = nullptr;
  }
  // A 3 x 2 module of six distinct opaque colours, in frame 0 at (0, 0).
  static SpriteModel distinct() {
    return framePerModule({imageModule(3, 2, {1, 2, 3, 4, 5, 6})},
                          {{0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFFFFFFu}});
  }
  // Paints and returns the canvas.
  static std::vector<int32_t> paint(ASpriteEx* s, int32_t frame, int32_t x, int32_t y, int32_t flags) {
    Graphics* g = canvas(24, 24);
    s->paintFrame(g, frame, x, y, flags, 0, 0);
    return pixels(g);
  }
  // The box of pixels that differ from the background, {minX, minY, maxX, maxY}; empty when none.
  static std::vector<int32_t> box(const std::vector<int32_t>& px, int32_t w) {
    // These start values stay when nothing was painted, so checks for an empty canvas look for
    // INT32_MAX in slot 0; getFrameRect leaves the same values for an empty frame. The far edges
    // are exclusive: one pixel at (2, 2) gives {2, 2, 3, 3}.
    std::vector<int32_t> b = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < px.size(); ++i)
      if (px[i] != BG) {
        const int32_t x = static_cast<int32_t>(i) % w, y = static_cast<int32_t>(i) / w;
        b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1), std::max(b[3], y + 1)};
      }
    return b;
  }
};

// Where a source pixel lands: mirrors first, then a quarter turn clockwise.
std::vector<int32_t> reference(const std::vector<int32_t>& src, int32_t w, int32_t h, int32_t flags, int32_t at) {
  std::vector<int32_t> out(24 * 24, BG);
  for (int32_t sy = 0; sy < h; ++sy)
    for (int32_t sx = 0; sx < w; ++sx) {
      int32_t x = (flags & 1) ? w - 1 - sx : sx, y = (flags & 2) ? h - 1 - sy : sy;
      // After the mirrors, (x, y) turns to (h - 1 - y, x). For a 3 by 2 block and flags 4, source
      // pixel (0, 0) goes to (1, 0), the top right of a block 2 wide and 3 tall.
      if (flags & 4) {
        const int32_t nx = h - 1 - y;
        y = x;
        x = nx;
      }
      out[static_cast<size_t>((at + y) * 24 + at + x)] = src[static_cast<size_t>(sy * w + sx)];
    }
  return out;
}

TEST_F(SpritePaintTest, ThreeImageRoutesAgreeForEveryTransform) {
  // Three sprites of the same data, each set up for one route: images built in advance, nothing
  // prepared, and images kept in pool 0. The pool is made before the sprite is given its number.
  ASpriteEx* cached = load(distinct());
  cached->buildCacheImages(0, 0, -1, -1);
  ASpriteEx* direct = load(distinct());
  ASprite::initImagePools(1);
  ASprite::initImagePool(0, 4);
  ASpriteEx* pooled = load(distinct());
  pooled->setImagePool(0);
  const std::vector<int32_t> src = {static_cast<int32_t>(0xFFFF0000u), static_cast<int32_t>(0xFF00FF00u),
                                    static_cast<int32_t>(0xFF0000FFu), static_cast<int32_t>(0xFFFFFF00u),
                                    static_cast<int32_t>(0xFF00FFFFu), static_cast<int32_t>(0xFFFFFFFFu)};
  for (int32_t f = 0; f < 8; ++f) {
    // A module painted straight at (5, 5) with the flags.
    Graphics* g = canvas(24, 24);
    direct->paintModule(g, 0, 5, 5, f);
    const std::vector<int32_t> expected = reference(src, 3, 2, f, 5);
    EXPECT_EQ(pixels(g), expected) << "direct, flags " << f;
    g = canvas(24, 24);
    cached->paintModule(g, 0, 5, 5, f);
    EXPECT_EQ(pixels(g), expected) << "cached, flags " << f;
    g = canvas(24, 24);
    pooled->paintModule(g, 0, 5, 5, f);
    EXPECT_EQ(pixels(g), expected) << "pooled, flags " << f;
  }
  // Guards against the pooled sprite having quietly painted by another route: its image must have
  // been kept.
  EXPECT_NE(pooled->cachedImage(0, 0), nullptr);
}

// A frame nesting another with inner flags, painted with outer flags, looks like the module painted
// with the composed flags.
TEST_F(SpritePaintTest, NestedFlagsAreComposedFlags) {
  SpriteModel m = distinct();
  m.frameModules = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0x10}};
  m.frames = {{0, 1}, {1, 1}};
  for (int32_t inner = 0; inner < 8; ++inner) {
    for (int32_t outer = 0; outer < 8; ++outer) {
      m.frameModules[1].flags = 0x10 | inner;
      ASpriteEx* s = load(m);
      IntArray* r = IntArray::create(4);
      s->getFrameRect(r, 1, 0, 0, outer);
      // A transformed frame need not start at its paint position, so it is shifted by its own
      // measured corner. A corner at -3, for example, is painted at 11 and lands on 8, where the
      // lone module is painted.
      const std::vector<int32_t> nested = paint(s, 1, 8 - r->data()[0], 8 - r->data()[1], outer);
      Graphics* g = canvas(24, 24);
      // The order of the arguments matters: by reference() above, inner 1 then outer 4 is 5, but
      // inner 4 then outer 1 is 6.
      s->paintModule(g, 0, 8, 8, ASprite::composeFlags(inner, outer));
      EXPECT_EQ(nested, pixels(g)) << "inner " << inner << " outer " << outer;
    }
  }
}

TEST_F(SpritePaintTest, FrameRectIsThePaintedBox) {
  SpriteModel m = framePerModule({imageModule(3, 2, std::vector<uint8_t>(6, 1)), imageModule(1, 4, std::vector<uint8_t>(4, 2))});
  // Frame 0 uses the first two entries; frame 1 uses them again and adds frame 0, nested with both
  // mirrors. The modules are solid, as a transparent edge would make the painted box smaller than
  // the measured one.
  m.frameModules = {{0, -2, 1, 0, 0}, {1, 3, -2, 0, 4}, {0, 0, 0, 0, 0x10 | 3}};
  m.frames = {{0, 2}, {0, 3}};
  ASpriteEx* s = load(m);
  for (int32_t frame : {0, 1})
    for (int32_t f = 0; f < 8; ++f) {
      IntArray* r = IntArray::create(4);
      // (12, 12) leaves room on both sides, since anything cut off by the canvas would shrink the
      // painted box.
      s->getFrameRect(r, frame, 12, 12, f);
      EXPECT_EQ(box(paint(s, frame, 12, 12, f), 24), rect(r)) << "frame " << frame << " flags " << f;
    }
  // An empty frame leaves the start values.
  SpriteModel e = framePerModule({imageModule(1, 1, {1})});
  e.frames.push_back({0, 0});
  IntArray* r = IntArray::create(4);
  load(e)->getFrameRect(r, 1, 0, 0, 0);
  EXPECT_EQ(rect(r), (std::vector<int32_t>{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}));
}

TEST_F(SpritePaintTest, AnimationFramesComposeOffsetsAndFlags) {
  SpriteModel m = distinct();
  m.animFrames = {{0, 1, 4, 2, 1}};
  m.anims = {{0, 1}};
  ASpriteEx* s = load(m);
  for (int32_t f = 0; f < 8; ++f) {
    IntArray* r = IntArray::create(4);
    s->getAnimFrameRect(r, 0, 0, 10, 10, f);
    Graphics* g = canvas(24, 24);
    s->paintAnimFrame(g, 0, 0, 10, 10, f, 0, 0);
    EXPECT_EQ(box(pixels(g), 24), rect(r)) << f;
  }
  IntArray* r = IntArray::create(4);
  // The outer mirror turns offset 4 into -4, so x starts at 10 - 4 = 6, and y at 10 + 2 = 12. It
  // also cancels the animation frame's own mirror, so the 3 by 2 module runs to (9, 14).
  s->getAnimFrameRect(r, 0, 0, 10, 10, 1);
  EXPECT_EQ(rect(r), (std::vector<int32_t>{6, 12, 9, 14}));
}

// Each module kind against what it must put on the canvas.
TEST_F(SpritePaintTest, EveryModuleKindPaints) {
  SpriteModel m = framePerModule({shapeModule(0xFF, 0xFFFF0000u, 6, 5), shapeModule(0xFE, 0xFF00FF00u, 4, 3),
                                  shapeModule(0xFB, 0xFF0000FFu, 10, 10, {0, 90}), shapeModule(0xFD, 0xFFFFFFFFu, 5, 5),
                                  shapeModule(0xF9, 0xFFFFFF00u, 0, 0, {6, 0, 0, 6}),
                                  shapeModule(0xFA, 0xFF00FFFFu, 0, 0, {6, 0, 0, 6})});
  ASpriteEx* s = load(m);
  Graphics* g = canvas(24, 24);
  statics().cGame_graphics = g;  // outlines draw on the game's current Graphics
  s->paintFrame(g, 0, 2, 2, 0, 0, 0);
  // The outline is 6 by 5 from (2, 2), so its last corner is (7, 6), while (4, 4) lies inside and
  // stays background.
  EXPECT_EQ(pixel(g, 2, 2), static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(pixel(g, 7, 6), static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(pixel(g, 4, 4), BG);
  g = canvas(24, 24);
  s->paintFrame(g, 1, 2, 2, 0, 0, 0);
  EXPECT_EQ(box(pixels(g), 24), (std::vector<int32_t>{2, 2, 6, 5}));
  g = canvas(24, 24);
  s->paintFrame(g, 2, 2, 2, 0, 0, 0);
  EXPECT_EQ(pixel(g, 10, 4), static_cast<int32_t>(0xFF0000FFu));  // upper right quadrant
  EXPECT_EQ(pixel(g, 4, 10), BG);
  g = canvas(24, 24);
  s->paintFrame(g, 3, 2, 2, 0, 0, 0);
  EXPECT_EQ(box(pixels(g), 24)[0], INT32_MAX);
  g = canvas(24, 24);
  // The four parameters are the other two corners relative to the first, giving (2, 2), (8, 2) and
  // (2, 8). (3, 3) is inside and (7, 7) beyond the slanted edge. The outlined kind 0xFA below has
  // the same corners and leaves (3, 3) empty.
  s->paintFrame(g, 4, 2, 2, 0, 0, 0);
  EXPECT_EQ(pixel(g, 3, 3), static_cast<int32_t>(0xFFFFFF00u));
  EXPECT_EQ(pixel(g, 7, 7), BG);
  g = canvas(24, 24);
  s->paintFrame(g, 5, 2, 2, 0, 0, 0);
  EXPECT_EQ(pixel(g, 5, 2), static_cast<int32_t>(0xFF00FFFFu));
  EXPECT_EQ(pixel(g, 3, 3), BG);
}

TEST_F(SpritePaintTest, FilledRectanglesByAlpha) {
  SpriteHooks hooks = defaultSpriteHooks();
  hooks.setTintTileColor = [](int32_t c) { HookLog::calls.push_back("tint " + std::to_string(static_cast<uint32_t>(c) >> 24)); };
  hooks.fillTranslucentRect = [](Graphics*, int32_t, int32_t, int32_t, int32_t) { HookLog::calls.push_back("translucent"); };
  hooks.fillRectangle = [](Graphics*, int32_t, int32_t, int32_t, int32_t) { HookLog::calls.push_back("plain"); };
  setSpriteHooks(hooks);
  ASpriteEx* s = load(framePerModule({shapeModule(0xFE, 0x80FF0000u, 2, 2), shapeModule(0xFE, 0x00FF0000u, 2, 2),
                                      shapeModule(0xFE, 0xFFFF0000u, 2, 2)}));
  Graphics* g = canvas(8, 8);
  for (int32_t f = 0; f < 3; ++f) s->paintFrame(g, f, 0, 0, 0, 0, 0);
  // Of the three colours just the half transparent one takes the tint and translucent pair. Alpha
  // 0 goes the plain way, like alpha 255.
  EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"tint 128", "translucent", "plain", "plain"}));
  // The default translucent fill blends into the canvas, inside the clip only.
  setSpriteHooks(defaultSpriteHooks());
  Graphics* h = canvas(8, 8);
  Graphics::setClip(h, 0, 0, 1, 8);
  s->paintFrame(h, 0, 0, 0, 0, 0, 0);
  EXPECT_NE(pixel(h, 0, 0), BG);
  EXPECT_EQ(pixel(h, 1, 0), BG);
}

TEST_F(SpritePaintTest, ClipRejectionBeforeDecoding) {
  SpriteHooks hooks = defaultSpriteHooks();
  hooks.drawRegion = [](Graphics*, IntArray*, int32_t, int32_t, int32_t x, int32_t, int32_t, int32_t, bool, int32_t,
                        int32_t) { HookLog::calls.push_back("draw " + std::to_string(x)); };
  setSpriteHooks(hooks);
  ASpriteEx* s = load(framePerModule({imageModule(5, 5, std::vector<uint8_t>(25, 1))}));
  Graphics* g = canvas(64, 64);
  // The clip covers columns 10 to 29. The module, 5 wide, shows one column at 29 and is drawn; at
  // 30 it shows none. At 5 it ends on column 9, yet the left test still hands it on.
  Graphics::setClip(g, 10, 10, 20, 20);
  s->paintModule(g, 0, 5, 12, 0);   // right edge on the clip's left edge: handed on
  s->paintModule(g, 0, 30, 12, 0);  // starts at cx + cw: rejected
  s->paintModule(g, 0, 29, 12, 0);
  EXPECT_EQ(HookLog::calls, (std::vector<std::string>{"draw 5", "draw 29"}));
}

TEST_F(SpritePaintTest, EffectHookRoutes) {
  SpriteHooks hooks = defaultSpriteHooks();
  hooks.drawRGBWithEffect = [](Graphics*, IntArray* rgb, int32_t, int32_t, int32_t w, int32_t h, int32_t flags, bool,
                               bool) -> IntArray* {
    HookLog::calls.push_back("effect " + std::to_string(w) + "x" + std::to_string(h) + " f" + std::to_string(flags) +
                             " first " + std::to_string(static_cast<uint32_t>(rgb->data()[0])));
    // The hook's result is a bare array, so its size comes back through these statics. Here it is
    // 1 by 1, which is why a 3 by 2 module ends up as the single pixel at (2, 2).
    gameStatics().cGame_effectResultWidth = 1;
    gameStatics().cGame_effectResultHeight = 1;
    gameStatics().cGame_effectResultAlpha = 0;
    return HookLog::effectResult;
  };
  setSpriteHooks(hooks);
  statics().cGame_effectEnabled = 1;
  statics().cGame_effectFlags = 0x20;
  ASpriteEx* s = load(distinct());
  Graphics* g = canvas(16, 16);
  s->paintModule(g, 0, 2, 2, 1);  // null result: nothing drawn
  EXPECT_EQ(box(pixels(g), 16)[0], INT32_MAX);
  // The block lives in a local too: a C++ static alone is no root.
  IntArray* result = IntArray::initElements(IntArray::create(1), {static_cast<int32_t>(0xFF0000FFu)});
  HookLog::effectResult = result;
  s->buildCacheImages(0, 0, -1, -1);
  s->paintModule(g, 0, 2, 2, 1);  // from the cached image: its pixels go to the hook
  EXPECT_EQ(pixel(g, 2, 2), static_cast<int32_t>(0xFF0000FFu));
  EXPECT_EQ(box(pixels(g), 16), (std::vector<int32_t>{2, 2, 3, 3}));
  ASSERT_EQ(HookLog::calls.size(), 2u);
  // The hook gets the module untransformed, with the flags beside it: the first pixel is the top
  // left colour 0xFFFF0000, where a mirrored image would begin with 0xFF0000FF.
  EXPECT_EQ(HookLog::calls[1], "effect 3x2 f1 first " + std::to_string(0xFFFF0000u));
  // A use after the last paint of the block. Without one the compiler may give up the local early,
  // and the static alone does not hold the block.
  EXPECT_EQ(result->m_length, 1);
  HookLog::effectResult = nullptr;
  // The default hook without the scale bit gives null: nothing drawn.
  setSpriteHooks(defaultSpriteHooks());
  g = canvas(16, 16);
  s->paintModule(g, 0, 2, 2, 0);
  EXPECT_EQ(box(pixels(g), 16)[0], INT32_MAX);
}

TEST_F(SpritePaintTest, PaletteBytesAndMapsAndBadIndices) {
  SpriteModel m = framePerModule({imageModule(1, 1, {1}), imageModule(1, 1, {2})},
                                 {{0, 0xFFFF0000u, 0xFF00FF00u}, {0, 0xFF0000FFu, 0xFFFFFF00u}});
  m.flags |= 0x4000;
  m.frameModules[0].palette = 1;
  m.frameModules[1].palette = 9;  // names no palette: ignored
  ASpriteEx* s = load(m);
  Graphics* g = canvas(4, 4);
  s->paintFrame(g, 0, 0, 0, 0, 0, 0);
  // A frame module's palette stays current after the paint. So palette 9, and setPalette(2) when
  // just 0 and 1 exist, must both leave it at 1.
  EXPECT_EQ(s->m_currentPalette, 1);
  EXPECT_EQ(pixel(g, 0, 0), static_cast<int32_t>(0xFF0000FFu));
  s->paintFrame(g, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(s->m_currentPalette, 1);
  s->setPalette(2);
  EXPECT_EQ(s->m_currentPalette, 1);
  // A map applies twice through a frame module: 0 -> 1 -> 0.
  s->setModuleMapping(0, byteArray({0, 0, 1, 0, 1, 0, 0, 0}));
  s->setModuleMap(0);
  g = canvas(4, 4);
  s->paintFrame(g, 0, 0, 0, 0, 0, 0);
  // Pixel 1 of module 0 in palette 1 is this blue. Mapped just once, the paint would use module 1
  // and give yellow, 0xFFFFFF00.
  EXPECT_EQ(pixel(g, 0, 0), static_cast<int32_t>(0xFF0000FFu));
  // Bad indices and no Graphics paint nothing, nor does a frame nesting itself.
  s->setModuleMap(24);  // an empty slot maps nothing
  s->paintFrame(g, 99, 0, 0, 0, 0, 0);
  s->paintModule(g, -1, 0, 0, 0);
  s->paintAnimFrame(g, 0, 0, 0, 0, 0, 0, 0);
  s->paintFrame(nullptr, 0, 0, 0, 0, 0, 0);
  SpriteModel loop = framePerModule({imageModule(1, 1, {1})});
  loop.frameModules = {{0, 0, 0, 0, 0}, {1, 1, 0, 0, 0x10}};
  // Frame 1 covers both entries and the second nests frame 1 itself, so it is emptied at load, its
  // own module included. Frame 0 shares the first entry and still paints: emptying a frame leaves
  // the entry usable by others.
  loop.frames = {{0, 1}, {0, 2}};
  ASpriteEx* l = load(loop);
  g = canvas(40, 4);
  l->paintFrame(g, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(l->countFrameModules(1), 0);
  EXPECT_EQ(pixel(g, 0, 0), BG);
  l->paintFrame(g, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(pixel(g, 0, 0), static_cast<int32_t>(0xFFFF0000u));
}

TEST_F(SpritePaintTest, RotatedScreenTurnsModules) {
  ASpriteEx* s = load(distinct());
  // The paint flags stay 0 below, so the turn comes from this setting alone.
  statics().ASpriteEx_rotatedScreen = 1;
  IntArray* r = IntArray::create(4);
  s->getFrameRect(r, 0, 10, 20, 0);
  // 3 x 2 at (10, 20) lands at (480 - 2 - 20, 10), turned: 2 wide, 3 tall.
  EXPECT_EQ(rect(r), (std::vector<int32_t>{458, 10, 460, 13}));
}

}  // namespace
