// The promotion module's object and start: its interface parts, init called again, and the soft-key
// Commands mode that this game leaves off.
#include "classlib/lang/java_lang_Runnable.h"
#include "classlib/lcdui/javax_microedition_lcdui_Command.h"
#include "classlib/lcdui/javax_microedition_lcdui_CommandListener.h"
#include "tests/game/promo/support/PromoModuleSupport.h"

namespace {

using promotest::PromoModuleTest;
using Command = javax_microedition_lcdui_Command;

// Checks the module's static state after the bare start-up, after repeated calls of init, and with
// soft keys replaced by Commands. A further init on a loaded module keeps its midlet and tables,
// so a test that needs a fresh start calls staticInit first. The last argument of init is the
// command target, and giving one turns on Commands mode.
class PromoObjectTest : public PromoModuleTest {};

TEST_F(PromoObjectTest, TheStartUpLeavesTheModuleDisabledWithItsConstants) {
  EXPECT_EQ(s().Plinq_enabled, 0) << "nothing of the file read before init";
  EXPECT_EQ(promotest::text(s().Plinq_dataPath), "/plinq.dat");
  ASSERT_NE(s().Plinq_listPropertyKeys, nullptr);
  EXPECT_EQ(promotest::text(static_cast<String*>(s().Plinq_listPropertyKeys->data()[1])), "Plinq-ListB");
  EXPECT_EQ(s().Plinq_loadStep, -1);
  EXPECT_EQ(s().Plinq_badgeVisible, 1);
  EXPECT_EQ(s().Plinq_softKeyMarginRight, 2);
}

TEST_F(PromoObjectTest, ASecondInitKeepsTheFirstMidletAndTablesAndOnlyChangesTheScreen) {
  load(promotest::sampleFile());
  ObjectArray* links = s().Plinq_itemLinks;
  // The null midlet would show at once if it replaced the first one. The sides are swapped to 480
  // by 800, so the vertical centre moves to 800 / 2 = 400.
  Plinq::init(nullptr, game(), 480, 800, nullptr);
  EXPECT_EQ(s().Plinq_midlet, statics().cGame_midlet);
  EXPECT_EQ(s().Plinq_itemLinks, links);
  EXPECT_EQ(s().Plinq_screenWidth, 480);
  EXPECT_EQ(s().Plinq_centreY, 400);
  EXPECT_EQ(s().Plinq_topY, 40);
  EXPECT_EQ(s().Plinq_lowY, 744);
  // Without a canvas nothing is built.
  Plinq::staticInit();
  // The screen size is taken over even without a canvas, but the midlet passed here is not, and
  // the module stays disabled.
  Plinq::init(statics().cGame_midlet, nullptr, 800, 480, nullptr);
  EXPECT_EQ(s().Plinq_midlet, nullptr);
  EXPECT_EQ(s().Plinq_enabled, 0);
  EXPECT_EQ(s().Plinq_screenWidth, 800);
}

TEST_F(PromoObjectTest, InCommandsModeTheCommandsSelectAndGoBack) {
  Plinq::staticInit();
  Plinq::init(statics().cGame_midlet, game(), 800, 480, game());
  Plinq* module = s().Plinq_instance;
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->m_classId, ID_Plinq);
  EXPECT_EQ(s().Plinq_useCommands, 1);
  EXPECT_EQ(s().Plinq_commandTarget, game());
  EXPECT_NE(module->getInterface(ID_java_lang_Runnable), nullptr);
  // The listener is fetched by its interface id, and the presses below go through it as the
  // platform's would.
  auto* listener = static_cast<javax_microedition_lcdui_CommandListener*>(
      module->getInterface(ID_javax_microedition_lcdui_CommandListener));
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(module->getInterface(ID_java_util_Vector), nullptr);

  ASSERT_TRUE(openScreen());
  Command* ok = s().Plinq_okCommand;
  Command* back = s().Plinq_backCommand;
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(promotest::text(ok->getLabel()), "OK");
  EXPECT_EQ(ok->getCommandType(), Command::OK);
  EXPECT_EQ(promotest::text(back->getLabel()), "BACK");
  EXPECT_EQ(back->getCommandType(), Command::BACK);
  // No soft key of the module's own to tap.
  EXPECT_EQ(Plinq::getActionAt(780, 470), Plinq::ACTION_NONE);
  listener->commandAction(nullptr, nullptr);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_SHOWN) << "anything else is ignored";
  listener->commandAction(ok, nullptr);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_LINK_CHOSEN);
  // Selecting has left the page state, so it is set back by hand; the back command is then tried
  // from a shown page, with no link pending.
  s().Plinq_pageState = Plinq::PAGE_SHOWN;
  listener->commandAction(back, nullptr);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_FINISHED);
  Plinq::update(0);
  EXPECT_EQ(s().Plinq_okCommand, nullptr) << "forgotten when the screen finishes";
}

}  // namespace
