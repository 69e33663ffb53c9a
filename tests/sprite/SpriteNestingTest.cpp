// Frames nesting frames: a frame that reaches itself is emptied at load, and one paint, count or
// measure of a frame visits a bounded number of frame modules however the data fans out.
#include "tests/sprite/support/SpriteTestSupport.h"

#include <algorithm>

using namespace spritetest;
using datakit::SpriteFrame;
using datakit::SpriteFrameModule;
using datakit::SpriteModel;

namespace {

constexpr int32_t BG = static_cast<int32_t>(0xFF000000u);
constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);
constexpr int32_t NESTED = 0x10;
constexpr int32_t MEASURE_AT_LOAD = 0x1000;

// Counts the filled rectangles the painter hands to the game.
struct FillCount {
  static inline int32_t calls = 0;
};

class SpriteNestingTest : public SpriteTest {
 protected:
  // Module 0: one red pixel. No frames yet.
  static SpriteModel base() {
    SpriteModel s = framePerModule({imageModule(1, 1, {1})});
    s.frameModules.clear();
    s.frames.clear();
    return s;
  }
  // A frame of `count` entries at the origin: `modules` entries of module 0, the rest nesting `target`.
  static void addFrame(SpriteModel& s, int32_t modules, int32_t count, int32_t target) {
    const int32_t first = static_cast<int32_t>(s.frameModules.size());
    for (int32_t i = 0; i < count; ++i)
      s.frameModules.push_back(i < modules ? SpriteFrameModule{0, 0, 0, 0, 0} : SpriteFrameModule{target, 0, 0, 0, NESTED});
    s.frames.push_back(SpriteFrame{first, count});
  }
  static std::vector<int32_t> measure(ASpriteEx* s, int32_t frame) {
    IntArray* r = IntArray::create(4);
    s->getFrameRect(r, frame, 0, 0, 0);
    return rect(r);
  }
  // Counts from 0 again.
  static void countFills() {
    FillCount::calls = 0;
    SpriteHooks hooks = defaultSpriteHooks();
    hooks.fillRectangle = [](Graphics*, int32_t, int32_t, int32_t, int32_t) { ++FillCount::calls; };
    setSpriteHooks(hooks);
  }
};

const std::vector<int32_t> NOTHING = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

// Frames that reach themselves through nested frames, 255 entries each: followed to the nesting limit
// they were 255^17 calls. They are emptied at load, with the measure flag too; a frame that only uses
// them keeps its own module.
TEST_F(SpriteNestingTest, FramesReachingThemselvesAreEmptiedAtLoad) {
  struct Case {
    const char* name;
    int32_t firstTarget, secondTarget;  // frames 0 and 1 nest these
    std::vector<int32_t> emptied;
  };
  // Frame 2 nests frame 0.
  const Case cases[] = {{"itself", 0, 0, {0}}, {"each other", 1, 0, {0, 1}}, {"through a third", 1, 2, {0, 1, 2}}};
  for (const Case& c : cases) {
    for (int32_t flags : {0, MEASURE_AT_LOAD}) {
      SCOPED_TRACE(std::string(c.name) + (flags ? " measured at load" : ""));
      SpriteModel m = base();
      m.flags |= static_cast<uint32_t>(flags);
      addFrame(m, 1, 255, c.firstTarget);
      addFrame(m, 1, 255, c.secondTarget);
      addFrame(m, 1, 2, 0);
      m_log.clear();
      ASpriteEx* s = load(m);
      ASSERT_EQ(s->getFrameCount(), 3);
      EXPECT_TRUE(m_log.contains("nest themselves"));
      for (int32_t f = 0; f < 3; ++f) {
        const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), f) != c.emptied.end();
        Graphics* g = canvas(4, 1);
        s->paintFrame(g, f, 0, 0, 0, 0, 0);
        EXPECT_EQ(s->getFrameModuleCount(f) == 0, emptied) << "frame " << f;
        EXPECT_EQ(pixel(g, 0, 0), emptied ? BG : RED) << "frame " << f;
        EXPECT_EQ(s->countFrameModules(f), emptied ? 0 : 1) << "frame " << f;
        EXPECT_EQ(measure(s, f), emptied ? NOTHING : (std::vector<int32_t>{0, 0, 1, 1})) << "frame " << f;
        if (flags && !emptied) {
          EXPECT_EQ(s->getFrameWidth(f), 1) << "frame " << f;
        }
      }
    }
  }
}

// A sprite of nothing but a frame nesting itself is loaded and the frame emptied all the same.
TEST_F(SpriteNestingTest, AFrameNestingItselfInASpriteWithoutModulesIsEmptied) {
  SpriteModel m = base();
  m.modules.clear();
  m.flags = 0;
  addFrame(m, 0, 255, 0);
  ASpriteEx* s = load(m);
  ASSERT_EQ(s->getFrameCount(), 1);
  EXPECT_EQ(s->getFrameModuleCount(0), 0);
  EXPECT_TRUE(m_log.contains("nest themselves"));
}

// Fifteen levels of 255 entries nesting the next level, over one filled rectangle: no cycle, but
// 255^15 rectangles. One paint, count or measure stops after the visits.
TEST_F(SpriteNestingTest, FanOutStopsAtTheVisits) {
  SpriteModel m = base();
  m.modules = {shapeModule(0xFE, 0xFFFF0000u, 1, 1)};
  m.flags |= MEASURE_AT_LOAD;
  for (int32_t level = 0; level < 15; ++level) addFrame(m, 0, 255, level + 1);
  addFrame(m, 1, 1, 0);
  ASpriteEx* s = load(m);
  ASSERT_EQ(s->getFrameCount(), 16);
  const int32_t counted = s->countFrameModules(0);
  EXPECT_GT(counted, 0);
  EXPECT_LT(counted, ASprite::MAX_FRAME_MODULE_VISITS);
  countFills();
  s->paintFrame(canvas(4, 4), 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(FillCount::calls, counted);
  countFills();
  s->paintFrameModule(canvas(4, 4), 0, 0, 0, 0, 0, 0, 0);
  EXPECT_GT(FillCount::calls, 0);
  EXPECT_LT(FillCount::calls, ASprite::MAX_FRAME_MODULE_VISITS);
  EXPECT_EQ(measure(s, 0), (std::vector<int32_t>{0, 0, 1, 1}));
  EXPECT_EQ(s->getFrameWidth(0), 1);
}

// A frame that takes every visit paints whole; an entry after them paints nothing.
TEST_F(SpriteNestingTest, AFrameTakingEveryVisitPaintsWhole) {
  constexpr int32_t PER_FRAME = 32;  // one entry nesting frame 1, then frame 1's 31 modules
  static_assert(ASprite::MAX_FRAME_MODULE_VISITS % PER_FRAME == 0);
  constexpr int32_t NESTINGS = ASprite::MAX_FRAME_MODULE_VISITS / PER_FRAME;
  static_assert(NESTINGS < 255);
  for (int32_t extra : {0, 1}) {
    SpriteModel m = base();
    m.modules = {shapeModule(0xFE, 0xFFFF0000u, 1, 1)};
    addFrame(m, 0, NESTINGS, 1);
    if (extra) m.frameModules.push_back({0, 0, 0, 0, 0});
    m.frames[0].moduleCount += extra;
    addFrame(m, PER_FRAME - 1, PER_FRAME - 1, 0);
    ASpriteEx* s = load(m);
    EXPECT_EQ(s->countFrameModules(0), NESTINGS * (PER_FRAME - 1)) << "extra " << extra;
    countFills();
    s->paintFrame(canvas(4, 4), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(FillCount::calls, NESTINGS * (PER_FRAME - 1)) << "extra " << extra;
  }
}

}  // namespace
