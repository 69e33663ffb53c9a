// Plinq: the per-frame update (loading steps, page changes, list scrolling, the choice of a link), the
// selection of an item, the pointer hit test on the last painted layout, the pointer bodies and pausing.
//
// The pointer bodies run on the game thread (the touch pass hands them the events in arrival order);
// a release that hits something leaves its action for the next update, which then ignores its own.
#include "game/promo/Plinq.h"
#include "game/promo/PlinqSupport.h"
#include "runtime/Application.h"
#include "runtime/StringBuffer.h"

#include <algorithm>

using namespace plinq;

namespace {

// The next available item from item in direction step, wrapping; item itself when none is.
int32_t nextAvailable(int32_t item, int32_t step) {
  const int32_t count = S().Plinq_itemCount;
  for (int32_t tries = 0; tries < count; ++tries) {
    item += step;
    if (item < 0) item = count - 1;
    if (item >= count) item = 0;
    if (Plinq::itemIsAvailable(item)) return item;
  }
  return item;
}

void turnPage(int32_t step) {
  if (Plinq::countAvailable() < 2) return;
  GameStatics& s = S();
  s.Plinq_currentItem = nextAvailable(s.Plinq_currentItem, step);
  if (step < 0)
    s.Plinq_leftFlash = 1;
  else
    s.Plinq_rightFlash = 1;
  s.Plinq_listTop = 0;
  s.Plinq_listCursor = 0;
  Plinq::selectItem();
}

void actOnPage(int32_t action) {
  GameStatics& s = S();
  switch (action) {
    case Plinq::ACTION_UP:
      if (s.Plinq_listMode && s.Plinq_listCursor > 0) {
        --s.Plinq_listCursor;
        if (s.Plinq_listCursor < s.Plinq_listTop) --s.Plinq_listTop;
      }
      break;
    case Plinq::ACTION_DOWN:
      if (s.Plinq_listMode && s.Plinq_listCursor < s.Plinq_listRowCount - 1) {
        ++s.Plinq_listCursor;
        if (s.Plinq_listCursor - s.Plinq_listTop >= s.Plinq_listVisibleRows) ++s.Plinq_listTop;
      }
      break;
    case Plinq::ACTION_LEFT: turnPage(-1); break;
    case Plinq::ACTION_RIGHT: turnPage(1); break;
    case Plinq::ACTION_SELECT:
    case Plinq::ACTION_SELECT_BUTTON: s.Plinq_pageState = Plinq::PAGE_LINK_CHOSEN; break;
    case Plinq::ACTION_BACK: s.Plinq_pageState = Plinq::PAGE_FINISHED; break;
    default: break;
  }
}

// The chosen item's link, or the shown list's link at the cursor (only a row the list has).
String* chosenLink() {
  const GameStatics& s = S();
  if (!s.Plinq_listMode) return Plinq::itemLink(s.Plinq_currentItem);
  if (s.Plinq_listCursor < 0 || s.Plinq_listCursor >= s.Plinq_listRowCount) return nullptr;
  return stringAt(static_cast<ObjectArray*>(at(s.Plinq_listLinks, s.Plinq_listIndex)), s.Plinq_listCursor);
}

// The link with the language code as its language parameter (constant 71): the two characters after
// the parameter are replaced by the code (as many as there are), or the parameter and code appended.
String* withLanguage(String* link) {
  String* parameter = constant(Plinq::LANGUAGE_PARAMETER_TEXT);
  String* code = Plinq::languageCode(S().Plinq_language);
  const int32_t j = isEmpty(parameter) ? -1 : link->indexOfStr(parameter);
  if (j < 0) return join(link, parameter, code);
  const int32_t rest = std::min(link->length(), j + parameter->length() + 2);
  StringBuffer* b = StringBuffer::create(link->length() + 8);
  if (!b) return link;
  b->appendString(link->substring(0, j));
  b->appendString(parameter);
  b->appendString(code);
  b->appendString(link->substringFrom(rest));
  return b->toString();
}

void chooseLink() {
  String* link = chosenLink();
  if (isEmpty(link)) return;
  if (S().Plinq_linkParameters) link = withLanguage(link);
  S().Plinq_pendingUrl = link;
}

bool strictlyInside(int32_t v, int32_t low, int32_t high) { return v > low && v < high; }

// Press and drag: the action under the pointer lights; a list row hit moves the highlight there, which
// the gesture remembers.
void holdPointer(int32_t x, int32_t y) {
  const int32_t cursor = S().Plinq_listCursor;
  const int32_t a = Plinq::getActionAt(x, y);
  if (S().Plinq_listCursor != cursor) S().Plinq_gestureMovedCursor = 1;
  if (a != Plinq::ACTION_NONE) S().Plinq_pointerAction = a;
}

}  // namespace

bool Plinq::update(int32_t action) {
  GameStatics& s = S();
  if (s.Plinq_directMode) return !s.Plinq_directLinkFound || s.Plinq_pageState == PAGE_FINISHED;
  if (!s.Plinq_enabled) return true;
  if (s.Plinq_actionFromPointer)
    s.Plinq_actionFromPointer = 0;
  else
    s.Plinq_action = action;
  switch (s.Plinq_pageState) {
    case PAGE_LOADING:
      if (s.Plinq_loadStep < s.Plinq_loadStepCount) {
        loadStep(s.Plinq_loadStep);
      } else {
        finishLoading();
        S().Plinq_pageState = PAGE_SHOWN;
        selectItem();
      }
      ++S().Plinq_loadStep;
      break;
    case PAGE_SHOWN: actOnPage(s.Plinq_action); break;
    case PAGE_FINISHED:
      releaseImages(true);
      if (S().Plinq_useCommands) removeCommands();
      S().Plinq_shown = 0;
      return true;
    case PAGE_LINK_CHOSEN: chooseLink(); break;
    default: break;
  }
  return false;
}

void Plinq::selectItem() {
  GameStatics& s = S();
  const int32_t item = s.Plinq_currentItem;
  s.Plinq_textItem = item;
  s.Plinq_listCursor = 0;
  s.Plinq_listTop = 0;
  s.Plinq_listRowCount = 0;
  s.Plinq_listMode = 0;
  String* link = itemLink(item);
  s.Plinq_canSelect = !isEmpty(link) && !sameConstant(link, NO_LINK_TEXT);
  if (item == s.Plinq_itemListA || item == s.Plinq_itemListB) {
    s.Plinq_listIndex = item == s.Plinq_itemListA ? 0 : 1;
    s.Plinq_listMode = 1;
    s.Plinq_canSelect = 0;
  } else if (item == s.Plinq_itemBoxed || item == s.Plinq_itemExtra) {
    s.Plinq_canSelect = 1;
  }
  s.Plinq_selectLabel = itemType(item) == TYPE_GAME ? s.Plinq_textSelectGame : s.Plinq_textSelect;
  if (s.Plinq_listMode) s.Plinq_listRowCount = intAt(s.Plinq_listRowCounts, s.Plinq_listIndex);
}

int32_t Plinq::getActionAt(int32_t x, int32_t y) {
  GameStatics& s = S();
  if (x < 1 || y < 1 || s.Plinq_pageState == PAGE_LOADING || !s.Plinq_shown) return ACTION_NONE;
  const int32_t w = s.Plinq_screenWidth, h = s.Plinq_screenHeight;
  if (!s.Plinq_listMode) {
    if (strictlyInside(x, s.Plinq_selectBoxX, s.Plinq_selectBoxX + s.Plinq_selectBoxWidth) &&
        strictlyInside(y, s.Plinq_selectBoxY, s.Plinq_selectBoxY + s.Plinq_selectBoxHeight))
      return ACTION_SELECT_BUTTON;
  } else {
    const int32_t p = w / 100;
    const bool inList = strictlyInside(x, s.Plinq_listBoxX + 3 * p, s.Plinq_listBoxX + s.Plinq_listBoxWidth - 3 * p);
    const int32_t rowH = s.Plinq_listRowHeight;
    for (int32_t k = 0; k < s.Plinq_listVisibleRows; ++k) {
      const int32_t r = s.Plinq_listTop + k;
      if (r >= s.Plinq_listRowCount) break;
      if (inList && strictlyInside(y, s.Plinq_listTopY + k * rowH, s.Plinq_listTopY + (k + 1) * rowH)) {
        if (r == s.Plinq_listCursor) return ACTION_SELECT;
        s.Plinq_listCursor = r;
        return ACTION_NONE;
      }
    }
    const int32_t w12 = imageWidth(uiImage(12));
    if (s.Plinq_listVisibleRows < s.Plinq_listRowCount && inList &&
        strictlyInside(x, 3 * w12 / 2 + 2, w - 3 * w12 / 2 + 2)) {
      const int32_t reach =
          imageWidth(listRowImage(s.Plinq_listIndex, 0)) + imageWidth(uiImage(5)) + p + h * 5 / 100;
      if (s.Plinq_listCursor > 0 &&
          strictlyInside(y, s.Plinq_upArrowY - (reach - 1) / 2, s.Plinq_upArrowY + reach - 1))
        return ACTION_UP;
      if (s.Plinq_listCursor < s.Plinq_listRowCount - 1 &&
          strictlyInside(y, s.Plinq_downArrowY - (reach - 1) / 2, s.Plinq_downArrowY + reach - 1))
        return ACTION_DOWN;
    }
  }
  const int32_t w7 = imageWidth(uiImage(7)), h7 = imageHeight(uiImage(7));
  if (strictlyInside(y, h / 2 - h7, h / 2 + h7)) {
    if (strictlyInside(x, 0, 2 * w7)) return ACTION_LEFT;
    if (strictlyInside(x, w - 2 * w7, w + w7)) return ACTION_RIGHT;
  }
  if (!s.Plinq_useCommands) {
    const int32_t w13 = imageWidth(uiImage(13)), h13 = imageHeight(uiImage(13));
    if (y >= h - 2 * h13 && y <= h) {
      if (strictlyInside(x, s.Plinq_softKeyMarginLeft, s.Plinq_softKeyMarginLeft + 2 * w13)) return ACTION_NONE;
      if (strictlyInside(x, w - 2 * w13 - s.Plinq_softKeyMarginRight, w - s.Plinq_softKeyMarginRight))
        return ACTION_BACK;
    }
  }
  return ACTION_NONE;
}

void Plinq::pointerPressed(int32_t x, int32_t y) {
  S().Plinq_gestureMovedCursor = 0;
  holdPointer(x, y);
}

void Plinq::pointerDragged(int32_t x, int32_t y) {
  S().Plinq_action = ACTION_NONE;
  S().Plinq_pointerAction = ACTION_NONE;
  holdPointer(x, y);
}

void Plinq::pointerReleased(int32_t x, int32_t y) {
  int32_t a = getActionAt(x, y);
  // The row the press (or a drag) moved the highlight to is not chosen by the same gesture: a stray
  // tap must not open a link and end the game. A tap on the highlighted row chooses it.
  if (a == ACTION_SELECT && S().Plinq_gestureMovedCursor) a = ACTION_NONE;
  S().Plinq_gestureMovedCursor = 0;
  if (a != ACTION_NONE) {
    S().Plinq_action = a;
    S().Plinq_actionFromPointer = 1;
  }
  S().Plinq_pointerAction = ACTION_NONE;
}

void Plinq::pause(bool hide) {
  GameStatics& s = S();
  if (hide) {
    if (s.Plinq_pageState == PAGE_LOADING) {
      s.Plinq_savedPageState = PAGE_LOADING;
      s.Plinq_pageState = PAGE_PAUSED;
    }
    resetPointer();
  } else if (s.Plinq_pageState == PAGE_PAUSED) {
    s.Plinq_loadStep = -1;
    s.Plinq_pageState = s.Plinq_savedPageState;
  }
}

void Plinq::resetPointer() {
  S().Plinq_action = ACTION_NONE;
  S().Plinq_pointerAction = ACTION_NONE;
  S().Plinq_actionFromPointer = 1;
}
