// The promotion module on its own: the game started on the sample device with every screen state
// idle, the module prepared on a file and properties written for the test, and helpers to enter a
// screen, run its updates and paint it into an image of its own.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/promo/Plinq.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/PromoDeviceSupport.h"
#include "tools/datakit/PromoWriter.h"
#include "tools/datakit/SamplePromoData.h"

#include <string>
#include <vector>

namespace promotest {

inline void idle(cGame*, int32_t) {}

inline std::string text(String* s) { return s ? s->toStdUtf8() : "<null>"; }

// An opaque 0xRRGGBB colour close to want (the screen keeps 5-6-5 bits).
inline bool near(uint32_t got, uint32_t want, int tolerance = 12) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class PromoModuleTest : public gametest::GameHarness {
 protected:
  using Graphics = javax_microedition_lcdui_Graphics;
  using Image = javax_microedition_lcdui_Image;

  void SetUp() override {
    GameHarness::SetUp();
    for (int32_t s = 1; s <= cGame::STATE_COUNT; ++s) installHandler(s, idle);
    step();
  }

  // The module prepared on this file and these link properties.
  void load(const Bytes& file, const Properties& properties = sampleProperties()) {
    reload(m_device, file, properties);
  }
  static GameStatics& s() { return statics(); }
  static std::string link(int32_t item) { return text(Plinq::itemLink(item)); }

  // A screen entered and loaded; false when it never shows a page.
  static bool openScreen(int32_t language = 0) {
    Plinq::openEntry(String::fromCString("LOADING"), language);
    for (int i = 0; i < 40 && statics().Plinq_pageState == Plinq::PAGE_LOADING; ++i) Plinq::update(0);
    return statics().Plinq_pageState == Plinq::PAGE_SHOWN;
  }

  // An image of the screen's size cleared to black (keep it in a local: the collector sees locals).
  static Image* canvas(int32_t w = 800, int32_t h = 480) {
    Image* image = Image::createMutableImage(w, h);
    Graphics* g = image->getGraphics();
    Graphics::setColor(g, 0);
    Graphics::fillRect(g, 0, 0, w, h);
    return image;
  }
  // The colour of a pixel (0xRRGGBB).
  static uint32_t pixel(Image* image, int32_t x, int32_t y) {
    IntArray* argb = IntArray::create(1);
    Image::getRGB(image, argb, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(argb->data()[0]) & 0xFFFFFF;
  }
  // Pixels of a colour inside a rectangle.
  static int count(Image* image, uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h) {
    IntArray* argb = IntArray::create(w * h);
    Image::getRGB(image, argb, 0, w, x, y, w, h);
    int n = 0;
    for (int32_t i = 0; i < w * h; ++i) n += near(static_cast<uint32_t>(argb->data()[i]) & 0xFFFFFF, colour);
    return n;
  }
};

// The sample file with entries replaced.
inline Bytes sampleWith(const std::vector<std::pair<int32_t, Bytes>>& entries) {
  datakit::PromoWriter w = datakit::SamplePromoData::writer();
  for (const auto& [k, bytes] : entries) w.entry(k, bytes);
  return w.bytes();
}

// The sample file with this header.
inline Bytes sampleWithHeader(const datakit::PromoHeader& h) {
  datakit::PromoWriter w = datakit::SamplePromoData::writer();
  w.entry(0, w.header(h));
  return w.bytes();
}

}  // namespace promotest
