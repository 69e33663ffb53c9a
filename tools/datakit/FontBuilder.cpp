/*
 * Builds a font as a sprite plus a character map that leads from a character to its frame. Frame 0
 * carries the three y values of the spec, frame 1 stands for characters the map lacks, and the
 * characters follow from frame 2. Numbers are carried by placements of a 1 by 1 marker module: its
 * y in frame 0, its x as the advance in glyph frames. The map is built last, from the frame
 * numbers collected on the way.
 */
#include "tools/datakit/FontBuilder.h"

#include "tools/datakit/DataError.h"

namespace datakit {

namespace {

// A recognisable pattern per glyph: a frame and a diagonal shifted by the glyph number.
std::vector<uint8_t> glyphPixels(int32_t w, int32_t h, int32_t n) {
  // The frame is just the left column and the bottom row. With w 4 and n 1 the diagonal meets row
  // 0 at x 3, and it wraps around at the right edge.
  std::vector<uint8_t> px(static_cast<size_t>(w * h), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      px[static_cast<size_t>(y * w + x)] = (x == 0 || y == h - 1 || (x + n) % w == y % w) ? 1 : 0;
  return px;
}

}  // namespace

TypedValue FontData::charMapValue() const {
  TypedValue v = TypedValue::shorts(charMap);
  v.width = 1;
  return v;
}

FontData buildFont(const FontSpec& spec) {
  // The bucket count is used as a divisor and as the table size below.
  if (spec.buckets < 1) throw DataError("font: no buckets");
  FontData font;
  SpriteModel& s = font.sprite;
  s.flags = 0x01000000 | 0x8;
  s.paletteFormat = 0x8888;
  s.palettes = {{0x00FF00FFu, 0xFFFFFFFFu}};
  s.pixelFormat = 0x0200;
  SpriteModule marker;
  // This is module 0, which the placements below refer to by number, so it has to be added first.
  marker.kindByte = 0xFD;
  marker.width = marker.height = 1;
  s.modules.push_back(marker);
  auto addFrame = [&](std::vector<SpriteFrameModule> fms) {
    SpriteFrame f;
    // Frames share one flat list of placements, so the start index must be taken before the new
    // ones are appended.
    f.firstModule = static_cast<int32_t>(s.frameModules.size());
    f.moduleCount = static_cast<int32_t>(fms.size());
    s.frameModules.insert(s.frameModules.end(), fms.begin(), fms.end());
    s.frames.push_back(f);
    return static_cast<int32_t>(s.frames.size() - 1);
  };
  addFrame({{0, 0, spec.y0, 0, 0}, {0, 0, spec.y1, 0, 0}, {0, 0, spec.y2, 0, 0}});
  auto addGlyph = [&](int32_t advance, bool visible, int32_t n, char16_t c) {
    // The marker comes first in each glyph frame, also in the space's, which has no image.
    std::vector<SpriteFrameModule> fms = {{0, advance, 0, 0, 0}};
    if (visible) {
      SpriteModule glyph;
      glyph.width = spec.glyphWidth;
      glyph.height = spec.glyphHeight;
      glyph.pixels = spec.glyph ? spec.glyph(c) : glyphPixels(spec.glyphWidth, spec.glyphHeight, n);
      if (glyph.pixels.size() != static_cast<size_t>(spec.glyphWidth * spec.glyphHeight))
        throw DataError("font: glyph image of the wrong size");
      // Placed at minus its height, so that the image ends at y 0.
      s.modules.push_back(glyph);
      fms.push_back({static_cast<int32_t>(s.modules.size() - 1), 0, -spec.glyphHeight, 0, 0});
    }
    return addFrame(fms);
  };
  addGlyph(spec.advance, true, 0, u'?');  // frame 1: characters the map lacks
  std::u16string chars = spec.chars;
  // Both characters always get a frame, whether or not the spec lists them.
  if (chars.find(u'_') == std::u16string::npos) chars += u'_';
  if (chars.find(u' ') == std::u16string::npos) chars += u' ';
  int32_t n = 1;
  // A character listed twice gets two frames, and the map keeps the later one.
  for (char16_t c : chars) font.frames[c] = addGlyph(c == u' ' ? spec.spaceAdvance : spec.advance, c != u' ', n++, c);
  // Buckets by char mod n; an empty bucket holds a pair no character matches.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> buckets(static_cast<size_t>(spec.buckets));
  // The bucket comes from the unsigned character, but the stored key is a signed 16-bit number:
  // 0x8000 is kept as -32768.
  for (const auto& [c, frame] : font.frames) buckets[c % spec.buckets].push_back({static_cast<int16_t>(c), frame});
  // The map holds the bucket count, one pair per bucket, then the overflow lists. For "A" with 2
  // buckets, the space (32, frame 4) fills bucket 0, while 'A' (65) and '_' (95) share bucket 1.
  // That gives 2, both first pairs, then 1, 1 and the remaining pair: 9 numbers.
  font.charMap.push_back(spec.buckets);
  for (const auto& b : buckets) {
    font.charMap.push_back(b.empty() ? -1 : b[0].first);
    font.charMap.push_back(b.empty() ? 1 : b[0].second);
  }
  for (size_t b = 0; b < buckets.size(); ++b) {
    // Buckets with at most one character are complete already. Others add their number, how many
    // pairs follow, and those pairs.
    if (buckets[b].size() < 2) continue;
    font.charMap.push_back(static_cast<int32_t>(b));
    font.charMap.push_back(static_cast<int32_t>(buckets[b].size() - 1));
    for (size_t i = 1; i < buckets[b].size(); ++i) {
      font.charMap.push_back(buckets[b][i].first);
      font.charMap.push_back(buckets[b][i].second);
    }
  }
  return font;
}

}  // namespace datakit
