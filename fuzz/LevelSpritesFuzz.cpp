// libFuzzer target for the level sprite recipes: a sprite item and module mapping items put into an
// in-memory pack at the item numbers the loaders read, then one recipe of the level sprite table run
// on it (palette mask, images, image pool, index images at once or frame by frame, module maps, the
// play mode's palette, the target cursor, the companion sprite, the data dropped), or the shared
// sprites' loader; then, when asked, what was loaded painted plainly, scaled and stretched. Nothing may
// fault or hang. How to build and run it: fuzz/CMakeLists.txt.
//
// Input: a choice byte (a recipe of the table by its position; one past the last: the shared loader),
// a flags byte (bit 0 the alternate play mode, 1 the shared sprite needs all its frames, 2 the sprite
// item stored compressed, 3 paint afterwards), the shared id, four mapping items (each a length byte
// and its bytes), then the sprite item (the rest of the input).
#include "fuzz/FuzzFullGame.h"
#include "fuzz/FuzzPack.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "game/world/check/SpriteTables.h"
#include "runtime/Application.h"
#include "runtime/String.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using fuzzfullgame::Reader;
using fuzzpack::Item;
using fuzzpack::pack;

constexpr int32_t RECIPES = static_cast<int32_t>(std::size(SpriteTables::LEVEL_SPRITE_RECIPES));
constexpr int32_t MAPPING_ITEMS = 4;
constexpr uint8_t COMPRESSED_TYPE = 127;
constexpr int32_t PAINTED_FRAMES = 16;

void openPack(const std::vector<uint8_t>& bytes) {
  ByteArray* data = fuzzfullgame::bytes(bytes.data(), bytes.size());
  if (!data) return;
  GameStatics& s = gameStatics();
  s.cGame_packName = nullptr;
  s.cGame_packMode = cGame::PACK_MODE_MEMORY;
  cGame::openPack(String::fromCString("sprites"), data, 0);
}

void paint(ASpriteEx* s) {
  if (!s) return;
  Image* image = Image::createMutableImage(800, 480);
  if (!image) return;
  Graphics* g = image->getGraphics();
  gameStatics().cGame_graphics = g;
  const int32_t frames = std::min(s->getFrameCount(), PAINTED_FRAMES);
  for (int32_t f = 0; f < frames; ++f) {
    s->paintFrame(g, f, 400, 240, f & 7, 0, 0);
    s->paintFrameScaled(f, 200 + 40 * f, 300, 400, 240, f & 3, 0, 255 - 16 * f, f & 1 ? 3 : 0);
    s->paintModuleSpan(f, 100, 200, 300, 180, 0, 260, 0, 300, f & 1);
  }
  for (int32_t a = 0; a < std::min(s->getAnimCount(), PAINTED_FRAMES); ++a)
    s->paintAnimFrameScaled(a, 0, 256, 256, 400, 240, a & 3, 0, 255, 0);
  gameStatics().cGame_graphics = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzfullgame::runtime().started() || size > 1 << 17) return 0;
  Reader in(data, size);
  const int32_t choice = in.u8() % (RECIPES + 1);
  const uint8_t flags = in.u8();
  const int32_t sharedId = in.u8();
  std::vector<std::vector<uint8_t>> mappings;
  for (int32_t i = 0; i < MAPPING_ITEMS; ++i) {
    const size_t n = std::min<size_t>(in.u8(), in.left());
    mappings.emplace_back(in.rest(), in.rest() + n);
    in.skip(n);
  }
  const std::vector<uint8_t> sprite(in.rest(), in.rest() + in.left());
  const uint8_t spriteType = (flags & 4) ? COMPRESSED_TYPE : 0;

  GameStatics& s = gameStatics();
  s.cGame_alternateMode = flags & 1;
  cGame::initImagePools();
  ObjectArray* table = newObjectArray(cGame::SPRITE_TABLE_SIZE);
  gameStatics().cGame_spriteTable = table;
  ObjectArray* shared = newObjectArray(cGame::SHARED_SPRITE_COUNT);
  gameStatics().cGame_sharedSprites = shared;
  BoolArray* allFrames = newArray<BoolArray>(cGame::SHARED_SPRITE_COUNT);
  gameStatics().cGame_sharedSpriteAllFrames = allFrames;
  gameStatics().cGame_targetCursor = nullptr;
  if (!table || !shared || !allFrames) return 0;

  ASpriteEx* loaded = nullptr;
  if (choice == RECIPES) {
    const int32_t id = cGame::getSharedSpriteId(sharedId);
    if ((flags & 2) && id < allFrames->m_length) allFrames->data()[id] = 1;
    openPack(pack(cGame::SHARED_SPRITE_COUNT, {{id, spriteType, sprite}}));
    cGame::loadActorSprite(sharedId);
    if (id < cGame::SHARED_SPRITE_COUNT) loaded = static_cast<ASpriteEx*>(gameStatics().cGame_sharedSprites->data()[id]);
  } else {
    const SpriteTables::Recipe& r = SpriteTables::LEVEL_SPRITE_RECIPES[choice];
    std::vector<Item> items = {{r.id, spriteType, sprite}};
    if (r.id != SpriteTables::COMPANION_RECIPE.id) items.push_back({SpriteTables::COMPANION_RECIPE.id, spriteType, sprite});
    for (const SpriteTables::ModuleMaps& maps : SpriteTables::MODULE_MAPS)
      if (maps.sprite == r.id)
        for (int32_t slot = 0; slot < maps.count && slot < MAPPING_ITEMS; ++slot)
          items.push_back({maps.firstItem + slot, 0, mappings[static_cast<size_t>(slot)]});
    openPack(pack(cGame::SPRITE_TABLE_SIZE, items));
    cGame::loadLevelSprites(r.id);
    loaded = static_cast<ASpriteEx*>(gameStatics().cGame_spriteTable->data()[r.id]);
  }
  Application::clearPendingException();
  cGame::resetPackStream();
  if (flags & 8) paint(loaded);
  Application::clearPendingException();
  return 0;
}
