// Pixel probes for text on a panel, in a painted frame: a panel is a rectangle whose border (its
// outermost `thickness` pixels) is drawn in one colour. Text that runs over the panel shows on that
// border as pixels of another colour, and text that runs out of it as ink outside the rectangle.
//
//   textFits(frame, panel, inks, area)   the border is whole, and no pixel of the inks lies inside
//                                        `area` but outside the panel
//   inkCount(frame, inks, area)          how many pixels of the inks lie inside `area`
//   inkConfined(frame, what, inks, allowed, searched, ignored)
//                                        no pixel of the inks (or that a predicate picks) inside
//                                        `searched`, but for the `ignored` rectangles, lies outside every
//                                        `allowed` rectangle: the text of a screen that draws no panel
//                                        for it, kept to its area
//   readLabel(frame, box, ink, glyph)    the characters a label of glyph-table text in `box` shows
#pragma once

#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace panelprobe {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Panel {
  Rect rect;
  int thickness = 1;
  uint32_t border = 0;  // 0x00RRGGBB
  std::string name;
};

// Each channel within a few steps: the screen stores 16-bit colour.
inline bool near(uint32_t got, uint32_t want, int tolerance = 12) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

inline std::string point(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

inline std::string hex(uint32_t colour) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "0x";
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(colour >> shift) & 0xF];
  return out;
}

// The first pixel of the panel's border that is not the border's colour: something is drawn over it.
inline ::testing::AssertionResult borderWhole(const platform::headless::Frame& frame, const Panel& p) {
  const Rect& r = p.rect;
  int covered = 0, firstX = -1, firstY = -1;
  uint32_t firstColour = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const bool ring = x < r.x + p.thickness || x >= r.x + r.w - p.thickness || y < r.y + p.thickness ||
                        y >= r.y + r.h - p.thickness;
      if (!ring || x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
      const uint32_t c = frame.at(x, y);
      if (near(c, p.border)) continue;
      if (covered++ == 0) {
        firstX = x;
        firstY = y;
        firstColour = c;
      }
    }
  if (covered == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << p.name << ": " << covered << " pixels of its border are not "
                                       << hex(p.border) << ", the first at " << point(firstX, firstY) << " is "
                                       << hex(firstColour);
}

// The pixels of the given inks inside `area`.
inline int inkCount(const platform::headless::Frame& frame, const std::vector<uint32_t>& inks, const Rect& area) {
  int n = 0;
  for (int y = std::max(0, area.y); y < std::min(frame.height, area.y + area.h); ++y)
    for (int x = std::max(0, area.x); x < std::min(frame.width, area.x + area.w); ++x)
      for (uint32_t i : inks)
        if (near(frame.at(x, y), i)) {
          ++n;
          break;
        }
  return n;
}

// No pixel that `isInk` picks inside `searched` but outside each of the `allowed` rectangles; the
// `ignored` rectangles (drawings of the screen's own in an ink colour) are not looked at.
inline ::testing::AssertionResult inkConfined(const platform::headless::Frame& frame, const std::string& what,
                                              const std::function<bool(uint32_t)>& isInk,
                                              const std::vector<Rect>& allowed, const Rect& searched,
                                              const std::vector<Rect>& ignored = {}) {
  auto within = [](const std::vector<Rect>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [x, y](const Rect& r) { return r.contains(x, y); });
  };
  int outside = 0, firstX = -1, firstY = -1;
  for (int y = std::max(0, searched.y); y < std::min(frame.height, searched.y + searched.h); ++y)
    for (int x = std::max(0, searched.x); x < std::min(frame.width, searched.x + searched.w); ++x) {
      if (within(allowed, x, y) || within(ignored, x, y) || !isInk(frame.at(x, y))) continue;
      if (outside++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  if (outside == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": " << outside << " pixels of text ink outside it, the first at "
                                       << point(firstX, firstY);
}

// The same for the pixels of the given inks.
inline ::testing::AssertionResult inkConfined(const platform::headless::Frame& frame, const std::string& what,
                                              const std::vector<uint32_t>& inks, const std::vector<Rect>& allowed,
                                              const Rect& searched, const std::vector<Rect>& ignored = {}) {
  auto isInk = [&inks](uint32_t c) {
    return std::any_of(inks.begin(), inks.end(), [c](uint32_t i) { return near(c, i); });
  };
  return inkConfined(frame, what, isInk, allowed, searched, ignored);
}

// No ink of the given colours inside `area` but outside the panel.
inline ::testing::AssertionResult inkInside(const platform::headless::Frame& frame, const Panel& p,
                                            const std::vector<uint32_t>& inks, const Rect& area) {
  return inkConfined(frame, p.name, inks, {p.rect}, area);
}

inline ::testing::AssertionResult textFits(const platform::headless::Frame& frame, const Panel& p,
                                           const std::vector<uint32_t>& inks, const Rect& area) {
  ::testing::AssertionResult border = borderWhole(frame, p);
  if (!border) return border;
  return inkInside(frame, p, inks, area);
}

// The glyph image of a character: w x h cells, non-zero where the glyph has ink.
using GlyphImage = std::function<std::vector<uint8_t>(char16_t)>;

// The text of a label drawn in one ink with glyphs of `glyphW` x `glyphH` pixels, `advance` apart:
// the ink's bounding box inside `box` is cut into glyph cells, each read as the candidate whose image
// it matches pixel for pixel ('?' for none). Empty when the box has no ink.
inline std::string readLabel(const platform::headless::Frame& frame, const Rect& box, uint32_t ink,
                             const GlyphImage& glyph, int glyphW, int glyphH, int advance,
                             const std::u16string& candidates) {
  int left = box.x + box.w, top = box.y + box.h, right = -1, bottom = -1;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x)
      if (near(frame.at(x, y), ink)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  std::string out;
  if (right < 0) return out;
  for (int cellX = left; cellX <= right; cellX += advance) {
    char read = '?';
    for (char16_t c : candidates) {
      const std::vector<uint8_t> want = glyph(c);
      // A glyph whose first column or row is empty stands further right or lower than its cell's ink.
      bool matched = false;
      for (int dx = 0; dx < glyphW && !matched; ++dx)
        for (int dy = 0; dy <= bottom - top && dy < glyphH && !matched; ++dy) {
          bool same = true;
          for (int gy = 0; gy < glyphH && same; ++gy)
            for (int gx = 0; gx < glyphW && same; ++gx) {
              const int x = cellX - dx + gx, y = top - dy + gy;
              const bool has = x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h &&
                               near(frame.at(x, y), ink);
              same = has == (want[static_cast<size_t>(gy * glyphW + gx)] != 0);
            }
          matched = same;
        }
      if (matched) {
        read = static_cast<char>(c);
        break;
      }
    }
    out += read;
  }
  return out;
}

}  // namespace panelprobe
