// Scaled frames (both routes), scaled animation frames, the span painter and scaled arcs: rounding,
// screen clipping, mirroring, palettes, sprites 58 and 11, and what missing data leaves out. Blocks
// are caught at the game's drawRGB; two small pictures are kept as goldens.
#include "tests/sprite/support/SpriteTestSupport.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace spritetest;
using datakit::SpriteModel;

namespace {

// One drawRGB call of a painter, with the block it handed over.
struct Drawn {
  // Position and size as passed to drawRGB, so already cut to the screen; px holds w x h pixels
  // row by row without gaps, whatever scan width the painter used.
  int32_t x, y, w, h;
  bool alpha;
  std::vector<int32_t> px;
  // Unchecked: c must lie in 0 .. w - 1 and r in 0 .. h - 1. A c past the row would silently read
  // from the next one.
  int32_t at(int32_t c, int32_t r) const { return px[static_cast<size_t>(r * w + c)]; }
  // The low byte of each pixel of row r: the palette index with indexPalette().
  std::vector<int32_t> row(int32_t r) const {
    // Masking drops alpha, so a pixel left clear and a palette entry 0 both read as 0. Tests that
    // care about opacity compare at() instead.
    std::vector<int32_t> out;
    for (int32_t c = 0; c < w; ++c) out.push_back(at(c, r) & 0xFF);
    return out;
  }
  std::vector<int32_t> column(int32_t c) const {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < h; ++r) out.push_back(at(c, r) & 0xFF);
    return out;
  }
};

// Static because the hooks are plain functions without captures and have nowhere else to put what
// they see. The state therefore outlives a test and SetUp has to reset it; groundRow needs no
// reset, since it is read only for an object equal to support, which starts as null.
struct Record {
  static inline std::vector<Drawn> calls;
  static inline std::vector<std::string> profile;
  static inline Object* support = nullptr;
  static inline int32_t groundRow = 0;
};

void recordRGB(IntArray* rgb, int32_t offset, int32_t scan, int32_t x, int32_t y, int32_t w, int32_t h, bool alpha,
               Graphics*) {
  Drawn d{x, y, w, h, alpha, {}};
  // Row r starts at offset + r * scan, so a block cut out of a wider buffer is still read
  // correctly. The pixels are copied, which keeps a record intact when the painter reuses its
  // buffer for the next call.
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c) d.px.push_back(rgb->data()[offset + r * scan + c]);
  Record::calls.push_back(std::move(d));
}

// Index i is the opaque colour 0xFF0000ii; index 0 the transparent key.
std::vector<uint32_t> indexPalette() {
  // 128 entries cover the largest counting module used here, 10 x 10 with indices 1 .. 100.
  std::vector<uint32_t> p(128);
  for (uint32_t i = 1; i < p.size(); ++i) p[i] = 0xFF000000u | i;
  p[0] = 0x00FF00FFu;
  return p;
}

// A w x h module whose pixel (c, r) is index first + c + r x w.
datakit::SpriteModule counting(int32_t w, int32_t h, int32_t first = 1) {
  // Starting at 1 keeps index 0, the transparent key, out of the module, so every pixel is opaque
  // and can be traced back to its column and row. Indices are stored as bytes and wrap above 255.
  std::vector<uint8_t> px;
  for (int32_t i = 0; i < w * h; ++i) px.push_back(static_cast<uint8_t>(first + i));
  return imageModule(w, h, px);
}

// One frame of the given entries over the given modules.
SpriteModel oneFrame(std::vector<datakit::SpriteModule> modules, std::vector<datakit::SpriteFrameModule> entries,
                     std::vector<std::vector<uint32_t>> palettes = {indexPalette()}) {
  // framePerModule supplies the modules and palettes; its frame tables are then replaced by a
  // single frame 0 that takes in all the entries, in order. Later entries are drawn over earlier
  // ones.
  SpriteModel s = framePerModule(std::move(modules), std::move(palettes));
  s.frameModules = entries;
  s.frames = {{0, static_cast<int32_t>(entries.size()), 0, 0, 0, 0, 0}};
  return s;
}

// Both routes are painted through the same paintFrameScaled call. What differs is the data that
// ready() builds beforehand.
enum class Route { IndexImage, Modules };

class SpriteScaledTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // Loading and preparing a sprite comes later in each test, so tests that call ready() in a
    // loop clear the calls again just before the paint they examine.
    Record::calls.clear();
    Record::profile.clear();
    Record::support = nullptr;
    // Starting from the defaults leaves the hooks not named here working as usual. Tests that need
    // real pixels on a canvas put the defaults back with setSpriteHooks before painting.
    SpriteHooks hooks = defaultSpriteHooks();
    hooks.drawRGB = recordRGB;
    hooks.playerSupport = [] { return Record::support; };
    // Any object other than support gets -1, a ground row above the screen. A painter that asked
    // about the wrong object would blank the wall and fail the sprite 58 test.
    hooks.projectScreenY = [](Object* o) { return o == Record::support ? Record::groundRow : -1; };
    hooks.startProfileTimer = [](int32_t slot) { Record::profile.push_back("start " + std::to_string(slot)); };
    hooks.stopProfileTimer = [](int32_t slot) { Record::profile.push_back("stop " + std::to_string(slot)); };
    setSpriteHooks(hooks);
  }

  // The sprite ready for one route: bounds and frame images, or the module images of every transform
  // that flips make of frame 0's entries.
  static ASpriteEx* ready(SpriteModel m, Route route) {
    // The model is taken by value, so these additions stay out of the caller's copy. They must be
    // in place before load(). Only the Modules route gets the animation, which is why the
    // animation forwards draw nothing on the other route unless a test adds its own.
    if (route == Route::Modules) {
      // The last value runs through 0 .. 3: unmirrored, each mirror alone, and both together. That
      // covers every flags value the tests pass to the painter.
      for (int32_t af = 0; af < 4; ++af) m.animFrames.push_back({0, 1, 0, 0, af});
      m.anims = {{0, 4}};
    }
    ASpriteEx* s = load(m);
    // Bounds are computed for both routes; without them the index-image route paints nothing, as
    // MissingDataPaintsNothing checks.
    s->computeBounds();
    if (route == Route::Modules) {
      s->buildAllFrameIndexImages();
    } else {
      for (int32_t f = 0; f < s->getFrameCount(); ++f) s->buildFrameIndexImage(f);
    }
    return s;
  }

  // The reference points into Record::calls, so it is valid only until the next clear() or
  // recorded call. EXPECT is used because a function returning a value cannot use ASSERT; the
  // static empty block then avoids calling back() on an empty vector.
  static const Drawn& only() {
    EXPECT_EQ(Record::calls.size(), 1u);
    static const Drawn none{0, 0, 0, 0, false, {}};
    return Record::calls.empty() ? none : Record::calls.back();
  }
};

TEST_F(SpriteScaledTest, ScaledSizesRoundUpAboveHalf) {
  struct Case {
    int32_t scale, size;
  };
  // 10 x 0x180 = 0xF00; 10 x 0x1CD = 0x1202 (low byte 2); 10 x 0x1CC = 0x11F8 (17, low byte 0xF8 adds one);
  // 10 x 0xC0 = 0x780 (a low byte of exactly 128 adds nothing).
  const Case cases[] = {{0x100, 10}, {0x180, 15}, {0x1CD, 18}, {0x1CC, 18}, {0x0CD, 8}, {0x0CC, 8}, {0x0C0, 7}};
  // The size is (10 x scale) >> 8, plus one if the low byte is above 128. 0x0CD gives 0x802, so 8;
  // 0x0CC gives 0x7F8, so 7 plus one, also 8. Both routes must agree, or a frame would change size
  // with the data that happens to be built.
  for (Route route : {Route::IndexImage, Route::Modules}) {
    ASpriteEx* s = ready(oneFrame({counting(10, 10)}, {{0, 0, 0, 0, 0}}), route);
    for (const Case& c : cases) {
      Record::calls.clear();
      // Position 100, 50 must come back unchanged: the scale applies to the frame and its offsets,
      // not to the point it is drawn at.
      s->paintFrameScaled(0, c.scale, c.scale, 100, 50, 0, 0, 255, 0);
      const Drawn& d = only();
      EXPECT_EQ(std::vector<int32_t>({d.x, d.y, d.w, d.h}), std::vector<int32_t>({100, 50, c.size, c.size}))
          << static_cast<int>(route) << " scale " << c.scale;
    }
  }
}

TEST_F(SpriteScaledTest, BlocksAreCutToTheScreen) {
  struct Case {
    const char* name;
    int32_t x, y;
    std::vector<int32_t> call;  // x, y, w, h; empty: nothing drawn
    std::vector<int32_t> firstRow;
  };
  // A 10 x 10 frame at 2:1 covers 20 x 20.
  const std::vector<Case> cases = {
      {"starts at 790: the first 10 columns", 790, 0, {790, 0, 10, 20}, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
      {"starts at 800: nothing", 800, 0, {}, {}},
      {"starts at -10: the last 10 columns", -10, 0, {0, 0, 10, 20}, {6, 6, 7, 7, 8, 8, 9, 9, 10, 10}},
      {"ends at 0: nothing", -20, 0, {}, {}},
      {"bottom rows cut at 480", 0, 470, {0, 470, 20, 10},
       {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10}},
      {"top rows cut at 0", 0, -19, {0, 0, 20, 1},
       {91, 91, 92, 92, 93, 93, 94, 94, 95, 95, 96, 96, 97, 97, 98, 98, 99, 99, 100, 100}},
  };
  // Cutting must also advance the source. At x = -10 ten of the 20 columns are lost, so the first
  // one shown is source column 10 / 2 = 5, index 6. At y = -19 only row 19 is left, source row 9,
  // whose indices are 91 .. 100.
  ASpriteEx* s = ready(oneFrame({counting(10, 10)}, {{0, 0, 0, 0, 0}}), Route::IndexImage);
  ASpriteEx* byModules = ready(oneFrame({counting(10, 10)}, {{0, 0, 0, 0, 0}}), Route::Modules);
  for (const Case& c : cases) {
    for (ASpriteEx* sprite : {s, byModules}) {
      Record::calls.clear();
      sprite->paintFrameScaled(0, 0x200, 0x200, c.x, c.y, 0, 0, 255, 0);
      if (c.call.empty()) {
        EXPECT_TRUE(Record::calls.empty()) << c.name;
        continue;
      }
      const Drawn& d = only();
      EXPECT_EQ(std::vector<int32_t>({d.x, d.y, d.w, d.h}), c.call) << c.name;
      // Pixels are compared for the index-image route only. The module route draws each module one
      // pixel larger than its scaled size, which shifts the sampling, so its rows differ from
      // firstRow.
      if (sprite == s) {
        EXPECT_EQ(d.row(0), c.firstRow) << c.name;
      }
    }
  }
}

// A 4 x 2 module at (-3, -1): the box spans -3 .. 1, so mirrored it ends just left of x + 3.
TEST_F(SpriteScaledTest, MirroringPlacesTheFrameAcrossTheOrigin) {
  struct Case {
    Route route;
    int32_t scale, flags;
    std::vector<int32_t> call, firstRow;
  };
  // Unmirrored, the block starts at 50 - 3 = 47. Mirrored, the right edge 1 becomes the left one:
  // 50 - 1 = 49, or 50 - 2 = 48 at 2:1. The box runs from -1 to 1 vertically, so flag 2 keeps y at
  // 19 and only swaps the rows. On the module route 4 columns are drawn as 5, column c taking
  // source c x 4 / 5: 0, 0, 1, 2, 3, and the cut removes the last.
  const std::vector<Case> cases = {
      {Route::IndexImage, 0x100, 0, {47, 19, 4, 2}, {1, 2, 3, 4}},
      {Route::IndexImage, 0x100, 1, {49, 19, 4, 2}, {4, 3, 2, 1}},
      {Route::IndexImage, 0x200, 1, {48, 18, 8, 4}, {4, 4, 3, 3, 2, 2, 1, 1}},
      {Route::IndexImage, 0x100, 2, {47, 19, 4, 2}, {5, 6, 7, 8}},
      {Route::IndexImage, 0x100, 3, {49, 19, 4, 2}, {8, 7, 6, 5}},
      // Modules are drawn one pixel larger than their scaled size, then cut to the block.
      {Route::Modules, 0x100, 0, {47, 19, 4, 2}, {1, 1, 2, 3}},
      {Route::Modules, 0x100, 1, {49, 19, 4, 2}, {4, 4, 3, 2}},
      {Route::Modules, 0x200, 1, {48, 18, 8, 4}, {4, 4, 4, 3, 3, 2, 2, 1}},
      {Route::Modules, 0x100, 3, {49, 19, 4, 2}, {8, 8, 7, 6}},
  };
  for (const Case& c : cases) {
    ASpriteEx* s = ready(oneFrame({counting(4, 2)}, {{0, -3, -1, 0, 0}}), c.route);
    Record::calls.clear();
    s->paintFrameScaled(0, c.scale, c.scale, 50, 20, c.flags, 0, 255, 0);
    const Drawn& d = only();
    EXPECT_EQ(std::vector<int32_t>({d.x, d.y, d.w, d.h}), c.call) << static_cast<int>(c.route) << " " << c.flags;
    EXPECT_EQ(d.row(0), c.firstRow) << static_cast<int>(c.route) << " " << c.flags;
  }
}

// At 1:1 the index-image route draws what paintFrame draws, mirrors included.
TEST_F(SpriteScaledTest, IndexImageRouteAtOneToOneMatchesPaintFrame) {
  const std::vector<std::vector<uint32_t>> palettes = {{0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}};
  // Modules of different shapes, with transparent pixels, overlaps, negative offsets and entry
  // flags 0, 1, 2 and 4, so that the frame's own flags have to combine with those of each entry.
  const SpriteModel m = oneFrame({imageModule(3, 2, {1, 2, 3, 0, 2, 1}), imageModule(2, 2, {3, 3, 0, 3}),
                                  imageModule(1, 3, {1, 0, 2}), imageModule(2, 3, {1, 2, 3, 0, 2, 3})},
                                 {{0, 0, 0, 0, 0}, {1, 2, 1, 0, 1}, {2, -2, -1, 0, 2}, {3, 4, -3, 0, 4}}, palettes);
  ASpriteEx* s = ready(m, Route::IndexImage);
  // The recorder would swallow the blocks; with the default hooks back, the scaled painter reaches
  // the canvas that is compared below.
  setSpriteHooks(defaultSpriteHooks());
  ASpriteEx* reference = load(m);
  for (int32_t flags = 0; flags < 4; ++flags) {
    Graphics* scaled = canvas(24, 24);
    // paintFrameScaled takes no Graphics and draws to this static one, so it has to be set before
    // each paint.
    statics().cGame_graphics = scaled;
    s->paintFrameScaled(0, 0x100, 0x100, 10, 10, flags, 0, 255, 0);
    Graphics* plain = canvas(24, 24);
    reference->paintFrame(plain, 0, 10, 10, flags, 0, 0);
    EXPECT_EQ(pixels(scaled), pixels(plain)) << flags;
  }
}

TEST_F(SpriteScaledTest, PaletteFollowsAlphaAndEffect) {
  struct Case {
    const char* name;
    int32_t alpha, effect;
    uint32_t colour;
  };
  // Brightening: v + 16639 / (256 - v), at most 255: 0x40 -> 0x96, 0x80 -> 0xFF, 0x20 -> 0x6A.
  const std::vector<Case> cases = {
      {"opaque: the current palette", 255, 0, 0xFF408020u},
      {"alpha put in", 128, 0, 0x80408020u},
      {"effect 1 brightens red", 255, 1, 0xFF968020u},
      {"effect 9 is taken as 7", 64, 9, 0xFF96FF6Au},
      {"effect bits above 15 are not an effect", 255, 16, 0xFF408020u},
  };
  for (Route route : {Route::IndexImage, Route::Modules}) {
    // One pixel of colour 0x408020 has a different value in each channel, so the result shows
    // which channels an effect touched. For red, 16639 / (256 - 64) is 86 in whole numbers, and 64
    // + 86 = 150 = 0x96.
    ASpriteEx* s = ready(oneFrame({imageModule(1, 1, {1})}, {{0, 0, 0, 0, 0}}, {{0x00FF00FFu, 0xFF408020u}}), route);
    for (const Case& c : cases) {
      Record::calls.clear();
      // Effect 9 brightens all three channels; keeping just its low three bits would give 1, red
      // alone. That case also passes alpha 64 yet expects 0xFF, so an effect yields an opaque
      // colour whatever the alpha.
      s->paintFrameScaled(0, 0x100, 0x100, 5, 5, 0, 0, c.alpha, c.effect);
      EXPECT_EQ(static_cast<uint32_t>(only().at(0, 0)), c.colour) << c.name;
    }
    // The forwards: opaque, and alpha without effect.
    Record::calls.clear();
    s->paintAnimFrameScaledAlpha(0, 0, 0x100, 0x100, 5, 5, 0, 0, 128);
    s->paintAnimFrameScaledOpaque(0, 0, 0x100, 0x100, 5, 5, 0, 0);
    s->paintFrameScaledOpaque(0, 0x100, 0x100, 5, 5, 0, 0);
    // ready() gives only the Modules sprite an animation, so on the other route both animation
    // calls draw nothing and just the last forward is recorded. ASSERT stops the test before a
    // missing call is indexed.
    ASSERT_EQ(Record::calls.size(), route == Route::Modules ? 3u : 1u);
    if (route == Route::Modules) {
      EXPECT_EQ(static_cast<uint32_t>(Record::calls[0].at(0, 0)), 0x80408020u);
      EXPECT_EQ(static_cast<uint32_t>(Record::calls[1].at(0, 0)), 0xFF408020u);
    }
    EXPECT_EQ(static_cast<uint32_t>(Record::calls.back().at(0, 0)), 0xFF408020u);
  }
}

TEST_F(SpriteScaledTest, ModulesShowThroughTransparentPixelsOfLaterOnes) {
  // Each 3-pixel module is drawn 4 wide, sampling columns 0, 0, 1, 2, and cut to 3. The first
  // gives 1, 1, 2; the second gives 9, 9, 0, and its 0 leaves the 2 beneath it visible.
  ASpriteEx* s = ready(oneFrame({counting(3, 1), imageModule(3, 1, {9, 0, 0})}, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}),
                       Route::Modules);
  s->paintFrameScaled(0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  EXPECT_EQ(only().row(0), (std::vector<int32_t>{9, 9, 2}));
  // row() keeps only the low byte, so the opacity of the merged pixel is checked separately.
  EXPECT_EQ(static_cast<uint32_t>(only().at(0, 0)) >> 24, 0xFFu);
}

// However it gets there, a module 255 or more pixels wide is not drawn from its index images.
TEST_F(SpriteScaledTest, WideModulesAreNeverDrawn) {
  SpriteModel m = oneFrame({imageModule(255, 1, std::vector<uint8_t>(255, 5)), imageModule(2, 1, {7, 7})},
                           {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}});
  ASpriteEx* s = ready(m, Route::Modules);
  // The image is put in by hand, in the slot an unmirrored entry reads. With an image present,
  // only the width can keep the module from being drawn.
  ObjectArray* variants = ObjectArray::create(ID_ByteArray, 8);
  s->m_moduleIndexImages->data()[0] = variants;
  ByteArray* image = byteArray(std::vector<uint8_t>(255, 5));
  static_cast<ObjectArray*>(s->m_moduleIndexImages->data()[0])->data()[0] = image;
  s->paintFrameScaled(0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  const Drawn& d = only();
  ASSERT_EQ(d.w, 255);
  // The narrow module is 2 wide and drawn as 3, so columns 0 .. 2 hold index 7. Index 5 anywhere
  // would mean the wide module was painted; the rest stays 0, though the block keeps the full
  // frame width of 255.
  for (int32_t c = 0; c < d.w; ++c) EXPECT_EQ(static_cast<uint32_t>(d.at(c, 0)), c < 3 ? 0xFF000007u : 0u) << c;
}

TEST_F(SpriteScaledTest, Sprite58WallsStopAtTheGroundUnderThePlayer) {
  // Modules 0 and 49, each 1 x 4, drawn 2 x 5 at 1:1 and cut to the 3 x 4 frame.
  std::vector<datakit::SpriteModule> modules;
  // Fifty modules are needed just so that number 49 exists. It gets indices of its own, which
  // tells its column apart from that of module 0.
  for (int32_t i = 0; i < 50; ++i) modules.push_back(imageModule(1, 4, {10, 11, 12, 13}));
  modules[49] = imageModule(1, 4, {20, 21, 22, 23});
  ASpriteEx* s = ready(oneFrame(modules, {{0, 0, 0, 0, 0}, {49, 2, 0, 0, 0}}), Route::Modules);
  struct Case {
    const char* name;
    int32_t spriteId;
    bool support;
    int32_t ground;
    std::vector<int32_t> column49;
  };
  // Four rows drawn as five sample 0, 0, 1, 2, 3, and the cut drops the last: 20, 20, 21, 22. The
  // block starts at y = 100, so ground row 102 leaves rows 100 and 101, and the ground row itself
  // is already clear.
  const std::vector<Case> cases = {
      {"no support: whole", 58, false, 0, {20, 20, 21, 22}},
      {"support: rows stop at the ground row", 58, true, 102, {20, 20, 0, 0}},
      {"ground above the block: nothing", 58, true, -1, {0, 0, 0, 0}},
      {"another sprite: whole", 57, true, 102, {20, 20, 21, 22}},
  };
  for (const Case& c : cases) {
    s->m_spriteId = c.spriteId;
    // The hook only compares pointers, so the sprite itself can serve as the supporting object.
    Record::support = c.support ? s : nullptr;
    Record::groundRow = c.ground;
    Record::calls.clear();
    s->paintFrameScaled(0, 0x100, 0x100, 0, 100, 0, 0, 255, 0);
    // Module 0 stays whole in every case, including those that cut module 49: the ground limit
    // applies per module, not to the block.
    EXPECT_EQ(only().column(0), (std::vector<int32_t>{10, 10, 11, 12})) << c.name;
    EXPECT_EQ(only().column(2), c.column49) << c.name;
  }
}

TEST_F(SpriteScaledTest, Sprite11LateModulesKeepTheFirstPalette) {
  std::vector<datakit::SpriteModule> modules;
  // 173 modules make 172 the last valid number. The two entries lie either side of the limit: 171
  // follows the current palette, 172 is the first one that does not on sprite 11.
  for (int32_t i = 0; i < 173; ++i) modules.push_back(imageModule(1, 1, {1}));
  ASpriteEx* s = ready(oneFrame(modules, {{171, 0, 0, 0, 0}, {172, 1, 0, 0, 0}},
                                {{0x00FF00FFu, 0xFF000011u}, {0x00FF00FFu, 0xFF000022u}}),
                       Route::Modules);
  // Palette 1 has to be current, or both modules would show palette 0 and the exception could not
  // be seen. Sprite 12 is the control: both its pixels come out as 0x22.
  s->setPalette(1);
  for (int32_t id : {11, 12}) {
    s->m_spriteId = id;
    Record::calls.clear();
    s->paintFrameScaled(0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
    EXPECT_EQ(only().row(0), (std::vector<int32_t>{0x22, id == 11 ? 0x11 : 0x22})) << id;
  }
}

TEST_F(SpriteScaledTest, AnimationFramesScaleTheirOffsets) {
  SpriteModel m = oneFrame({counting(2, 2)}, {{0, 0, 0, 0, 0}});
  // The entry carries offsets 10 and -4 and its own mirror flag 1. Passing flags 0 therefore
  // mirrors the frame: the origin is 100 + 15 = 115 and the 3-pixel box ends there, so it starts
  // at 112. Passing 1 cancels the mirror and the block starts at 115.
  m.animFrames = {{0, 1, 10, -4, 1}};
  m.anims = {{0, 1}};
  ASpriteEx* s = ready(m, Route::IndexImage);
  struct Case {
    int32_t flags;
    std::vector<int32_t> call, firstRow;
  };
  // Offsets (10 x 0x180) >> 8 = 15 and (-4 x 0x180) >> 8 = -6, not mirrored; flags 1 XOR the entry's 1.
  const std::vector<Case> cases = {{0, {112, 14, 3, 3}, {2, 1, 1}}, {1, {115, 14, 3, 3}, {1, 1, 2}}};
  for (const Case& c : cases) {
    Record::calls.clear();
    s->paintAnimFrameScaled(0, 0, 0x180, 0x180, 100, 20, c.flags, 0, 255, 0);
    const Drawn& d = only();
    EXPECT_EQ(std::vector<int32_t>({d.x, d.y, d.w, d.h}), c.call) << c.flags;
    EXPECT_EQ(d.row(0), c.firstRow) << c.flags;
  }
  // There is one animation with one frame, so these indices are one past the end or negative in
  // each of the two arguments. The painter has to ignore them rather than read outside its tables.
  Record::calls.clear();
  s->paintAnimFrameScaled(1, 0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  s->paintAnimFrameScaled(0, 1, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  s->paintAnimFrameScaled(-1, 0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  s->paintAnimFrameScaled(0, -1, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  EXPECT_TRUE(Record::calls.empty());
}

TEST_F(SpriteScaledTest, MissingDataPaintsNothing) {
  const SpriteModel m = oneFrame({counting(2, 2)}, {{0, 0, 0, 0, 0}});
  struct Case {
    const char* name;
    Route route;
    // A plain function pointer is enough, as none of the lambdas captures anything. Each one
    // damages the sprite after ready() has finished, so the painter itself meets the gap.
    void (*spoil)(ASpriteEx*);
    int32_t scale = 0x100;
  };
  const std::vector<Case> cases = {
      {"no frame image", Route::IndexImage, [](ASpriteEx* s) { s->m_frameIndexImages->data()[0] = nullptr; }},
      {"no bounds", Route::IndexImage, [](ASpriteEx* s) { s->m_bounds = nullptr; }},
      {"short frame image", Route::IndexImage,
       [](ASpriteEx* s) { s->m_frameIndexImages->data()[0] = ByteArray::create(3); }},
      {"no palettes", Route::IndexImage, [](ASpriteEx* s) { s->m_palettes = nullptr; }},
      {"no frame rectangle", Route::Modules, [](ASpriteEx* s) { s->m_frameIndexRects->data()[0] = nullptr; }},
      {"no palettes", Route::Modules, [](ASpriteEx* s) { s->m_palettes = nullptr; }},
      {"zero scale", Route::Modules, [](ASpriteEx*) {}, 0},
  };
  for (const Case& c : cases) {
    // A new sprite for each case, because spoil() leaves the last one damaged.
    ASpriteEx* s = ready(m, c.route);
    c.spoil(s);
    Record::calls.clear();
    s->paintFrameScaled(0, c.scale, c.scale, 0, 0, 0, 0, 255, 0);
    // Frame 5 does not exist and is painted at a valid scale, so the frame number alone has to
    // stop it.
    s->paintFrameScaled(5, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
    EXPECT_TRUE(Record::calls.empty()) << c.name;
  }
  // A module variant that was never built is left out of a block that is still drawn.
  ASpriteEx* s = ready(m, Route::Modules);
  static_cast<ObjectArray*>(s->m_moduleIndexImages->data()[0])->data()[0] = nullptr;
  Record::calls.clear();
  s->paintFrameScaled(0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  // The 2 x 2 block is still handed over, with all four pixels 0, meaning fully transparent.
  EXPECT_EQ(only().px, std::vector<int32_t>(4, 0));
}

TEST_F(SpriteScaledTest, ProfiledInDebugMode) {
  ASpriteEx* s = ready(oneFrame({counting(2, 2)}, {{0, 0, 0, 0, 0}}), Route::IndexImage);
  // Debug mode is off for this first paint, so no timer call may appear; the second paint must
  // start and stop slot 0 once each, in that order.
  s->paintFrameScaled(0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  EXPECT_TRUE(Record::profile.empty());
  statics().cGame_debugMode = 1;
  s->paintFrameScaled(0, 0x100, 0x100, 0, 0, 0, 0, 255, 0);
  EXPECT_EQ(Record::profile, (std::vector<std::string>{"start 0", "stop 0"}));
}

// A 4 x 4 wall image, indices 1 .. 16 row by row.
class SpriteSpanTest : public SpriteScaledTest {
 protected:
  // Spans read the same frame index images as the index-image route, so the wall is prepared that
  // way.
  ASpriteEx* wall() { return ready(oneFrame({counting(4, 4)}, {{0, 0, 0, 0, 0}}), Route::IndexImage); }
};

TEST_F(SpriteSpanTest, ColumnsStretchBetweenTheEdges) {
  struct Case {
    const char* name;
    // The edges run around the wall: top left, top right, bottom right, bottom left. That is why
    // bottom1 comes before bottom0, here and in the call.
    int32_t x0, top0, x1, top1, bottom1, bottom0, flags;
    std::vector<int32_t> call;
    std::vector<std::vector<int32_t>> columns;  // of the block, as indices
  };
  // Column i lies i / (x1 - x0) of the way between the edges, and x1 itself is not drawn. In the
  // sloping case column 1 runs from 0 + 2 / 2 = 1 to 8 - 4 / 2 = 6: five rows sampling source rows
  // 0, 0, 1, 2, 3 of column 2, so 3, 3, 7, 11, 15. The block spans the lowest top to the highest
  // bottom, 0 .. 8.
  const std::vector<Case> cases = {
      {"1:1", 10, 20, 14, 20, 24, 24, 0, {10, 20, 4, 4},
       {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}}},
      {"squeezed across, stretched down", 10, 20, 12, 20, 28, 28, 0, {10, 20, 2, 8},
       {{1, 1, 5, 5, 9, 9, 13, 13}, {3, 3, 7, 7, 11, 11, 15, 15}}},
      {"mirrored", 10, 20, 14, 20, 24, 24, 1, {10, 20, 4, 4},
       {{4, 8, 12, 16}, {3, 7, 11, 15}, {2, 6, 10, 14}, {1, 5, 9, 13}}},
      {"sloping: the block holds both ends", 0, 0, 2, 2, 4, 8, 0, {0, 0, 2, 8},
       {{1, 1, 5, 5, 9, 9, 13, 13}, {0, 3, 3, 7, 11, 15, 0, 0}}},
      {"left columns skipped", -2, 0, 2, 0, 4, 4, 0, {0, 0, 2, 4}, {{3, 7, 11, 15}, {4, 8, 12, 16}}},
      {"rows above the screen skipped", 0, -2, 1, -2, 2, 2, 0, {0, 0, 1, 2}, {{9, 13}}},
      {"cut at 800 and 480", 798, 478, 802, 478, 482, 482, 0, {798, 478, 2, 2}, {{1, 5}, {2, 6}}},
      {"crossed edges: that column is left clear", 0, 4, 2, 0, 12, 0, 0, {0, 0, 2, 12},
       {std::vector<int32_t>(12, 0), {0, 0, 3, 7, 11, 15, 0, 0, 0, 0, 0, 0}}},
      {"zero-height first column ends the wall", 10, 20, 14, 16, 28, 20, 0, {10, 16, 4, 12},
       {std::vector<int32_t>(12, 0), std::vector<int32_t>(12, 0), std::vector<int32_t>(12, 0),
        std::vector<int32_t>(12, 0)}},
  };
  ASpriteEx* s = wall();
  for (const Case& c : cases) {
    Record::calls.clear();
    // The two zeros stand where x values for the bottom corners would go. The expected blocks
    // follow from x0 and x1 alone, so the walls always have upright sides.
    s->paintModuleSpan(0, c.x0, c.top0, c.x1, c.top1, 0, c.bottom1, 0, c.bottom0, c.flags);
    const Drawn& d = only();
    EXPECT_EQ(std::vector<int32_t>({d.x, d.y, d.w, d.h}), c.call) << c.name;
    EXPECT_TRUE(d.alpha) << c.name;
    // Bounded by d.w as well, so a block that came out too narrow fails the size check above
    // without being read past its last column.
    for (size_t i = 0; i < c.columns.size() && static_cast<int32_t>(i) < d.w; ++i)
      EXPECT_EQ(d.column(static_cast<int32_t>(i)), c.columns[i]) << c.name << " column " << i;
  }
}

TEST_F(SpriteSpanTest, NothingOffScreenOrWithoutImage) {
  struct Case {
    const char* name;
    int32_t x0, x1, top, bottom;
  };
  const std::vector<Case> cases = {
      {"x1 = x0", 10, 10, 0, 4},    {"x1 < x0", 10, 5, 0, 4},     {"starts at 800", 800, 820, 0, 4},
      {"ends left of 0", -20, -1, 0, 4}, {"below the screen", 0, 4, 480, 500}, {"block over the buffer", 0, 800, 0, 97},
  };
  ASpriteEx* s = wall();
  for (const Case& c : cases) {
    Record::calls.clear();
    s->paintModuleSpan(0, c.x0, c.top, c.x1, c.top, 0, c.bottom, 0, c.bottom, 0);
    EXPECT_TRUE(Record::calls.empty()) << c.name;
  }
  // At 800 wide, 96 rows make 76800 pixels and are still drawn, while the 97 rows above, 77600
  // pixels, are refused whole rather than cut.
  s->paintModuleSpan(0, 0, 0, 800, 0, 0, 96, 0, 96, 0);
  EXPECT_EQ(Record::calls.size(), 1u);
  Record::calls.clear();
  s->paintModuleSpan(1, 0, 0, 4, 0, 0, 4, 0, 4, 0);
  // Last on purpose: the sprite is shared by the whole test and cannot draw after this.
  s->m_palettes = nullptr;
  s->paintModuleSpan(0, 0, 0, 4, 0, 0, 4, 0, 4, 0);
  EXPECT_TRUE(Record::calls.empty());
}

// Huge edges and spans stay in range: steps are 64-bit and every read stays inside the image.
TEST_F(SpriteSpanTest, ExtremeEdgesStayInsideTheImage) {
  ASpriteEx* s = wall();
  const int32_t big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
  // Here x1 - x0 is 0xFFFFFFFF, which does not fit 32 signed bits. Cut to the screen the wall
  // would need 800 x 480 pixels, far over the block limit, so this is the call that records
  // nothing; the next two, 100 x 50 and 3 x 400, account for the expected two.
  s->paintModuleSpan(0, small, small, big, big, 0, big, 0, small, 1);
  s->paintModuleSpan(0, small, 0, 100, 0, 0, 50, 0, 50, 0);
  s->paintModuleSpan(0, 0, 0, 3, 0, 0, 400, 0, 1, 0);
  EXPECT_EQ(Record::calls.size(), 2u);
}

TEST_F(SpriteScaledTest, FillArcScaledScalesOnlyTheSize) {
  Graphics* scaled = canvas(40, 40);
  // The sizes become (10 x 0x180) >> 8 = 15 and (20 x 0x180) >> 8 = 30; position and angles pass
  // through unscaled.
  ASpriteEx::fillArcScaled(3, 4, 10, 20, 0, 270, 0x180, static_cast<int32_t>(0xFF00FF00u), scaled);
  Graphics* plain = canvas(40, 40);
  Graphics::setColor(plain, static_cast<int32_t>(0xFF00FF00u));
  Graphics::fillArc(plain, 3, 4, 15, 30, 0, 270);
  EXPECT_EQ(pixels(scaled), pixels(plain));
  // No expectation follows: the call only has to return when given no Graphics.
  ASpriteEx::fillArcScaled(3, 4, 10, 20, 0, 270, 0x180, 0, nullptr);
}

// ---- goldens: one character per pixel, kept in tests/sprite/fixtures ----

std::string picture(const std::vector<int32_t>& px, int32_t w) {
  // The key includes alpha, so a colour that is not fully opaque or not in the table turns into
  // '?' and shows up in the picture.
  const std::map<uint32_t, char> names = {{0xFF000000u, '.'}, {0xFFFF0000u, 'R'}, {0xFF00FF00u, 'G'},
                                          {0xFF0000FFu, 'B'}, {0xFFFFFF00u, 'Y'}, {0xFFFFFFFFu, 'W'}};
  std::string out;
  for (size_t i = 0; i < px.size(); ++i) {
    auto it = names.find(static_cast<uint32_t>(px[i]));
    out += it == names.end() ? '?' : it->second;
    if (static_cast<int32_t>(i % static_cast<size_t>(w)) == w - 1) out += '\n';
  }
  return out;
}

std::string golden(const char* name) {
  // If the fixture cannot be opened the result is an empty string, so the comparison fails and
  // prints the picture that was drawn.
  std::ifstream in(testpaths::sourceDir() + "/tests/sprite/fixtures/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Index 0 is the transparent key; 1 .. 5 are the R, G, B, Y and W of picture().
const std::vector<std::vector<uint32_t>> COLOURS = {{0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                                     0xFFFFFFFFu}};

// A 6 x 4 figure (a frame of two modules) at 1.5 and 1.8, mirrored, by both routes.
TEST_F(SpriteScaledTest, ScaledFrameGolden) {
  const SpriteModel m = oneFrame({imageModule(4, 4, {1, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 1, 1, 0}),
                                  imageModule(2, 3, {3, 4, 0, 4, 5, 5})},
                                 {{0, 0, 0, 0, 0}, {1, 4, 1, 0, 0}}, COLOURS);
  setSpriteHooks(defaultSpriteHooks());
  // The three figures sit side by side without touching. At 0x180 the figure is 9 x 6; at 0x1CD
  // its width is 6 x 0x1CD = 0xACE, 10 plus one for the low byte, so 11. Mirrored at x = 23 it
  // covers columns 12 .. 22, between 1 .. 9 and 25 .. 33.
  Graphics* g = canvas(36, 8);
  statics().cGame_graphics = g;
  ready(m, Route::IndexImage)->paintFrameScaled(0, 0x180, 0x180, 1, 1, 0, 0, 255, 0);
  ready(m, Route::IndexImage)->paintFrameScaled(0, 0x1CD, 0x180, 23, 1, 1, 0, 255, 0);
  ready(m, Route::Modules)->paintFrameScaled(0, 0x180, 0x180, 25, 1, 0, 0, 255, 0);
  const std::string got = picture(pixels(g), 36);
  EXPECT_EQ(got, golden("scaled_frame.txt")) << got;
}

// A wall of a 4 x 4 brick image stretched between a tall left edge and a short right edge.
TEST_F(SpriteSpanTest, SpanGolden) {
  const SpriteModel m = oneFrame({imageModule(4, 4, {1, 1, 1, 5, 2, 5, 2, 2, 1, 1, 1, 5, 2, 5, 2, 2})},
                                 {{0, 0, 0, 0, 0}}, COLOURS);
  setSpriteHooks(defaultSpriteHooks());
  Graphics* g = canvas(40, 24);
  statics().cGame_graphics = g;
  // The left edge runs from 1 to 23 and the right one from 7 to 15, so the height shrinks from 22
  // towards 8 over 20 columns. The second wall is level and mirrored, 12 x 8, so each brick pixel
  // becomes 3 x 2.
  ready(m, Route::IndexImage)->paintModuleSpan(0, 2, 1, 22, 7, 0, 15, 0, 23, 0);
  ready(m, Route::IndexImage)->paintModuleSpan(0, 26, 4, 38, 4, 0, 12, 0, 12, 1);
  const std::string got = picture(pixels(g), 40);
  EXPECT_EQ(got, golden("span.txt")) << got;
}

}  // namespace
