// cGame: the one dialog of the game, a message or a yes/no question. While it is open the tick runs
// its input instead of the current state's update, and the paint draws it over the state's picture.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/PelkVortl.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/Application.h"
#include "runtime/JavaArray.h"

#include <algorithm>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t MENU_FONT = 2;
// The text wraps at 400 inside a box 420 wide that starts at x 190, so the centre of both is x 400
// and 10 pixels stay free on each side.
constexpr int32_t WRAP_WIDTH = 400;
constexpr int32_t CURSOR_SOUND = 10;
constexpr int32_t CANCEL_SOUND = 9;
constexpr int32_t EXIT_QUESTION = 43;
constexpr int32_t TEXT_YES = 20;
constexpr int32_t TEXT_NO = 21;
constexpr int32_t PANEL_SPRITE = 61;
constexpr int32_t PANEL_FRAME = 6;
constexpr int32_t BAR_SPRITE = 60;
constexpr int32_t BUTTON_SPRITE = 63;
constexpr int32_t CENTRE_Y = 265;
constexpr int32_t BOX_X = 190;
constexpr int32_t BOX_WIDTH = 420;
// The lcdui bits HCENTER 1 and VCENTER 2 together, so x and y name the middle of the text.
constexpr int32_t ANCHOR_CENTRE = 3;
constexpr int32_t BUTTON_MARGIN = 70;
constexpr int32_t LABEL_MESSAGE_OK = 25;
constexpr int32_t LABEL_CANCEL = 23;

ASprite* menuFont() {
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || sprites->m_length <= MENU_FONT) return nullptr;
  return static_cast<ASprite*>(sprites->data()[MENU_FONT]);
}

// The record is made even when the sprite is not loaded; only the drawing is skipped then.
void paintLevelFrame(int32_t sprite, int32_t frame, int32_t x, int32_t y) {
  cGame::recordPaint({0, sprite, frame, x, y, 0, nullptr});
  if (ASprite* s = cGame::spriteTableEntry(sprite)) s->paintFrame(S().cGame_graphics, frame, x, y, 0, 0, 0);
}

int32_t levelFrameWidth(int32_t sprite, int32_t frame) {
  ASprite* s = cGame::spriteTableEntry(sprite);
  return s ? s->getFrameWidth(frame) : 0;
}

void setFontPalette(int32_t palette) {
  cGame::recordPaint({3, 1000 + MENU_FONT, 0, 0, 0, palette, nullptr});
  if (ASprite* font = menuFont()) font->setPalette(palette);
}

void drawFontText(String* text, int32_t x, int32_t y) {
  cGame::recordPaint({1, 1000 + MENU_FONT, 0, x, y, ANCHOR_CENTRE, text});
  if (ASprite* font = menuFont()) font->drawString(S().cGame_graphics, text, nullptr, x, y, ANCHOR_CENTRE, false);
}

// The width of a label in the menu font (0 without font or text).
int32_t labelWidth(String* text) {
  ASprite* font = menuFont();
  if (!font || !text) return 0;
  // The measurement is left in a static shared by all sprites, so it must be read before any other
  // string is measured.
  font->updateStringSize(text, nullptr);
  return spriteStatics().ASprite_textWidth;
}

// The dialog's wrapped text, every line, centred on (400, y).
void drawDialogText(int32_t y) {
  // The text is recorded even when wrapping failed and there are no lines to draw.
  GameStatics& s = S();
  cGame::recordPaint({1, 1000 + MENU_FONT, 0, 400, y, ANCHOR_CENTRE, s.cGame_dialogText});
  ASprite* font = menuFont();
  if (font && s.cGame_dialogLines)
    font->drawPage(s.cGame_graphics, s.cGame_dialogText, s.cGame_dialogLines, 400, y, 0, -1, ANCHOR_CENTRE, -1);
}

void paintBox(int32_t top, int32_t height) {
  paintLevelFrame(PANEL_SPRITE, PANEL_FRAME, BOX_X, top);
  Graphics* g = S().cGame_graphics;
  cGame::recordPaint({4, 0, 0, BOX_X, top, BOX_WIDTH, nullptr});
  if (g) {
    Graphics::setColor(g, 0xFFFFFF);
    Graphics::drawRect(g, BOX_X, top, BOX_WIDTH, height);
  }
}

// The wrapped text of the prepared dialog: its own copy of the line table (the engine's table is
// shared by every wrap) and its height.
void wrapDialogText() {
  GameStatics& s = S();
  // Cleared first, so that any early return below leaves a dialog with no lines and height 0
  // instead of the layout of the previous text.
  s.cGame_dialogLines = nullptr;
  s.cGame_dialogHeight = 0;
  ASprite* font = menuFont();
  String* text = s.cGame_dialogText;
  if (!font || !text) return;
  ShortArray* table = font->wrapText(text, WRAP_WIDTH, 0, false);
  if (Application::checkPending(0) || !table || table->m_length < 1) return;
  // Element 0 is the line count and each line takes three elements after it. The count is limited
  // to what the table can hold: a table of 31 elements gives at most 10 lines.
  const int32_t lines = std::clamp<int32_t>(table->data()[0], 0, (table->m_length - 1) / 3);
  ShortArray* copy = newArray<ShortArray>(1 + 3 * lines);
  if (!copy) return;
  // The table and the font are fetched again after the allocation and the length is checked again,
  // so the copy uses no pointer taken before newArray.
  table = spriteStatics().ASprite_lineTable;
  ASprite* f = menuFont();
  if (!table || !f || table->m_length < 1 + 3 * lines) return;
  std::copy(table->data(), table->data() + 1 + 3 * lines, copy->data());
  // The limited count replaces the copied one, so the header of the copy agrees with its length.
  copy->data()[0] = static_cast<int16_t>(lines);
  S().cGame_dialogLines = copy;
  // Three lines with a spacing of 4 and a font height of 16 give 60. paintDialog derives the box
  // size and the rows from this height.
  S().cGame_dialogHeight = lines * (f->getLineSpacing() + f->getFontHeight());
}

// Which zone of the dialog's table answers what: zone 2 yes, zone 3 no.
int32_t answerZone(int32_t answer) {
  if (answer == cGame::ANSWER_YES) return 2;
  if (answer == cGame::ANSWER_NO) return 3;
  return -1;
}

bool tappedAnswer(int32_t answer) {
  IntArray* zones = S().cGame_touchZones;
  const int32_t zone = answerZone(answer);
  // A zone takes five elements, of which the first four go to the rectangle test. Zone 3 ends at
  // element 19, so a table with fewer than 20 elements never matches it.
  if (!zones || zone < 0 || zone * 5 + 4 >= zones->m_length) return false;
  const int32_t* z = zones->data() + zone * 5;
  return cGame::isReleasedInRect(z[0], z[1], z[2], z[3]);
}

}  // namespace

// The text is fetched before any field changes, so a failure there leaves the previous dialog
// state as it was. The text must be stored before wrapDialogText, which reads it from the statics.
void cGame::showConfirmDialog(int32_t id, int32_t defaultAnswer, bool cancellable) {
  String* text = getText(id);
  if (Application::checkPending(0)) return;
  GameStatics& s = S();
  s.cGame_dialogCancellable = cancellable ? 1 : 0;
  s.cGame_dialogType = DIALOG_QUESTION;
  s.cGame_dialogId = id;
  s.cGame_dialogText = text;
  s.cGame_dialogAnswer = defaultAnswer;
  s.cGame_dialogDefaultAnswer = defaultAnswer;
  // While this is 1, paintDialog leaves out the extra bar frame behind the selected answer.
  s.cGame_dialogUntouched = 1;
  wrapDialogText();
  S().cGame_repaint = 1;
}

void cGame::showMessageDialog(String* text) {
  GameStatics& s = S();
  s.cGame_dialogText = text;
  s.cGame_dialogType = DIALOG_MESSAGE;
  // A message has no id, so -1 keeps it from matching a question such as EXIT_QUESTION.
  s.cGame_dialogId = -1;
  wrapDialogText();
  S().cGame_repaint = 1;
}

void cGame::updateConfirmDialog() {
  const int32_t key = getReleasedKey();
  GameStatics& s = S();
  const bool question = s.cGame_dialogType == DIALOG_QUESTION;
  if (question) {
    // After a resume the selection goes back to the default answer, before this tick's key is
    // applied to it.
    if (s.cGame_resumed.load()) {
      s.cGame_dialogAnswer = s.cGame_dialogDefaultAnswer;
      s.cGame_repaint = 1;
    }
    if (key == 1 || key == 8 || key == 2 || key == 14) {
      playMenuEffect(CURSOR_SOUND);
      GameStatics& r = S();
      r.cGame_repaint = 1;
      // There are two answers, so all four keys do the same thing: 0 becomes 1 and 1 becomes 0.
      r.cGame_dialogAnswer = (r.cGame_dialogAnswer + 1) % 2;
    }
  }
  // Tested after the keys have moved the selection, and only against the zone of the answer now
  // selected. A release in the other answer's zone does not confirm here.
  const bool tapped = tappedAnswer(S().cGame_dialogAnswer);
  if (tapped || key == 18 || key == 5 || key == 11) {
    GameStatics& r = S();
    r.cGame_menuAction = ACTION_CLOSE_DIALOG;
    r.cGame_dialogAnswered = 1;
    // Yes to the exit question ends the application at once and returns before handleMenuAction,
    // so the close action set above is not carried out here.
    if (question && r.cGame_dialogId == EXIT_QUESTION && r.cGame_dialogAnswer == ANSWER_YES) {
      if (PelkVortl* app = r.cGame_application) app->destroyApp(true);
      return;
    }
  }
  // Only a cancellable question accepts key 19. The answer becomes ANSWER_CANCELLED, which differs
  // from a plain no, and the dialog closes by the same action as a confirmed one.
  if (question && S().cGame_dialogCancellable && key == 19) {
    playMenuEffect(CANCEL_SOUND);
    GameStatics& r = S();
    r.cGame_dialogAnswer = ANSWER_CANCELLED;
    r.cGame_dialogAnswered = 1;
    r.cGame_menuAction = ACTION_CLOSE_DIALOG;
  }
  // Called on every tick of the dialog, with or without a key, after any close action has been
  // stored in cGame_menuAction.
  handleMenuAction(true);
}

void cGame::paintDialog() {
  GameStatics& s = S();
  Graphics* g = s.cGame_graphics;
  // The clip is a centred strip whose width follows the transition time: at half of
  // MENU_TRANSITION_MS it covers the middle half of the screen, and at the full time all of it.
  const int32_t w = static_cast<int32_t>(s.cGame_menuTransitionTime * SCREEN_WIDTH / MENU_TRANSITION_MS);
  const int32_t left = (SCREEN_WIDTH - w) / 2;
  const int32_t right = (SCREEN_WIDTH + w) / 2;
  if (g) Graphics::setClip(g, left, 0, right - left, SCREEN_HEIGHT);
  const int32_t dh = s.cGame_dialogHeight;
  if (s.cGame_dialogType != DIALOG_QUESTION) {
    // A text height of 60 gives a box 100 high with its top at 215, which leaves 20 pixels above
    // and below the text.
    const int32_t h = dh + 40;
    paintBox(CENTRE_Y - h / 2, h);
    drawDialogText(CENTRE_Y);
  } else {
    const int32_t state = s.cGame_state;
    // In state 19 the whole clip area is painted black first, so the state's own picture does not
    // show around the question.
    if (state == 19 && g) {
      Graphics::setColor(g, 0);
      Graphics::fillRect(g, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    const int32_t h = dh + 240;
    if (state != 10) paintBox(CENTRE_Y - h / 2, h);
    // The dialog height cancels out, so the text centre stays at 165 and the box grows around it.
    // With a text height of 60 the box runs from 115 to 415 and the answers sit at 295 and 365.
    const int32_t y0 = dh / 2 - h / 2 + 285;
    drawDialogText(y0);
    const int32_t y1 = y0 + dh / 2 + 100;
    const int32_t answer = S().cGame_dialogAnswer;
    const bool menuPalettes = state == 4 || state == 7;
    const int32_t selectedPalette = menuPalettes ? 0 : 3;
    const int32_t otherPalette = menuPalettes ? 1 : 4;
    for (int32_t row = 0; row < 2; ++row) {
      const int32_t y = y1 + 70 * row;
      const bool selected = row == 0 ? answer == ANSWER_YES : answer == ANSWER_NO;
      String* text = getText(row == 0 ? TEXT_YES : TEXT_NO);
      if (Application::checkPending(0)) return;
      if (state == 10) {
        const int32_t textWidth = labelWidth(text);
        const int32_t x = (SCREEN_WIDTH - textWidth) >> 1;
        // The bar is built from three consecutive frames: 3, 4 and 5 when selected, 6, 7 and 8
        // otherwise.
        const int32_t first = selected ? 3 : 6;
        cGame::recordPaint({2, BUTTON_SPRITE, first, x, y - 25, BUTTON_MARGIN, text});
        paintTextBar(MENU_FONT, BUTTON_SPRITE, text, x, y - 25, BUTTON_MARGIN, first, first + 1, first + 2);
        if (Application::checkPending(0)) return;
      } else {
        // Both bars start 28 pixels above the centre of their label, since the second row lies 70
        // lower and 70 minus 28 is 42.
        const int32_t barY = row == 0 ? y1 - 28 : y1 + 42;
        paintLevelFrame(BAR_SPRITE, 2, (SCREEN_WIDTH - levelFrameWidth(BAR_SPRITE, 2)) >> 1, barY);
        if (selected && !S().cGame_dialogUntouched)
          paintLevelFrame(BAR_SPRITE, 1, (SCREEN_WIDTH - levelFrameWidth(BAR_SPRITE, 1)) >> 1, barY + 3);
      }
      ::setFontPalette(selected ? selectedPalette : otherPalette);
      ::drawFontText(text, 400, y);
    }
  }
  // The clip stays set on the graphics object, so it is opened to the full screen again for
  // whatever is drawn next.
  if (Graphics* gr = S().cGame_graphics) Graphics::setClip(gr, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void cGame::paintDialogSoftKeys() {
  GameStatics& s = S();
  if (s.cGame_dialogType != DIALOG_QUESTION) {
    // A message borrows the soft keys for this one paint: the state's own labels are saved,
    // replaced and put back, so they are there again once the dialog closes. setSoftKeys takes the
    // right label first.
    const int32_t right = s.cGame_softKeyRight, left = s.cGame_softKeyLeft;
    setSoftKeys(-1, LABEL_MESSAGE_OK);
    paintSoftKeys();
    setSoftKeys(right, left);
    return;
  }
  // A question that cannot be cancelled shows no label on either side, as -1 is passed for both.
  setSoftKeys(s.cGame_dialogCancellable ? LABEL_CANCEL : -1, -1);
  paintSoftKeys();
}
