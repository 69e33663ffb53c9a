// Sprite fonts: a sprite whose frame 0 carries the metrics (three frame modules whose y offsets are
// y0, y1, y2: baseline -y0, line spacing y1 - y0, gap y2 - y1), frame 1 the glyph of characters the map
// lacks, then one frame per character ("_" and the space among them). A glyph frame's first frame
// module is a size-only module placed at (advance, 0); the glyph image follows it, standing on the
// baseline. The character map is a typed short[]: the bucket count n, the first (char, frame) pair of
// each bucket, then runs of (bucket, k) each followed by k more pairs of that bucket.
#pragma once

#include "tools/datakit/SpriteWriter.h"
#include "tools/datakit/TypedValueWriter.h"

#include <functional>
#include <map>
#include <string>

namespace datakit {

struct FontSpec {
  std::u16string chars = u"ABCabc012";
  int32_t buckets = 5;
  int32_t glyphWidth = 5, glyphHeight = 7;
  int32_t advance = 6;       // of every glyph but the space
  int32_t spaceAdvance = 4;
  int32_t y0 = -7, y1 = 2, y2 = 5;
  // The glyph image of a character (glyphWidth x glyphHeight palette indices); unset: a pattern.
  std::function<std::vector<uint8_t>(char16_t)> glyph;
};

struct FontData {
  SpriteModel sprite;
  std::vector<int32_t> charMap;     // the map source as numbers
  std::map<char16_t, int32_t> frames;  // character -> glyph frame ("_" and " " included)
  TypedValue charMapValue() const;
};

FontData buildFont(const FontSpec& spec = {});

}  // namespace datakit
