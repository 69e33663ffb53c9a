// How a promotion screen ends: a chosen link goes to the platform, which asks (scripted answers here)
// and opens only http and https links in the browser (a recorder here); the game ends either way.
// The direct-link mode, the language parameter, and the visited flag behind the main menu's badge.
#include "platform/Shell.h"
#include "tests/game/promo/support/PromoModuleSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace headless = platform::headless;
using promotest::Properties;
using promotest::PromoModuleTest;

// Drives a promotion screen from the choice of a page to the browser launcher, with launches
// collected in m_launched and the message box answers scripted. A test loads a file and its
// properties, opens the screen, and lets chooseAndPaint carry the link from selection to
// hand-over, after which g_Running is expected to be 0. Direct mode skips the pages and looks its
// link up at once, while the badge tests work through the visited store. Tests that loop over
// cases share one fixture, so g_Running, the launches and the boxes need resetting for each case
// that checks them.
class PromoLinksTest : public PromoModuleTest {
 protected:
  void SetUp() override {
    PromoModuleTest::SetUp();
    platform::setBrowserLauncher([this](const std::string& url) {
      m_launched.push_back(url);
      return true;
    });
    headless::clearMessageBoxes();
  }
  void TearDown() override {
    // The recorder captured this, so it must be replaced before the fixture is destroyed, or a
    // later launch would write to a dead object.
    platform::setBrowserLauncher({});
    PromoModuleTest::TearDown();
  }
  // The screen's current page chosen, its link made pending and opened by the next paint.
  void chooseAndPaint() {
    Plinq::update(Plinq::ACTION_SELECT);
    // In a helper, ASSERT_EQ returns only from the helper: the calling test goes on to its own
    // checks without the link ever being painted.
    ASSERT_EQ(s().Plinq_pageState, Plinq::PAGE_LINK_CHOSEN);
    Plinq::update(0);
    Image* image = canvas();
    Plinq::paint(image->getGraphics());
  }
  // The visited store's files on the device.
  std::vector<std::filesystem::path> storeFiles() const {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // With the error_code overload, a directory that cannot be opened gives an empty list instead
    // of an exception. The name is matched as a substring, so anything the device puts before or
    // after it does not matter.
    for (const auto& e : std::filesystem::directory_iterator(install(), ec))
      if (e.path().filename().string().find("plinqvisited") != std::string::npos) out.push_back(e.path());
    return out;
  }
  // The badge into a fresh image: whether it was drawn there, and the answer.
  std::pair<bool, bool> badge() {
    Image* image = canvas(40, 40);
    Image* badge = Image::createMutableImage(8, 8);
    Graphics* bg = badge->getGraphics();
    Graphics::setColor(bg, 0xFF0000);
    Graphics::fillRect(bg, 0, 0, 8, 8);
    const bool answer = Plinq::drawNewBadge(image->getGraphics(), badge, 10, 10, Graphics::TOP | Graphics::LEFT);
    // The 8 by 8 badge is solid red and anchored by its top left corner at 10, 10, so drawn means
    // all 64 pixels there are red. A badge drawn elsewhere or only in part counts as not drawn.
    return {count(image, 0xFF0000, 10, 10, 8, 8) == 64, answer};
  }

  std::vector<std::string> m_launched;
};

TEST_F(PromoLinksTest, AChosenLinkIsOfferedToTheBrowserAndTheGameEndsWhateverTheAnswer) {
  const struct {
    int answer;
    std::vector<std::string> launched;
  } cases[] = {{IDYES, {"http://example.com/sample/game1"}}, {IDNO, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The previous case ended the game and left its launch and box recorded, so all three are put
    // back before the next one.
    g_Running.store(1);
    m_launched.clear();
    headless::clearMessageBoxes();
    load(promotest::sampleFile());
    ASSERT_TRUE(openScreen());
    // The answer has to be waiting before the paint, because the question is asked while the paint
    // hands the link over.
    headless::scriptMessageBoxAnswer(c.answer);
    chooseAndPaint();
    EXPECT_EQ(headless::messageBoxes().size(), 1u) << "the platform asked";
    EXPECT_EQ(m_launched, c.launched);
    EXPECT_EQ(g_Running.load(), 0) << "the game ends after the frame";
    EXPECT_EQ(s().Plinq_pendingUrl, nullptr);
    EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_SHOWN);
  }
}

TEST_F(PromoLinksTest, ALinkThatIsNotHttpOpensNothingAndTheGameStillEnds) {
  load(promotest::sampleFile(), promotest::with(promotest::sampleProperties(), {{u"Plinq-Game-G1", u"file:///etc/passwd"}}));
  ASSERT_TRUE(openScreen());
  // The scripted answer is yes, so an empty launch list cannot come from a refusal by the player.
  headless::scriptMessageBoxAnswer(IDYES);
  chooseAndPaint();
  EXPECT_TRUE(m_launched.empty());
  EXPECT_TRUE(m_log.contains("g_CallBrowser() Error"));
  EXPECT_EQ(g_Running.load(), 0);
}

TEST_F(PromoLinksTest, WithParametersTheLinkCarriesTheLanguageCode) {
  // In the first case $ID becomes one, the first game adds its position as n=01, and the language
  // follows at the end. In the second the parameter is already there: en takes the place of xx,
  // and the position stays behind it.
  const struct {
    const char* what;
    std::u16string linkTemplate;
    int32_t item;
    std::string want;
  } cases[] = {
      {"appended", u"http://example.com/t?g=$ID", 0, "http://example.com/t?g=one&n=01&lang=en"},
      {"in place of the two characters after it", u"http://example.com/t?g=$ID&lang=xx", 0,
       "http://example.com/t?g=one&lang=en&n=01"},
      // A list row gets no position: its link ends one character after the parameter.
      {"a tail of one character", u"http://example.com/t?g=$ID&lang=x", 4, "http://example.com/t?g=a1&lang=en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_log.clear();
    load(promotest::sampleFile(), {{u"Plinq-Template", c.linkTemplate},
                                   {u"Plinq-Games", u"G1=one"},
                                   {u"Plinq-ListA-Links", u"A1=a1;A2=a2"}});
    ASSERT_TRUE(openScreen());
    while (s().Plinq_currentItem != c.item) Plinq::update(Plinq::ACTION_RIGHT);
    Plinq::update(Plinq::ACTION_SELECT);
    // This update builds the pending link. No paint follows, since that would hand the link over
    // and clear the field before it could be read.
    Plinq::update(0);
    EXPECT_EQ(promotest::text(s().Plinq_pendingUrl), c.want);
    EXPECT_FALSE(m_log.contains("StringIndexOutOfBounds"));
  }
}

TEST_F(PromoLinksTest, DirectModeOpensTheLinkFoundOrLeavesAtOnce) {
  const Properties site = {{u"Plinq-Site", u"http://example.com/"}};
  // A link is found only when the file lists the language zz, which is why the fourth case finds
  // nothing although its property is set. In the list of links, the DIRECT key counts only with
  // DIRECT as its value, and the link is then built on the site: the third case fills $ID with
  // from=DIRECT.
  const struct {
    const char* what;
    std::vector<std::u16string> languages;
    Properties properties;
    std::string want;  // "" when nothing is found
  } cases[] = {
      {"its own property", {u"en", u"zz"}, {{u"Plinq-Direct", u"http://example.com/direct"}}, "http://example.com/direct"},
      {"the site, by the key given as its own value",
       {u"en", u"zz"},
       promotest::with(site, {{u"Plinq-Links", u"DIRECT=DIRECT;X=y"}}),
       "http://example.com/"},
      {"the site with the key as its parameter",
       {u"zz"},
       promotest::with(site, {{u"Plinq-Links", u"A=b;DIRECT=DIRECT;"}, {u"Plinq-Template", u"http://example.com/?$ID"}}),
       "http://example.com/?from=DIRECT"},
      {"no language of direct mode", {u"en"}, {{u"Plinq-Direct", u"http://example.com/direct"}}, ""},
      {"the key with another value", {u"zz"}, promotest::with(site, {{u"Plinq-Links", u"DIRECT=OTHER"}}), ""},
      {"an empty link: no site", {u"zz"}, {{u"Plinq-Links", u"DIRECT=DIRECT;"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_Running.store(1);
    m_launched.clear();
    load(promotest::fileWithLanguages(c.languages), c.properties);
    // The search is finished when this call returns, so the found flag can be read before the
    // first update.
    Plinq::openLinkDirect();
    EXPECT_EQ(s().Plinq_directMode, 1);
    const bool found = !c.want.empty();
    EXPECT_EQ(s().Plinq_directLinkFound, found);
    EXPECT_EQ(Plinq::update(0), !found) << "without a link the screen is left at once";
    if (!found) continue;
    EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_DIRECT_LINK);
    headless::scriptMessageBoxAnswer(IDYES);
    Image* image = canvas();
    Plinq::paint(image->getGraphics());
    EXPECT_EQ(m_launched, std::vector<std::string>{c.want});
    EXPECT_EQ(count(image, 0x000000, 0, 0, 800, 480), 800 * 480) << "direct mode draws nothing";
    EXPECT_EQ(g_Running.load(), 0);
    EXPECT_TRUE(Plinq::update(0)) << "finished once the link was handed over";
  }
}

TEST_F(PromoLinksTest, TheBadgeBlinksUntilTheScreenIsEnteredAndStaysGoneAfterARestart) {
  load(promotest::sampleFile());
  // Phases of just over 800 ms, driven by the calls.
  const auto [first, shown] = badge();
  EXPECT_TRUE(shown);
  headless::advanceClock(400);
  EXPECT_EQ(badge().first, first);
  headless::advanceClock(401);
  // The clock now stands 801 ms past the first call, just over one phase, so the state has
  // flipped; at 400 ms it had not. Another 801 ms flips it back. The checks compare with the first
  // answer, so they hold whichever phase comes first.
  EXPECT_EQ(badge().first, !first);
  headless::advanceClock(801);
  EXPECT_EQ(badge().first, first);
  EXPECT_TRUE(storeFiles().empty()) << "looked for, not made";

  // Entering the screen is enough to mark it visited and write the store; no page has to be shown
  // or chosen.
  Plinq::openEntry(nullptr, 0);
  EXPECT_EQ(badge(), std::make_pair(false, false));
  EXPECT_FALSE(storeFiles().empty());

  // A later run finds the store.
  load(promotest::sampleFile());
  // A fresh load knows nothing of the store yet. The badge call below is what looks for it, finds
  // it and sets the checked flag.
  EXPECT_EQ(s().Plinq_visited, 0);
  EXPECT_EQ(badge(), std::make_pair(false, false));
  EXPECT_EQ(s().Plinq_visitedChecked, 1);

  // The store removed: the badge is back at the next start.
  for (const auto& f : storeFiles()) std::filesystem::remove(f);
  load(promotest::sampleFile());
  EXPECT_TRUE(badge().second);
}

TEST_F(PromoLinksTest, ADisabledModuleDrawsNoBadgeAndLooksForNoStore) {
  // An empty file leaves the module disabled, and the log is searched for the store's name to show
  // that it was not even looked for.
  load({});
  ASSERT_EQ(s().Plinq_enabled, 0);
  EXPECT_EQ(badge(), std::make_pair(false, false));
  EXPECT_EQ(s().Plinq_visitedChecked, 0);
  EXPECT_FALSE(m_log.contains("plinqvisited"));
}

}  // namespace
