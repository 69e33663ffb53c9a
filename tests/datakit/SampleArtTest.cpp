#include "tools/datakit/DataError.h"
#include "tools/datakit/SampleArt.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleGameData.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

using datakit::SampleArt;

namespace {

using Role = SampleArt::Role;
constexpr Role ROLES[] = {Role::Player, Role::Actor, Role::Large, Role::Shot, Role::Effect, Role::Hud, Role::Tile};

// The items of a one-part pack file: each item's stored bytes (type byte and data), empty for none.
std::vector<std::vector<uint8_t>> packItems(const std::vector<uint8_t>& part) {
  auto u16 = [&](size_t at) { return static_cast<size_t>(part.at(at) | part.at(at + 1) << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  const size_t items = u16(0), parts = u16(2), table = 4 + 2 * parts;
  std::vector<std::vector<uint8_t>> out;
  for (size_t i = 0; i < items; ++i)
    out.emplace_back(part.begin() + static_cast<ptrdiff_t>(u32(table + 4 * i)),
                     part.begin() + static_cast<ptrdiff_t>(u32(table + 4 * (i + 1))));
  return out;
}

}  // namespace

TEST(SampleArtTest, ThePaletteCountIsTheMasksHighestBit) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {3, 2}, {15, 4}, {2, 2}};
  for (const auto& [mask, count] : cases) EXPECT_EQ(SampleArt::paletteCount(mask), count) << mask;
  EXPECT_THROW(SampleArt::paletteCount(0), datakit::DataError);
}

TEST(SampleArtTest, EveryRoleHasTheAnimationsFramesAndPalettesOfTheRule) {
  for (Role role : ROLES)
    for (int32_t palettes : {1, 2, 4}) {
      const datakit::SpriteModel s = SampleArt::uniformSprite(9, role, palettes);
      const std::string what = "role " + std::to_string(static_cast<int>(role)) + ", " + std::to_string(palettes);
      ASSERT_EQ(s.palettes.size(), static_cast<size_t>(palettes)) << what;
      ASSERT_EQ(s.frames.size(), static_cast<size_t>(SampleArt::FRAMES)) << what;
      ASSERT_EQ(s.anims.size(), static_cast<size_t>(SampleArt::ANIMATIONS + 1)) << what;
      for (int32_t a = 0; a < SampleArt::ANIMATIONS; ++a) {
        const datakit::SpriteAnim& anim = s.anims[static_cast<size_t>(a)];
        ASSERT_EQ(anim.length, SampleArt::ANIMATION_FRAMES) << what;
        for (int32_t k = 0; k < anim.length; ++k) {
          const datakit::SpriteAnimFrame& af = s.animFrames[static_cast<size_t>(anim.firstFrame + k)];
          ASSERT_EQ(af.frame, a * SampleArt::ANIMATION_FRAMES + k) << what;
          ASSERT_EQ(af.time, SampleArt::ANIMATION_TICKS) << what;
        }
      }
      // Painted scaled from index images: image modules only. Sizes are never zero, since code
      // divides by them.
      for (const datakit::SpriteModule& m : s.modules) ASSERT_EQ(m.kindByte, 0x00) << what;
      for (const datakit::SpriteFrame& f : s.frames) ASSERT_TRUE(f.width > 0 && f.height > 0) << what;
      EXPECT_NO_THROW(datakit::writeSprite(s)) << what;
    }
}

TEST(SampleArtTest, AnimationsTheCodeStepsThroughByItsOwnCountAreLonger) {
  // The prompt's hand and the items' beacon (sprite 15) show frames 0-5 of their animations, the
  // player's dashes (states 72 and 73) up to 20 frames of animations 74 and 75; the frames repeat the
  // animation's three. The shared pack's tiles of the same ids keep the rule.
  const struct {
    int32_t sprite, animation, length;
  } cases[] = {{15, 0, 6}, {15, 1, 6}, {15, 2, 3}, {0, 74, 20}, {0, 75, 20}, {0, 73, 3}};
  for (const auto& c : cases) {
    const datakit::SpriteModel s = SampleArt::uniformSprite(c.sprite, c.sprite ? Role::Hud : Role::Player, 1, true);
    const datakit::SpriteAnim& anim = s.anims[static_cast<size_t>(c.animation)];
    ASSERT_EQ(anim.length, c.length) << c.sprite << " " << c.animation;
    for (int32_t k = 0; k < c.length; ++k)
      EXPECT_EQ(s.animFrames[static_cast<size_t>(anim.firstFrame + k)].frame, 3 * c.animation + k % 3);
  }
  EXPECT_EQ(SampleArt::uniformSprite(15, Role::Tile, 1).anims[0].length, SampleArt::ANIMATION_FRAMES);
}

TEST(SampleArtTest, EachFrameWritesItsAnimationAndFrameNumbersInDigits) {
  const datakit::SpriteModel s = SampleArt::uniformSprite(3, Role::Actor, 1);
  // Modules 1-10 are the digits 0-9; the first module of a frame is the box.
  const struct {
    int32_t animation, frame;
    std::vector<int32_t> digits;
  } cases[] = {{0, 0, {0, 0}}, {7, 2, {7, 2}}, {42, 1, {4, 2, 1}}, {176, 2, {1, 7, 6, 2}}};
  for (const auto& c : cases) {
    const datakit::SpriteFrame& f = s.frames[static_cast<size_t>(c.animation * SampleArt::ANIMATION_FRAMES + c.frame)];
    ASSERT_EQ(f.moduleCount, static_cast<int32_t>(c.digits.size()) + 1) << c.animation;
    EXPECT_EQ(s.frameModules[static_cast<size_t>(f.firstModule)].module, 0) << c.animation;
    for (size_t i = 0; i < c.digits.size(); ++i)
      EXPECT_EQ(s.frameModules[static_cast<size_t>(f.firstModule) + 1 + i].module, 1 + c.digits[i]) << c.animation;
    // The frame number on a line below the animation number, each line reading left to right.
    const datakit::SpriteFrameModule& frameDigit = s.frameModules[static_cast<size_t>(f.firstModule + f.moduleCount - 1)];
    const datakit::SpriteFrameModule& firstDigit = s.frameModules[static_cast<size_t>(f.firstModule + 1)];
    EXPECT_GT(frameDigit.y, firstDigit.y) << c.animation;
    EXPECT_EQ(frameDigit.x, firstDigit.x) << c.animation;
  }
  // A digit is its 5 x 7 glyph in ink (3) on a plate (2) one pixel wider on every side: the 1's stem
  // with its flag and foot, the 8's two closed loops.
  const struct {
    int32_t digit;
    const char* rows[9];
  } glyphs[] = {
      {1, {".......", "...#...", "..##...", "...#...", "...#...", "...#...", "...#...", "..###..", "......."}},
      {8, {".......", "..###..", ".#...#.", ".#...#.", "..###..", ".#...#.", ".#...#.", "..###..", "......."}},
  };
  for (const auto& g : glyphs) {
    const datakit::SpriteModule& m = s.modules[static_cast<size_t>(1 + g.digit)];
    ASSERT_EQ(m.width, 7) << g.digit;
    ASSERT_EQ(m.height, 9) << g.digit;
    std::vector<std::string> rows;
    for (int32_t y = 0; y < 9; ++y) {
      std::string row;
      for (int32_t x = 0; x < 7; ++x) {
        const uint8_t p = m.pixels[static_cast<size_t>(y * 7 + x)];
        row += p == 3 ? '#' : p == 2 ? '.' : '?';
      }
      rows.push_back(row);
    }
    EXPECT_EQ(rows, std::vector<std::string>(std::begin(g.rows), std::end(g.rows))) << g.digit;
  }
}

TEST(SampleArtTest, TheNotchMarksTheFacingSideAndTheColoursTellIdsAndPlayersApart) {
  const datakit::SpriteModel s = SampleArt::uniformSprite(5, Role::Actor, 2);
  const datakit::SpriteModule& box = s.modules[0];
  int32_t left = 0, right = 0;
  for (int32_t y = 0; y < box.height; ++y)
    for (int32_t x = 0; x < box.width; ++x)
      if (box.pixels[static_cast<size_t>(y * box.width + x)] == 3) (x < box.width / 2 ? left : right)++;
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 0);
  // The box colour (entry 1) by id; the player's second palette is the alternate player.
  std::set<uint32_t> colours;
  for (int32_t id = 0; id < 12; ++id) colours.insert(SampleArt::uniformSprite(id, Role::Actor, 1).palettes[0][1]);
  EXPECT_EQ(colours.size(), 12u);
  const datakit::SpriteModel player = SampleArt::uniformSprite(0, Role::Player, 2);
  EXPECT_NE(player.palettes[0][1], player.palettes[1][1]);
}

TEST(SampleArtTest, SpriteItemsSortHandLaidPicturesModuleMapsAndUniformArt) {
  std::set<int32_t> handLaid, maps;
  for (int32_t id = 0; id < SampleArt::SPRITE_ITEMS; ++id) {
    const SampleArt::SpriteItem item = SampleArt::spriteItem(id);
    if (item.art == SampleArt::Art::HandLaid) handLaid.insert(id);
    if (item.art == SampleArt::Art::ModuleMap) maps.insert(id);
  }
  EXPECT_EQ(handLaid, (std::set<int32_t>{29, 51, 59, 60, 61, 62, 63, 68, 69, 71, 72, 73}));
  EXPECT_EQ(maps, (std::set<int32_t>{21, 22, 23, 24, 66, 67}));
  // Palettes by the loaders' masks: the player and sprite 70 by the play mode, the target cursor four.
  const std::pair<int32_t, int32_t> palettes[] = {{0, 2}, {1, 2}, {17, 4}, {70, 2}, {5, 1}, {57, 1}};
  for (const auto& [id, count] : palettes)
    EXPECT_EQ(SampleArt::paletteCount(SampleArt::spriteItem(id).paletteMask), count) << id;
  EXPECT_THROW(SampleArt::spriteItem(SampleArt::SPRITE_ITEMS), datakit::DataError);
}

TEST(SampleArtTest, TheSoundPackHoldsMidiMusicAndWaveTones) {
  const datakit::ArchiveEntries entries = datakit::SampleGameData::soundPack();
  ASSERT_EQ(entries.size(), 1u);
  const std::vector<std::vector<uint8_t>> items = packItems(entries[0].second);
  ASSERT_EQ(items.size(), 25u);
  const std::set<size_t> music = {0, 1, 2, 4, 6, 8};
  for (size_t id = 0; id < items.size(); ++id) {
    ASSERT_GE(items[id].size(), 5u) << id;
    const bool midi = music.count(id) > 0;
    EXPECT_EQ(items[id][0], midi ? 2 : 0) << id;  // the string table's content types: 2 MIDI, 0 WAVE
    EXPECT_EQ(std::string(items[id].begin() + 1, items[id].begin() + 5), midi ? "MThd" : "RIFF") << id;
  }
}

TEST(SampleFontTest, TheFontsDrawEveryCharacterOfTheTextsAndTheConstantsTheScreensDraw) {
  using datakit::SampleGameData;
  const std::u16string drawn = SampleGameData::fontCharacters() + u" ";
  std::vector<std::pair<std::string, std::u16string>> strings;
  const std::vector<std::u16string> texts = SampleGameData::texts();
  for (size_t id = 0; id < texts.size(); ++id) strings.emplace_back("text " + std::to_string(id), texts[id]);
  // The number pads and separators, the prompt's message, the points label, the percent sign and
  // the debug overlay's labels.
  const std::vector<std::u16string> constants = datakit::SampleDevice::constants();
  for (int id : {21, 33, 130, 167, 171, 174, 176, 211, 239})
    strings.emplace_back("constant " + std::to_string(id), constants.at(static_cast<size_t>(id)));
  for (int id = 177; id <= 196; ++id) strings.emplace_back("constant " + std::to_string(id), constants.at(static_cast<size_t>(id)));
  for (int id = 212; id <= 219; ++id) strings.emplace_back("constant " + std::to_string(id), constants.at(static_cast<size_t>(id)));
  for (const auto& [what, text] : strings)
    for (char16_t c : text)
      EXPECT_NE(drawn.find(c), std::u16string::npos) << what << " char " << static_cast<int>(c);
}
