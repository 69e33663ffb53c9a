#include "tools/datakit/SampleArt.h"

#include "game/world/check/SpriteTables.h"
#include "tools/datakit/DataError.h"
#include "tools/datakit/SampleGameData.h"

#include <algorithm>
#include <string>

namespace datakit {

namespace {

// ---- which sprite gets what ----

// Menu, HUD and panel pictures laid out by hand for the screens that draw them.
constexpr int32_t HAND_LAID_SPRITES[] = {29, 51, 59, 60, 61, 62, 63, 68, 69, 71, 72, 73};
// Roles of the sprites that are not actors: the two bosses and the large holders, shots, effects (with
// the items' spin 7 and the alternate mode's overlay 70) and the play screen's markers (the item
// glint, the prompt's tap icon, the target cursor). Sprites whose every frame gets an index image
// (3, 7, 16, 34, 70 in every level) are kept small: 531 of them each.
constexpr int32_t LARGE_SPRITES[] = {19, 20, 57, 58};
constexpr int32_t SHOT_SPRITES[] = {3, 16, 34};
constexpr int32_t EFFECT_SPRITES[] = {2, 4, 7, 25, 31, 35, 70};
constexpr int32_t HUD_SPRITES[] = {10, 15, 17, 65};

// Animations of sprite-pack sprites that the code steps through by counts of its own: {sprite,
// animation, frames}. The button prompt's hand and the items' beacon (sprite 15, animations 0 and 1)
// show frames 0-5; the player's dashes to either side (states 72 and 73, animations 74 and 75) step
// through one frame a tick for as long as they last, 20 frames at most in the sample game.
constexpr int32_t LONG_ANIMATIONS[][3] = {{15, 0, 6}, {15, 1, 6}, {0, 74, 20}, {0, 75, 20}};

template <size_t N>
bool listed(const int32_t (&ids)[N], int32_t id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// ---- colours ----

constexpr uint32_t HUES[] = {0xC04040, 0xC08030, 0xB0B030, 0x50B040, 0x30A090, 0x3080C0,
                             0x5050C0, 0x9040C0, 0xC040A0, 0xA06040, 0x40A0A0, 0x808080};
constexpr uint32_t PLAYER_COLOURS[] = {0x3070C0, 0xC05030};  // the player, the alternate player
constexpr uint32_t BORDER = 0xFF101010u, INK = 0xFFF0F0F0u;

// The box colour of `id` in palette p: a hue by id, lighter or darker by id / 12, turned by p.
uint32_t boxColour(int32_t id, int32_t p) {
  const size_t n = std::size(HUES);
  const uint32_t hue = HUES[static_cast<size_t>(id + 5 * p) % n];
  const int32_t shade = (id / static_cast<int32_t>(n)) % 3;  // 0 as is, 1 darker, 2 lighter
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    int32_t c = static_cast<int32_t>((hue >> s) & 0xFF);
    c = shade == 1 ? c * 3 / 4 : shade == 2 ? c + (255 - c) / 3 : c;
    out |= static_cast<uint32_t>(c) << s;
  }
  return out;
}

// ---- modules ----

constexpr int32_t PLATE_W = 7, PLATE_H = 9, DIGIT_ADVANCE = 7, LINE_ADVANCE = 10;

// The box: a two-pixel border around the fill, the notch on the facing (right) side, halfway down
// (below the digits of a box of 48 or more).
SpriteModule boxModule(int32_t w, int32_t h) {
  SpriteModule m;
  m.width = w;
  m.height = h;
  const int32_t notch = std::max(3, std::min(w, h) / 6);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      const bool inNotch = x >= w - 2 - notch && y >= h / 2 && y < h / 2 + notch;
      m.pixels.push_back(border ? 2 : inNotch ? 3 : 1);
    }
  return m;
}

// A digit of the glyph table on its plate.
SpriteModule digitModule(int32_t digit) {
  SpriteModule m;
  m.width = PLATE_W;
  m.height = PLATE_H;
  m.pixels.assign(PLATE_W * PLATE_H, 2);
  const std::vector<uint8_t> glyph = SampleGameData::glyphPixels(static_cast<char16_t>(u'0' + digit), 1);
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 5; ++x)
      if (glyph[static_cast<size_t>(y * 5 + x)]) m.pixels[static_cast<size_t>((y + 1) * PLATE_W + x + 1)] = 3;
  return m;
}

}  // namespace

SampleArt::Size SampleArt::size(Role role) {
  switch (role) {
    case Role::Player: return {40, 90};
    case Role::Large: return {96, 128};
    case Role::Shot: return {20, 20};
    case Role::Effect: return {32, 32};
    case Role::Hud: return {40, 40};
    case Role::Tile: return {32, 32};
    case Role::Actor: break;
  }
  return {32, 48};
}

int32_t SampleArt::paletteCount(int32_t mask) {
  if (mask <= 0) throw DataError("sample art: palette mask " + std::to_string(mask) + " selects no palette");
  int32_t n = 0;
  while (mask >> n) ++n;
  return n;
}

SpriteModel SampleArt::uniformSprite(int32_t id, Role role, int32_t palettes, bool spritePack) {
  if (palettes < 1 || palettes > 16) throw DataError("sample art: " + std::to_string(palettes) + " palettes");
  const Size sz = size(role);
  SpriteModel s;
  s.flags = 0x01000000 | 0x8 | 0x10;
  for (int32_t p = 0; p < palettes; ++p) {
    const uint32_t box = role == Role::Player && p < 2 ? PLAYER_COLOURS[p] : boxColour(id, p);
    s.palettes.push_back({0x00FF00FFu, 0xFF000000u | box, BORDER, INK});
  }
  s.modules.push_back(boxModule(sz.width, sz.height));
  for (int32_t d = 0; d < 10; ++d) s.modules.push_back(digitModule(d));
  // Actors stand on their point, tiles hang from it.
  const int32_t bx = role == Role::Tile ? 0 : -sz.width / 2, by = role == Role::Tile ? 0 : -sz.height;
  for (int32_t f = 0; f < FRAMES; ++f) {
    SpriteFrame frame;
    frame.firstModule = static_cast<int32_t>(s.frameModules.size());
    s.frameModules.push_back({0, bx, by, 0, 0});
    int32_t right = bx + sz.width, bottom = by + sz.height;
    auto line = [&](int32_t number, int32_t y) {
      const std::string digits = std::to_string(number);
      for (size_t i = 0; i < digits.size(); ++i) {
        const int32_t x = bx + 3 + static_cast<int32_t>(i) * DIGIT_ADVANCE;
        s.frameModules.push_back({1 + (digits[i] - '0'), x, y, 0, 0});
        right = std::max(right, x + PLATE_W);
        bottom = std::max(bottom, y + PLATE_H);
      }
    };
    line(f / ANIMATION_FRAMES, by + 3);
    line(f % ANIMATION_FRAMES, by + 3 + LINE_ADVANCE);
    frame.moduleCount = static_cast<int32_t>(s.frameModules.size()) - frame.firstModule;
    frame.x = bx;
    frame.y = by;
    frame.width = right - bx;
    frame.height = bottom - by;
    s.frames.push_back(frame);
  }
  for (int32_t a = 0; a < ANIMATIONS; ++a) {
    const int32_t length = spritePack ? animationLength(id, a) : ANIMATION_FRAMES;
    s.anims.push_back({static_cast<int32_t>(s.animFrames.size()), length});
    for (int32_t k = 0; k < length; ++k)
      s.animFrames.push_back({a * ANIMATION_FRAMES + k % ANIMATION_FRAMES, ANIMATION_TICKS, 0, 0, 0});
  }
  // The engine makes a module's mirrored image only when some animation frame shows it mirrored, and
  // the painters mirror a sprite for an actor facing the other way: one animation more, past every
  // number the code asks for, shows mirrored the first frames, which hold the box, the notch and every
  // digit.
  s.anims.push_back({static_cast<int32_t>(s.animFrames.size()), MIRRORED_FRAMES});
  for (int32_t f = 0; f < MIRRORED_FRAMES; ++f) s.animFrames.push_back({f, ANIMATION_TICKS, 0, 0, FLIP_X});
  s.paletteFormat = 0x8888;
  s.pixelFormat = 0x5602;
  return s;
}

int32_t SampleArt::animationLength(int32_t id, int32_t animation) {
  for (const auto& row : LONG_ANIMATIONS)
    if (row[0] == id && row[1] == animation) return row[2];
  return ANIMATION_FRAMES;
}

SampleArt::SpriteItem SampleArt::spriteItem(int32_t id) {
  if (id < 0 || id >= SPRITE_ITEMS) throw DataError("sample art: sprite " + std::to_string(id) + " outside the pack");
  const SpriteTables::Recipe* recipe = SpriteTables::recipeOf(id);
  int32_t mask = recipe ? recipe->paletteMask : 1;
  // The player and sprite 70 take palette 0 or 1 by the play mode.
  if (id == 0 || id == 70) mask |= (1 << SpriteTables::PLAY_MODE_PALETTES) - 1;
  const Role role = id == 0                       ? Role::Player
                    : listed(LARGE_SPRITES, id)  ? Role::Large
                    : listed(SHOT_SPRITES, id)   ? Role::Shot
                    : listed(EFFECT_SPRITES, id) ? Role::Effect
                    : listed(HUD_SPRITES, id)    ? Role::Hud
                                                 : Role::Actor;
  bool moduleMap = false;
  for (const SpriteTables::ModuleMaps& maps : SpriteTables::MODULE_MAPS)
    moduleMap |= id >= maps.firstItem && id < maps.firstItem + maps.count;
  const Art art = listed(HAND_LAID_SPRITES, id) ? Art::HandLaid : moduleMap ? Art::ModuleMap : Art::Uniform;
  return {art, role, mask};
}

bool SampleArt::sharedItemOfItsOwn(int32_t id) {
  return id >= 0 && id < SHARED_ITEMS && SpriteTables::sharedSpriteId(id) == id &&
         !listed(SpriteTables::SKIPPED_SHARED_SPRITES, id);
}

}  // namespace datakit
