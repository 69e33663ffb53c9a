// libFuzzer target for the sprite painters the game uses: a sprite (any blob, the sample sprites among
// the seeds) prepared as the loaders prepare theirs, then a program of paint calls at any position,
// size, flags, palette, module map and clip, into the screen or a small image. Nothing may fault or
// hang. How to build and run it: fuzz/CMakeLists.txt.
//
// Input: a setup byte, an operation count (at most 32), that many 32-byte operations, then the sprite
// blob (the rest of the input). Setup bits: 0 image pool 0, 1 cached images of palette 0, 2 all frame
// index images, 3 the index images frame by frame, 4 bounds, 5 a character map (for the text calls),
// 6 the module data dropped after that, 7 paint into a 37 x 23 image instead of the 800 x 480 screen.
// An operation: kind, a (entry, alpha), index (signed 16-bit: frame, animation or module), flags
// (signed), b (palette, effect), module map (signed), a spare byte, six signed 32-bit values p0..p5.
#include "fuzz/FuzzFullGame.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/Application.h"
#include "runtime/String.h"

#include <algorithm>
#include <string>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using fuzzfullgame::Reader;

constexpr size_t OPERATION_SIZE = 32;
constexpr int32_t MAX_OPERATIONS = 32;
constexpr int32_t MAX_PREPARED_FRAMES = 64;

struct Operation {
  uint8_t kind = 0, a = 0, b = 0;
  int32_t index = 0, flags = 0, map = 0;
  int32_t p[6] = {};
};

Operation readOperation(Reader& in) {
  Operation op;
  op.kind = in.u8();
  op.a = in.u8();
  op.index = static_cast<int16_t>(in.u16());
  op.flags = static_cast<int8_t>(in.u8());
  op.b = in.u8();
  op.map = static_cast<int8_t>(in.u8());
  in.u8();
  for (int32_t& v : op.p) v = in.i32();
  return op;
}

// Characters 64..71 are frames 0..7, in eight buckets: the text calls reach real glyph frames.
void installCharMap(ASpriteEx* s) {
  ShortArray* map = newArray<ShortArray>(17);
  if (!map) return;
  map->data()[0] = 8;
  for (int16_t b = 0; b < 8; ++b) {
    map->data()[1 + 2 * b] = static_cast<int16_t>(64 + b);
    map->data()[2 + 2 * b] = b;
  }
  s->setCharMap(map);
}

// A short text from the operation's bytes: glyphs, spaces, newlines, the palette and frame codes and
// the style escapes.
String* textOf(const Operation& op) {
  static const char16_t ALPHABET[] = u"@ABCDEFGH \n\\^_\x01\x02\x05~1A";
  std::u16string text;
  for (int k = 2; k < 6; ++k)
    for (int shift = 0; shift < 32; shift += 8)
      text += ALPHABET[static_cast<uint32_t>(op.p[k] >> shift & 0xFF) % (sizeof ALPHABET / sizeof ALPHABET[0] - 1)];
  return String::fromUtf16(text);
}

// The game's pixel effect, in the ranges the effect's own code works in.
void setEffect(const Operation& op) {
  GameStatics& s = gameStatics();
  s.cGame_effectEnabled = op.a & 1;
  s.cGame_effectFlags = op.p[0] & 0xFFF;
  if (!s.cGame_effectParams) {
    ObjectArray* params = newObjectArray(12, ID_IntArray);
    gameStatics().cGame_effectParams = params;
  }
  IntArray* row = newArray<IntArray>(3);
  if (!row || !gameStatics().cGame_effectParams) return;
  row->data()[0] = op.b % 3;
  row->data()[1] = static_cast<int32_t>(static_cast<uint32_t>(op.p[1]) % 301);
  row->data()[2] = static_cast<int32_t>(static_cast<uint32_t>(op.p[2]) % 257) - 1;
  gameStatics().cGame_effectParams->data()[11] = row;
}

void measure(ASpriteEx* s, const Operation& op) {
  IntArray* r = newArray<IntArray>(4);
  if (!r) return;
  switch (op.a % 3) {
    case 0: s->getFrameRect(r, op.index, op.p[0], op.p[1], op.flags); break;
    case 1: s->getAnimFrameRect(r, op.index, op.b, op.p[0], op.p[1], op.flags); break;
    default: s->getModuleRect(r, op.index, op.p[0], op.p[1], op.flags); break;
  }
}

// Bits 2 and 4 of a choose the call (bits 0, 1, 3 and 5 are the anchor); the sprite is its own icon
// sprite.
void text(ASpriteEx* s, Graphics* g, const Operation& op) {
  String* t = textOf(op);
  if (!t) return;
  const int32_t x = op.p[0], y = op.p[1], width = op.p[0] >> 16, anchor = op.a & 0x2B;
  switch ((op.a >> 2 & 1) | (op.a >> 3 & 2)) {
    case 0:
      s->drawString(g, t, nullptr, x, y, anchor, op.flags & 1);
      break;
    case 1: {
      ShortArray* table = s->wrapText(t, width, 0, op.flags & 1);
      if (table) s->drawPage(g, t, table, x, y, op.b & 7, op.map, anchor, op.p[1] >> 24);
      break;
    }
    case 2: {
      ShortArray* table = ASpriteEx::wrapTextWithIcons(s, t, width, 0, s);
      IntArray* icons = ASpriteEx::getIconLayout();
      if (table && icons)
        s->drawPageWithIcons(g, t, table, icons, x, y, op.b & 7, op.map, anchor, op.p[1] >> 24, s, op.flags & 31);
      break;
    }
    default:
      s->drawMultilineString(g, t, x, y, anchor, op.b, op.map);
      break;
  }
  GameStatics& statics = gameStatics();
  statics.ASprite_textStart = statics.ASprite_textEnd = statics.ASprite_textCharLimit = -1;
}

void run(ASpriteEx* s, Graphics* g, const Operation& op) {
  const int32_t* p = op.p;
  switch (op.kind % 18) {
    case 0: s->paintFrame(g, op.index, p[0], p[1], op.flags, 0, 0); break;
    case 1: s->paintAnimFrame(g, op.index, op.a, p[0], p[1], op.flags, 0, 0); break;
    case 2: s->paintFrameModule(g, op.index, op.a, p[0], p[1], op.flags, 0, 0); break;
    case 3: s->paintModule(g, op.index, p[0], p[1], op.flags); break;
    case 4: s->paintFrameScaled(op.index, p[2], p[3], p[0], p[1], op.flags, p[4], op.a, op.b); break;
    case 5: s->paintAnimFrameScaled(op.index, op.a, p[2], p[3], p[0], p[1], op.flags, p[4], p[5], op.b); break;
    case 6: s->paintModuleSpan(op.index, p[0], p[1], p[2], p[3], 0, p[4], 0, p[5], op.flags); break;
    case 7:
      // Sizes as a sprite module's (16-bit), scales up to the projection's largest (focal length 450 at
      // a depth of 1 unit): an arc's cost grows with its axes.
      ASpriteEx::fillArcScaled(p[0], p[1], static_cast<int16_t>(p[2]), static_cast<int16_t>(p[3]),
                               static_cast<int16_t>(p[4]), p[4] >> 16, p[5] & 0x1FFFF, op.b << 24 | (op.index & 0xFFFFFF), g);
      break;
    case 8: Graphics::setClip(g, p[0], p[1], p[2], p[3]); break;
    case 9: Graphics::translate(g, p[0], p[1]); break;
    case 10: s->setPalette(op.index); break;
    case 11: s->m_currentModuleMap = op.map; break;
    case 12: {
      // A list of (module, replacement) pairs from the values, as a mapping item holds them.
      const int32_t n = (op.a % 7) * 4;
      ByteArray* pairs = newArray<ByteArray>(n);
      for (int32_t i = 0; pairs && i < n; ++i) pairs->data()[i] = static_cast<int8_t>(p[i / 4] >> (8 * (i % 4)));
      if (s->m_moduleMaps) s->setModuleMapping(op.index, pairs);
      break;
    }
    case 13: measure(s, op); break;
    case 14: text(s, g, op); break;
    case 15: setEffect(op); break;
    case 16: s->buildCacheImages(op.index, p[0], p[1], p[2] % 4 - 1); break;
    default: s->buildFrameIndexImage(op.index); break;
  }
  Application::clearPendingException();
}

void prepare(ASpriteEx* s, uint8_t setup) {
  if (setup & 1) s->setImagePool(0);
  if (setup & 2) s->buildCacheImages(0, 0, -1, -1);
  if (setup & 4) s->buildAllFrameIndexImages();
  if (setup & 8)
    for (int32_t f = 0; f < std::min(s->getFrameCount(), MAX_PREPARED_FRAMES); ++f) s->buildFrameIndexImage(f);
  if (setup & 16) s->computeBounds();
  if (setup & 32) installCharMap(s);
  if (setup & 64) {
    s->m_moduleData = nullptr;
    s->m_moduleDataOffset = nullptr;
  }
  Application::clearPendingException();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzfullgame::runtime().started() || size > 1 << 17) return 0;
  Reader in(data, size);
  const uint8_t setup = in.u8();
  const int32_t count = std::min<int32_t>(in.u8(), MAX_OPERATIONS);
  Reader ops(in.rest(), std::min(in.left(), static_cast<size_t>(count) * OPERATION_SIZE));
  in.skip(static_cast<size_t>(count) * OPERATION_SIZE);
  ByteArray* blob = fuzzfullgame::bytes(in.rest(), in.left());
  if (!blob) return 0;

  GameStatics& s0 = gameStatics();
  s0.cGame_effectEnabled = 0;
  s0.cGame_effectFlags = 0;
  // Three small pools, so that caching evicts.
  ASprite::initImagePools(3);
  for (int32_t pool = 0; pool < 3; ++pool) ASprite::initImagePool(pool, 2 + pool);

  ASpriteEx* sprite = newDefault<ASpriteEx>(ID_ASpriteEx);
  sprite->init();
  sprite->loadFromData(blob, 0);
  Application::clearPendingException();
  prepare(sprite, setup);

  Image* image = (setup & 128) ? Image::createMutableImage(37, 23) : Image::createMutableImage(800, 480);
  if (!image) return 0;
  Graphics* g = image->getGraphics();
  gameStatics().cGame_graphics = g;
  for (int32_t i = 0; i < count; ++i) run(sprite, g, readOperation(ops));
  GameStatics& s = gameStatics();
  s.cGame_graphics = nullptr;
  s.cGame_effectEnabled = 0;
  s.cGame_effectFlags = 0;
  Application::clearPendingException();
  return 0;
}
