// What the menu, dialog and soft-key painters draw, recorded through the painters' test seam, and
// small fixture sprites (one frame per module of the sizes asked) to stand in for the game's sprites.
#pragma once

#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/sprite/support/SpriteTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace menutest {

struct Drawn {
  int32_t kind, sprite, frame, x, y, extra;
  std::string text;  // "-" for none
  bool operator==(const Drawn&) const = default;
};

inline std::vector<Drawn>& drawn() {
  static std::vector<Drawn> calls;
  return calls;
}

inline void recordPaint(const cGame::PaintCall& c) {
  std::string text = "-";
  if (c.text) {
    text.clear();
    for (int32_t i = 0; i < c.text->length(); ++i) text += static_cast<char>(String::charAt(c.text, i));
  }
  drawn().push_back({c.kind, c.sprite, c.frame, c.x, c.y, c.extra, text});
}

// The calls of one kind only.
inline std::vector<Drawn> drawnOf(int32_t kind) {
  std::vector<Drawn> out;
  for (const Drawn& d : drawn())
    if (d.kind == kind) out.push_back(d);
  return out;
}

// A sprite whose frame i is sizes[i] (width, height), blank.
inline ASpriteEx* fixtureSprite(const std::vector<std::pair<int32_t, int32_t>>& sizes) {
  std::vector<datakit::SpriteModule> modules;
  for (auto [w, h] : sizes) modules.push_back(spritetest::imageModule(w, h, std::vector<uint8_t>(w * h, 0)));
  ASpriteEx* s = newDefault<ASpriteEx>(ID_ASpriteEx);
  s->init();
  s->loadFromData(spritetest::byteArray(datakit::writeSprite(spritetest::framePerModule(modules))), 0);
  return s;
}

// s_sprites and s_spriteTable with the given entries (the rest empty).
inline void installSprites(const std::vector<std::pair<int32_t, ASpriteEx*>>& interface,
                           const std::vector<std::pair<int32_t, ASpriteEx*>>& level) {
  ObjectArray* sprites = ObjectArray::create(ID_Object, 27);
  gameStatics().cGame_sprites = sprites;
  for (auto [i, s] : interface) gameStatics().cGame_sprites->data()[i] = s;
  ObjectArray* table = ObjectArray::create(ID_Object, 75);
  gameStatics().cGame_spriteTable = table;
  for (auto [i, s] : level) gameStatics().cGame_spriteTable->data()[i] = s;
}

}  // namespace menutest
