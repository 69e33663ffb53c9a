// cGame: the button prompt, a timed press or a mash gauge laid over the running level. At most one
// runs; the player code waits until no kind is set and then reads s_promptSucceeded.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>
#include <string>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

GameStatics& S() { return gameStatics(); }

// A kind of zero or more means that a prompt is running, so the idle value has to stay negative.
constexpr int32_t KIND_NONE = -1;
constexpr int32_t KIND_TIMED = 1;
constexpr int32_t KIND_MASH = 5;
constexpr int32_t KIND_CAPPED = 7;
constexpr int32_t KIND_TIMED_MASH = 8;
constexpr int32_t BUSY_TEXT = 174;
constexpr int32_t PROMPT_SPRITE = 73;
constexpr int32_t PROMPT_ICON_FRAME = 11;
constexpr int32_t GAUGE_SPRITE = 69;
constexpr int32_t HAND_SPRITE = 15;
constexpr int32_t BLINK_MS = 500;
constexpr int32_t GAUGE_PIXELS = 120;
// Game keys a mash gauge counts, by its key index: the digit and a second key (5 and anything
// outside 0..9: digit 5 and select).
constexpr int32_t MASH_MAIN_KEYS[10] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Index 2 counts keys 8 and 1, the same two the timed press accepts. Where both tables hold the
// same number, as at index 0, only one key counts.
constexpr int32_t MASH_SECOND_KEYS[10] = {6, 7, 1, 9, 3, 5, 4, 13, 2, 15};

ASprite* tableSprite(int32_t id) { return cGame::spriteTableEntry(id); }

// The single way a running prompt ends by itself. The kind is tested before it is overwritten, and
// the result is stored in the same call, so whoever sees no kind set can read the outcome.
void endPrompt(bool success) {
  GameStatics& s = S();
  if (s.cGame_promptKind == KIND_TIMED) s.cGame_promptBlinkTime = 0;
  s.cGame_promptKind = KIND_NONE;
  s.cGame_promptActive = 0;
  s.cGame_promptSucceeded = success ? 1 : 0;
}

void updateTimedPress() {
  GameStatics& s = S();
  // The key is looked at before the end of the bar, so a press still succeeds when the value
  // stands exactly at the upper limit of the window.
  if (cGame::isKeyReleased(8) || cGame::isKeyReleased(1)) {
    endPrompt(s.cGame_promptWindowMin <= s.cGame_promptValue && s.cGame_promptValue <= s.cGame_promptWindowMax);
    return;
  }
  if (s.cGame_promptValue >= s.cGame_promptWidth) {
    s.cGame_promptValue = s.cGame_promptWidth;
    endPrompt(false);
    return;
  }
  // The fixed value counts in 1/256 units and keeps the fraction between updates: a step of 640
  // moves the bar 2.5 units each time, shown as 2, 5, 7, 10.
  s.cGame_promptValueFixed += s.cGame_promptStep;
  s.cGame_promptValue = s.cGame_promptValueFixed / 256;
  s.cGame_promptBlinkTime += s.cGame_frameTime;
  if (s.cGame_promptBlinkTime >= BLINK_MS) s.cGame_promptBlinkPhase ^= 1;
}

void updateMash() {
  GameStatics& s = S();
  const int32_t index = s.cGame_promptKey >= 0 && s.cGame_promptKey <= 9 ? s.cGame_promptKey : 5;
  // Each update either adds the step or takes off the decay, never both, and two keys held
  // together count once.
  if (cGame::isKeyPressed(MASH_MAIN_KEYS[index]) || cGame::isKeyPressed(MASH_SECOND_KEYS[index]))
    s.cGame_promptValueFixed += s.cGame_promptStep;
  else
    s.cGame_promptValueFixed -= s.cGame_promptDecay;
  // The shift rounds down, so the gauge counts as empty once less than one unit is left: 200 >> 8
  // is 0, and -100 >> 8 is -1. Both end the prompt as failed below.
  s.cGame_promptValue = s.cGame_promptValueFixed >> 8;
  if (s.cGame_promptKind == KIND_CAPPED) {
    const int32_t half = s.cGame_promptWidth / 2;
    const int32_t divisor = s.cGame_promptCapDivisor != 0 ? s.cGame_promptCapDivisor : 1;
    // The gauge can rise above half only as cGame_zoneActorCount grows. With width 200, divisor 4
    // and a count of 1 the cap is 100 + 100 * 1 / 4 = 125; at a count of 4 it is 200 and the
    // prompt can be won.
    const int32_t cap = std::min(half + half * s.cGame_zoneActorCount / divisor, s.cGame_promptWidth);
    if (s.cGame_promptValue > cap) {
      s.cGame_promptValue = cap;
      // The fixed value is pinned too, otherwise presses above the cap would pile up unseen and
      // delay the next fall.
      s.cGame_promptValueFixed = cap * 256;
    }
  }
  if (s.cGame_promptValue >= s.cGame_promptWidth) {
    s.cGame_promptValue = s.cGame_promptWidth;
    endPrompt(true);
  } else if (s.cGame_promptValue <= 0) {
    s.cGame_promptValue = 0;
    endPrompt(false);
  } else if (s.cGame_promptKind == KIND_TIMED_MASH && s.cGame_promptTimeLeft >= 1) {
    // The time left counts updates, and a value of 0 from the start means no limit. Full and empty
    // are tested first, so filling the gauge in the last update still wins.
    if (--s.cGame_promptTimeLeft == 0) endPrompt(false);
  }
}

void paintMash(Graphics* g) {
  GameStatics& s = S();
  s.cGame_actionHint = 1;
  const int32_t x = s.cGame_promptX, y = s.cGame_promptY, width = s.cGame_promptWidth;
  const int32_t handFrame = s.cGame_tickCount % 6;
  cGame::recordPaint({0, HAND_SPRITE, handFrame, x + width / 2, y, 0, nullptr});
  if (auto* hand = static_cast<ASpriteEx*>(tableSprite(HAND_SPRITE)))
    hand->paintAnimFrameScaled(0, handFrame, 256, 256, x + width / 2, y, 0, 0, 255, 0);
  ASprite* gauge = tableSprite(GAUGE_SPRITE);
  cGame::recordPaint({0, GAUGE_SPRITE, 1, x - 10, y + 50, 0, nullptr});
  if (gauge) gauge->paintFrame(g, 1, x - 10, y + 50, 0, 0, 0);
  const double share = width != 0 ? static_cast<double>(s.cGame_promptValue) / width : 0.0;
  // The fill is the value's share of the width, scaled to the gauge: value 50 of width 200 gives
  // 0.25 * 120 = 30 pixels. A zero width gives an empty gauge instead of a division by zero.
  const int32_t fill = static_cast<int32_t>(share * GAUGE_PIXELS);
  cGame::setClipOnScreen(x - 8, y + 52, fill, 20, g);
  cGame::recordPaint({0, GAUGE_SPRITE, 0, x - 8, y + 52, fill, nullptr});
  if (gauge) gauge->paintFrame(g, 0, x - 8, y + 52, 0, 0, 0);
  // The fill was drawn whole through a narrow clip, so the full screen has to be restored for
  // whatever is painted next.
  cGame::setClipOnScreen(0, 0, cGame::SCREEN_WIDTH, cGame::SCREEN_HEIGHT, g);
}

}  // namespace

// Needed before the first prompt: startButtonPrompt reads the width without setting it, and for
// the mash kinds it leaves X as it stands.
void cGame::resetButtonPrompt() {
  GameStatics& s = S();
  s.cGame_promptKind = KIND_NONE;
  s.cGame_promptActive = 0;
  s.cGame_promptSucceeded = 0;
  s.cGame_promptValue = 0;
  s.cGame_promptValueFixed = 0;
  s.cGame_promptTimeLeft = 0;
  s.cGame_promptBlinkTime = 0;
  s.cGame_promptBlinkPhase = 0;
  s.cGame_promptWidth = PROMPT_WIDTH;
  s.cGame_promptX = PROMPT_X;
  s.cGame_promptSuccessScript = -1;
  s.cGame_promptFailScript = -1;
}

bool cGame::isButtonPromptActive() { return S().cGame_promptKind >= 0; }

// The numbers change meaning with the kind. duration is the updates a timed bar takes to fill, but
// the units gained per pressed update in a mash. limit is the updates a full drain from half
// takes, or the time allowed for KIND_TIMED_MASH; y is replaced for a timed press.
void cGame::startButtonPrompt(int32_t kind, int32_t duration, int32_t key, int32_t limit, int32_t y) {
  if (isButtonPromptActive()) {
    // A second prompt while one runs is a fault of the caller: the running one goes on untouched.
    String* text = StaticClass::getConstantString(BUSY_TEXT);
    g_DebugLog("cGame::startButtonPrompt: %s", text ? text->toStdUtf8().c_str() : "");
    return;
  }
  GameStatics& s = S();
  s.cGame_promptKind = kind;
  s.cGame_promptActive = 1;
  s.cGame_promptY = y;
  s.cGame_promptValue = 0;
  s.cGame_promptValueFixed = 0;
  s.cGame_promptTimeLeft = 0;
  const int32_t halfFull = s.cGame_promptWidth * 256 / 2;
  if (kind == KIND_TIMED) {
    s.cGame_promptWindowMin = 0;
    s.cGame_promptWindowMax = s.cGame_promptWidth;
    // With width 100 and duration 40 the step is 25600 / 40 = 640, or 2.5 units, which fills the
    // bar in 40 updates before the difficulty is applied.
    s.cGame_promptStep = duration != 0 ? s.cGame_promptWidth * 256 / duration : 256;
    s.cGame_promptBlinkPhase = 0;
    s.cGame_promptBlinkTime = 0;
    const int32_t px = randomInt(350, 450);
    const int32_t py = randomInt(90, 146);
    ASprite* icon = tableSprite(PROMPT_SPRITE);
    GameStatics& t = S();
    // The random point is the icon's centre; half its size is taken off because the stored
    // position is where the frame is painted from.
    t.cGame_promptX = px - (icon ? icon->getFrameWidth(PROMPT_ICON_FRAME) / 2 : 0);
    t.cGame_promptY = py - (icon ? icon->getFrameHeight(PROMPT_ICON_FRAME) / 2 : 0);
  } else if (kind == KIND_MASH || kind == KIND_CAPPED) {
    s.cGame_promptValueFixed = halfFull;
    // Mash gauges start half full. With width 200 and limit 50 the decay is 25600 / 50 = 512, so 2
    // units per update empty the 100 units in 50 updates without a press.
    s.cGame_promptDecay = limit != 0 ? halfFull / limit : 256;
    s.cGame_promptStep = (duration < 1 ? 10 : duration) * 256;
    s.cGame_promptKey = key;
  } else if (kind == KIND_TIMED_MASH) {
    s.cGame_promptValueFixed = halfFull;
    s.cGame_promptStep = (duration < 1 ? 10 : duration) * 256;
    if (limit >= 0) s.cGame_promptTimeLeft = limit;
    s.cGame_promptDecay = 256;
    s.cGame_promptKey = key;
  }
  GameStatics& u = S();
  const int32_t difficulty = u.cGame_difficulty >= 0 && u.cGame_difficulty <= 2 ? u.cGame_difficulty : 0;
  // Must follow the branches that set the step. Only the step is scaled, so a larger percentage
  // makes a timed bar run faster but makes each mash press worth more. A difficulty outside 0..2
  // counts as 0.
  u.cGame_promptStep = u.cGame_promptStep * PROMPT_DIFFICULTY_PERCENT[difficulty] / 100;
}

// Durations and limits count calls of this method, so calling it more than once per tick would
// shorten them.
void cGame::updateButtonPrompt() {
  GameStatics& s = S();
  if (!s.cGame_promptActive) return;
  switch (s.cGame_promptKind) {
    case KIND_TIMED: updateTimedPress(); break;
    case KIND_MASH:
    case KIND_CAPPED:
    case KIND_TIMED_MASH: updateMash(); break;
    default: break;  // other kinds wait for a reset
  }
}

void cGame::paintButtonPrompt(Graphics* g) {
  GameStatics& s = S();
  if (!s.cGame_promptActive) return;
  switch (s.cGame_promptKind) {
    case KIND_TIMED: {
      // The blink phase is 0 or 1, so the icon alternates between frames 11 and 12.
      const int32_t frame = PROMPT_ICON_FRAME + s.cGame_promptBlinkPhase;
      recordPaint({0, PROMPT_SPRITE, frame, s.cGame_promptX, s.cGame_promptY, 0, nullptr});
      if (ASprite* icon = tableSprite(PROMPT_SPRITE))
        icon->paintFrame(g, frame, s.cGame_promptX, s.cGame_promptY, 0, 0, 0);
      break;
    }
    case KIND_MASH:
    case KIND_CAPPED:
    case KIND_TIMED_MASH: paintMash(g); break;
    default: break;
  }
}
