// The game's part of the sample data set: programmer art (rectangles, gradients, a 5 x 7 glyph table),
// short tones and the texts the start-up screens show, each labelled as sample data. Every function
// answers the archive entries of one pack (part files by name) or one file.
#pragma once

#include "tools/datakit/LevelRules.h"
#include "tools/datakit/LevelWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datakit {

using ArchiveEntries = std::vector<std::pair<std::u16string, std::vector<uint8_t>>>;

struct SampleGameData {
  // Pack names, as the string constants of the sample set name them.
  static constexpr char16_t BOOT_PACK[] = u"boot";
  static constexpr char16_t SPLASH_PACK[] = u"splash";
  static constexpr char16_t FONT_PACK[] = u"fonts";
  static constexpr char16_t SPRITE_PACK[] = u"sprites";
  static constexpr char16_t STRING_TABLE[] = u"strings";
  static constexpr char16_t SOUND_PACK[] = u"sounds";
  static constexpr char16_t PROMO_PACK[] = u"promo";
  // The text pack of language 0: string constant 130 ("/", which the archive lookup skips) and the
  // language's base name, string constant 220.
  static constexpr char16_t TEXT_PACK[] = u"en";
  static constexpr char16_t LEVEL_PACK[] = u"levels";
  static constexpr char16_t SURFACE_PACK[] = u"surfaces";
  static constexpr char16_t SHARED_PACK[] = u"shared";

  // Item 0: round(256 cos(2 pi i / 256)) for i = 0..64; item 1: a second small table.
  static ArchiveEntries bootPack();
  // Sprites 0-3: logo, loading overlay, splash backgrounds (frames 0, 1), interface icons.
  static ArchiveEntries splashPack();
  // Item 0 the character map, item 1 the menu font (palettes 0-4), item 2 the small font (0-2).
  static ArchiveEntries fontPack();
  // One item per sprite-pack slot of the manifest (SampleManifest): the hand-laid menu, HUD and panel
  // pictures (SampleArt::spriteItem); the module maps (21-24 sprite 11's slots, 66 and 67 the
  // player's); every other sprite uniform art, compressed.
  static ArchiveEntries spritePack();
  // Items 0..8 the levels, item 9 the geometry sets they build (SampleLevels). Each level passes the
  // strict checks and names only texts, sprites and sounds the catalogue holds.
  static ArchiveEntries levelPack();
  // The texts, sprites (the manifest's sprite items) and sounds the sample data holds.
  static IdCatalogue catalogue();
  // Items 0..19 by surface sprite id: the sky images, far layers, ground, quad and strip sprites the
  // level tables name. Sky images (0, 1, 5) stand on their anchor: 800 x SKY_HEIGHT, centred; the
  // cover sky (18) is 800 x 200. The far layer (3): 1200 x 160, centred, standing on the anchor. Strip
  // tiles (10, 12): STRIP_TILE_WIDTH x STRIP_TILE_HEIGHT above and right of the anchor. Ground and
  // quad textures (6, 7, 8, 9, 11, 16, 17): 64 x 64 from the anchor.
  static ArchiveEntries surfacePack();
  static constexpr int32_t SKY_HEIGHT = 120;
  static constexpr int32_t STRIP_TILE_WIDTH = 64;
  static constexpr int32_t STRIP_TILE_HEIGHT = 24;
  // One item per shared-pack slot of the manifest: uniform tiles, compressed, for the shared ids that
  // are items of their own; the others empty. SHARED_IMAGES: the two level 0's geometry names.
  static ArchiveEntries sharedPack();
  static constexpr int32_t SHARED_IMAGES[] = {7, 33};
  // The media types by content type: 0 audio/x-wav, 1 audio/ogg, 2 audio/midi, 3 audio/amr.
  static ArchiveEntries stringTable();
  // 25 sounds: MIDI loops for the music 0, 1, 2, 4, 6 and 8, short WAVE tones for the others.
  static ArchiveEntries soundPack();
  // Item 0: a PNG badge (stored deflate).
  static ArchiveEntries promoPack();
  // Item 0: the text package of language 0; every text id up to 250 is non-empty.
  static ArchiveEntries textPack();
  // TEXT_COUNT texts: the named ones, "TEXT n" for the others. Throws DataError when the named table
  // gives an id twice or one out of range.
  static std::vector<std::u16string> texts();
  static constexpr int32_t TEXT_COUNT = 251;
  struct NamedText {
    int32_t id;
    const char* text;
  };
  static std::vector<NamedText> namedTexts();
  // Every character the sample fonts draw.
  static std::u16string fontCharacters();

  static ArchiveEntries all();

  // Small format writers shared with tests.
  static std::vector<uint8_t> png(int32_t width, int32_t height, const std::vector<uint32_t>& rgba);
  // A palette PNG (colour type 3): palette entries 0xRRGGBB, one index per pixel; the entry
  // `transparent` (when inside the palette) fully transparent through a tRNS chunk.
  static std::vector<uint8_t> palettePng(int32_t width, int32_t height, const std::vector<uint32_t>& palette,
                                         int32_t transparent, const std::vector<uint8_t>& indices);
  // A character of the 5 x 7 glyph table at scale (1 ink, 0 background; a box for one it lacks).
  static std::vector<uint8_t> glyphPixels(char16_t c, int32_t scale);
  static std::vector<uint8_t> waveTone(int32_t frequency, int32_t milliseconds);
  static std::vector<uint8_t> midiLoop(const std::vector<int32_t>& notes);
  static std::vector<uint8_t> textPackage(const std::vector<std::u16string>& texts);
};

}  // namespace datakit
