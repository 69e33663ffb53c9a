// The sprite engine over a running runtime: the engine registered, fresh statics per test, sprites
// loaded from datakit blobs, and a mutable Image with its Graphics to paint into.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameStatics.h"
#include "game/sprite/ASpriteEx.h"
#include "game/sprite/SpriteHooks.h"
#include "runtime/JavaArray.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/datakit/SpriteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spritetest {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

inline ByteArray* byteArray(const std::vector<uint8_t>& bytes) {
  ByteArray* a = ByteArray::create(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) a->data()[i] = static_cast<int8_t>(bytes[i]);
  return a;
}

inline std::vector<int32_t> ints(IntArray* a, int32_t n = -1) {
  if (!a) return {};
  if (n < 0) n = a->m_length;
  std::vector<int32_t> out(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = a->data()[i];
  return out;
}

inline std::vector<int32_t> shorts(ShortArray* a) {
  if (!a) return {};
  return std::vector<int32_t>(a->data(), a->data() + a->m_length);
}

// One image module of w x h palette indices over a 4-colour ARGB palette.
inline datakit::SpriteModule imageModule(int32_t w, int32_t h, std::vector<uint8_t> pixels) {
  datakit::SpriteModule m;
  m.width = w;
  m.height = h;
  m.pixels = std::move(pixels);
  return m;
}

inline datakit::SpriteModule shapeModule(uint8_t kind, uint32_t colour, int32_t w, int32_t h,
                                         std::vector<int32_t> params = {}) {
  datakit::SpriteModule m;
  m.kindByte = kind;
  m.colour = colour;
  m.width = w;
  m.height = h;
  m.params = std::move(params);
  return m;
}

// A sprite of the given modules with one frame per module (module at 0, 0) and an image section.
inline datakit::SpriteModel framePerModule(std::vector<datakit::SpriteModule> modules,
                                           std::vector<std::vector<uint32_t>> palettes = {
                                               {0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}}) {
  datakit::SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10 | 0x400;
  s.modules = std::move(modules);
  for (size_t i = 0; i < s.modules.size(); ++i) {
    s.frameModules.push_back({static_cast<int32_t>(i), 0, 0, 0, 0});
    s.frames.push_back({static_cast<int32_t>(i), 1, 0, 0, 0, s.modules[i].width, s.modules[i].height});
  }
  s.palettes = std::move(palettes);
  s.paletteFormat = 0x8888;
  s.pixelFormat = 0x5602;
  return s;
}

class SpriteTest : public RuntimeTest {
 protected:
  SpriteTest() : RuntimeTest(constants()) {}
  static std::vector<std::string> constants() {
    std::vector<std::string> c(300, "");
    c[171] = ".";
    c[67] = "\n";
    return c;
  }
  void SetUp() override {
    registerSpriteEngine();
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    setSpriteHooks(defaultSpriteHooks());
    RuntimeTest::TearDown();
  }

  static GameStatics& statics() { return gameStatics(); }

  static ASpriteEx* newSprite() {
    ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
    s->init();
    return s;
  }
  static ASpriteEx* load(const std::vector<uint8_t>& blob) {
    ASpriteEx* s = newSprite();
    s->loadFromData(byteArray(blob), 0);
    return s;
  }
  static ASpriteEx* load(const datakit::SpriteModel& model) { return load(datakit::writeSprite(model)); }

  // A w x h opaque black RGB565 image and a Graphics on it.
  static Graphics* canvas(int32_t w, int32_t h) {
    Image* image = Image::createMutableImage(w, h);
    return image->getGraphics();
  }
  // The target's pixels as ARGB (RGB565 widened).
  static std::vector<int32_t> pixels(Graphics* g) {
    Image* image = g->m_target;
    IntArray* out = IntArray::create(image->m_width * image->m_height);
    Image::getRGB(image, out, 0, image->m_width, 0, 0, image->m_width, image->m_height);
    return ints(out);
  }
  static int32_t pixel(Graphics* g, int32_t x, int32_t y) {
    IntArray* out = IntArray::create(1);
    Image::getRGB(g->m_target, out, 0, 1, x, y, 1, 1);
    return out->data()[0];
  }
  static std::vector<int32_t> rect(IntArray* r) { return ints(r, 4); }
};

}  // namespace spritetest
