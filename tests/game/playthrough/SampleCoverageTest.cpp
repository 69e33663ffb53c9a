// What the sample game asks of its data, heard while it runs: boot, the menus, a new game, level 0
// played to its end and the level-end screen with its pages. Every distinct request goes to
// <build>/sample-usage-level0.txt (the playthrough writes the whole game's to sample-usage.txt); the
// test fails naming each request the data cannot meet (a missing item, an index out of range, an empty
// text, a sound not loaded), passing over the sprite-table slots a painter asked for that no loader
// fills (no data could fill them). A number the code names that the data lacks fails here: the fix is a constant or a
// table that the sample data follows.
#include "game/GameStates.h"
#include "game/actor/ActorPaintSupport.h"
#include "game/sprite/ASpriteEx.h"
#include "tests/game/support/StartedGameSupport.h"
#include "tests/game/support/UsageLog.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

using startedtest::StartedGameTest;

constexpr int32_t SELECT = -5;

class SampleCoverageTest : public StartedGameTest {
 protected:
  void SetUp() override {
    // Installed before the start-up, so that boot's loads are heard too; sound on, so that plays are.
    m_usage.install();
    m_soundOn = true;
    StartedGameTest::SetUp();
  }
  void TearDown() override {
    StartedGameTest::TearDown();
    m_usage.uninstall();
  }

  void newGameThroughLoading() {
    ASSERT_EQ(state(), GameState::MAIN_MENU);
    ASSERT_TRUE(stepUntil([] { return statics().cGame_menuCursorMoved == 1; }));
    statics().cGame_menuCursor = 0;
    tapKey(SELECT);
    ASSERT_TRUE(stepUntil([] { return state() == GameState::LOADING && statics().cGame_loadingDone; }, 3000));
    tap(400, 240);
    ASSERT_TRUE(stepUntilState(GameState::PLAY, 5));
  }
  // Play until the level is complete, then the taps that leave it, the leaving loading, the level-end
  // screen's first-visit pages tapped through.
  void playLevelToItsEndScreen() {
    ASSERT_TRUE(stepUntil([] { return state() != GameState::PLAY || statics().cGame_levelComplete != 0; }, 2000));
    ASSERT_EQ(state(), GameState::PLAY);
    ASSERT_TRUE(stepUntil(
        [&] {
          if (state() == GameState::PLAY && !statics().cGame_stateChangePending) tap(400, 240);
          return state() != GameState::PLAY;
        },
        200));
    ASSERT_TRUE(stepUntil(
        [] {
          return (state() == GameState::PAGE_VIEWER || state() == GameState::LEVEL_END) &&
                 !statics().cGame_stateChangePending;
        },
        3000));
    ASSERT_TRUE(stepUntil(
        [&] {
          if (state() == GameState::PAGE_VIEWER) tap(400, 240);
          return state() == GameState::LEVEL_END && !statics().cGame_stateChangePending;
        },
        400));
  }

  usagetest::UsageLog m_usage;
};

TEST_F(SampleCoverageTest, TheSampleDataMeetsEveryRequestOfLevelZeroFromBootToTheLevelEndScreen) {
  newGameThroughLoading();
  playLevelToItsEndScreen();
  EXPECT_EQ(statics().cGame_level, 1) << "level 0 was completed";

  const std::string path = testpaths::binaryDir() + "/sample-usage-level0.txt";
  EXPECT_TRUE(m_usage.write(path)) << path;

  // The run heard every kind of request it makes.
  for (int32_t kind : std::initializer_list<int32_t>{
           UsageRequest::PACK_ITEM, UsageRequest::SPRITE_LOAD, UsageRequest::FRAME, UsageRequest::TEXT,
           UsageRequest::CHARACTER, UsageRequest::CONSTANT, UsageRequest::SOUND_LOAD, UsageRequest::SOUND_PLAY,
           UsageRequest::ACTOR_INIT, UsageRequest::ACTOR_UPDATE, UsageRequest::LOGIC_STEP, usagetest::PAINTER}) {
    EXPECT_TRUE(std::any_of(m_usage.requests().begin(), m_usage.requests().end(),
                            [&](const usagetest::Request& r) { return r.kind == kind; }))
        << "no request of kind " << kind;
  }

  const usagetest::Verdict verdict = usagetest::judge(m_usage, {});
  for (const std::string& f : verdict.unmet) ADD_FAILURE() << "the sample data cannot meet: " << f;
}

// Each kind of request the data can fail is heard as unmet, beside one it meets, so that the run
// above can trust a clean log.
TEST_F(SampleCoverageTest, EachKindOfRequestIsHeardWithWhetherTheDataMeetsIt) {
  ASSERT_EQ(state(), GameState::MAIN_MENU);
  auto menuSprite = [] { return static_cast<ASpriteEx*>(statics().cGame_spriteTable->data()[59]); };
  ASSERT_NE(menuSprite(), nullptr);
  // The menu font, entry 2 of the menus' sprites, made from an item of the font pack.
  constexpr int32_t FONT_PACK = 210;
  auto menuFont = [] { return static_cast<ASpriteEx*>(statics().cGame_sprites->data()[2]); };
  ASSERT_NE(menuFont(), nullptr);
  const int32_t fontItem = menuFont()->m_spriteId;
  auto openSpritePack = [] {
    statics().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
    cGame::openPack(StaticClass::getConstantString(cGame::SPRITE_PACK_TEXT), nullptr, 0);
  };
  const struct {
    const char* what;
    std::function<void()> call;
    int32_t kind, pack, id, index;
    bool met;
  } cases[] = {
      {"a text", [] { cGame::getText(98); }, UsageRequest::TEXT, -1, 98, -1, true},
      {"a text past the package", [] { cGame::getText(100000); }, UsageRequest::TEXT, -1, 100000, -1, false},
      {"a string past the table", [] { cGame::getPackString(1000); }, UsageRequest::PACK_STRING, -1, 1000, -1, false},
      {"a constant past the table", [] { StaticClass::getConstantString(100000); }, UsageRequest::CONSTANT, -1,
       100000, -1, false},
      {"an item of the sprite pack", [&] { openSpritePack(), cGame::readPackItem(59); }, UsageRequest::PACK_ITEM,
       cGame::SPRITE_PACK_TEXT, 59, -1, true},
      {"an item past the sprite pack", [&] { openSpritePack(), cGame::readPackItem(5000); }, UsageRequest::PACK_ITEM,
       cGame::SPRITE_PACK_TEXT, 5000, -1, false},
      {"a frame", [&] { menuSprite()->paintFrame(nullptr, 0, 0, 0, 0, 0, 0); }, UsageRequest::FRAME,
       cGame::SPRITE_PACK_TEXT, 59, 0, true},
      {"a frame past the sprite", [&] { menuSprite()->paintFrame(nullptr, 5000, 0, 0, 0, 0, 0); },
       UsageRequest::FRAME, cGame::SPRITE_PACK_TEXT, 59, 5000, false},
      {"an animation past the sprite", [&] { menuSprite()->paintAnimFrame(nullptr, 200, 0, 0, 0, 0, 0, 0); },
       UsageRequest::ANIMATION, cGame::SPRITE_PACK_TEXT, 59, 200, false},
      {"a palette past the sprite", [&] { menuSprite()->setPalette(15); }, UsageRequest::PALETTE,
       cGame::SPRITE_PACK_TEXT, 59, 15, false},
      {"a module map the sprite lacks", [&] { menuSprite()->setModuleMap(20); }, UsageRequest::MODULE_MAP,
       cGame::SPRITE_PACK_TEXT, 59, 20, false},
      {"a character of the menu font", [&] { menuFont()->getCharFrame(u'A'); }, UsageRequest::CHARACTER, FONT_PACK,
       fontItem, 'A', true},
      {"a character the menu font lacks", [&] { menuFont()->getCharFrame(u'\u4E00'); }, UsageRequest::CHARACTER,
       FONT_PACK, fontItem, 0x4E00, false},
      {"a sound past the sound pack", [] { cGame::playSound(1, 99, false); }, UsageRequest::SOUND_PLAY, -1, 99, -1,
       false},
      {"an empty slot of the actor sprites", [] { actorpaint::actorSprite(14); }, UsageRequest::SPRITE_SLOT,
       cGame::SPRITE_PACK_TEXT, 14, -1, false},
  };
  for (const auto& c : cases) {
    c.call();
    const auto& requests = m_usage.requests();
    const bool heard = std::any_of(requests.begin(), requests.end(), [&](const usagetest::Request& r) {
      return r.kind == c.kind && r.pack == c.pack && r.id == c.id && r.index == c.index && r.met == c.met;
    });
    EXPECT_TRUE(heard) << c.what;
  }
  menuSprite()->setModuleMap(-1);

  // An empty slot is listed apart when the loader has no recipe for it: the item sprite 29 has one,
  // 200 lies past the table.
  EXPECT_EQ(usagetest::slotsWithoutLoader({29, 200}), (std::set<int32_t>{200}));
}

}  // namespace
