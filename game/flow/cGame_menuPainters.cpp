// cGame: the list painters of the secondary, pause, options and sound menus. One algorithm over the
// current menu, nine members that differ in three spacing constants and in the row style; the menu
// record is only read.
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

#include <algorithm>

namespace {

// Paints the current menu as a list of rows, either bars, two columns of bars, or stretched
// buttons under a label. A public painter hands its base y, spacing and style to paintList, which
// works out the first row's y, fetches and upper-cases the label of each row and calls the row
// painter for the style. The rows, cursor and scroll position come from the shared fields in
// GameStatics and must be set up beforehand. Paint steps go to recordPaint before their sprite is
// looked up, so they are reported even when the sprite is absent. A pending exception ends the
// list, leaving later rows unpainted.
GameStatics& S() { return gameStatics(); }

constexpr int32_t MENU_FONT = 2;
constexpr int32_t BAR_SPRITE = 60;
constexpr int32_t BUTTON_SPRITE = 63;
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t ANCHOR_LEFT_CENTRE = 6;

enum class Style { Bar, TwoColumns, PauseButton, PauseSoundButton, CentredButton };

// The first row moves up by halfStep for each further row, while rows lie step apart. With
// halfStep at half of step the list stays centred as it grows; with 30 and 70 its centre sinks 5
// pixels per added row.
struct Member {
  int32_t offset;
  int32_t halfStep;
  int32_t step;
  Style style;
};

// Null when the table is absent, too short or empty at that slot, so callers test the result
// before drawing.
ASprite* menuFont() {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || sprites->m_length <= MENU_FONT) return nullptr;
  return static_cast<ASprite*>(sprites->data()[MENU_FONT]);
}

// The palette stays on the shared font until the next call, so a row has to set it before drawing
// its label.
void setPalette(int32_t palette) {
  cGame::recordPaint({3, 1000 + MENU_FONT, 0, 0, 0, palette, nullptr});
  if (ASprite* font = menuFont()) font->setPalette(palette);
}

// The label of the entry with text id `id` (recorded as the frame of a text).
void drawLabel(String* text, int32_t id, int32_t x, int32_t y, int32_t anchor) {
  cGame::recordPaint({1, 1000 + MENU_FONT, id, x, y, anchor, text});
  if (ASprite* font = menuFont()) font->drawString(S().cGame_graphics, text, nullptr, x, y, anchor, false);
}

// A missing bar sprite counts as width 0, which puts the recorded bar at the row's own x.
int32_t barWidth(int32_t frame) {
  ASprite* bar = cGame::spriteTableEntry(BAR_SPRITE);
  return bar ? bar->getFrameWidth(frame) : 0;
}

// A bar centred on x: frame 1 highlighted (25 above the row), frame 2 otherwise (28 above).
void paintBarRow(String* label, int32_t id, int32_t x, int32_t y, bool highlighted) {
  const int32_t frame = highlighted ? 1 : 2;
  setPalette(highlighted ? 0 : 1);
  // Half the frame's width to the left: a frame 301 wide at x 400 starts at 400 - 150 = 250.
  const int32_t barX = x - (barWidth(frame) >> 1);
  const int32_t barY = y - (highlighted ? 25 : 28);
  cGame::recordPaint({0, BAR_SPRITE, frame, barX, barY, 0, nullptr});
  if (ASprite* bar = cGame::spriteTableEntry(BAR_SPRITE)) bar->paintFrame(S().cGame_graphics, frame, barX, barY, 0, 0, 0);
  drawLabel(label, id, x, y, ANCHOR_CENTRE);
}

// The button is built from three consecutive frames, 3 to 5 highlighted and 6 to 8 otherwise.
// False means an exception is pending, and the caller must stop before the label.
bool paintButton(String* label, int32_t x, int32_t y, int32_t margin, bool highlighted) {
  const int32_t first = highlighted ? 3 : 6;
  cGame::recordPaint({2, BUTTON_SPRITE, first, x, y, margin, label});
  cGame::paintTextBar(MENU_FONT, BUTTON_SPRITE, label, x, y, margin, first, first + 1, first + 2);
  return !Application::checkPending(0);
}

// Each step of the button styles in its painter's own order: button first or palette first.
bool paintButtonRow(Style style, String* label, int32_t id, int32_t y, bool highlighted) {
  switch (style) {
    case Style::PauseButton:
      if (highlighted) {
        if (!paintButton(label, 338, y - 25, 70, true)) return false;
        setPalette(3);
      } else {
        setPalette(4);
        if (!paintButton(label, 338, y - 25, 70, false)) return false;
      }
      drawLabel(label, id, 338, y, ANCHOR_LEFT_CENTRE);
      return true;
    case Style::PauseSoundButton:
      if (!paintButton(label, 370, y - 25, 35, highlighted)) return false;
      setPalette(highlighted ? 3 : 4);
      drawLabel(label, id, 365, y, ANCHOR_LEFT_CENTRE);
      return true;
    default: {
      ASprite* font = menuFont();
      int32_t width = 0;
      if (font && label) {
        // The measured width comes back in a shared static, so it is read before another text can
        // be measured.
        font->updateStringSize(label, nullptr);
        width = spriteStatics().ASprite_textWidth;
      }
      // The button starts where a centred text of this width would start; without a font or label
      // the width is 0 and this is the middle of the screen.
      const int32_t x = (cGame::SCREEN_WIDTH - width) >> 1;
      if (highlighted) {
        if (!paintButton(label, x, y - 25, 70, true)) return false;
        setPalette(0);
      } else {
        setPalette(4);
        if (!paintButton(label, x, y - 25, 70, false)) return false;
      }
      drawLabel(label, id, 400, y, ANCHOR_CENTRE);
      return true;
    }
  }
}

void paintList(int32_t baseY, const Member& member) {
  GameStatics& s = S();
  const int32_t count = s.cGame_menuCount;
  const int32_t visible = s.cGame_menuVisibleRows;
  const int32_t n = std::min(count, visible);
  // Also protects the remainder below: past this point count is at least 1.
  if (n <= 0) return;
  const bool columns = member.style == Style::TwoColumns;
  const int32_t half = visible / 2;
  // In two columns the height follows the first column: 10 visible rows and 8 entries give 5
  // spaced rows.
  const int32_t spaced = columns ? std::min(count, half) : n;
  // For the options list at base 250 with 3 entries: 250 + 20 - 2 * 32 = 206, so the rows lie at
  // 206, 271 and 336.
  const int32_t y0 = baseY + member.offset - (spaced - 1) * member.halfStep;
  const bool honoursHidden = member.style != Style::PauseSoundButton;
  for (int32_t i = 0; i < n; ++i) {
    GameStatics& r = S();
    IntArray* entries = r.cGame_menuEntries;
    // Rows past the last entry wrap to the start: first row 3 of 5 entries gives index 1 for i =
    // 3.
    const int32_t index = (r.cGame_menuFirstRow + i) % count;
    if (!entries || index < 0 || index >= entries->m_length) return;
    const int32_t entry = entries->data()[index];
    // Bits outside the mask do not reach the row painters, so they do not alter a row's look.
    const int32_t id = entry & cGame::MENU_ID_MASK;
    String* text = cGame::getText(id);
    if (Application::checkPending(0)) return;
    String* label = text ? text->toUpperCase() : nullptr;
    if (Application::checkPending(0)) return;
    // Compares the row number before wrapping. The PauseSoundButton style shows its cursor even
    // while the highlight is hidden.
    const bool highlighted =
        S().cGame_menuFirstRow + i == S().cGame_menuCursor && (!honoursHidden || !S().cGame_menuHighlightHidden);
    switch (member.style) {
      case Style::Bar:
        paintBarRow(label, id, 400, y0 + i * member.step, highlighted);
        break;
      case Style::TwoColumns: {
        // With 10 visible rows, i = 5 opens the second column at the same y as the first row.
        const bool second = i >= half;
        const int32_t x = S().cGame_menuColumnX + (second ? S().cGame_menuColumnSpacing : 0);
        const int32_t y = y0 + (second ? i - half : i) * member.step;
        paintBarRow(label, id, x, y, highlighted);
        break;
      }
      default:
        if (!paintButtonRow(member.style, label, id, y0 + i * member.step, highlighted)) return;
        break;
    }
    if (Application::checkPending(0)) return;
  }
}

}  // namespace

void cGame::paintOptionsList(int32_t baseY) { paintList(baseY, {20, 32, 65, Style::Bar}); }
void cGame::paintBonusLevelList(int32_t baseY) { paintList(baseY, {10, 45, 90, Style::Bar}); }
void cGame::paintModeChoiceList(int32_t baseY) { paintList(baseY, {60, 30, 70, Style::Bar}); }
void cGame::paintMenu1List(int32_t baseY) { paintList(baseY, {20, 30, 60, Style::Bar}); }
void cGame::paintMenu2List(int32_t baseY) { paintMenu1List(baseY); }
void cGame::paintLevelSelectList(int32_t baseY) { paintList(baseY, {20, 30, 60, Style::TwoColumns}); }
void cGame::paintPauseList(int32_t baseY) { paintList(baseY, {-5, 30, 60, Style::PauseButton}); }
void cGame::paintPauseOptionsList(int32_t baseY) { paintList(baseY, {0, 30, 60, Style::CentredButton}); }
void cGame::paintPauseSoundList(int32_t baseY) { paintList(baseY, {0, 30, 60, Style::PauseSoundButton}); }
