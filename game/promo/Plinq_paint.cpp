// Plinq: painting. The loading screen with its progress bar, one layout per kind of page (games,
// banner, boxed site link, extra item, list pages), the blinking select button, the soft key and the
// page arrows. Each paint records the layout the pointer hit test uses. Missing images draw nothing
// and measure 0 x 0; a row height or a count of visible rows never drops below 1.
#include "classlib/lang/java_lang_System.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/promo/Plinq.h"
#include "game/promo/PlinqSupport.h"
#include "runtime/Application.h"

#include <algorithm>
#include <cstdlib>

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using namespace plinq;

namespace {

constexpr int32_t WHITE = 0xFFFFFF;
constexpr int32_t BLACK = 0x000000;
constexpr int32_t RED = 0xFF0000;
constexpr int32_t HIGHLIGHT = 0x00B4EF;
constexpr int32_t CURSOR = 0xFC7704;
constexpr int32_t HCENTER = Graphics::HCENTER, VCENTER = Graphics::VCENTER, LEFT = Graphics::LEFT;
constexpr int32_t RIGHT = Graphics::RIGHT, TOP = Graphics::TOP, BOTTOM = Graphics::BOTTOM;

Image* ui(int32_t k) { return Plinq::uiImage(k); }
int32_t widthOf(Image* i) { return Plinq::imageWidth(i); }
int32_t heightOf(Image* i) { return Plinq::imageHeight(i); }

void drawPageText(Graphics* g, int32_t x, int32_t y, int32_t anchor) {
  Plinq::drawTextById(S().Plinq_textItem, g, x, y, anchor);
}

void paintExtraItem(Graphics* g) {
  const GameStatics& s = S();
  const int32_t w = s.Plinq_screenWidth, h = s.Plinq_screenHeight;
  Plinq::drawImage(g, Plinq::itemImage(s.Plinq_currentItem), w / 2, h * 8 / 100, TOP | HCENTER);
  if (s.Plinq_extraMode) S().Plinq_fontColour = 0;
  Plinq::drawTextById(S().Plinq_textExtraPage, g, w / 2, h * 60 / 100, VCENTER | HCENTER);
}

void paintBanner(Graphics* g) {
  // Stacks title, bar, image and text downwards, y being the lower edge of what has been placed.
  // It needs layoutSelectButton to have run, because the text is fitted above Plinq_selectBoxY.
  const GameStatics& s = S();
  const int32_t h = s.Plinq_screenHeight, cx = s.Plinq_centreX;
  const int32_t title = h >= 128 ? heightOf(ui(10)) : 0;
  int32_t y = title * 3 / 5 + s.Plinq_topY;
  Image* image = Plinq::itemImage(s.Plinq_currentItem);
  const int32_t w = widthOf(image);
  struct Bar {
    int32_t minWidth, barWidth, barHeight, colour, dx;
  };
  // Widest first, and the loop takes the first that fits: a 150-pixel image gets the 2 x 37 bar 14
  // pixels right of the centre. Under 101 pixels there is no bar.
  static constexpr Bar BARS[] = {{221, 3, 54, 0xCCCCCC, 20}, {141, 2, 37, 0xD7D7D7, 14}, {101, 1, 26, 0xDCB9B8, 11}};
  for (const Bar& bar : BARS) {
    if (w < bar.minWidth) continue;
    Graphics::setColor(g, bar.colour);
    Graphics::fillRect(g, cx + bar.dx, y, bar.barWidth, bar.barHeight);
    y += bar.barHeight;
    break;
  }
  y += heightOf(image);
  Plinq::drawImage(g, image, cx, y, BOTTOM | HCENTER);
  Plinq::drawImage(g, S().Plinq_languageImage, cx + w / 2 + 1, y, BOTTOM | RIGHT);
  if (h >= 128) Plinq::drawImage(g, ui(10), cx, S().Plinq_topY, TOP | HCENTER);
  String* banner = S().Plinq_bannerText;
  if (!banner) return;
  const int32_t lineHeight = S().Plinq_lineHeight;
  S().Plinq_fontColour = 2;
  // The text is centred in the gap above the button when two lines fit, otherwise it hangs just
  // under the image. With a line height of 13, the image ending at 150 and the button at 200, the
  // gap is 50 and the text is centred at 175.
  const int32_t rest = S().Plinq_selectBoxY - y;
  if (rest < 2 * lineHeight)
    Plinq::drawText(banner, g, s.Plinq_screenWidth, cx, y + lineHeight / 3, TOP | HCENTER);
  else
    Plinq::drawText(banner, g, s.Plinq_screenWidth, cx, y + rest / 2, VCENTER | HCENTER);
}

void paintBoxed(Graphics* g) {
  const GameStatics& s = S();
  const int32_t w = s.Plinq_screenWidth, h = s.Plinq_screenHeight, cx = s.Plinq_centreX;
  Image* image = Plinq::itemImage(s.Plinq_currentItem);
  const int32_t iw = widthOf(image), ih = heightOf(image);
  const int32_t bw = iw * 70 / 100;
  // The panel goes first so that the image lies over it. A 200 x 100 image gets a panel of 140 x
  // 50 about the screen's middle.
  Plinq::fillGradient(g, w / 2 - bw / 2, h / 2 - ih / 4, bw, ih / 2, 0xFAD12D, 0xF14615, false);
  Plinq::drawImage(g, image, cx, h / 2, VCENTER | HCENTER);
  if (h >= 128) Plinq::drawImage(g, ui(10), cx, S().Plinq_topY, TOP | HCENTER);
  if (Image* language = S().Plinq_boxedLanguageImage) {
    Plinq::drawImage(g, language, cx, h / 2, VCENTER | HCENTER);
    return;
  }
  Plinq::measureText(Plinq::getText(S().Plinq_textItem));
  const int32_t before = S().Plinq_fontColour;
  S().Plinq_fontColour = 0;
  drawPageText(g, cx, h / 2 - S().Plinq_textHeight / 2, TOP | HCENTER);
  S().Plinq_fontColour = before;
}

void paintGame(Graphics* g) {
  // Splits the free height into three equal gaps: above the image, between image and text, and
  // below the text.
  const GameStatics& s = S();
  const int32_t w = s.Plinq_screenWidth, h = s.Plinq_screenHeight, cx = s.Plinq_centreX;
  const int32_t lineHeight = s.Plinq_lineHeight;
  Plinq::measureText(Plinq::getText(s.Plinq_textItem));
  const int32_t th = S().Plinq_textHeight, tw = S().Plinq_textWidth;
  Image* image = Plinq::itemImage(S().Plinq_currentItem);
  const int32_t ih = heightOf(image);
  // Room kept at the bottom when the text is too wide to pass between the corner images. With a
  // width of 176 and 40-pixel images, 96 pixels are left, so a text 120 wide reserves the height
  // of image 12.
  const int32_t reserve = w - 2 * widthOf(ui(12)) < tw  ? heightOf(ui(12))
                          : w - 2 * widthOf(ui(9)) < tw ? heightOf(ui(9))
                                                         : 0;
  const int32_t m = w < 177 ? 2 : 0;
  int32_t free = std::max(0, h - (th + reserve + ih));
  // Compact layout counts a text of more than two lines as two and raises it half a line. On a 240
  // x 320 screen with image height 120, text height 39, line height 13 and no reserve, free
  // becomes 320 - 146 = 174, the gap 58, and the text starts at 120 + 116 - 6 = 230.
  bool compact = th > m + 2 * lineHeight && (lineHeight + m) / 2 < free / 3;
  if (compact) free = std::max(0, h - (reserve + 2 * lineHeight + ih));
  int32_t gap = free / 3;
  if (reserve > 0) {
    int32_t free2 = std::max(0, h - (th + ih));
    compact = th > m + 2 * lineHeight && th - 2 * (lineHeight + m) < free2 / 3;
    if (compact) free2 = std::max(0, h - (ih + 2 * lineHeight));
    // The reserve is given up when the text, placed with the larger gap, still ends above the soft
    // key.
    if (th + 2 * (free2 / 3) + ih < h - heightOf(ui(12))) gap = free2 / 3;
  }
  Plinq::drawImage(g, image, cx, gap, TOP | HCENTER);
  if (S().Plinq_extraMode) S().Plinq_fontColour = 0;
  drawPageText(g, cx, ih + 2 * gap - (compact ? lineHeight / 2 : 0), TOP | HCENTER);
}

void paintPageArrows(Graphics* g) {
  GameStatics& s = S();
  const int32_t t = static_cast<int32_t>((java_lang_System::currentTimeMillis() / 80) % 8);
  // t runs from 0 to 7 in steps of 80 ms, so bob goes 4, 3, 2, 1, 0, 1, 2, 3: the arrows swing by
  // 4 pixels every 640 ms.
  const int32_t bob = std::abs(t - 4);
  const bool leftLit = s.Plinq_leftFlash || s.Plinq_pointerAction == Plinq::ACTION_LEFT;
  const bool rightLit = s.Plinq_rightFlash || s.Plinq_pointerAction == Plinq::ACTION_RIGHT;
  Image* left = ui(leftLit ? 4 : 5);
  Image* right = ui(rightLit ? 6 : 7);
  s.Plinq_flashFrames += (leftLit ? 1 : 0) + (rightLit ? 1 : 0);
  const int32_t xo = widthOf(left) + bob + 1;
  Plinq::drawImage(g, left, xo, s.Plinq_centreY, RIGHT | VCENTER);
  Plinq::drawImage(g, right, s.Plinq_screenWidth - xo, s.Plinq_centreY, LEFT | VCENTER);
  if (s.Plinq_flashFrames > 4) {
    s.Plinq_leftFlash = 0;
    s.Plinq_rightFlash = 0;
    s.Plinq_flashFrames = 0;
  }
}

}  // namespace

void Plinq::paint(Graphics* g) {
  // The link set by chooseLink or openLinkDirect is opened here, ahead of the direct-mode return,
  // since direct mode draws nothing of its own. Page states other than loading and shown draw
  // nothing.
  GameStatics& s = S();
  if (!s.Plinq_enabled && !s.Plinq_directMode) return;
  if (!isEmpty(s.Plinq_pendingUrl)) {
    openPendingUrl();
    return;
  }
  if (s.Plinq_directMode) return;
  const int32_t w = s.Plinq_screenWidth, h = s.Plinq_screenHeight;
  Graphics::setClip(g, 0, 0, w, h);
  if (s.Plinq_pageState == PAGE_LOADING) {
    Graphics::setColor(g, BLACK);
    Graphics::fillRect(g, 0, 0, w, h);
    drawProgressBar(g, s.Plinq_centreY, w * 3 / 4, s.Plinq_loadStep, s.Plinq_loadStepCount);
    String* status = S().Plinq_statusText;
    if (status && status->trim()->length() > 0) {
      Graphics::setColor(g, WHITE);
      Graphics::drawString(g, status, S().Plinq_centreX, S().Plinq_centreY - 5, HCENTER | BOTTOM);
      failed("Plinq::paint");
    }
  } else if (s.Plinq_pageState == PAGE_SHOWN) {
    paintPage(g);
    // The button shows in the second half of each second, and steadily while pressed.
    if (java_lang_System::currentTimeMillis() % 1000 > 500 || S().Plinq_pointerAction == ACTION_SELECT_BUTTON)
      paintSelectButton(g);
  }
}

void Plinq::drawProgressBar(Graphics* g, int32_t y, int32_t width, int32_t value, int32_t max) {
  // The cap keeps a counter past max from filling beyond the frame. Width 180 at 6 of 12 gives 176
  // * 6 / 12 + 1 = 89 pixels.
  value = std::min(value, max);
  const int32_t x = (S().Plinq_screenWidth - width) / 2;
  Graphics::setColor(g, WHITE);
  Graphics::drawRect(g, x, y, width, 6);
  Graphics::setColor(g, RED);
  const int32_t fill = max > 0 ? (width - 4) * value / max + 1 : 0;
  Graphics::fillRect(g, x + 2, y + 2, fill, 3);
}

void Plinq::paintPage(Graphics* g) {
  layoutSelectButton();
  const GameStatics& s = S();
  const int32_t item = s.Plinq_currentItem;
  Graphics::setColor(g, s.Plinq_extraMode ? BLACK : WHITE);
  Graphics::fillRect(g, 0, 0, s.Plinq_screenWidth, s.Plinq_screenHeight);
  if (s.Plinq_listMode)
    paintListPage(g);
  else if (item == s.Plinq_itemExtra)
    paintExtraItem(g);
  else if (item == s.Plinq_itemBanner)
    paintBanner(g);
  else if (item == s.Plinq_itemBoxed)
    paintBoxed(g);
  else
    paintGame(g);
  paintSoftKeys(g);
  if (countAvailable() > 1) paintPageArrows(g);
}

void Plinq::paintListPage(Graphics* g) {
  // Places the rows and records top, row height, box and arrow positions for getActionAt, and the
  // visible count by which actOnPage scrolls.
  const GameStatics& s = S();
  const int32_t list = s.Plinq_listIndex;
  const int32_t w = s.Plinq_screenWidth, h = s.Plinq_screenHeight, cx = s.Plinq_centreX;
  const int32_t p = w / 100, m7 = h * 7 / 100;
  int32_t y = s.Plinq_topY;
  if (h > 128) {
    Plinq::drawImage(g, itemImage(s.Plinq_currentItem), cx, s.Plinq_topY, TOP | HCENTER);
    y += heightOf(itemImage(s.Plinq_currentItem));
  }
  S().Plinq_fontColour = 2;
  drawPageText(g, cx, y, TOP | HCENTER);
  IntArray* codes = static_cast<IntArray*>(at(S().Plinq_listRowCodes, list));
  // Two text lines or the first row's image, whichever is taller. The floor of 1 protects the
  // divisions below when font and image are missing.
  const int32_t rowH = std::max({2 * S().Plinq_lineHeight, heightOf(listRowImage(list, intAt(codes, 0))), 1});
  measureText(getText(S().Plinq_textItem));
  const int32_t top = y + S().Plinq_textHeight;
  const int32_t rows = S().Plinq_listRowCount;
  // Twice the distance from the text to the screen's middle, so a list that fits in it is centred
  // on the screen.
  const int32_t avail = (h / 2 - top) * 2;
  const int32_t limit = h - heightOf(ui(12)) - 2 - top;
  int32_t visible = rows;
  int32_t start = 0;
  if (avail / rowH >= rows) {
    start = top + avail / 2 - rows * rowH / 2;
  } else {
    // If the rows do not fit above the soft key, m7 is kept at each end for the arrows. For h 320,
    // top 80, a 20-pixel key and 10 rows of 26, limit is 218, visible (218 - 44) / 26 = 6 and
    // start 80 + 109 - 78 = 111.
    if (limit / rowH < rows) visible = std::max(1, (limit - 2 * m7) / rowH);
    start = top + limit / 2 - visible * rowH / 2;
  }
  GameStatics& r = S();
  r.Plinq_listVisibleRows = visible;
  r.Plinq_listTopY = start;
  const int32_t cursor = r.Plinq_listCursor, listTop = r.Plinq_listTop;
  if (visible < rows) {
    if (cursor > 0) {
      r.Plinq_upArrowY = start - m7;
      drawArrow(g, cx, start - m7, m7, r.Plinq_pointerAction == ACTION_UP ? HIGHLIGHT : WHITE, true, false);
    }
    if (cursor != rows - 1) {
      S().Plinq_downArrowY = start + visible * rowH;
      drawArrow(g, cx, start + visible * rowH + m7, m7, S().Plinq_pointerAction == ACTION_DOWN ? HIGHLIGHT : WHITE,
                true, true);
    }
  }
  const int32_t w5 = widthOf(ui(5));
  const int32_t boxWidth = w - 3 * w5 - (h < w ? w5 / 2 : 0);
  const int32_t boxX = w / 2 - boxWidth / 2;
  S().Plinq_listBoxWidth = boxWidth;
  S().Plinq_listBoxX = boxX;
  const int32_t x0 = boxX + p;
  const int32_t tx = x0 + widthOf(listRowImage(list, 0)) + p;
  IntArray* texts = static_cast<IntArray*>(at(S().Plinq_listRowTexts, list));
  const int32_t lastCode = codeCount(list) - 1;
  for (int32_t k = 0; k < visible && listTop + k < rows; ++k) {
    // Rows are ordered by the code table; images and texts are looked up by the code, not by the
    // row number.
    const int32_t code = intAt(codes, listTop + k);
    const int32_t centre = start + rowH / 2 + 1 + k * rowH;
    Plinq::drawImage(g, listRowImage(list, code), x0, centre, VCENTER | LEFT);
    S().Plinq_fontColour = code == lastCode ? 2 : 1;
    drawTextById(intAt(texts, code), g, tx, centre, VCENTER | LEFT);
  }
  S().Plinq_listRowHeight = rowH;
  Graphics::setColor(g, CURSOR);
  Graphics::drawRect(g, boxX, start + (cursor - listTop) * rowH, boxWidth, rowH);
}

void Plinq::layoutSelectButton() {
  // Records the button's box for paintSelectButton and getActionAt. The height is the text plus a
  // third of a space glyph, the width the text plus half of one.
  GameStatics& s = S();
  measureText(getText(s.Plinq_selectLabel));
  const int32_t th = S().Plinq_textHeight, tw = S().Plinq_textWidth;
  const int32_t sw = glyphField(u' ', S().Plinq_glyphFieldW), sh = glyphField(u' ', S().Plinq_glyphFieldH);
  int32_t height = th + sh / 3;
  // Makes height and text height both odd or both even, so the text can be centred exactly: a text
  // of 13 with a height of 16 gets 17.
  if ((height + th) % 2 != 0) ++height;
  const int32_t width = tw + sw / 2;
  const int32_t item = s.Plinq_currentItem;
  s.Plinq_selectBoxHeight = height;
  s.Plinq_selectBoxWidth = width;
  s.Plinq_selectBoxX = s.Plinq_centreX - width / 2;
  // A list item matches neither branch and keeps the earlier y, which then goes unused: list pages
  // paint no button, and the hit test skips the box in list mode.
  if ((item >= 0 && item < s.Plinq_gameCount) || item == s.Plinq_itemExtra)
    s.Plinq_selectBoxY = s.Plinq_middleY - height / 2;
  else if (item == s.Plinq_itemBanner || item == s.Plinq_itemBoxed)
    s.Plinq_selectBoxY = s.Plinq_lowY - height / 2;
  if (s.Plinq_extraMode && item == s.Plinq_itemExtra) s.Plinq_selectBoxY = s.Plinq_screenHeight * 80 / 100;
}

void Plinq::paintSelectButton(Graphics* g) {
  const GameStatics& s = S();
  if (!s.Plinq_canSelect) return;
  const int32_t x = s.Plinq_selectBoxX, y = s.Plinq_selectBoxY;
  const int32_t w = s.Plinq_selectBoxWidth, h = s.Plinq_selectBoxHeight;
  int32_t fill = s.Plinq_extraMode ? 0xFF7F00 : 0xCF0900;
  if (s.Plinq_pointerAction == ACTION_SELECT_BUTTON) {
    Graphics::setColor(g, 0xDE9C00);
    Graphics::drawRect(g, x - 2, y - 2, w + 3, h + 4);
    Graphics::drawRect(g, x - 1, y - 1, w + 1, h + 2);
    fill = 0x5800F2;
  }
  Graphics::setColor(g, fill);
  Graphics::fillRect(g, x, y, w, h + 1);
  S().Plinq_fontColour = 0;
  drawTextById(S().Plinq_selectLabel, g, S().Plinq_centreX, y + h / 2, VCENTER | HCENTER);
}

void Plinq::paintSoftKeys(Graphics* g) {
  const GameStatics& s = S();
  // With commands in use the platform shows the keys, and getActionAt leaves this corner alone as
  // well.
  if (s.Plinq_useCommands) return;
  const int32_t x = s.Plinq_screenWidth - s.Plinq_softKeyMarginRight, y = s.Plinq_screenHeight - 2;
  Image* key = ui(s.Plinq_pointerAction == ACTION_BACK ? 13 : 12);
  Plinq::drawImage(g, key, x, y, BOTTOM | RIGHT);
  Plinq::drawImage(g, ui(8), x + widthOf(ui(8)) / 2 - widthOf(ui(12)) / 2,
                   y + heightOf(ui(9)) / 2 - heightOf(ui(12)) / 2, BOTTOM | RIGHT);
}

void Plinq::drawArrow(Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour, bool vertical, bool flip) {
  // x, y is the arrow's tip. A smaller triangle in colour is painted over a HIGHLIGHT one, leaving
  // a thin outline. Unflipped it points up or right, flipped down or left.
  const int32_t d = flip ? -1 : 1;
  const int32_t s = (size % 2 == 0 ? size - 1 : size) / 2;
  Graphics::setColor(g, HIGHLIGHT);
  if (vertical)
    Graphics::fillTriangle(g, x, y, x - s, y + s * d, x + s, y + s * d);
  else
    Graphics::fillTriangle(g, x, y, x - s * d, y - s, x - s * d, y + s);
  Graphics::setColor(g, colour);
  if (vertical)
    Graphics::fillTriangle(g, x, y + d, x - s + 2, y + (s - 1) * d, x + s - 2, y + (s - 1) * d);
  else
    Graphics::fillTriangle(g, x - d, y, x + (1 - s) * d, y - s + 2, x + (1 - s) * d, y + s - 2);
}

void Plinq::fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t from, int32_t to,
                         bool) {
  // Draws one line per row, each channel mixed by k / h, so the last row stops just short of the
  // end colour. The size is cut to the screen first, which squeezes the colours instead of cutting
  // them off. With h zero or less the loop, and its division, is skipped.
  const GameStatics& s = S();
  w = std::min(w, s.Plinq_screenWidth - x);
  h = std::min(h, s.Plinq_screenHeight - y);
  for (int32_t k = 0; k < h; ++k) {
    int32_t rgb = 0;
    for (int32_t shift : {16, 8, 0}) {
      const int32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
      rgb |= ((a + (b - a) * k / h) & 0xFF) << shift;
    }
    Graphics::setColor(g, rgb);
    Graphics::drawLine(g, x, y + k, x + w, y + k);
  }
}

void Plinq::setScreenSize() {
  // A shown page is selected again, which sends the list back to its first row, because the number
  // of visible rows depends on the screen size.
  const GameStatics& s = S();
  setScreenValues(s.Plinq_screenHeight, s.Plinq_screenWidth);
  if (S().Plinq_pageState == PAGE_SHOWN) selectItem();
}
