// The item, block, structure, part and target cursor painters as the calls they make through the
// drawing road.
#include "tests/game/actor/support/ActorPaintFixture.h"
#include "tests/game/actor/support/ActorDrawSupport.h"

#include <functional>
#include <tuple>
#include <string>
#include <vector>

using namespace actortest;

namespace {

using Lines = std::vector<std::string>;

// Each test builds an actor with thing(), runs one painter through paint() and compares the
// recorded calls as text, so order, frame numbers and screen positions are checked, not pixels.
// The expected positions follow from centre 400, horizon 180 and focal length 450: at depth 450
// one world unit is one pixel.
class ActorItemsPaintTest : public ActorPaintFixture {
 protected:
  void SetUp() override {
    ActorPaintFixture::SetUp();
    putSprite(0, sprite(framesModel(18, {4, 4, 4, 4, 4})));
    // The ten zero lengths keep animations 0 to 9 empty so that the three frames land at index 10,
    // the animation a spinning item plays.
    putSprite(7, sprite(framesModel(4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3})));
    putSprite(10, sprite(framesModel(4, {1, 1, 1, 1, 1})));
    putSprite(15, sprite(framesModel(6, {1, 6})));
    putSprite(34, sprite(framesModel(10, {1})));
    ObjectArray* shared = newObjectArray(20);
    shared->data()[0] = sprite(framesModel(2, {2}));
    statics().cGame_sharedSprites = shared;
    // One flat triangle 10 units wide around the actor: it fills at any depth ahead.
    ObjectArray* records = newObjectArray(1);
    // After the leading 0 come the colour 0x804040, split into its high part and low 16 bits, then
    // three corners of three coordinates each and a closing 0.
    records->data()[0] = params({0, 0x80, 0x4040, -10, 0, 0, 10, 0, 0, 0, 0, 20, 0});
    ObjectArray* sets = newObjectArray(1);
    sets->data()[0] = records;
    statics().cGame_levelSetRecords = sets;
    statics().cGame_levelSetRecordCount = params({1});
    statics().cGame_modelViewDistance = statics().cGame_partViewDistance = 2000;
    player(0, 0, 0);
    // The shapes painted, in line with the drawing calls.
    cActor::s_testPainterRecorder = [](const char* painter, cActor*, int32_t shape, int32_t palette) {
      // Only this painter is noted, with its shape and palette numbers. Writing into the
      // recorder's own list keeps the entry in order with the drawing calls around it, which the
      // clip tests depend on.
      if (std::string(painter) == "paintProjectedModel")
        DrawRecording::lines().push_back("model " + std::to_string(shape) + " " + std::to_string(palette));
    };
  }
  void TearDown() override {
    // The hook is static and would outlive the test, so it is cleared before the base fixture is
    // taken down.
    cActor::s_testPainterRecorder = nullptr;
    ActorPaintFixture::TearDown();
  }
  // `n` frames of one 2 x 2 module in three palettes; animation k runs lengths[k] frames from frame 0.
  static datakit::SpriteModel framesModel(int32_t n, const std::vector<int32_t>& lengths) {
    datakit::SpriteModel m = boxModel(2, 2);
    // All the frames show the same module and look alike. That is enough here, since the tests
    // tell frames apart by the number in the recorded call.
    m.frames.assign(static_cast<size_t>(n), {0, 1, 0, 0, 0, 2, 2});
    m.animFrames.clear();
    m.anims.clear();
    for (int32_t length : lengths) {
      // The start is the count of animation frames stored so far, so it must be read before this
      // animation's own are added. Lengths {1, 6} give animation 0 start 0 and animation 1 start
      // 1.
      m.anims.push_back({static_cast<int32_t>(m.animFrames.size()), length});
      for (int32_t k = 0; k < length; ++k) m.animFrames.push_back({k % n, 1});
    }
    m.palettes = {{0x00FF00FFu, 0xFFFF0000u}, {0x00FF00FFu, 0xFF00FF00u}, {0x00FF00FFu, 0xFF0000FFu}};
    return m;
  }
  // An actor of `type` at (x, depth, z) units, sprite 0, size 1.0, no box slot.
  static cActor* thing(int32_t type, int32_t x, int32_t depth, int32_t z = 0) {
    cActor* a = actor(type, x * U, depth * U, z * U);
    a->m_sizeFactor = 256;
    a->m_boxSlot = -1;
    return a;
  }
  // The recording lasts for this one call and starts empty, so successive paints of one actor can
  // be compared separately. The lines are returned by value and remain valid after the recorder is
  // gone.
  template <class Paint>
  Lines paint(Paint painter, cActor* a) {
    DrawRecording rec;
    painter(a, m_g);
    return rec.lines();
  }
};

// ---- items ----

TEST_F(ActorItemsPaintTest, ItemPaths) {
  // The first two cases put the item behind the camera, yet expect a frame at the screen position
  // set by hand: in states 22 and 29 the world point is not what places it. At tick 7 the
  // three-frame spin shows frame 1, which is 7 modulo 3.
  struct Case {
    const char* name;
    std::function<void(cActor*)> setUp;
    Lines want;
  } cases[] = {
      {"flying to the HUD, its world point behind the camera",
       [](cActor* a) {
         a->m_state = 22;
         a->m_y = -50 * U;
         a->m_screenX = 700;
         a->m_screenY = 20;
       },
       {"setPalette s34 p0 m-1: 0", "paintFrame s34 p0 m-1: 9 700 20 0 0 0"}},
      {"spinning in state 29: the frame by tick",
       [](cActor* a) {
         a->m_state = 29;
         a->m_y = -50 * U;
         a->m_screenX = 30;
         a->m_screenY = 40;
         statics().cGame_tickCount = 7;
       },
       {"setPalette s7 p0 m-1: 0", "paintAnimFrame s7 p0 m-1: 10 1 30 40 0 0 0"}},
      {"in the world at twice its size",
       [](cActor* a) {
         a->m_sizeFactor = 512;
         a->m_frame = 2;
         a->m_flags = 1;
       },
       {"paintAnimFrameScaled s0 p0 m-1: 0 2 512 512 400 180 1 450 255 0"}},
      {"in the world beyond the view distance", [](cActor* a) { a->m_y = 1801 * U; }, {}},
  };
  for (const Case& c : cases) {
    cActor* a = thing(7, 0, 450);
    c.setUp(a);
    EXPECT_EQ(paint(cActor::paintItem, a), c.want) << c.name;
  }
}

// The item starts far from the player to show that painting itself moves it. It ends at the
// player's x and depth, 120 units higher: 10 + 120 = 130, so it is drawn at x 400 + 20 = 420 and y
// 180 - 130 = 50.
TEST_F(ActorItemsPaintTest, ItemOfSprite10HoversAbovePlayer) {
  cActor* p = player(20 * U, 450 * U, 10 * U);
  for (int32_t anim : {0, 3}) {
    cActor* a = thing(7, -300, 600, 5);
    a->m_spriteId = 10;
    a->m_animation = anim;
    EXPECT_EQ(paint(cActor::paintItem, a),
              (Lines{"paintAnimFrame s10 p0 m-1: " + std::to_string(anim) + " 0 420 50 0 0 0"}));
    EXPECT_EQ(a->m_x, p->m_x);
    EXPECT_EQ(a->m_y, p->m_y);
    EXPECT_EQ(a->m_z, p->m_z + 120 * U);
  }
  // Animation 4 stays where it is, scaled.
  cActor* a = thing(7, 0, 450);
  a->m_spriteId = 10;
  a->m_animation = 4;
  EXPECT_EQ(paint(cActor::paintItem, a), (Lines{"paintAnimFrameScaled s10 p0 m-1: 4 0 256 256 400 180 0 450 255 0"}));
}

TEST_F(ActorItemsPaintTest, ItemOfSprite15InAnimation0SetsTheActionHint) {
  cActor* a = thing(7, 0, 450);
  a->m_spriteId = 15;
  // Animation 1 goes first because the test does not reset the hint between the two paints; a 1
  // left by animation 0 would spoil this check.
  a->m_animation = 1;
  paint(cActor::paintItem, a);
  EXPECT_EQ(statics().cGame_actionHint, 0);
  a->m_animation = 0;
  paint(cActor::paintItem, a);
  EXPECT_EQ(statics().cGame_actionHint, 1);
}

TEST_F(ActorItemsPaintTest, ItemWithoutSpritesPaintsNothing) {
  cActor* a = thing(7, 0, 450);
  // A spinning item whose animation is empty, then one without its sprite; an item of a sprite the
  // level did not load.
  a->m_state = 29;
  // This sprite has animation 0 only, so the spin's animation 10 has no frames to show.
  putSprite(7, sprite(framesModel(4, {1})));
  EXPECT_TRUE(paint(cActor::paintItem, a).empty());
  putSprite(7, nullptr);
  EXPECT_TRUE(paint(cActor::paintItem, a).empty());
  a->m_state = 0;
  a->m_spriteId = 9;
  a->m_visible = 1;
  // Behind the camera a projection would clear m_visible. That it is still 1 afterwards shows the
  // painter gave up on the missing sprite before projecting.
  a->m_y = -50 * U;
  EXPECT_TRUE(paint(cActor::paintItem, a).empty());
  EXPECT_EQ(a->m_visible, 1) << "not projected either";
}

// ---- blocks ----

TEST_F(ActorItemsPaintTest, BlockShapeEvenWhenItsPointIsNotVisible) {
  cActor* a = thing(8, 0, 450);
  a->m_objectFlags = 0x100;
  a->m_health = -1;
  // The block is 450 units away, so this limit puts its point out of view. Health -1 would
  // otherwise bring a frame as well, which makes the missing paintAnim call meaningful.
  statics().cGame_actorViewDistance = 400;
  const Lines lines = paint(cActor::paintType8, a);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "model 0 1");
  for (const auto& l : lines) EXPECT_EQ(l.find("paintAnim"), std::string::npos) << l;
}

TEST_F(ActorItemsPaintTest, BlockFrameBySpriteTable) {
  // Shape -1 leaves just the model entry and no fills, so any second line is the frame. Health -1
  // asks for a frame and health 10 does not; parameter 6 then picks between the shared sprite and
  // the actor's own.
  struct Case {
    const char* name;
    int32_t health, spriteId;
    std::vector<int32_t> params;
    std::string frame;  // "" none
  } cases[] = {
      {"no parameters: the shared sprite", -1, 0, {}, "paintAnimFrameScaled shared0 p0 m-1: 0 0 256 256 400 180 0 450 255 0"},
      {"parameter 6 at 0: the shared sprite", -1, 0, {0, 0, 0, 0, 0, 0, 0}, "paintAnimFrameScaled shared0 p0 m-1: 0 0 256 256 400 180 0 450 255 0"},
      {"parameter 6 negative: the actor's sprite", -1, 0, {0, 0, 0, 0, 0, 0, -1}, "paintAnimFrameScaled s0 p0 m-1: 0 0 256 256 400 180 0 450 255 0"},
      {"parameter 6 negative, sprite 1: none", -1, 1, {0, 0, 0, 0, 0, 0, -1}, ""},
      {"whole health: none", 10, 0, {}, ""},
  };
  // Sprite 1 is loaded on purpose: the case that expects no frame for it must fail to paint by
  // choice, not because the sprite is absent.
  putSprite(1, sprite(framesModel(1, {1})));
  for (const Case& c : cases) {
    cActor* a = thing(8, 0, 450);
    a->m_shape = -1;
    a->m_health = c.health;
    a->m_spriteId = c.spriteId;
    if (!c.params.empty()) a->m_params = params(c.params);
    Lines want{"model -1 0"};
    if (!c.frame.empty()) want.push_back(c.frame);
    EXPECT_EQ(paint(cActor::paintType8, a), want) << c.name;
  }
}

TEST_F(ActorItemsPaintTest, BlockBeaconRestoresHeightAndScreenY) {
  cActor* a = thing(8, 40, 450, 10);
  a->m_shape = -1;
  a->m_objectFlags = 0x1000;
  statics().cGame_tickCount = 8;
  // The block's own point is at y 180 - 10 = 170 and the beacon is drawn at 100, 70 units higher
  // at this depth. Tick 8 in the six-frame animation gives frame 2. The height and screen position
  // must be back afterwards, as the checks below require.
  EXPECT_EQ(paint(cActor::paintType8, a),
            (Lines{"model -1 0", "paintAnimFrameScaled s15 p0 m-1: 1 2 256 256 440 100 0 0 255 0"}));
  EXPECT_EQ(a->m_z, 10 * U);
  EXPECT_EQ(a->m_screenY, 170);
  EXPECT_EQ(a->m_screenX, 440);
  // Behind the player: no beacon.
  player(0, 451 * U, 0);
  EXPECT_EQ(paint(cActor::paintType8, a), (Lines{"model -1 0"}));
}

// ---- structures ----

TEST_F(ActorItemsPaintTest, StructureClipsItsShapeAboveTheAnchor) {
  struct Case {
    const char* name;
    int32_t anchorZ;  // units
    std::string clip;
  } cases[] = {
      {"anchor above the screen: nothing of the shape", 200, "setClip: 0 0 0 0"},
      {"anchor at the bottom: the whole shape", -300, "setClip: 0 0 800 480"},
      {"anchor below the bottom: the whole shape", -400, "setClip: 0 0 800 480"},
      {"anchor mid-screen", -100, "setClip: 0 0 800 280"},
  };
  for (const Case& c : cases) {
    cActor* a = thing(12, 40, 450);
    a->m_health = -1;
    // Entry 1 is the near depth of the box. The anchor is projected at this front edge, and
    // m_prevY ends up holding it in whole units, 450.
    a->m_box = intArray({0, 450 * U, 0, 0, 460 * U, 0});
    a->m_prevZ = c.anchorZ * U;
    const Lines lines = paint(cActor::paintType12, a);
    ASSERT_GE(lines.size(), 4u) << c.name;
    EXPECT_EQ(lines[0], c.clip) << c.name;
    EXPECT_EQ(lines[1], "model 0 0") << c.name;
    const Lines tail(lines.end() - 2, lines.end());
    // The anchor's screen row is also the clip's height, held between 0 and 480: height 200 gives
    // row -20 and clip 0, -100 gives 280, and -400 gives 580 and clip 480. The frame itself is
    // painted at the unlimited row, after the clip is reset.
    const int32_t y = 180 - c.anchorZ;
    EXPECT_EQ(tail, (Lines{"setClip: 0 0 800 480", "paintAnimFrameScaled s0 p0 m-1: 0 0 256 256 440 " +
                                                        std::to_string(y) + " 0 450 255 0"}))
        << c.name;
    EXPECT_EQ(a->m_jitterX, 440);
    EXPECT_EQ(a->m_jitterY, y);
    EXPECT_EQ(a->m_prevY, 450);
  }
}

TEST_F(ActorItemsPaintTest, StructureKeepsItsAnchorWhileItsFrontIsAtTheCamera) {
  cActor* a = thing(12, 0, 450);
  a->m_health = -1;
  a->m_objectFlags = 32;
  a->m_jitterX = 11;
  a->m_jitterY = 22;
  // A front edge at 255 raw is too near to project, so the anchor set by hand stays: row 22
  // becomes the clip height and the frame goes to (11, 22). m_prevY then keeps the raw 255 instead
  // of whole units.
  a->m_box = intArray({0, 255, 0, 0, 460 * U, 0});
  const Lines lines = paint(cActor::paintType12, a);
  EXPECT_EQ(a->m_prevY, 255);
  EXPECT_EQ(lines.front(), "setClip: 0 0 800 22");
  EXPECT_EQ(lines[1], "model 0 1");
  EXPECT_EQ(lines.back(), "paintAnimFrameScaled s0 p0 m-1: 0 0 256 256 11 22 0 450 255 0");
  // Without a frame: no anchor, the clip only reset.
  a->m_health = 3;
  EXPECT_EQ(paint(cActor::paintType12, a).front(), "model 0 1");
}

// ---- parts ----

TEST_F(ActorItemsPaintTest, PartFlashesOnEvenCounts) {
  // Painting changes the actor: each call takes one off the counter. From 3 it leaves 2, 1, 0 and
  // -1, and the effect, the last number of the recorded line, is 8 where the count left is even.
  cActor* a = thing(161, 0, 450);
  a->m_counter = 3;
  Lines effects;
  for (int k = 0; k < 4; ++k) {
    const Lines lines = paint(cActor::paintType161, a);
    ASSERT_EQ(lines.size(), 1u);
    effects.push_back(lines[0].substr(lines[0].rfind(' ') + 1));
  }
  EXPECT_EQ(effects, (Lines{"8", "0", "8", "0"}));
  EXPECT_EQ(a->m_counter, -1);
}

// ---- target cursor ----

class ActorCursorPaintTest : public ActorItemsPaintTest {
 protected:
  void SetUp() override {
    ActorItemsPaintTest::SetUp();
    m_cursor = thing(0, 0, 450);
    m_cursor->m_palette = 2;
    m_cursor->m_screenX = 300;
    m_cursor->m_screenY = 200;
    // With a target set, state 2 takes the locked or charging frames; the test of aiming without a
    // target has to clear it.
    statics().cActor_player->m_target = thing(106, 0, 450);
  }
  Lines paintCursor() { return paint(cActor::paintTargetCursor, m_cursor); }
  // The frame number of a single unscaled frame.
  static std::string frameOf(const Lines& lines) {
    // A lone cursor frame records exactly two lines, the palette and then the frame; anything else
    // yields "?" and fails the comparison. From "paintFrame s0 p0 m-1: 10 300 200 0 0 0" the text
    // between the colon and the next space is "10".
    if (lines.size() != 2) return "?";
    const std::string& l = lines[1];
    const size_t colon = l.find(':');
    return l.substr(colon + 2, l.find(' ', colon + 2) - colon - 2);
  }
  // Lock-on entries over actors listed in the main list: {slot of target} with `choice`.
  static void lockOn(const std::vector<int32_t>& slots, int32_t choice) {
    statics().cActor_lockOnList = params(slots);
    statics().cActor_lockOnCount = static_cast<int32_t>(slots.size());
    statics().cActor_lockOnChoice = choice;
  }
  // Returns the actor's slot in the main list, which is what lockOn() expects, not a pointer.
  static int32_t target(int32_t x, int32_t depth, int32_t z) { return cGame::addActor(thing(8, x, depth, z)); }
  cActor* m_cursor = nullptr;
};

TEST_F(ActorCursorPaintTest, FrameRowsByScale) {
  statics().cGame_tickCount = 5;
  // The scales sit on both sides of the limits 42, 85 and 128, where the row changes. Charging
  // rows start three frames apart; at scale 128 the expected frame is 8 + 2 = 10. State 1 ignores
  // the charge, and state 2 without charge falls back to the locked frame.
  for (auto [scale, locked, charging] : {std::tuple{41, 7, 17}, {42, 6, 14}, {84, 6, 14}, {85, 5, 11},
                                         {127, 5, 11}, {128, 4, 8}}) {
    m_cursor->m_scale = scale;
    m_cursor->m_state = 1;
    statics().cActor_charge = 3;
    EXPECT_EQ(paintCursor(), (Lines{"setPalette s0 p0 m-1: 2", "paintFrame s0 p0 m-1: " + std::to_string(locked) +
                                                                   " 300 200 0 0 0"}))
        << scale;
    m_cursor->m_state = 2;
    EXPECT_EQ(frameOf(paintCursor()), std::to_string(charging + 2)) << scale;
    statics().cActor_charge = 0;
    EXPECT_EQ(frameOf(paintCursor()), std::to_string(locked)) << scale;
  }
}

TEST_F(ActorCursorPaintTest, AimingWithoutTargetAndIdle) {
  m_cursor->m_state = 2;
  statics().cActor_player->m_target = nullptr;
  // Without a target the frame is drawn at x 320 instead of the cursor's own 300, while y stays at
  // 200.
  statics().cGame_screenCentreX = 380;
  EXPECT_EQ(paintCursor(), (Lines{"setPalette s0 p0 m-1: 2", "paintFrame s0 p0 m-1: 4 320 200 0 0 0"}));
  m_cursor->m_state = 0;
  EXPECT_TRUE(paintCursor().empty());
}

TEST_F(ActorCursorPaintTest, SignsOfTheOtherTargets) {
  cActor* p = statics().cActor_player;
  // At depth 100 a unit is 4.5 pixels: x is 400 - 450 = -50, y is 180 - 36 * 4.5 = 18, and the
  // scale is 256 * 450 / 100 = 1152. A sign off the screen's left edge is still painted.
  const int32_t near = target(-100, 100, 0);  // centre 36 units up: (-50, 18), scale 1152
  const int32_t chosen = target(0, 200, 0);
  const int32_t far = target(200, 1000, 64);  // (490, 135), scale 115
  // Choice 1 is an index into this list, not a slot; that entry is the current target and gets no
  // sign.
  lockOn({near, chosen, far}, 1);
  statics().cActor_specialReady = 1;
  m_cursor->m_state = 0;
  p->m_state = 35;
  EXPECT_TRUE(paintCursor().empty()) << "not in a special attack";
  p->m_state = 36;
  const Lines want{"paintFrame s0 p0 m-1: 0 -50 18 0 0 0", "paintFrame s0 p0 m-1: 1 490 135 0 0 0"};
  EXPECT_EQ(paintCursor(), want);
  // Painting signs overwrites the cursor's scale with that of the last one, 256 * 450 / 1000 cut
  // to 115. This is why the scale is set again below before the cursor's own frame is checked.
  EXPECT_EQ(m_cursor->m_scale, 115);
  statics().cActor_specialReady = 0;
  EXPECT_TRUE(paintCursor().empty());
  // The cursor's own frame comes first.
  statics().cActor_specialReady = 1;
  m_cursor->m_state = 1;
  m_cursor->m_scale = 300;
  Lines withCursor{"setPalette s0 p0 m-1: 2", "paintFrame s0 p0 m-1: 4 300 200 0 0 0",
                   "paintFrame s0 p0 m-1: 0 -50 18 0 0 0", "paintFrame s0 p0 m-1: 1 490 135 0 0 0"};
  EXPECT_EQ(paintCursor(), withCursor);
}

TEST_F(ActorCursorPaintTest, SignsSkipEmptySlotsAndTargetsAtTheCamera) {
  statics().cActor_player->m_state = 36;
  statics().cActor_specialReady = 1;
  const int32_t atCamera = target(0, 0, 0);
  cActor* justAhead = thing(8, 0, 0);
  justAhead->m_y = 255;
  const int32_t ahead = cGame::addActor(justAhead);
  const int32_t kept = target(0, 450, 0);
  const int32_t gone = target(0, 100, 0);
  // Removed only after all targets are added, so that none of them can take over the freed slot.
  // At 100 units ahead it would have been given a sign had it still been listed.
  cGame::removeActor(static_cast<cActor*>(statics().cGame_actorList->data()[gone]));
  // Choice -1 matches no entry, so nothing is left out for being the current target. Only the
  // actor 450 units ahead remains, its sign at y 180 - 36 = 144 with scale 256.
  lockOn({atCamera, ahead, gone, kept, 1299}, -1);
  EXPECT_EQ(paintCursor(), (Lines{"paintFrame s0 p0 m-1: 0 400 144 0 0 0"}));
  EXPECT_EQ(m_cursor->m_scale, 256);
}

}  // namespace
