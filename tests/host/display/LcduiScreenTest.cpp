// The screen classes: the Canvas table the runtime relies on, Display, Command and GameCanvas.
#include "classlib/lcdui/CanvasChild.h"
#include "classlib/lcdui/javax_microedition_lcdui_Command.h"
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "classlib/lcdui/javax_microedition_lcdui_game_GameCanvas.h"
#include "runtime/Class.h"
#include "runtime/host/draw/PixelSurface.h"
#include "tests/host/support/LifeCycleTestSupport.h"

#include <cstddef>
#include <cstring>

using namespace lifecycletest;
using Canvas = javax_microedition_lcdui_Canvas;
using Command = javax_microedition_lcdui_Command;
using Display = javax_microedition_lcdui_Display;
using GameCanvas = javax_microedition_lcdui_game_GameCanvas;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using MIDlet = javax_microedition_midlet_MIDlet;

namespace {

class LcduiScreenTest : public LifeCycleTest {};

// The table slot of a virtual operation (the Itanium C++ ABI keeps 1 + its byte offset in the
// table in a pointer to a virtual member function).
template <class F>
ptrdiff_t slotOf(F f) {
  // Mirrors the two words of a member function pointer. The bytes are copied because the language
  // has no cast from such a pointer to an integer; the adjustment word is not used.
  struct {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  static_assert(sizeof f == sizeof raw);
  std::memcpy(&raw, &f, sizeof raw);
  // With 8-byte pointers, slot 2 lies at byte offset 16 and is stored as 17, so (17 - 1) / 8 gives
  // 2. This holds for virtual functions only; a plain member would store its address.
  return static_cast<ptrdiff_t>((raw.ptr - 1) / sizeof(void*));
}

TEST(LcduiTableTest, OperationsFollowObjectsPrefixInTheContractOrder) {
  // Takes getInterface as the last virtual operation of Object, so a subclass's own operations
  // begin one slot later. Another virtual added to Object behind it would shift them all and fail
  // the checks below.
  const ptrdiff_t first = slotOf(&Object::getInterface) + 1;
  // The position in this list is the expected distance from the first slot: getWidth is at first +
  // 0 and paint at first + 10. Adding, removing or moving a virtual in Canvas breaks the match, so
  // the order here must not be rearranged to suit the header.
  const ptrdiff_t canvas[] = {
      slotOf(&Canvas::getWidth),        slotOf(&Canvas::getHeight),      slotOf(&Canvas::sizeChanged),
      slotOf(&Canvas::keyPressed),      slotOf(&Canvas::keyReleased),    slotOf(&Canvas::pointerPressed),
      slotOf(&Canvas::pointerReleased), slotOf(&Canvas::pointerDragged), slotOf(&Canvas::showNotify),
      slotOf(&Canvas::hideNotify),      slotOf(&Canvas::paint),
  };
  for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(std::size(canvas)); ++i) EXPECT_EQ(canvas[i], first + i) << i;
  // MIDlet numbers its own operations from the same first slot, independently of Canvas.
  const ptrdiff_t midlet[] = {slotOf(&MIDlet::getAppProperty), slotOf(&MIDlet::startApp), slotOf(&MIDlet::pauseApp),
                              slotOf(&MIDlet::destroyApp)};
  for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(std::size(midlet)); ++i) EXPECT_EQ(midlet[i], first + i) << i;
  EXPECT_EQ(slotOf(&Command::getPriority), first);
}

TEST_F(LcduiScreenTest, DisplaysAreFreshHandlesAndSetCurrentOnlyRecords) {
  MIDlet* m = started();
  TestCanvas* c = canvas();
  Display* a = Display::getDisplay(m);
  // A null MIDlet is accepted and still gives a working display.
  Display* b = Display::getDisplay(nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(Display::isColor(a) && a->isColorDisplay() && b->isColorDisplay());
  EXPECT_EQ(b->numColors(), 65536);

  // A second displayable, so that the current one really changes away from the test canvas and
  // back.
  CanvasChild* blank = static_cast<CanvasChild*>(Class::newInstanceOf(ID_CanvasChild));
  blank->init();
  Display::setCurrent(b, blank);
  EXPECT_EQ(app()->m_currentDisplayable, blank);
  EXPECT_EQ(c->m_calls[TestCanvas::HIDE_NOTIFY], 0);
  // The first switch went through b and this one goes through a, yet both land in the same
  // application field: the handles share one current displayable. Neither switch notifies or
  // paints the canvas.
  Display::setCurrent(a, c);
  EXPECT_EQ(app()->m_currentDisplayable, c);
  EXPECT_EQ(c->m_calls[TestCanvas::SHOW_NOTIFY], 0);
  EXPECT_EQ(c->m_calls[TestCanvas::PAINT], 0);
  EXPECT_EQ(c->getWidth(), WIDTH);
  EXPECT_EQ(c->getHeight(), HEIGHT);
}

// Each row runs through both initialisers, which must agree on the checks and their order. 0 and 9
// lie just outside the valid types, and SCREEN and ITEM are the two ends of the range.
TEST_F(LcduiScreenTest, CommandChecksTheTypeFirstAndTheLabelSecond) {
  String* label = devicetest::str(u"Back");
  String* longLabel = devicetest::str(u"Go back");
  const struct {
    const char* what;
    String* label;
    int32_t type;
    // The class id of the exception that must be pending afterwards.
    int expectedException;  // -1: none
  } cases[] = {
      {"type 0", label, 0, ID_java_lang_IllegalArgumentException},
      {"type 9", label, 9, ID_java_lang_IllegalArgumentException},
      {"type 9 before the null label", nullptr, 9, ID_java_lang_IllegalArgumentException},
      {"null label", nullptr, Command::BACK, ID_java_lang_NullPointerException},
      {"SCREEN", label, Command::SCREEN, -1},
      {"ITEM", label, Command::ITEM, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool full : {false, true}) {
      Command* command = static_cast<Command*>(Class::newInstanceOf(ID_javax_microedition_lcdui_Command));
      full ? command->initFull(c.label, longLabel, c.type, -3) : command->initWithType(c.label, c.type, -3);
      EXPECT_EQ(devicetest::takePending(), c.expectedException);
      // A bad type is refused before anything is stored, so type and priority still read 0. The
      // null label row enters neither branch: only its exception is checked, not what the command
      // holds afterwards.
      if (c.expectedException == ID_java_lang_IllegalArgumentException) {
        EXPECT_EQ(command->getCommandType(), 0);
        EXPECT_EQ(command->getPriority(), 0);
      } else if (c.expectedException < 0) {
        EXPECT_EQ(command->getLabel(), label);
        // The short form has no long label to store and leaves it null.
        EXPECT_EQ(command->getLongLabel(), full ? longLabel : nullptr);
        EXPECT_EQ(command->getCommandType(), c.type);
        EXPECT_EQ(command->getPriority(), -3) << "stored unchecked";
      }
      EXPECT_EQ(command->reserved, 0);
    }
  }
}

TEST_F(LcduiScreenTest, GameCanvasFlushesItsImageIntoTheScreenGraphicsWithinTheRectangle) {
  GameCanvas* gc = static_cast<GameCanvas*>(Class::newInstanceOf(ID_javax_microedition_lcdui_game_GameCanvas));
  gc->init(false);
  ASSERT_NE(gc->image, nullptr);
  EXPECT_EQ(gc->image->getWidth(), WIDTH);
  EXPECT_EQ(gc->image->getHeight(), HEIGHT);
  EXPECT_EQ(GameCanvas::getKeyStates(gc), 0);
  // Draws into the canvas's own image; the screen frame stays black until a flush.
  Graphics* off = gc->getGraphics();
  EXPECT_NE(off, gc->getGraphics()) << "a new Graphics each call";
  Graphics::setColor(off, 0xFFFFFF);
  Graphics::fillRect(off, 0, 0, WIDTH, HEIGHT);

  Graphics* screen = app()->m_screenGraphics;
  // This clip starts at x 100 and y 50, while the rectangle flushed next ends at x 39. A flush
  // that kept to the clip it found would draw nothing, so it has to set its own and then restore
  // this one.
  Graphics::setClip(screen, 100, 50, 600, 400);
  // Covers x 10 to 39 and y 20 to 59, as the far edges 40 and 60 are exclusive. The checks take
  // two opposite corners and the pixels just outside.
  GameCanvas::flushGraphicsRegion(gc, 10, 20, 30, 40);
  EXPECT_EQ(framePixel(10, 20), 0xFFFF);
  EXPECT_EQ(framePixel(39, 59), 0xFFFF);
  EXPECT_EQ(framePixel(9, 20), 0x0000);
  EXPECT_EQ(framePixel(40, 59), 0x0000);
  EXPECT_EQ(framePixel(39, 60), 0x0000);
  const std::vector<int32_t> clip = {Graphics::getClipX(screen), Graphics::getClipY(screen),
                                     Graphics::getClipWidth(screen), Graphics::getClipHeight(screen)};
  EXPECT_EQ(clip, (std::vector<int32_t>{100, 50, 600, 400})) << "the screen's clip is put back";

  // The whole image goes out, again past the clip that was put back: 0,0 lies outside it.
  GameCanvas::flushGraphics(gc);
  EXPECT_EQ(framePixel(0, 0), 0xFFFF);
  EXPECT_EQ(framePixel(WIDTH - 1, HEIGHT - 1), 0xFFFF);

  // paint draws the image at the top-left corner of the target it is given.
  Image* target = Image::createMutableImage(4, 3);
  // The target is far smaller than the image, so the drawing is cut off at its edges; 3,2 is its
  // last pixel.
  gc->paint(target->getGraphics());
  EXPECT_EQ(*PixelSurface::of(target).pixel16(0, 0), 0xFFFF);
  EXPECT_EQ(*PixelSurface::of(target).pixel16(3, 2), 0xFFFF);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

}  // namespace
