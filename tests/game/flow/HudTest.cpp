// The in-game HUD on an 800 x 480 image: the flash, the gauges cut by their clips, the digits, the
// touch buttons and when they hide, the letterbox, the ticker, the failed prompt and the completion
// panel. Fixture sprites stand in for the level's: coloured bars where a clip is probed, blank frames
// elsewhere (those are checked through the paint seam).
#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/MenuTestSupport.h"
#include "tools/datakit/FontBuilder.h"
#include "tools/datakit/TextWriter.h"

#include <string>
#include <vector>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using menutest::Drawn;

// Pure channels survive the 16-bit screen image unchanged.
constexpr uint32_t BACKGROUND = 0xFF00FF;
constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t GREEN = 0x00FF00;
constexpr uint32_t BLUE = 0x0000FF;
// These are slots in the text package. installTexts() fills them, and the ticker test uses them
// both as message ids and as indexes into m_texts.
constexpr int32_t FITTING_TEXT = 100;
constexpr int32_t LONG_TEXT = 101;

// One solid rectangle. The pixel probes look for exactly these colours, so a frame of colour 0
// leaves the background showing through.
struct FrameSpec {
  int32_t w, h;
  uint8_t colour;  // palette index: 0 transparent, 1 red, 2 green, 3 blue
};

// Builds a sprite in which module, frame module and frame share one index: entry i of the list
// becomes frame i, placed at offset 0,0. The position in the list is therefore the frame number
// the HUD code asks for.
ASpriteEx* spriteOf(const std::vector<FrameSpec>& frames) {
  datakit::SpriteModel model;
  model.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  for (size_t i = 0; i < frames.size(); ++i) {
    datakit::SpriteModule m;
    m.width = frames[i].w;
    m.height = frames[i].h;
    // A solid fill of w * h palette indexes. The gauge's {10, 40, 2}, for example, becomes 400
    // pixels of index 2, green.
    m.pixels.assign(static_cast<size_t>(frames[i].w * frames[i].h), frames[i].colour);
    model.modules.push_back(m);
    const int32_t k = static_cast<int32_t>(i);
    model.frameModules.push_back({k, 0, 0, 0, 0});
    model.frames.push_back({k, 1, 0, 0, 0, frames[i].w, frames[i].h});
  }
  // The order has to match FrameSpec::colour. Index 0 has zero alpha, the other three are opaque
  // pure channels.
  model.palettes = {{0x00000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}};
  ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
  s->init();
  s->loadFromData(spritetest::byteArray(datakit::writeSprite(model)), 0);
  return s;
}

std::vector<FrameSpec> blankFrames(int32_t n) { return std::vector<FrameSpec>(static_cast<size_t>(n), {1, 1, 0}); }

class HudTest : public gametest::GameTest {
 protected:
  // The order matters: the sprites go in before installTexts(), which measures with the font in
  // slot 2, and the recorder goes in last, on an emptied list, so that a test starts with no draws
  // from the setup.
  void SetUp() override {
    GameTest::SetUp();
    GameStatics& s = statics();
    s.cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    image = Image::createMutableImage(800, 480);
    Graphics* g = image->getGraphics();
    // Both graphics draw into the same image, so whichever one the HUD code takes, pixel() sees
    // the result.
    s.cGame_screenGraphics = g;
    s.cGame_graphics = g;
    s.cGame_state = GameState::PLAY;
    // Sprite 68: base, health bar (120 x 4 red), gauge (10 x 40 green), digits. 63: ticker and panel
    // (80 x 40 blue). 73: the buttons. Interface 26: the skip button (frame 8 is 30 x 20).
    std::vector<FrameSpec> hud = blankFrames(13);
    hud[1] = {120, 4, 1};
    hud[2] = {10, 40, 2};
    std::vector<FrameSpec> panels = blankFrames(111);
    panels[110] = {80, 40, 3};
    std::vector<FrameSpec> icons = blankFrames(9);
    icons[8] = {30, 20, 0};
    // In the recorded draws a sprite of the first list carries its index plus 1000 (26 is seen as
    // 1026, the font 2 as 1002), while one of the second list keeps its own index.
    menutest::installSprites({{26, spriteOf(icons)}, {2, font()}},
                             {{68, spriteOf(hud)}, {63, spriteOf(panels)}, {73, spriteOf(blankFrames(36))}});
    installTexts();
    cActor* player = newDefault<cActor>(ID_cActor);
    player->init(-1, 20, -1, 0);
    statics().cActor_player = player;
    menutest::drawn().clear();
    cGame::s_testPaintRecorder = menutest::recordPaint;
  }
  void TearDown() override {
    // The recorder is a static hook that outlives the fixture object, so it is taken out before
    // the base class tears the game down.
    cGame::s_testPaintRecorder = nullptr;
    GameTest::TearDown();
  }
  // A fixed advance of 7 makes text widths predictable: 50 letters give the 350 pixels
  // installTexts() asks for.
  static ASpriteEx* font() {
    datakit::FontSpec spec;
    spec.advance = 7;
    datakit::FontData data = datakit::buildFont(spec);
    ASpriteEx* f = newDefault<ASpriteEx>(ID_ASpriteEx);
    f->init();
    f->loadFromData(spritetest::byteArray(datakit::writeSprite(data.sprite)), 0);
    ShortArray* map = newArray<ShortArray>(static_cast<int64_t>(data.charMap.size()));
    for (size_t i = 0; i < data.charMap.size(); ++i) map->data()[i] = static_cast<int16_t>(data.charMap[i]);
    f->setCharMap(map);
    return f;
  }
  // The measurement comes back through the static ASprite_textWidth, which the next measurement
  // overwrites, so it is read at once. Sprite slot 2 must already hold the font.
  static int32_t width(const std::string& text) {
    auto* f = static_cast<ASprite*>(statics().cGame_sprites->data()[2]);
    f->updateStringSize(String::fromUtf8(text), nullptr);
    return statics().ASprite_textWidth;
  }
  // Texts 18, 19, 42, 207 and two messages: one exactly 350 pixels wide and one a character longer.
  void installTexts() {
    std::string fitting;
    while (width(fitting) < 350) fitting += 'A';
    // The loop stops at the first width of 350 or more, so an advance that does not divide 350
    // would overshoot and spoil the boundary case. A fatal failure returns from this helper alone;
    // SetUp still runs on, and googletest then skips the test body.
    ASSERT_EQ(width(fitting), 350) << "the fixture font must make a 350-pixel text";
    // The table has to reach past the highest id used, 207. Slots not set below stay empty
    // strings.
    std::vector<std::string> texts(250, "");
    texts[18] = "FAILED";
    texts[19] = "COMPLETE";
    texts[42] = "TAP";
    // The whole of "%s0" is the placeholder: with a counter of 345 the failed prompt must read
    // "SCORE 345", not "SCORE 3450".
    texts[207] = "SCORE %s0";
    texts[FITTING_TEXT] = fitting;
    texts[LONG_TEXT] = fitting + "A";
    m_texts = texts;
    auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
    in->init(spritetest::byteArray(datakit::writeTextPackage(texts)));
    ASSERT_GT(cGame::loadTextPackage(in), 0);
  }
  // Paints one HUD frame, which also advances the HUD's own counters: the flash counts down, the
  // letterbox moves by 3, the ticker by 8. Tests that go through cases therefore set the state
  // they depend on again before each call.
  void paint() {
    Graphics* g = statics().cGame_graphics;
    // The HUD cuts its gauges with clips, so the full clip is restored first; otherwise the
    // background fill could miss parts of the image and leave colours from the previous case.
    Graphics::setClip(g, 0, 0, 800, 480);
    Graphics::setColor(g, BACKGROUND);
    Graphics::fillRect(g, 0, 0, 800, 480);
    cGame::paintHud(g);
  }
  // Reads the image back one pixel at a time. The mask drops the alpha byte, so the result
  // compares directly with the colour constants.
  uint32_t pixel(int32_t x, int32_t y) {
    IntArray* px = newArray<IntArray>(1);
    Image::getRGB(image, px, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(px->data()[0]) & 0xFFFFFF;
  }
  // The first row (from the top) or column (from the right) of a colour along a line, -1 none.
  int32_t firstRow(int32_t x, uint32_t colour, int32_t rows = 480) {
    for (int32_t y = 0; y < rows; ++y)
      if (pixel(x, y) == colour) return y;
    return -1;
  }
  int32_t lastColumn(int32_t y, uint32_t colour) {
    for (int32_t x = 799; x >= 0; --x)
      if (pixel(x, y) == colour) return x;
    return -1;
  }
  // Frame draws are recorded as kind 0. minFrame separates the digits from the other parts of the
  // same sprite: they start at frame 3 in sprite 68 and at frame 23 in sprite 73.
  static std::vector<Drawn> framesOf(int32_t sprite, int32_t minFrame, int32_t y) {
    std::vector<Drawn> out;
    for (const Drawn& d : menutest::drawnOf(0))
      if (d.sprite == sprite && d.frame >= minFrame && d.y == y) out.push_back(d);
    return out;
  }
  static bool drewFrame(int32_t sprite, int32_t frame) {
    for (const Drawn& d : menutest::drawnOf(0))
      if (d.sprite == sprite && d.frame == frame) return true;
    return false;
  }
  // Text draws are recorded as kind 1. The tests tell the HUD's texts apart by their y: 79 for the
  // ticker, 240 for the prompt and the panel, 330 for the blinking line.
  static std::vector<Drawn> textsAt(int32_t y) {
    std::vector<Drawn> out;
    for (const Drawn& d : menutest::drawnOf(1))
      if (d.y == y) out.push_back(d);
    return out;
  }

  Image* image = nullptr;
  std::vector<std::string> m_texts;  // the text package as the fixture wrote it
};

// The counter is drawn and then reduced, so a value of 1 still shows red and leaves 0, while 0
// stays 0 and does not go negative.
TEST_F(HudTest, TheFlashIsDrawnInTheFrameItReachesOneButNotDuringACutScene) {
  struct Case {
    const char* what;
    int32_t flash;
    bool cutScene;
    bool red;
    int32_t after;
  } cases[] = {
      {"last frame of the flash", 1, false, true, 0},
      {"no flash", 0, false, false, 0},
      {"a cut-scene neither shows nor counts it", 3, true, false, 3},
  };
  for (const Case& c : cases) {
    statics().cGame_damageFlash = c.flash;
    statics().cGame_scriptedEventRunning = c.cutScene;
    paint();
    EXPECT_EQ(pixel(0, 240) == RED, c.red) << c.what;
    EXPECT_EQ(pixel(799, 240) == RED, c.red) << c.what;
    // The flash is a border at the left and right edges: column 15 is already clear of it even in
    // the case where column 0 is red.
    EXPECT_EQ(pixel(15, 240), BACKGROUND) << c.what;
    EXPECT_EQ(statics().cGame_damageFlash, c.after) << c.what;
  }
}

TEST_F(HudTest, DigitsOfThePointsAndTheAmmunition) {
  struct Case {
    int32_t points, ammo;
    // The fields of Drawn are kind, sprite, frame, x, y, extra and text. A points digit d is frame
    // 3 + d, so 10 gives frames 4 and 3 at x 20 and 40, while a single digit sits between them at
    // 30. An ammunition digit is frame 23 + d with two places shown even for 7 (frames 23 and 30);
    // 42 gives 27 and 25.
    std::vector<Drawn> pointFrames, ammoFrames;
    // Painting writes the limited points back, so 123 becomes 99 in the game state as well as on
    // screen. The ammunition count is left as it was.
    int32_t storedPoints;
  } cases[] = {
      {5, 7, {{0, 68, 8, 30, 30, 0, "-"}}, {{0, 73, 23, 758, 413, 0, "-"}, {0, 73, 30, 768, 413, 0, "-"}}, 5},
      {10, 42, {{0, 68, 4, 20, 30, 0, "-"}, {0, 68, 3, 40, 30, 0, "-"}},
       {{0, 73, 27, 758, 413, 0, "-"}, {0, 73, 25, 768, 413, 0, "-"}}, 10},
      {123, 123, {{0, 68, 12, 20, 30, 0, "-"}, {0, 68, 12, 40, 30, 0, "-"}},
       {{0, 73, 32, 758, 413, 0, "-"}, {0, 73, 32, 768, 413, 0, "-"}}, 99},
      {0, -4, {{0, 68, 3, 30, 30, 0, "-"}}, {{0, 73, 23, 758, 413, 0, "-"}, {0, 73, 23, 768, 413, 0, "-"}}, 0},
  };
  for (const Case& c : cases) {
    statics().cGame_upgradePoints = c.points;
    statics().cGame_ammoCount = c.ammo;
    // The recorder appends, so without this the draws of earlier cases would be counted again.
    menutest::drawn().clear();
    paint();
    EXPECT_EQ(framesOf(68, 3, 30), c.pointFrames) << c.points;
    EXPECT_EQ(framesOf(73, 23, 413), c.ammoFrames) << c.ammo;
    EXPECT_EQ(statics().cGame_upgradePoints, c.storedPoints) << "saved as a byte";
    EXPECT_EQ(statics().cGame_ammoCount, c.ammo) << "only the digits are held to 0..99";
  }
}

TEST_F(HudTest, TheGaugeAndTheHealthBarAreCutByTheirValues) {
  // The gauge (40 high) shows from y = (max - points) * 40 / max + 8 down; max 50 below 10 points.
  struct Gauge {
    // With 25 points the first row is (50 - 25) * 40 / 50 + 8 = 28. With 0 points it is 48, just
    // below the gauge's last row 47, so no green is left and the probe returns -1.
    int32_t points, firstGreen;
  } gauges[] = {{50, 8}, {25, 28}, {0, -1}};
  for (const Gauge& c : gauges) {
    statics().cGame_progressPoints = c.points;
    paint();
    EXPECT_EQ(firstRow(5, GREEN, 60), c.firstGreen) << c.points;
  }
  // The bar (120 wide at x 78) ends before 78 + 90 * health / maximum.
  struct Health {
    // For 50 of 100 the limit is 78 + 90 * 50 / 100 = 123, so the last red column is 122. For 200
    // of 100 the limit would be 258, but the bar itself ends at column 78 + 120 - 1 = 197. A
    // maximum of zero or less draws no bar, even for -5 of -1, whose quotient would be positive.
    int32_t health, max, lastRed;
  } bars[] = {{50, 100, 122}, {100, 100, 167}, {0, 100, -1}, {200, 100, 197}, {10, 0, -1}, {-5, -1, -1}};
  for (const Health& c : bars) {
    statics().cActor_player->m_health = c.health;
    statics().cActor_player->m_maxHealth = c.max;
    paint();
    EXPECT_EQ(lastColumn(15, RED), c.lastRed) << c.health << "/" << c.max;
  }
  // Covers the zero maximum in particular: a division by it would have to show up here as a
  // pending Java exception.
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

// Each row after the first changes one condition of the "playing" row, so a failure points to the
// condition that was missed. The pause button and the two ammunition digits stand for the whole
// set of controls.
TEST_F(HudTest, TouchButtonsHideUnderMenusPromptsAndCutScenes) {
  struct Case {
    const char* what;
    int32_t state;
    bool failed, complete, cutScene;
    int32_t playerState;
    bool shown;
  } cases[] = {
      {"playing", 13, false, false, false, 0, true},
      {"pause menu", 10, false, false, false, 0, false},
      {"pause options", 11, false, false, false, 0, false},
      {"pause sound menu", 12, false, false, false, 0, false},
      {"page viewer", 18, false, false, false, 0, false},
      {"level failed", 13, true, false, false, 0, false},
      {"level complete", 13, false, true, false, 0, false},
      {"cut-scene", 13, false, false, true, 0, false},
      {"player state 79", 13, false, false, false, 79, false},
      {"player state 80", 13, false, false, false, 80, false},
  };
  for (const Case& c : cases) {
    GameStatics& s = statics();
    s.cGame_state = c.state;
    s.cGame_levelFailed = c.failed;
    s.cGame_levelComplete = c.complete;
    s.cGame_scriptedEventRunning = c.cutScene;
    s.cActor_player->m_state = c.playerState;
    menutest::drawn().clear();
    paint();
    EXPECT_EQ(drewFrame(73, 33), c.shown) << c.what;
    EXPECT_EQ(framesOf(73, 23, 413).size(), c.shown ? 2u : 0u) << c.what;
  }
}

// While a key is held, the button it belongs to keeps its normal palette and the others are
// dimmed. A button switched off by the player's form or state is dimmed whatever is held, and does
// not show its pressed frame.
TEST_F(HudTest, TheHeldKeyAndThePlayerPickAndDimTheButtonFrames) {
  struct Case {
    const char* what;
    int32_t held;  // -1 none
    bool hint;
    // The action button starts at frame 13, plus 1 when pressed and plus 4 when lit by a hint or
    // an enemy to grab, which gives 13, 14, 17 and 18. The second button goes from 19 to 20, the
    // star button from 1 to 35.
    int32_t pad, action, second, star;
    bool padDim, actionDim, secondDim, starDim;
    // The fields from here on have defaults, so rows that do not depend on the player or on touch
    // leave them out.
    int32_t playerType = 20, playerState = 0;
    bool pauseTouched = false;
    bool grabCandidate = false;
  } cases[] = {
      {"nothing held", -1, false, 2, 13, 19, 1, false, false, false, false},
      {"up", 1, false, 7, 13, 19, 1, false, true, true, true},
      {"digit 9: down-right", 15, false, 4, 13, 19, 1, false, true, true, true},
      {"digit 5: action pressed", 11, false, 2, 14, 19, 1, true, false, true, true},
      {"digit 0: second button", 6, false, 2, 13, 20, 1, true, true, false, true},
      {"pound", 17, false, 2, 13, 19, 35, true, true, true, false},
      {"a hint lights the action button", -1, true, 2, 17, 19, 1, false, false, false, false},
      {"lit and pressed", 11, true, 2, 18, 19, 1, true, false, true, true},
      {"form 24: the second button is off", 6, false, 2, 13, 19, 1, true, true, true, true, 24, 0},
      {"form 20 in state 7: second and star off", -1, false, 2, 13, 19, 1, false, false, true, true, 20, 7},
      {"form 25 in state 8: star off", 17, false, 2, 13, 19, 1, true, true, true, true, 25, 8},
      {"the pause button pressed", -1, false, 2, 13, 19, 1, false, false, false, false, 20, 0, true},
      {"an enemy to grab lights the action button", -1, false, 2, 17, 19, 1, false, false, false, false, 20, 0,
       false, true},
  };
  for (const Case& c : cases) {
    ByteArray* keys = statics().cGame_keyStates;
    // Clears the key of the previous case, which would otherwise still count as held and dim the
    // wrong buttons.
    std::fill(keys->data(), keys->data() + keys->m_length, 0);
    if (c.held >= 0) keys->data()[c.held] = 3;
    statics().cGame_actionHint = c.hint;
    // The player itself serves as the actor to grab; null means there is none.
    statics().cActor_grabCandidate = c.grabCandidate ? statics().cActor_player : nullptr;
    statics().cActor_player->m_type = c.playerType;
    statics().cActor_player->m_state = c.playerState;
    statics().cGame_softKeyTouched = c.pauseTouched;
    // The pause button is pressed through the touch state instead of the key array. Both the flag
    // and the key are set back for the other cases, with -1 for no key.
    statics().cGame_touchedKey.store(c.pauseTouched ? 18 : -1);
    menutest::drawn().clear();
    paint();
    // Each button: its frame, and whether palette 1 was chosen just before it.
    auto button = [&](int32_t x, int32_t y) {
      const std::vector<Drawn>& d = menutest::drawn();
      // A button is identified by its position, since its frame is what is being tested. If
      // nothing was drawn there the result is frame -1, which matches none of the expected values.
      for (size_t i = 0; i < d.size(); ++i)
        if (d[i].kind == 0 && d[i].sprite == 73 && d[i].x == x && d[i].y == y) {
          // Choosing a palette is recorded as kind 3 with the palette number in extra. It must be
          // the entry directly before the frame, so an earlier choice made for another button does
          // not count.
          const bool dim = i > 0 && d[i - 1].kind == 3 && d[i - 1].sprite == 73 && d[i - 1].extra == 1;
          return std::make_pair(d[i].frame, dim);
        }
      return std::make_pair(-1, false);
    };
    EXPECT_EQ(button(40, 220), std::make_pair(c.pad, c.padDim)) << c.what;
    EXPECT_EQ(button(530, 310), std::make_pair(c.action, c.actionDim)) << c.what;
    EXPECT_EQ(button(630, 160), std::make_pair(c.second, c.secondDim)) << c.what;
    EXPECT_EQ(button(700, 402), std::make_pair(c.star, c.starDim)) << c.what;
    // The pause button is not dimmed in any case, also when a key is held.
    EXPECT_EQ(button(800, 0), std::make_pair(c.pauseTouched ? 34 : 33, false)) << c.what;
    // The hint has to be cleared by the paint itself; if it stayed set, the action button would
    // remain lit in later frames.
    EXPECT_EQ(statics().cGame_actionHint, 0) << c.what << ": the hint is used once";
  }
}

TEST_F(HudTest, TheLetterboxGrowsToEightyOneAndShrinksBackToZero) {
  statics().cGame_scriptedEventRunning = 1;
  std::vector<int32_t> heights;
  for (int32_t i = 0; i < 30; ++i) {
    paint();
    heights.push_back(statics().cGame_letterbox);
  }
  std::vector<int32_t> growing;
  for (int32_t h = 3; h <= 81; h += 3) growing.push_back(h);
  // The steps from 3 to 81 take 27 frames, and the remaining three of the 30 must stay at 81.
  growing.insert(growing.end(), {81, 81, 81});
  EXPECT_EQ(heights, growing);
  // Drawn at 81: black bars with a white edge, the world between.
  EXPECT_EQ(pixel(400, 80), 0x000000u);
  // The white edge lies at row 81 at the top and at 480 - 81 = 399 at the bottom. The pixels come
  // from the last of the 30 paints, when the bars were fully open.
  EXPECT_EQ(pixel(400, 81), 0xFFFFFFu);
  EXPECT_EQ(pixel(400, 82), BACKGROUND);
  EXPECT_EQ(pixel(400, 399), 0xFFFFFFu);
  EXPECT_EQ(pixel(400, 400), 0x000000u);
  // The skip button once the bars are there and the event may be skipped, not in the page viewer.
  statics().cGame_eventSkippable = 1;
  // These two paints still run with the event active, so the letterbox stays at 81 and the
  // shrinking below starts from there.
  for (int32_t state : {13, 18}) {
    statics().cGame_state = state;
    menutest::drawn().clear();
    paint();
    EXPECT_EQ(drewFrame(1026, 4), state == 13) << state;
    if (state == 13) {
      EXPECT_EQ(framesOf(1026, 4, 480 - 35).size(), 1u);
    }
  }
  statics().cGame_scriptedEventRunning = 0;
  heights.clear();
  for (int32_t i = 0; i < 28; ++i) {
    paint();
    heights.push_back(statics().cGame_letterbox);
  }
  // The first frame after the event already shows 78. Reaching 0 takes 27 frames, and the 28th
  // checks that the height does not go below zero.
  std::vector<int32_t> shrinking;
  for (int32_t h = 78; h >= 0; h -= 3) shrinking.push_back(h);
  shrinking.push_back(0);
  EXPECT_EQ(heights, shrinking);
}

TEST_F(HudTest, TheTickerCentresWhatFitsAndScrollsTheRest) {
  statics().cGame_messageTime = 10;
  // A 350-pixel text centred on 400 spans 225 to 575, and 575 is also where a scrolling text
  // enters. In the last row the text moves from -125 to -133; at 7 pixels a letter it is 357 wide
  // and ends at 224, left of that span, so the next position is 575 again. It is still drawn at
  // -133 in that frame.
  struct Case {
    const char* what;
    int32_t text, state, tickerX;
    // The extra field holds the anchor: 3 is centred both ways, so x is the middle of the text,
    // and 6 is left and vertically centred, so x is its left edge.
    Drawn drawn;
    int32_t after;
  } cases[] = {
      {"exactly 350 pixels: centred", FITTING_TEXT, 13, 575, {1, 1002, 0, 400, 79, 3, ""}, 575},
      {"longer: moves 8 to the left", LONG_TEXT, 13, 575, {1, 1002, 0, 567, 79, 6, ""}, 567},
      {"paused: stands", LONG_TEXT, 10, 300, {1, 1002, 0, 300, 79, 6, ""}, 300},
      {"gone past the left edge: enters again", LONG_TEXT, 13, -125, {1, 1002, 0, -133, 79, 6, ""}, 575},
  };
  for (const Case& c : cases) {
    statics().cGame_messageTextId = c.text;
    statics().cGame_state = c.state;
    statics().cGame_tickerX = c.tickerX;
    menutest::drawn().clear();
    paint();
    std::vector<Drawn> texts = textsAt(79);
    // Fatal, because texts[0] is read below.
    ASSERT_EQ(texts.size(), 1u) << c.what;
    Drawn expected = c.drawn;
    // The table leaves the text empty, since the two messages are built at run time to fit the
    // font.
    expected.text = m_texts[static_cast<size_t>(c.text)];
    EXPECT_EQ(texts[0], expected) << c.what;
    EXPECT_EQ(statics().cGame_tickerX, c.after) << c.what;
    EXPECT_TRUE(drewFrame(63, 107)) << c.what << ": the ticker's background";
  }
}

TEST_F(HudTest, TheFailedPromptTextAndSoftKeysByLevel) {
  ShortArray* counters = newArray<ShortArray>(3);
  // The score inserted into text 207 on level 7; level 2 shows the plain text 18 instead.
  counters->data()[1] = 345;
  statics().cGame_levelCounters = counters;
  statics().cGame_levelFailed = 1;
  struct Case {
    // The keys set before the paint, with -1 for none. Level 2 ends with both keys, 2 and 5, even
    // if the right one was already there. Level 7 gets the right key alone, and keys already set
    // to 4 and 3 are kept.
    int32_t level, right, left;
    std::string text;
    int32_t rightAfter, leftAfter;
  } cases[] = {
      {2, -1, -1, "FAILED", 2, 5},
      {2, 2, -1, "FAILED", 2, 5},
      {7, -1, -1, "SCORE 345", 2, -1},
      {7, 4, 3, "SCORE 345", 4, 3},
  };
  for (const Case& c : cases) {
    statics().cGame_level = c.level;
    // Painting the prompt changes the soft keys, so each case sets its own starting pair.
    cGame::setSoftKeys(c.right, c.left);
    menutest::drawn().clear();
    paint();
    ASSERT_EQ(textsAt(240).size(), 1u) << c.level;
    EXPECT_EQ(textsAt(240)[0].text, c.text) << c.level;
    EXPECT_TRUE(drewFrame(63, 110)) << c.level;
    EXPECT_NE(statics().cGame_modeChoiceLines, nullptr) << c.level;
    EXPECT_EQ(statics().cGame_softKeyRight, c.rightAfter) << c.level;
    EXPECT_EQ(statics().cGame_softKeyLeft, c.leftAfter) << c.level;
  }
}

TEST_F(HudTest, TheCompletionPanelOpensFromTheCentreAndItsTextSlidesIn) {
  statics().cGame_levelComplete = 1;
  struct Case {
    int32_t k, stateFrames;
    // The clip is centred on (400, 240), but the fixture's blue starts there and runs right and
    // down. At k = 8 the clip covers columns 360 to 439, so column 438 is just inside and its
    // first blue row is 240, not the clip's top at 220. At k = 4 the clip ends at column 419 and
    // the probe finds nothing.
    int32_t blueTop;  // first blue row at x = 438, clear of the text (the panel is 80 x 40 from (400, 240))
    // The text appears after the panel has opened, and the sampled positions lie on 1200 - 53 * (k
    // - 8): 1147 at k = 9 and 405 at k = 23. The next step would pass the centre, so from there it
    // rests at 400.
    int32_t textX;    // -1 none
    // Two rows share k = 23 and differ in stateFrames, 8 against 7, which shows that the blinking
    // follows the state's frame counter and not the panel's.
    bool blink;
  } cases[] = {
      {0, 0, -1, -1, false},
      {4, 0, -1, -1, false},
      {8, 0, 240, -1, false},
      {9, 0, 240, 1147, false},
      {23, 8, 240, 405, true},
      {23, 7, 240, 405, false},
      {30, 14, 240, 400, true},
  };
  for (const Case& c : cases) {
    statics().cGame_levelCompleteFrames = c.k;
    statics().cGame_stateFrames = c.stateFrames;
    menutest::drawn().clear();
    paint();
    EXPECT_EQ(firstRow(438, BLUE), c.blueTop) << c.k;
    // The clip opens k/8 of the panel around the centre: at k = 4, 40 x 20 from (380, 230).
    if (c.k == 4) {
      // The clip's last column is 380 + 40 - 1 = 419 and its last row 230 + 20 - 1 = 249. This
      // pixel is the inner corner, and the next two lie one step outside it to the right and
      // below.
      EXPECT_EQ(pixel(419, 249), BLUE);
      EXPECT_EQ(pixel(420, 249), BACKGROUND);
      EXPECT_EQ(pixel(419, 250), BACKGROUND);
    }
    std::vector<Drawn> texts = textsAt(240);
    EXPECT_EQ(texts.empty() ? -1 : texts[0].x, c.textX) << c.k;
    EXPECT_EQ(textsAt(330).size(), c.blink ? 1u : 0u) << c.k;
  }
}

}  // namespace
