// The enemy painters as the calls they make through the drawing road: one table over the painters'
// rows, then the set-up that outlives an unseen actor, the hit flash, the overlay colours, shadows off
// the ground, the idle walker, the wreck, the held rider and the liftable objects' action icon.
#include "tests/game/actor/support/EnemyPaintFixture.h"
#include "tests/sprite/support/SpriteTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace actortest;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Painter = void (*)(cActor*, Graphics*);

// Picks the painter a test calls for a type. Types without a case of their own fall to
// paintLiftable, which is meant for 152, 154 and 160, so a new type with another painter needs its
// case here or it is silently painted as a liftable.
Painter painterOf(int32_t type) {
  switch (type) {
    case 13: return cActor::paintType13;
    case 102: return cActor::paintType102;
    case 105: return cActor::paintType105;
    case 106: case 107: case 110: case 122: case 123: case 125: case 126: case 129: return cActor::paintType106Group;
    case 108: return cActor::paintType108;
    case 109: return cActor::paintType109;
    case 111: return cActor::paintType111;
    case 112: return cActor::paintType112;
    case 113: return cActor::paintType113;
    case 116: return cActor::paintType116;
    case 117: return cActor::paintType117;
    case 118: return cActor::paintType118;
    case 119: return cActor::paintType119;
    case 124: return cActor::paintType124;
    case 127: return cActor::paintType127;
    case 128: return cActor::paintType128;
    case 151: return cActor::paintType151;
    default: return cActor::paintLiftable;
  }
}

// s = 1152, S = 1728, s12 = 1382 for the enemy of the fixture.
constexpr int32_t PLAIN = 1152, SIZED = 1728, WIDE = 1382;
// The 106 group and type 124 set palette and module map on sprite 11, which several types use,
// while sprite 20 stands for a sprite a type has to itself.
constexpr int32_t SHARED_SPRITE = 11, OWN_SPRITE = 20;

// Painters are checked by the text of the calls they make, in order. Each recorded line names the
// sprite with the palette and module map it has at the time of the call, so state left on a sprite
// shows up in later lines.
class ActorEnemyPaintTest : public EnemyPaintFixture {
 protected:
  void SetUp() override {
    EnemyPaintFixture::SetUp();
    freshSprites();
  }
  // Sprites in their loaded state: palette 0, no module map.
  static void freshSprites() {
    // Seven palettes, because type 110 selects palette 6 on this sprite.
    putSprite(SHARED_SPRITE, sheet(7, {1}));
    putSprite(50, sheet(2, {1}));
    putSprite(OWN_SPRITE, sheet(2, {1}));
  }
  // Attaches a spark to every actor so that a test also sees whether and when the painter draws
  // it.
  static cActor* painted(int32_t type, int32_t spriteId = OWN_SPRITE) {
    cActor* a = enemy(type, spriteId);
    attachSpark(a);
    return a;
  }
  Lines paint(cActor* a) { return EnemyPaintFixture::paint(painterOf(a->m_type), a); }
  // The expected line for a frame at the fixture's place, 400 by 180 on the screen. The scale is
  // given twice, for width and height, and the last number is the hit effect, 0 while nothing
  // flashes.
  static std::string frameLine(int32_t sprite, const std::string& look, int32_t scale, int32_t flags = 0) {
    const std::string sc = std::to_string(scale);
    return "paintAnimFrameScaled s" + std::to_string(sprite) + " " + look + ": 0 0 " + sc + " " + sc + " 400 180 " +
           std::to_string(flags) + " 0 255 0";
  }
  // The shadow is sprite 1 at the same place on the screen as the actor; only its scale varies
  // between rows.
  static std::string shadowLine(int32_t scale) {
    const std::string sc = std::to_string(scale);
    return "paintFrameScaled s1 p0 m-1: 0 " + sc + " " + sc + " 400 180 0 0 255 0";
  }
  // The actor draw distance and the far one: the enemy (100 units) is seen within the one its row
  // uses; the spark (50 units) always within the actor draw distance.
  static void limits(int32_t actorView, int32_t farView) {
    // The enemy stands at 100 units, so 80 hides it and 1800 shows it, while a spark at 50 passes
    // either value.
    statics().cGame_actorViewDistance = actorView;
    statics().cGame_partViewDistance = farView;
  }
};

// Each row is painted twice, once with the limit its painter uses wide open and once with that
// limit too short and the other open. The second pass proves which of the two limits the painter
// reads.
TEST_F(ActorEnemyPaintTest, RowsByTypeLimitSetUpShadowScaleAndEffectActor) {
  const struct Case {
    std::vector<int32_t> types;
    int32_t sprite;
    int32_t state;
    bool far;
    // The lines show the state before each call. Type 125, for instance, logs its map call with
    // m-1 and then its palette call with m2, which fixes the order: map first, palette second.
    Lines setUp;
    bool setUpUnseen;  // the set-up is made when the actor is not seen as well
    int32_t shadow;    // 0 none
    int32_t scale;
    std::string look;  // palette and module map of the frame's call
    bool spark;
  } cases[] = {
      {{102}, OWN_SPRITE, 0, false, {}, false, PLAIN, PLAIN, "p0 m-1", true},
      {{105}, OWN_SPRITE, 0, false, {}, false, 0, SIZED, "p0 m-1", true},
      {{106}, 11, 0, false, {"setModuleMap s11 p0 m-1: 0", "setPalette s11 p0 m0: 0"}, true, WIDE, WIDE, "p0 m0", true},
      {{107}, 11, 0, false, {"setModuleMap s11 p0 m-1: 0", "setPalette s11 p0 m0: 1"}, true, WIDE, WIDE, "p1 m0", true},
      {{110}, 11, 0, false, {"setModuleMap s11 p0 m-1: 0", "setPalette s11 p0 m0: 6"}, true, WIDE, WIDE, "p6 m0", true},
      {{122}, 11, 0, false, {"setModuleMap s11 p0 m-1: 0", "setPalette s11 p0 m0: 3"}, true, WIDE, WIDE, "p3 m0", true},
      {{123}, 11, 0, false, {"setModuleMap s11 p0 m-1: 0", "setPalette s11 p0 m0: 4"}, true, WIDE, WIDE, "p4 m0", true},
      {{125}, 11, 0, false, {"setModuleMap s11 p0 m-1: 2", "setPalette s11 p0 m2: 2"}, true, WIDE, WIDE, "p2 m2", true},
      {{126}, 11, 0, false, {"setModuleMap s11 p0 m-1: 3", "setPalette s11 p0 m3: 1"}, true, WIDE, WIDE, "p1 m3", true},
      {{129}, 50, 0, false, {"setPalette s50 p0 m-1: 0"}, true, WIDE, WIDE, "p0 m-1", true},
      {{108}, OWN_SPRITE, 0, false, {"setPalette s20 p0 m-1: 0"}, true, SIZED, SIZED, "p0 m-1", true},
      {{109}, OWN_SPRITE, 0, false, {}, false, 0, PLAIN, "p0 m-1", false},
      {{111}, OWN_SPRITE, 0, false, {}, false, 0, SIZED, "p0 m-1", true},
      {{112}, OWN_SPRITE, 0, false, {}, false, SIZED, SIZED, "p0 m-1", true},
      {{116, 117}, OWN_SPRITE, 0, true, {"setPalette s20 p0 m-1: 0"}, false, 0, SIZED, "p0 m-1", true},
      {{116, 117}, OWN_SPRITE, 3, true, {"setPalette s20 p0 m-1: 1"}, false, 0, SIZED, "p1 m-1", true},
      {{124}, 11, 0, false, {"setModuleMap s11 p0 m-1: 1", "setPalette s11 p0 m1: 5"}, true, WIDE, WIDE, "p5 m1", true},
      {{127}, OWN_SPRITE, 0, false, {}, false, 0, SIZED, "p0 m-1", true},
      {{128}, OWN_SPRITE, 0, false, {}, false, 0, WIDE, "p0 m-1", true},
      {{151}, OWN_SPRITE, 0, false, {}, false, 0, PLAIN, "p0 m-1", true},
      {{152, 154, 160}, OWN_SPRITE, 0, false, {}, false, 0, PLAIN, "p0 m-1", true},
  };
  for (const Case& c : cases)
    for (int32_t type : c.types) {
      // Palette and map stay on a sprite after painting, so without fresh ones the state printed
      // in a row's first line would come from the row before.
      freshSprites();
      cActor* a = painted(type, c.sprite);
      a->m_state = c.state;
      Lines expected = c.setUp;
      if (c.shadow) expected.push_back(shadowLine(c.shadow));
      expected.push_back(frameLine(c.sprite, c.look, c.scale));
      // The spark comes last, over the frame. Type 109 has one attached too, but its painter does
      // not draw it.
      if (c.spark) expected.push_back(SPARK_LINE);
      if (c.far)
        limits(80, 1800);
      else
        limits(1800, 80);
      EXPECT_EQ(paint(a), expected) << type;
      EXPECT_EQ(a->m_visible, 1) << type;

      // Beyond its own limit, though within the other.
      freshSprites();
      // Fresh sprites are needed again, since the seen pass has just set palette and map on them.
      if (c.far)
        limits(1800, 80);
      else
        limits(80, 1800);
      // Even the spark is missing here, although at 50 units it is within both limits: an unseen
      // actor takes its spark with it.
      EXPECT_EQ(paint(a), c.setUpUnseen ? c.setUp : Lines{}) << type << " unseen";
      EXPECT_EQ(a->m_visible, 0) << type;
    }
}

// Type 125 sets palette 2 and map 2 before it finds that it is out of range. Type 109 sets
// neither, so painted next on the same sprite it appears with both. The order of the two paint
// calls is the point of the test.
TEST_F(ActorEnemyPaintTest, SetUpOfAnUnseenEnemyStaysOnTheSharedSprite) {
  cActor* unseen = painted(125, SHARED_SPRITE);
  unseen->m_y = 2000 * U;
  cActor* gunner = painted(109, SHARED_SPRITE);
  paint(unseen);
  EXPECT_EQ(unseen->m_visible, 0);
  EXPECT_EQ(paint(gunner), (Lines{frameLine(SHARED_SPRITE, "p2 m2", PLAIN)}));
}

// The counter is read and then lowered by one per painted frame, so five frames see 4, 3, 2, 1 and
// 0. The first group shows effect 8 at 3 and 1, the second at 1 alone, and the third neither
// flashes nor counts.
TEST_F(ActorEnemyPaintTest, HitFlashCadenceCountsOnlyPaintedFrames) {
  limits(1800, 1800);
  const struct {
    std::vector<int32_t> types;
    std::vector<int32_t> effects;  // from a counter of 4, five painted frames
  } cases[] = {{{108, 128, 113, 118, 119}, {0, 8, 0, 8, 0}},
               {{111, 127}, {0, 0, 0, 8, 0}},
               {{102, 105, 106, 109, 112, 116, 124, 151, 152}, {0, 0, 0, 0, 0}}};
  for (const auto& c : cases)
    for (int32_t type : c.types) {
      cActor* a = painted(type);
      a->m_state = 5;  // no state extras
      a->m_counter = 4;
      // Derived from the expected effects: a type that never shows one must also leave its counter
      // at 4.
      const bool flashes = c.effects != std::vector<int32_t>{0, 0, 0, 0, 0};
      std::vector<int32_t> effects;
      for (int k = 0; k < 5; ++k) {
        // Two frames have been painted by now, so the counter of a flashing type must read 2 both
        // before and after the unseen one.
        if (k == 2) {  // an unseen frame between: it does not count
          a->m_y = 2000 * U;
          const Lines unseen = paint(a);
          EXPECT_TRUE(std::none_of(unseen.begin(), unseen.end(),
                                   [](const std::string& l) { return l.rfind("paintAnimFrameScaled s20", 0) == 0; }));
          a->m_y = 100 * U;
          EXPECT_EQ(a->m_counter, flashes ? 2 : 4) << type;
        }
        const Lines lines = paint(a);
        // Searched by its start, because set-up and shadow lines may come before the frame's line
        // and the spark's after it.
        auto frame = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.rfind("paintAnimFrameScaled s20", 0) == 0; });
        ASSERT_NE(frame, lines.end()) << type;
        // The effect is the last number of the line, so the text after the final space is enough.
        effects.push_back(std::stoi(frame->substr(frame->rfind(' ') + 1)));
      }
      EXPECT_EQ(effects, c.effects) << type;
      EXPECT_EQ(a->m_counter, flashes ? -1 : 4) << type << ": the count goes on below zero";
    }
}

// Mode 1 draws a green cross at the actor and its collision box in a colour that depends on the
// type. The types listed with -1 are still seen and painted, but draw no overlay.
TEST_F(ActorEnemyPaintTest, DebugOverlayInTheRowsColour) {
  limits(1800, 1800);
  statics().cGame_debugCollisionMode = 1;
  ObjectArray* boxes = newObjectArray(1);
  statics().cActor_slotBoxes = boxes;
  // Slot 0 holds a box around the enemy's place, with y from 90 to 110 units about its depth of
  // 100. Each actor is pointed at that slot below.
  boxes->data()[0] = intArray({-10 * U, 90 * U, 0, 10 * U, 110 * U, 20 * U});
  putSprite(47, sheet(1, {1}));
  const struct {
    std::vector<int32_t> types;
    int32_t colour;  // -1 none
  } cases[] = {{{102, 106, 107, 110, 122, 123, 125, 126, 129}, 0x707858},
               {{111, 127}, 0xD09070},
               {{124}, 0x88B0D8},
               {{128}, 0xB80800},
               {{152, 154, 160}, 0x905810},
               {{105, 108, 109, 112, 113, 116, 117, 118, 119, 151}, -1}};
  for (const auto& c : cases)
    for (int32_t type : c.types) {
      cActor* a = painted(type, type == 129 ? 50 : OWN_SPRITE);
      a->m_boxSlot = 0;
      a->m_state = 5;
      const Lines lines = paint(a);
      const auto count = [&](int32_t colour) {
        // Colours are recorded in decimal, so 0x00FF00 has to be looked for as 65280.
        return std::count(lines.begin(), lines.end(), "setColor: " + std::to_string(colour));
      };
      ASSERT_EQ(a->m_visible, 1) << type;
      if (c.colour < 0) {
        EXPECT_EQ(count(0x00FF00), 0) << type;
      } else {
        EXPECT_EQ(count(0x00FF00), 1) << type << ": the cross";
        EXPECT_EQ(count(c.colour), 1) << type;
        // The overlay must come after the spark as well, so that nothing covers the box.
        EXPECT_EQ(lines.back().rfind("drawLine:", 0), 0u) << type << ": the box last";
      }
    }
}

// Types 124 and 126 lose their shadow in the air, while 106 and 112 keep it. The last two are
// tried only in the air, where the difference shows.
TEST_F(ActorEnemyPaintTest, ShadowsOffTheGround) {
  const struct {
    int32_t type;
    bool grounded, shadow;
  } cases[] = {{124, true, true}, {124, false, false}, {126, true, true},
               {126, false, false}, {106, false, true}, {112, false, true}};
  for (const auto& c : cases) {
    cActor* a = painted(c.type, c.type == 112 ? OWN_SPRITE : SHARED_SPRITE);
    a->m_z = 5 * U;
    // An actor counts as grounded when its z equals the ground's, not when z is 0: both cases
    // stand at 5 units and differ in m_groundZ alone.
    a->m_groundZ = c.grounded ? a->m_z : 0;
    const Lines lines = paint(a);
    // The space after s1 matters: without it, calls for sprites such as 11 would match as well.
    const bool shadow = std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("paintFrameScaled s1 ", 0) == 0; });
    EXPECT_EQ(shadow, c.shadow) << c.type << " grounded " << c.grounded;
  }
}

// The painter sets the actor's palette, then its module map if the sprite has that map. The
// parameters 2, -1 and 25 name maps this sprite does not have, so no call is made and the frame
// keeps m-1.
TEST_F(ActorEnemyPaintTest, IdleWalkerPaletteModuleMapAndDepthHint) {
  ASpriteEx* walker = sheet(3, {1});
  // Gives the sprite map 1 and no other, so 1 is the one value that may be set.
  walker->setModuleMapping(1, spritetest::byteArray(datakit::moduleMapItem({{0, 0}})));
  putSprite(30, walker);
  limits(1800, 1800);
  // Marks the row whose parameter list is cut short. It differs from -1, which is itself one of
  // the values tried.
  constexpr int32_t NO_PARAM = -100;
  const struct {
    int32_t mapParam;
    Lines setMap;
  } cases[] = {{1, {"setModuleMap s30 p2 m-1: 1"}}, {2, {}}, {-1, {}}, {25, {}}, {NO_PARAM, {}}};
  for (const auto& c : cases) {
    // The first row leaves map 1 on the sprite, which would show in every later row.
    walker->setModuleMap(-1);
    cActor* a = enemy(13, 30);
    a->m_palette = 2;
    // Without a fourth parameter the map is 0, which this sprite lacks.
    a->m_params = c.mapParam == NO_PARAM ? params({0}) : params({0, 0, 2, c.mapParam});
    Lines expected = {"setPalette s30 p0 m-1: 2"};
    expected.insert(expected.end(), c.setMap.begin(), c.setMap.end());
    // Painted at S with its depth (100 units) as the hint; its spark is not painted.
    attachSpark(a);
    // The 100 near the end is the depth hint, in a place where the other painters pass 0.
    expected.push_back("paintAnimFrameScaled s30 p2 m" + std::string(c.setMap.empty() ? "-1" : "1") +
                       ": 0 0 1728 1728 400 180 0 100 255 0");
    EXPECT_EQ(paint(a), expected) << c.mapParam;
    // Puts the palette back so that the next row's first line starts from p0 again.
    walker->setPalette(0);
  }
  // Beyond the far limit: not seen, nothing set.
  limits(1800, 80);
  cActor* far = enemy(13, 30);
  // A palette other than the sprite's own, so a set-up made for an unseen walker would show as a
  // recorded call.
  far->m_palette = 1;
  EXPECT_TRUE(paint(far).empty());
  EXPECT_EQ(far->m_visible, 0);
}

// Five of these ids have a sprite loaded and are still skipped; 31 has none. In both cases the
// painter returns before it touches the actor.
TEST_F(ActorEnemyPaintTest, IdleWalkerOfTheLevelsOwnSpritesOrWithoutSpriteLeftAlone) {
  limits(1800, 1800);
  for (int32_t id : {12, 36, 37, 42, 43, 31}) {
    putSprite(id, id == 31 ? nullptr : sheet(1, {1}));
    // Both starting values are tried, so writing either 0 or 1 to m_visible would be noticed.
    for (int8_t before : {0, 1}) {
      cActor* a = enemy(13, id);
      a->m_visible = before;
      // A value projection would not give: the fixture's enemy lands at 400.
      a->m_screenX = -7;
      EXPECT_TRUE(paint(a).empty()) << id;
      EXPECT_EQ(a->m_visible, before) << id;
      EXPECT_EQ(a->m_screenX, -7) << id << ": not even projected";
    }
  }
}

// In state 8 the depth is lowered by 30 units for drawing and restored afterwards. At 130 units
// the wreck is drawn as if at 100, so it has the full 1728.
TEST_F(ActorEnemyPaintTest, WreckDrawnThirtyUnitsNearerThanItSorts) {
  cActor* a = painted(127);
  a->m_state = 8;
  a->m_y = 130 * U;
  EXPECT_EQ(paint(a), (Lines{frameLine(OWN_SPRITE, "p0 m-1", SIZED), SPARK_LINE}));
  EXPECT_EQ(a->m_y, 130 * U);
  // Out of sight its depth comes back too; outside state 8 it is drawn where it is.
  a->m_y = 1900 * U;
  // 1900 less 30 is still out of range, so this takes the unseen path, and the depth must be
  // restored there too.
  EXPECT_TRUE(paint(a).empty());
  EXPECT_EQ(a->m_y, 1900 * U);
  a->m_state = 7;
  a->m_y = 130 * U;
  // Scale falls with depth: 1728 * 100 / 130 = 1329, the size the wreck would have had without the
  // shift.
  EXPECT_EQ(paint(a), (Lines{"paintAnimFrameScaled s20 p0 m-1: 0 0 1329 1329 400 180 0 0 255 0", SPARK_LINE}));
}

// Type 111 with sprite 19 has its own frame left out. It still counts as seen, but since no frame
// is painted its hit counter stays at 3.
TEST_F(ActorEnemyPaintTest, RiderOfAStandingHolderPaintsOnlyItsSparkAndOverlay) {
  putSprite(19, sheet(1, {1}));
  statics().cGame_debugCollisionMode = 1;
  cActor* a = painted(111, 19);
  a->m_counter = 3;
  // The cross reaches 23 pixels each way from 400, 180, and is drawn after the spark.
  EXPECT_EQ(paint(a), (Lines{SPARK_LINE, "setColor: 65280", "drawLine: 377 180 423 180", "drawLine: 400 157 400 203"}));
  EXPECT_EQ(a->m_visible, 1);
  EXPECT_EQ(a->m_counter, 3);
}

// The icon needs state 0 and either the flag 0x400000 or being the lift candidate within reach.
// For a candidate 199 units in y is near enough and 200 is not, 109 sideways is and 110 is not,
// and an object at the player's own place shows none.
TEST_F(ActorEnemyPaintTest, LiftableIconByCandidateReachAndState) {
  putSprite(15, sheet(1, {6}));
  statics().cGame_tickCount = 15;  // icon frame 3
  cActor* player = ActorPaintFixture::player();
  const struct {
    int32_t dx, dy;  // of the object from the player
    bool candidate;
    int32_t state, flags;
    bool icon;
  } cases[] = {{0, 199 * U, true, 0, 0, true},       {0, 200 * U, true, 0, 0, false},
               {0, 0, true, 0, 0, false},             {109 * U, 100 * U, true, 0, 0, true},
               {-109 * U, 100 * U, true, 0, 0, true}, {110 * U, 100 * U, true, 0, 0, false},
               {-110 * U, 100 * U, true, 0, 0, false}, {0, 100 * U, false, 0, 0, false},
               {0, 100 * U, true, 1, 0, false},       {0, 100 * U, false, 0, 0x400000, true},
               {0, 100 * U, false, 1, 0x400000, false}};
  for (const auto& c : cases) {
    cActor* a = painted(154);
    a->m_state = c.state;
    a->m_flags = c.flags;
    // The player is moved, not the object, so the object's screen place stays at 400, 180 and one
    // expected frame line serves all rows.
    player->m_x = a->m_x - c.dx;
    player->m_y = a->m_y - c.dy;
    statics().cActor_liftCandidate = c.candidate ? a : nullptr;
    // The actor's flags are passed on to the drawing call, so the flagged rows expect them in the
    // frame's line and again in the icon's.
    Lines expected = {frameLine(OWN_SPRITE, "p0 m-1", PLAIN, c.flags)};
    // 70 units up: 315 pixels above.
    if (c.icon)
      expected.push_back("paintAnimFrameScaled s15 p0 m-1: 0 3 1152 1152 400 -135 " + std::to_string(c.flags) +
                         " 0 255 0");
    expected.push_back(SPARK_LINE);
    EXPECT_EQ(paint(a), expected) << c.dx << " " << c.dy << " " << c.candidate << " " << c.state;
    // The icon is projected from a raised position, 180 - 315 = -135, and both height and screen
    // position must be back afterwards, or the object itself would be left in the air.
    EXPECT_EQ(a->m_z, 0);
    EXPECT_EQ(a->m_screenY, 180);
  }
  // A large type-152 object shows its frame and icon at double scale; its first two animations do not.
  putSprite(OWN_SPRITE, sheet(1, {1, 1, 1}));
  // The sprite was replaced by one with three animations so that index 2 exists. That one doubles
  // 1152 to 2304, and index 1 does not.
  for (int32_t anim : {1, 2}) {
    cActor* a = painted(152);
    a->m_animation = anim;
    // Shows the icon without making the object a candidate; in the recorded lines it reads as
    // 4194304.
    a->m_flags = 0x400000;
    const Lines lines = paint(a);
    ASSERT_EQ(lines.size(), 3u);
    const std::string scale = anim == 2 ? "2304 2304" : "1152 1152";
    EXPECT_EQ(lines[0], "paintAnimFrameScaled s20 p0 m-1: " + std::to_string(anim) + " 0 " + scale +
                            " 400 180 4194304 0 255 0");
    // The icon doubles with the object but keeps its height on the screen, -135 in both cases.
    EXPECT_EQ(lines[1], "paintAnimFrameScaled s15 p0 m-1: 0 3 " + scale + " 400 -135 4194304 0 255 0");
  }
}

}  // namespace
