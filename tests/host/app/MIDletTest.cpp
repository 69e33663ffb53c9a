// The MIDlet's natives: application properties, the end of the program and platform requests.
#include "platform/Shell.h"
#include "platform/headless/Headless.h"
#include "runtime/host/app/LocalizedMessages.h"
#include "tests/host/support/LifeCycleTestSupport.h"
#include "tests/platform/support/WindowTestSupport.h"
#include "tools/datakit/JadWriter.h"

#include <string>

using namespace lifecycletest;
using MIDlet = javax_microedition_midlet_MIDlet;
namespace headless = platform::headless;

namespace {

class MIDletTest : public LifeCycleTest {};

// The descriptor carries its own "microedition.platform" with the value "other", and the built-in
// answer must win over it. The remaining keys are looked up exactly, case included.
TEST_F(MIDletTest, AppPropertiesComeFromTheDescriptorAndThePlatformIsWindowsMobile) {
  datakit::JadWriter jad;
  jad.add(u"MIDlet-Name", u"Skarnfell");
  jad.add(u"microedition.platform", u"other");
  jad.add(u"Promo-URL", u"http://example.org:8080/x");
  datakit::ArchiveWriter archive;
  archive.add(u"app.jad", jad.bytes());
  m_device.writeArchive(archive);
  MIDlet* m = started();
  // In the last case U+016D has the low byte 0x6D, which is "m". A lookup that narrowed its key to
  // bytes would therefore take it for "microedition.platform" and answer.
  const struct {
    std::u16string key;
    const char16_t* expected;  // null: no value
  } cases[] = {
      {u"microedition.platform", u"windows mobile"},
      {u"MIDlet-Name", u"Skarnfell"},
      {u"Promo-URL", u"http://example.org:8080/x"},
      {u"midlet-name", nullptr},
      {u"Missing", nullptr},
      // Every character counts: one above U+00FF is not its low byte.
      {u"\u016Dicroedition.platform", nullptr},
  };
  for (const auto& c : cases) {
    // The trace narrows each character to its low byte, so the last case reads like the first one
    // in failure output.
    SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
    String* value = m->getAppProperty(devicetest::str(c.key));
    EXPECT_EQ(value ? value->toUtf16() : u"<null>", c.expected ? c.expected : u"<null>");
  }
}

// With no descriptor readJad gives null, and a property lookup must cope with that without leaving
// a pending exception behind.
TEST_F(MIDletTest, WithoutADescriptorOnlyThePlatformIsAnswered) {
  MIDlet* m = started();
  EXPECT_EQ(MIDlet::readJad(), nullptr);
  EXPECT_EQ(m->getAppProperty(devicetest::str(u"MIDlet-Name")), nullptr);
  EXPECT_EQ(m->getAppProperty(devicetest::str(u"microedition.platform"))->toUtf16(), u"windows mobile");
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(MIDletTest, NotifyDestroyedEndsTheMainLoop) {
  MIDlet::notifyDestroyed(started());
  EXPECT_EQ(g_Running.load(), 0);
}

// Runs platformRequest against the headless back-end with a game window in front. The browser
// launcher is replaced by one that records each URL and answers with m_launcherStarts, so a test
// can see what was launched and can play a browser that fails to start.
class PlatformRequestTest : public LifeCycleTest {
 protected:
  void SetUp() override {
    LifeCycleTest::SetUp();
    wintest::reset();
    g_WindowState().reset();
    // English is chosen because the tests compare the question's text literally.
    g_SetLanguage(0x09);
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    // The launcher holds a pointer to this fixture, so TearDown has to take it away again before
    // the object goes.
    platform::setBrowserLauncher([this](const std::string& url) {
      m_launched.push_back(url);
      return m_launcherStarts;
    });
    m_game = wintest::makeWindow(u"PrGame", u"game", WS_VISIBLE);
    g_WindowState().window = m_game;
  }
  // The window is destroyed while the back-end is still open, and the shared window state is reset
  // before the base class cleans up.
  void TearDown() override {
    if (IsWindow(m_game)) DestroyWindow(m_game);
    platform::setBrowserLauncher({});
    platform::closeBackend();
    g_WindowState().reset();
    LifeCycleTest::TearDown();
  }

  // The game in front, the input-panel button showing, nothing asked or launched yet.
  void prepare() {
    // Showing the input-panel button here gives gameBack something to detect: the request has to
    // hide it again for the check to pass.
    SetForegroundWindow(m_game);
    ShowWindow(platform::shellWindow(platform::ShellWindow::InputPanelButton), SW_SHOW);
    headless::clearMessageBoxes();
    m_launched.clear();
    m_log.clear();
  }
  // True when the game window has the foreground again and neither the input panel nor its button
  // is left visible over it.
  bool gameBack() {
    return GetForegroundWindow() == m_game &&
           !platform::shellWindowVisible(platform::ShellWindow::InputPanelButton) &&
           !platform::shellWindowVisible(platform::ShellWindow::InputPanel);
  }

  wintest::SessionFolder m_session;
  HWND m_game = nullptr;
  std::vector<std::string> m_launched;
  bool m_launcherStarts = true;
};

// Each case scripts the answer to the question and whether the launcher succeeds. The game has to
// come back in front in all cases but the one where the browser really started.
TEST_F(PlatformRequestTest, OnlyAnExplicitYesStartsTheBrowser) {
  MIDlet* m = started();
  const std::string url = "http://example.org/promo?a=1";
  const struct {
    const char* what;
    // 0 is what a message box returns when it could not be shown. It must count as a refusal and
    // has a log line of its own.
    int answer;
    bool launcherStarts;
    bool opened;
  } cases[] = {
      {"yes", IDYES, true, true},
      {"no", IDNO, true, false},
      {"the box failed", 0, true, false},
      {"yes, but the browser did not start", IDYES, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    headless::scriptMessageBoxAnswer(c.answer);
    m_launcherStarts = c.launcherStarts;
    // The result is false in every case, even when the browser was opened, so callers learn
    // nothing of the outcome from it.
    EXPECT_FALSE(MIDlet::platformRequest(m, devicetest::str(std::u16string(url.begin(), url.end()))));
    std::vector<headless::MessageBoxRecord> boxes = headless::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Do you want to connect to the Internet?");
    EXPECT_EQ(boxes[0].caption, u"Skarnfell");
    // 0x24 is MB_YESNO (0x04) with MB_ICONQUESTION (0x20).
    EXPECT_EQ(boxes[0].type, 0x24u);
    // The launcher records the URL before it answers, so the failed start is listed too. What
    // tells that case apart is the log line and the game's return.
    EXPECT_EQ(m_launched, c.answer == IDYES ? std::vector<std::string>{url} : std::vector<std::string>{});
    if (c.opened) {
      EXPECT_NE(GetForegroundWindow(), m_game) << "the game stays minimised behind the browser";
    } else {
      EXPECT_TRUE(gameBack());
    }
    EXPECT_EQ(m_log.contains("platformRequest: g_CallBrowser() Error: 2"), c.answer == IDYES && !c.launcherStarts);
    EXPECT_EQ(m_log.contains("platformRequest: the question could not be asked; the link is not opened"),
              c.answer == 0);
  }
}

TEST_F(PlatformRequestTest, AUrlLongerThan255CharactersIsRefusedWithoutAsking) {
  MIDlet* m = started();
  const std::string base = "http://example.org/";
  // The two lengths sit on either side of the limit: 255 is asked about and launched whole, 256 is
  // refused before a question appears.
  for (size_t length : {size_t{255}, size_t{256}}) {
    SCOPED_TRACE(length);
    prepare();
    // The base has 19 characters, so 236 or 237 letters are added. No answer is scripted in this
    // test, and the launch expected at 255 relies on an unscripted box counting as yes.
    std::string url = base + std::string(length - base.size(), 'a');
    EXPECT_FALSE(MIDlet::platformRequest(m, devicetest::str(std::u16string(url.begin(), url.end()))));
    if (length == 255) {
      EXPECT_EQ(headless::messageBoxes().size(), 1u);
      EXPECT_EQ(m_launched, std::vector<std::string>{url}) << "never cut";
    } else {
      EXPECT_TRUE(headless::messageBoxes().empty());
      EXPECT_TRUE(m_launched.empty());
      EXPECT_TRUE(gameBack());
      EXPECT_TRUE(m_log.contains("URL of 256 characters refused"));
    }
  }
}

}  // namespace
