// The boss painters as the calls they make through the drawing road: the palette by state, the body,
// the minions' overlays, the large enemy's columns and afterimage trail, and the two-part enemy's
// strike effects by state.
#include "tests/game/actor/support/EnemyPaintFixture.h"
#include "tests/support/RuntimeFixture.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Runs the painters on prepared enemies and compares the text lines recorded from their drawing
// calls. A seen boss gives its lines in a fixed order: the palette, a shadow for types 113 and
// 118, the body, whatever its state adds, and the attached spark. Tests therefore cut off the head
// and the tail to look at what the state adds. Sprite slots and static boss fields are filled
// before painting, because animation lengths, spacing and recorded positions come from them.
constexpr int32_t BOSS_SPRITE = 40, OVERLAY_SPRITE = 47;

class ActorBossPaintTest : public EnemyPaintFixture {
 protected:
  void SetUp() override {
    EnemyPaintFixture::SetUp();
    // Animation 0 the body, 42 five frames (the column cycle), 43 three (the pieces).
    std::vector<int32_t> lengths(44, 0);
    lengths[0] = 1;
    lengths[42] = 5;
    lengths[43] = 3;
    putSprite(BOSS_SPRITE, sheet(2, lengths));
    putSprite(OVERLAY_SPRITE, sheet(1, {4, 0, 3}));
    statics().cGame_tickCount = 7;
  }
  static cActor* boss(int32_t type, int32_t state) {
    cActor* a = enemy(type, BOSS_SPRITE);
    a->m_state = state;
    // The spark's line comes last, so finding it shows that the painter ran to its end.
    attachSpark(a);
    return a;
  }
  template <class Painter>
  Lines paint(Painter painter, cActor* a) {
    return EnemyPaintFixture::paint(painter, a);
  }
  // A frame of the boss sprite at S.
  static std::string piece(int32_t anim, int32_t frame, int32_t x, int32_t y, int32_t alpha = 255) {
    return "paintAnimFrameScaled s40 p0 m-1: " + std::to_string(anim) + " " + std::to_string(frame) + " 1728 1728 " +
           std::to_string(x) + " " + std::to_string(y) + " 0 0 " + std::to_string(alpha) + " 0";
  }
  // How many lines of the log say `what`.
  static int said(LogCapture& log, const std::string& what) {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.find(what) != std::string::npos;
    return n;
  }
  // The lines from `from` on, the last `drop` left out.
  static Lines between(const Lines& lines, size_t from, size_t drop) {
    // The list must hold at least from + drop lines, or the two iterators would cross.
    return Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end() - static_cast<std::ptrdiff_t>(drop));
  }
};

using Painter = void (*)(cActor*, Graphics*);

TEST_F(ActorBossPaintTest, PaletteByStateOrDeathWhetherSeenOrNot) {
  // Palette 1 belongs to one state of each type (1 for 113 and 108, 29 for 118, 19 for 119), and
  // to health of 0 or less while flag 0x40 is clear. The row with state 29, health -3 and the flag
  // set still expects 1, because the state alone is enough.
  const struct {
    Painter painter;
    int32_t state, health, flags, palette;
  } cases[] = {{cActor::paintType113, 1, 10, 0, 1},   {cActor::paintType113, 0, 10, 0, 0},
               {cActor::paintType113, 0, 0, 0, 1},    {cActor::paintType113, 0, 0, 0x40, 0},
               {cActor::paintType118, 29, 10, 0, 1},  {cActor::paintType118, 1, 10, 0, 0},
               {cActor::paintType118, 5, -3, 0, 1},   {cActor::paintType118, 29, -3, 0x40, 1},
               {cActor::paintType119, 19, 10, 0, 1},  {cActor::paintType119, 1, 10, 0, 0},
               {cActor::paintType119, 5, 0, 0x40, 0}, {cActor::paintType108, 1, 10, 0, 1},
               {cActor::paintType108, 29, 0, 0, 1},   {cActor::paintType108, 29, 0, 0x40, 0}};
  int row = 0;
  for (const auto& c : cases) {
    // At depth 2000 the enemy is not drawn, yet the palette line must still appear, so the palette
    // has to be set before the visibility test.
    for (int32_t depth : {100, 2000}) {
      // A new sheet each round, so that no round starts from a palette set by an earlier one.
      putSprite(BOSS_SPRITE, sheet(2, {1}));
      cActor* a = boss(0, c.state);
      a->m_health = c.health;
      a->m_flags = c.flags;
      a->m_y = depth * U;
      const Lines lines = paint(c.painter, a);
      ASSERT_FALSE(lines.empty()) << row;
      EXPECT_EQ(lines[0], "setPalette s40 p0 m-1: " + std::to_string(c.palette)) << row;
      if (depth > 100) {
        EXPECT_EQ(lines.size(), 1u) << row << ": not seen";
      }
    }
    ++row;
  }
}

TEST_F(ActorBossPaintTest, BodiesShadowAndScaleWithoutDebugOverlay) {
  // The whole list is compared below, so a single line added by the collision mode would fail the
  // test.
  statics().cGame_debugCollisionMode = 1;
  const std::string shadowS = "paintFrameScaled s1 p0 m-1: 0 1152 1152 400 180 0 0 255 0";
  const std::string shadowBig = "paintFrameScaled s1 p0 m-1: 0 1728 1728 400 180 0 0 255 0";
  const struct {
    Painter painter;
    Lines body;
  } cases[] = {
      {cActor::paintType113, {shadowS, "paintAnimFrameScaled s40 p0 m-1: 0 0 1152 1152 400 180 0 0 255 0"}},
      {cActor::paintType118, {shadowBig, piece(0, 0, 400, 180)}},
      {cActor::paintType119, {piece(0, 0, 400, 180)}},
  };
  for (const auto& c : cases) {
    Lines expected = {"setPalette s40 p0 m-1: 0"};
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    expected.push_back(SPARK_LINE);
    EXPECT_EQ(paint(c.painter, boss(0, 5)), expected);
  }
}

TEST_F(ActorBossPaintTest, MinionOverlaysByState) {
  LogCapture log;
  const std::string arrival = "paintAnimFrameScaled s47 p0 m-1: 2 1 1728 1728 400 180 0 0 255 0";
  // The overlay frame is a tick modulo a length. Arrival gives 7 mod 3 = 1. Hover gives 6 mod 4 =
  // 2 once the empty length has been loaded from the overlay's animation 0, and 6 mod 5 = 1 when
  // the actor already has length 5, which is kept.
  const struct {
    int32_t state, arriveLength, hoverLength;
    std::string overlay;  // empty: none
    int32_t hoverLengthAfter;
  } cases[] = {
      {1, 3, 0, "", 0},
      {4, 3, 0, "", 0},
      {3, 3, 0, arrival, 0},  // the behaviour's length; the hover length is not loaded
      {3, 0, 0, "", 0},       // an arrival of no frames draws nothing
      {0, 3, 0, "paintAnimFrameScaled s47 p0 m-1: 0 2 1728 1728 400 180 0 0 255 0", 4},
      {2, 3, 0, "paintAnimFrameScaled s47 p0 m-1: 0 2 1728 1728 400 180 0 0 255 0", 4},
      {2, 3, 5, "paintAnimFrameScaled s47 p0 m-1: 0 1 1728 1728 400 180 0 0 255 0", 5},
  };
  for (const auto& c : cases) {
    cActor* a = boss(113, c.state);
    a->m_arriveTick = 7;
    a->m_arriveLength = c.arriveLength;
    a->m_hoverTick = 6;
    a->m_hoverLength = c.hoverLength;
    const Lines lines = paint(cActor::paintType113, a);
    ASSERT_EQ(lines.size(), c.overlay.empty() ? 4u : 5u) << c.state;
    if (!c.overlay.empty()) {
      EXPECT_EQ(lines[3], c.overlay) << c.state;
    }
    EXPECT_EQ(lines.back(), SPARK_LINE);
    EXPECT_EQ(a->m_hoverLength, c.hoverLengthAfter) << c.state;
  }
  EXPECT_EQ(said(log, "arrival overlay of length 0"), 1);
}

TEST_F(ActorBossPaintTest, HoverOverlayWithoutFramesOrSpriteDrawsNothingAndSaysSoOnce) {
  LogCapture log;
  // Four paints, two with an empty animation 0 and two with no sprite, must leave one message
  // between them. The length stays 0 each time, and the four lines are palette, shadow, body and
  // spark.
  for (ASpriteEx* overlay : {sheet(1, {0, 0, 3}), static_cast<ASpriteEx*>(nullptr)}) {
    putSprite(OVERLAY_SPRITE, overlay);
    for (int k = 0; k < 2; ++k) {
      cActor* a = boss(113, 0);
      a->m_hoverTick = 6;
      EXPECT_EQ(paint(cActor::paintType113, a).size(), 4u);
      EXPECT_EQ(a->m_hoverLength, 0);
    }
  }
  EXPECT_EQ(said(log, "hover overlay of length 0"), 1);
}

TEST_F(ActorBossPaintTest, ColumnsInStateSevenAndAcrossTheScreenInFifteen) {
  statics().cActor_bossHeight = 50;
  statics().cActor_bossHalfWidth = 300;
  // Pieces show animation 43 in the cycle of animation 42: tick 7 mod 5.
  cActor* a = boss(118, 7);
  // State 7 puts its pieces one and two boss heights below the body: 180 + 50 and 180 + 100.
  EXPECT_EQ(between(paint(cActor::paintType118, a), 3, 1), (Lines{piece(43, 2, 400, 230), piece(43, 2, 400, 280)}));
  EXPECT_EQ(a->m_columnCycle, 5);

  a->m_state = 15;
  Lines expected;
  // Columns stand one half width apart, counted from the body's x of 400, and here each also has a
  // piece at the body's own height.
  for (int32_t x : {-200, 100, 400, 700})
    for (int32_t y : {180, 230, 280}) expected.push_back(piece(43, 2, x, y));
  EXPECT_EQ(between(paint(cActor::paintType118, a), 3, 1), expected);

  // A cycle kept by the actor is used as it is.
  a->m_state = 7;
  // 7 mod 4 gives frame 3, where the sprite's own length of 5 would give 2.
  a->m_columnCycle = 4;
  EXPECT_EQ(between(paint(cActor::paintType118, a), 3, 1), (Lines{piece(43, 3, 400, 230), piece(43, 3, 400, 280)}));
}

TEST_F(ActorBossPaintTest, ColumnsWithoutACycleOrWidthAreLeftOutAndSaidOnce) {
  LogCapture log;
  statics().cActor_bossHeight = 50;
  // A sprite whose animation 42 is empty: no cycle to run.
  putSprite(BOSS_SPRITE, sheet(2, {1}));
  for (int32_t state : {7, 15}) {
    cActor* a = boss(118, state);
    statics().cActor_bossHalfWidth = 300;
    EXPECT_EQ(paint(cActor::paintType118, a).size(), 4u) << state;
    EXPECT_EQ(a->m_columnCycle, 0);
  }
  // A row of no width would never reach the right edge; the two columns of state 7 do not need one.
  for (int32_t w : {0, -40}) {
    statics().cActor_bossHalfWidth = w;
    cActor* a = boss(118, 15);
    // This sprite has no column animation, so the cycle is set by hand; the width is then the only
    // reason left for drawing no row.
    a->m_columnCycle = 5;
    EXPECT_EQ(paint(cActor::paintType118, a).size(), 4u) << w;
    a->m_state = 7;
    EXPECT_EQ(paint(cActor::paintType118, a).size(), 6u) << w;
  }
  EXPECT_EQ(said(log, "cycle of 0 frames"), 1);
  EXPECT_EQ(said(log, "width 0 or less"), 1);
}

TEST_F(ActorBossPaintTest, TrailOfTheLastFourPositionsFaintestFirst) {
  // Entries this far away never decide a position, so the pieces fall back to steps of 90 pixels
  // from x 400. A nearer entry does decide: 2560 gives 445 instead of 490, and -7680 gives 265
  // instead of 220.
  const int32_t far = 1 << 24;
  // A piece's frame is the index of its recorded entry, but at least 2: timer 3 uses entries 0 to
  // 2 and shows frame 2 three times, while timer 6 uses entries 2 to 5 and shows frames 2 to 5.
  // Timer 1 draws no trail.
  const struct {
    int32_t timer, facing;
    std::vector<int32_t> recorded;
    Lines trail;
  } cases[] = {
      {1, 1, {far, far, far, far, far, far}, {}},
      {2, 1, {far, far, far, far, far, far}, {piece(0, 2, 580, 180, 45), piece(0, 2, 490, 180, 89)}},
      {3, 1, {far, far, far, far, far, far},
       {piece(0, 2, 670, 180, 45), piece(0, 2, 580, 180, 89), piece(0, 2, 490, 180, 191)}},
      {6, 1, {far, far, far, far, far, 2560},
       {piece(0, 2, 760, 180, 45), piece(0, 3, 670, 180, 89), piece(0, 4, 580, 180, 191),
        piece(0, 5, 445, 180, 229)}},
      {6, 0, {-far, -far, -far, -far, -7680, -far},
       {piece(0, 2, 40, 180, 45), piece(0, 3, 130, 180, 89), piece(0, 4, 265, 180, 191),
        piece(0, 5, 310, 180, 229)}},
  };
  for (const auto& c : cases) {
    statics().cActor_bossTrailX = intArray(c.recorded);
    cActor* a = boss(118, 27);
    a->m_timer = c.timer;
    a->m_facing = c.facing;
    EXPECT_EQ(between(paint(cActor::paintType118, a), 3, 1), c.trail) << c.timer << " " << c.facing;
  }
}

TEST_F(ActorBossPaintTest, TetherLinesInStateTwentyThree) {
  cActor* p = ActorPaintFixture::player();
  p->m_screenX = 420;
  p->m_screenY = 300;
  cActor* a = boss(118, 23);
  const Lines lines = paint(cActor::paintType118, a);
  Lines tether;
  {
    // The expected lines come from calling the tether method directly, so this checks that the
    // painter calls it between body and spark; of the drawing itself only the count of five is
    // fixed.
    DrawRecording rec;
    a->paintTetherLines(m_g);
    tether = rec.lines();
  }
  ASSERT_EQ(tether.size(), 5u);
  EXPECT_EQ(between(lines, 3, 1), tether);
}

TEST_F(ActorBossPaintTest, TwoPartEnemyStrikeEffectsByState) {
  putSprite(31, sheet(1, {4}));
  putSprite(64, sheet(1, {3, 3}));
  GameStatics& s = statics();
  s.cActor_strikeX = 20 * U;
  s.cActor_strikeY = 150 * U;
  s.cActor_strikeZ = 0;
  s.cActor_strikePeriod = 4;
  s.cActor_strikeFrame = 5;
  s.cActor_sweepIdleFrames = 3;
  s.cActor_sweepActiveFrames = 3;
  s.cActor_sweepFrame = 4;
  for (int32_t state : {8, 12, 5}) {
    cActor* a = boss(119, state);
    const Lines lines = paint(cActor::paintType119, a);
    Lines effect;
    {
      DrawRecording rec;
      if (state == 8) a->paintStrikeBeams(m_g);
      if (state == 12) a->paintStrikeBlast(m_g);
      effect = rec.lines();
    }
    // Without this, two empty lists would match and hide an effect that was never drawn; state 5
    // is the one that must add nothing.
    EXPECT_NE(effect.empty(), state != 5);
    EXPECT_EQ(between(lines, 2, 1), effect) << state;
  }
}

}  // namespace
