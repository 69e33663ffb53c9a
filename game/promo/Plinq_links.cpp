// Plinq: entering a screen (which records the module as visited), handing the chosen link to the
// platform (which ends the application, whatever the user answered), the direct-link mode and the
// blinking badge of the main menu. The visited flag is the existence of the record store named by
// string constant 72; no record is ever written to it.
#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "game/GameArrays.h"
#include "game/promo/Plinq.h"
#include "game/promo/PlinqSupport.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using MIDlet = javax_microedition_midlet_MIDlet;
using RecordStore = javax_microedition_rms_RecordStore;
using namespace plinq;

namespace {

// Opens the visited store (creating it when asked) and closes it again; whether that worked.
bool touchVisitedStore(bool create) {
  RecordStore* store = RecordStore::openRecordStore(constant(Plinq::VISITED_STORE_TEXT), create);
  if (Application::checkPending(0)) {
    Application::clearPendingException();
    return false;
  }
  if (!store) return false;
  store->closeRecordStore();
  return !failed("Plinq: visited store");
}

}  // namespace

void Plinq::openEntry(String* statusText, int32_t language) {
  resetPointer();
  S().Plinq_gestureMovedCursor = 0;
  S().Plinq_directMode = 0;
  // A language the file does not have falls back to the first.
  if (language < 0 || language >= languageCount()) language = 0;
  enterPage(statusText, language);
  S().Plinq_loadStepCount = S().Plinq_itemCount + 4;
  setVisited();
  S().Plinq_currentItem = firstAvailable();
}

void Plinq::enterPage(String* statusText, int32_t language) {
  if (language < 0 || language >= languageCount()) return;
  GameStatics& s = S();
  s.Plinq_loadStep = -1;
  s.Plinq_savedPageState = -1;
  s.Plinq_language = language;
  s.Plinq_statusText = statusText;
  s.Plinq_pageState = PAGE_LOADING;
  s.Plinq_currentItem = 0;
  s.Plinq_listTop = 0;
  s.Plinq_listCursor = 0;
  IntArray* widths = newArray<IntArray>(LINE_WIDTHS);
  S().Plinq_lineWidths = widths;
  S().Plinq_shown = 1;
}

void Plinq::openPendingUrl() {
  String* link = S().Plinq_pendingUrl;
  if (isEmpty(link)) return;
  S().Plinq_pendingUrl = nullptr;
  MIDlet* midlet = S().Plinq_midlet;
  MIDlet::platformRequest(midlet, link);
  failed("Plinq::openPendingUrl");
  java_lang_Thread::sleep(LINK_SLEEP_MS);
  failed("Plinq::openPendingUrl");
  S().Plinq_pageState = S().Plinq_directMode ? PAGE_FINISHED : PAGE_SHOWN;
  MIDlet::notifyDestroyed(S().Plinq_midlet);
}

bool Plinq::findLink() {
  bool direct = false;
  for (int32_t i = 0; i < languageCount() && !direct; ++i) direct = sameConstant(languageCode(i), DIRECT_LANGUAGE_TEXT);
  if (!direct) return false;
  String* key = constant(DIRECT_KEY_TEXT);
  String* params = getAppProperty(constant(SITE_PARAMS_PROPERTY_TEXT));
  const int32_t j = params && !isEmpty(key) ? params->indexOfStr(key) : -1;
  String* url = nullptr;
  if (j >= 0) {
    // The key given itself as its value: the site link, with the key as its parameter when links carry
    // parameters.
    const int32_t k = j + key->length() + 1;
    if (k + key->length() >= params->length() || !params->startsWithAt(key, k)) return false;
    url = S().Plinq_siteUrl;
    if (S().Plinq_linkParameters) {
      url = join(url, constant(SITE_PARAMETER_TEXT));
      String* placeholder = constant(PLACEHOLDER_TEXT);
      const int32_t p = url && !isEmpty(placeholder) ? url->indexOfStr(placeholder) : -1;
      if (p >= 0) url = join(url->substring(0, p), key, url->substringFrom(p + placeholder->length()));
    }
  } else {
    url = getAppProperty(constant(DIRECT_PROPERTY_TEXT));
  }
  S().Plinq_directUrl = url;
  // An empty link would leave the direct screen waiting for ever.
  if (isEmpty(url)) return false;
  S().Plinq_directLinkFound = 1;
  return true;
}

void Plinq::openLinkDirect() {
  S().Plinq_directMode = 1;
  if (!findLink()) return;
  S().Plinq_pendingUrl = S().Plinq_directUrl;
  S().Plinq_pageState = PAGE_DIRECT_LINK;
}

bool Plinq::isVisited() {
  GameStatics& s = S();
  if (s.Plinq_enabled && !s.Plinq_visitedChecked) {
    if (touchVisitedStore(false)) S().Plinq_visited = 1;
    S().Plinq_visitedChecked = 1;
  }
  return S().Plinq_visited;
}

void Plinq::setVisited() {
  S().Plinq_visited = 1;
  S().Plinq_visitedChecked = 1;
  if (!touchVisitedStore(false)) touchVisitedStore(true);
}

bool Plinq::drawNewBadge(Graphics* g, Image* badge, int32_t x, int32_t y, int32_t anchor) {
  if (isVisited() || !S().Plinq_enabled || !g || !badge) return false;
  const int64_t now = java_lang_System::currentTimeMillis();
  GameStatics& s = S();
  if (now - s.Plinq_badgeTime > BADGE_BLINK_MS) {
    s.Plinq_badgeVisible = !s.Plinq_badgeVisible;
    s.Plinq_badgeTime = now;
  }
  if (s.Plinq_badgeVisible) Graphics::drawImage(g, badge, x, y, anchor);
  return true;
}
