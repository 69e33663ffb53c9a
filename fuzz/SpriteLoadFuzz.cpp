// libFuzzer target for the sprite loader: the input is a sprite blob. It is loaded, measured, painted
// in every transform, decoded and cached; none of it may fault, and a sprite that loaded nothing is
// empty. How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size > 1 << 16) return 0;
  ByteArray* blob = fuzzgame::bytes(data, size);
  if (!blob) return 0;
  ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
  s->init();
  s->loadFromData(blob, 0);
  if (s->m_moduleCount == 0 && s->getFrameCount() != 0 && !s->m_frameModuleCount) __builtin_trap();
  auto* image = javax_microedition_lcdui_Image::createMutableImage(32, 32);
  javax_microedition_lcdui_Graphics* g = image->getGraphics();
  IntArray* r = IntArray::create(4);
  const int32_t frames = s->getFrameCount() < 64 ? s->getFrameCount() : 64;
  for (int32_t f = 0; f < frames; ++f) {
    s->countFrameModules(f);
    for (int32_t flags = 0; flags < 8; ++flags) {
      s->getFrameRect(r, f, 3, 4, flags);
      s->paintFrame(g, f, 8, 8, flags, 0, 0);
    }
  }
  for (int32_t a = 0; a < s->getAnimCount() && a < 16; ++a)
    for (int32_t k = 0; k < s->getAnimLength(a); ++k) s->paintAnimFrame(g, a, k, 8, 8, k & 7, 0, 0);
  s->buildCacheImages(0, 0, -1, -1);
  for (int32_t f = 0; f < frames; ++f) s->paintFrame(g, f, 8, 8, f & 7, 0, 0);
  s->computeBounds();
  Application::clearPendingException();
  return 0;
}
