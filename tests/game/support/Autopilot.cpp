#include "tests/game/support/Autopilot.h"
#include "tests/support/TestPaths.h"

#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "platform/headless/Headless.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace playtest {

namespace {

GameStatics& S() { return gameStatics(); }

// Keys as the device sends them: the select (fire) key, the soft keys, the directions.
constexpr UINT SELECT = VK_RETURN, LEFT_SOFT = VK_F1, RIGHT_SOFT = VK_F2;

// The level-end question and the others answered yes on the way (sound on, level done, to the menu).
constexpr int32_t YES_DIALOGS[] = {39, 45, 95};
// Text ids of the level list: entry k names level k.
constexpr int32_t LEVEL_ENTRY_BASE = 196;  // levels 6..8 are 202..204
// A level object's flag: switched off (a zone that fired and was disabled, one not yet woken).
constexpr int32_t OBJECT_INACTIVE = 1;
// The level-object kinds of trigger zones and of bare places.
constexpr int32_t ZONE_KIND = 2, PLACE_KIND = 6;
// The player's hang and long fall after a scripted rise.
constexpr int32_t HANG_STATE = 80, FALL_STATE = 79;
// The button prompt that ends at a released up key.
constexpr int32_t PROMPT_TIMED_PRESS = 1;
// Frames a fired prompt zone is given to show its prompt.
constexpr int PROMPT_GRACE = 15;

// Reach in whole units: a walk ends within it; a fire leg closes in to it before firing.
constexpr int32_t WALK_REACH = 40, JUMP_REACH = 60;
// A fire leg stands this far before its target in depth, within the reach.
constexpr int32_t FIRE_STANDOFF = 300, FIRE_REACH = 60;
// The lift reach of the player: the object ahead in depth by less than this, beside by less than that.
constexpr int32_t LIFT_AHEAD = 100, LIFT_REACH = 30;
// Closer than this the autopilot steps in pulses, so that it does not run past the point.
constexpr int32_t PULSE_RANGE = 160;

std::string keyName(UINT vk) {
  switch (vk) {
    case VK_RETURN: return "select";
    case VK_F1: return "left-soft";
    case VK_F2: return "right-soft";
    case VK_LEFT: return "left";
    case VK_RIGHT: return "right";
    case VK_UP: return "up";
    case VK_DOWN: return "down";
    default: return std::string(1, static_cast<char>(vk));
  }
}

// The level's actor built from the object, when one is active (or, asked so, in the list at all).
cActor* actorOf(int32_t object, bool activeOnly = true) {
  ObjectArray* list = S().cGame_actorList;
  if (!list) return nullptr;
  const int32_t n = std::min(S().cGame_actorCount, list->m_length);
  for (int32_t i = 0; i < n; ++i) {
    cActor* a = static_cast<cActor*>(list->data()[i]);
    if (a && a != S().cActor_player && a->m_levelIndex == object && (a->m_active || !activeOnly)) return a;
  }
  return nullptr;
}

// A dropped pickup drifts in this state, then flies to the counter in the next until it is counted.
constexpr int32_t PICKUP_DRIFT_STATE = 26, PICKUP_FLIGHT_STATE = 29, PICKUP_SPRITE = 7;
// The target cursor's state once it is locked on the player's target.
constexpr int32_t CURSOR_LOCKED = 2;

// Dropped pickups still on their way to the counter.
int32_t pickupsAfloat() {
  ObjectArray* list = S().cGame_actorList;
  if (!list) return 0;
  int32_t count = 0;
  const int32_t n = std::min(S().cGame_actorCount, list->m_length);
  for (int32_t i = 0; i < n; ++i) {
    const cActor* a = static_cast<cActor*>(list->data()[i]);
    if (a && a->m_active && a->m_type == ActorType::ITEM && a->m_spriteId == PICKUP_SPRITE &&
        (a->m_state == PICKUP_DRIFT_STATE || a->m_state == PICKUP_FLIGHT_STATE))
      ++count;
  }
  return count;
}

// Whether a shot of the player's (one not aimed at the player) is in flight at the actor.
bool playerShotAt(const cActor* target) {
  ObjectArray* list = S().cGame_secondaryActorList;
  if (!list || !target) return false;
  const int32_t n = std::min(S().cGame_secondaryActorCount, list->m_length);
  for (int32_t i = 0; i < n; ++i) {
    const cActor* a = static_cast<cActor*>(list->data()[i]);
    if (a && a->m_active && a->m_type == ActorType::PROJECTILE && a->m_target == target) return true;
  }
  return false;
}

const char* actionName(datakit::RouteAction a) {
  switch (a) {
    case datakit::RouteAction::Walk: return "walk";
    case datakit::RouteAction::Fire: return "fire";
    case datakit::RouteAction::Jump: return "jump";
    case datakit::RouteAction::Lift: return "lift";
    case datakit::RouteAction::Prompt: return "prompt";
    case datakit::RouteAction::Wait: return "wait";
  }
  return "?";
}

}  // namespace

// What answers each screen: after the state has run `settle` frames, and at most every `gap` frames.
struct ScreenTable {
  struct Row {
    int32_t state;
    const char* what;
    int settle, gap;
    void (*answer)(Autopilot&);
  };
  static const Row* find(int32_t state) {
    for (const Row& r : ROWS)
      if (r.state == state) return &r;
    return nullptr;
  }
  static constexpr Row ROWS[] = {
      {GameState::SOUND_QUESTION, "sound question: yes", 1, 3, [](Autopilot& a) { a.dialogYes(); }},
      {GameState::LOADING, "level loaded: tap", 0, 3,
       [](Autopilot& a) {
         if (S().cGame_loadingDone && S().cGame_loadingType == 1) a.tap(400, 240);
       }},
      {GameState::TITLE, "title: tap", 2, 5, [](Autopilot& a) { a.tap(400, 240); }},
      {GameState::MAIN_MENU, "main menu: the chosen entry", 1, 3, [](Autopilot& a) { a.menu(a.m_menuEntry); }},
      {GameState::PAUSE_MENU, "pause menu: the chosen entry", 1, 3, [](Autopilot& a) { a.menu(a.m_pauseEntry); }},
      {GameState::PLAY, "play: the route", 0, 0, [](Autopilot& a) { a.play(); }},
      {GameState::SCROLLING_TEXT, "ending text: right soft key", 20, 5, [](Autopilot& a) { a.press(RIGHT_SOFT); }},
      {GameState::PAGE_VIEWER, "pages: tap each", 6, 3, [](Autopilot& a) { a.tap(400, 240); }},
      {GameState::LEVEL_END, "level end: points spent, select, then yes", 2, 4, [](Autopilot& a) { a.levelEnd(); }},
      {GameState::TEXT_PAGES, "help pages: right soft key", 6, 5, [](Autopilot& a) { a.press(RIGHT_SOFT); }},
      {GameState::MODE_CHOICE, "mode choice: the chosen mode, else the remembered one", 2, 8,
       [](Autopilot& a) { a.m_modeEntry < 0 ? a.press(SELECT) : a.menu(a.m_modeEntry); }},
      {GameState::BONUS_LEVEL_SELECT, "bonus levels: the chosen level", 1, 3,
       [](Autopilot& a) { a.menu(LEVEL_ENTRY_BASE + a.m_bonusLevel); }},
      {GameState::PROMO_EXIT, "promotion exit: left soft key", 4, 5, [](Autopilot& a) { a.press(LEFT_SOFT); }},
      {GameState::PROMO, "promotion: each page, then back", 0, 3, [](Autopilot& a) { a.promo(); }},
      {GameState::PROMO_INTRO, "promotion intro: left soft key", 4, 5, [](Autopilot& a) { a.press(LEFT_SOFT); }},
  };
};

bool Autopilot::runUntil(const std::function<bool()>& done, int cap, const std::string& what) {
  for (int i = 0; i < cap; ++i) {
    if (done()) return true;
    if (S().cGame_runState.load() < 0) {
      note("the game stopped waiting for " + what);
      return false;
    }
    frame();
  }
  if (done()) return true;
  note("no " + what + " after " + std::to_string(cap) + " frames");
  return false;
}

void Autopilot::frame() {
  for (UINT vk : m_release) m_controls.key(vk, false);
  m_release.clear();
  noticeScreen();
  if (!S().cGame_stateChangePending) answer(S().cGame_state);
  // What the fire leg's target and the shots at it were before the frame.
  const cActor* target = m_fightOpen ? actorOf(m_fights.back().object, false) : nullptr;
  const int32_t healthBefore = target ? target->m_health : 0;
  const bool shotBefore = playerShotAt(target);
  const int32_t pickupsBefore = m_fightOpen ? pickupsAfloat() : 0;
  m_controls.frame();
  ++m_frame;
  noticeScreen();
  watchPrompts();
  if (m_fightOpen) watchFight(healthBefore, shotBefore, pickupsBefore);
}

std::vector<std::string> fightFaults(const Fight& f) {
  const std::string which = "level " + std::to_string(f.level) + " leg " + std::to_string(f.leg) + " (fire object " +
                            std::to_string(f.object) + ", type " + std::to_string(f.type) + "): ";
  std::vector<std::string> out;
  if (!f.listed) out.push_back(which + "never in the lock-on list");
  if (!f.locked) out.push_back(which + "the cursor never locked on it as the player's target");
  if (!f.killedByShot)
    out.push_back(which + "its health was not ended by a shot of the player's (" + std::to_string(f.shotsAt) +
                  " frames with a shot at it, " + std::to_string(f.struck) + " struck)");
  if (f.pickupsCollected != f.pickupsDropped)
    out.push_back(which + std::to_string(f.pickupsDropped) + " pickups dropped, " + std::to_string(f.pickupsCollected) +
                  " counted");
  return out;
}

void Autopilot::watchFight(int32_t healthBefore, bool shotBefore, int32_t pickupsBefore) {
  const GameStatics& s = S();
  Fight& f = m_fights.back();
  const cActor* target = actorOf(f.object, false);
  const cActor* player = s.cActor_player;
  if (target) {
    for (int32_t i = 0; i < s.cActor_lockOnCount; ++i)
      f.listed = f.listed || cActor::getLockOnTarget(i) == target;
    const cActor* cursor = s.cGame_targetCursor;
    f.locked = f.locked || (cursor && cursor->m_state == CURSOR_LOCKED && player && player->m_target == target);
    if (playerShotAt(target)) ++f.shotsAt;
    if (target->m_health < healthBefore && shotBefore) {
      ++f.struck;
      if (target->m_health <= 0) {
        f.killedByShot = true;
        m_pointsAtFight = s.cGame_progressPoints;
      }
    }
  }
  // Pickups that show after the target has lost its health are the ones its death dropped.
  const int32_t afloat = pickupsAfloat();
  if (healthBefore <= 0 && afloat > pickupsBefore) f.pickupsDropped += afloat - pickupsBefore;
  if (f.killedByShot) f.pickupsCollected = s.cGame_progressPoints - m_pointsAtFight;
}

void Autopilot::watchPrompts() {
  const GameStatics& s = S();
  const cActor* p = s.cActor_player;
  const int32_t form = p ? p->m_type : -1, state = p ? p->m_state : -1;
  if (s.cGame_promptActive && !m_promptOpen) {
    m_promptOpen = true;
    PromptMet met;
    met.level = s.cGame_level;
    met.kind = s.cGame_promptKind;
    met.form = form;
    met.state = state;
    m_prompts.push_back(met);
    note("prompt of kind " + std::to_string(met.kind) + " shows, the hero in form " + std::to_string(form) +
         " state " + std::to_string(state));
    return;
  }
  if (m_prompts.empty()) return;
  PromptMet& met = m_prompts.back();
  if (m_promptOpen && !s.cGame_promptActive) {
    m_promptOpen = false;
    met.ended = true;
    met.won = s.cGame_promptSucceeded != 0;
    note(std::string("prompt ") + (met.won ? "won" : "lost"));
  }
  if (met.nextState >= 0) return;
  if (form != met.form || state != met.state) {
    met.nextForm = form;
    met.nextState = state;
    note("the hero leaves the prompt's state for form " + std::to_string(form) + " state " + std::to_string(state));
  } else if (met.ended) {
    ++met.framesHeld;
  }
}

void Autopilot::noticeScreen() {
  const int32_t state = S().cGame_state;
  if (state == m_lastState) return;
  // Play left for a loading before the level's end (a failure without a checkpoint, a quit).
  if (m_lastState == GameState::PLAY && state == GameState::LOADING && !m_levelEnded && !S().cGame_levelComplete)
    m_leftUnfinished = failureCause();
  if (m_lastState == GameState::PAUSE_MENU && state == GameState::LOADING && !m_levelEnded)
    m_leftUnfinished = "quit from the pause menu";
  // A level entered from its loading starts its route again.
  if (state == GameState::PLAY && m_lastState == GameState::LOADING) {
    if (S().cGame_level == m_playLevel && !m_levelEnded && !m_leftUnfinished.empty())
      noteRetry("begun again from its loading after it was left unfinished: " + m_leftUnfinished);
    m_leftUnfinished.clear();
    m_levelEnded = m_failureNoted = false;
    m_playLevel = S().cGame_level;
    m_leg = m_legsDone = 0;
    m_fightOpen = false;
    m_legFrames = 0;
    m_promptShown = m_zoneSeenOn = false;
    m_zoneOffFrames = m_promptsEnded = 0;
  }
  if (state != GameState::PLAY) hold({});
  note("screen " + std::to_string(state));
  m_lastState = state;
}

void Autopilot::answer(int32_t state) {
  const ScreenTable::Row* row = ScreenTable::find(state);
  if (!row) return;
  if (S().cGame_stateFrames < row->settle || m_frame - m_lastAction < row->gap) return;
  const size_t logged = m_log.size();
  row->answer(*this);
  if (m_log.size() != logged && row->gap > 0) m_lastAction = m_frame;
}

void Autopilot::menu(int32_t entry) {
  if (S().cGame_dialogOpen) {
    dialogYes();
    return;
  }
  if (S().cGame_menuSelectTimer >= 0 || S().cGame_menuTransition != 0 || S().cGame_menuAction != 0) return;
  if (cGame::menuEntryAtCursor() == entry) {
    press(SELECT);
    m_lastAction = m_frame + 10;  // the chosen row blinks before its action runs
  } else {
    press(VK_DOWN);
  }
}

void Autopilot::dialogYes() {
  if (!S().cGame_dialogOpen) return;
  const int32_t id = S().cGame_dialogId;
  if (std::find(std::begin(YES_DIALOGS), std::end(YES_DIALOGS), id) == std::end(YES_DIALOGS)) {
    note("dialog " + std::to_string(id) + " left alone");
    return;
  }
  press(S().cGame_dialogAnswer == 1 ? SELECT : VK_UP);
}

void Autopilot::levelEnd() {
  if (S().cGame_dialogOpen) {
    dialogYes();
    return;
  }
  // Points are spent first: right raises the upgrade at the cursor, down moves to one not yet full.
  IntArray* levels = S().cGame_upgradeLevels;
  const int32_t cursor = S().cGame_menuCursor;
  auto full = [levels](int32_t i) { return levels->data()[i] >= cGame::MAX_UPGRADE_LEVEL; };
  bool open = false;
  for (int32_t i = 0; levels && i < levels->m_length; ++i) open = open || !full(i);
  if (S().cGame_upgradePoints > 0 && open)
    press(cursor >= 0 && cursor < levels->m_length && !full(cursor) ? VK_RIGHT : VK_DOWN);
  else
    press(SELECT);
}

void Autopilot::promo() {
  if (S().Plinq_pageState != Plinq::PAGE_SHOWN) return;
  if (m_promoPages + 1 < S().Plinq_itemCount) {
    ++m_promoPages;
    press(VK_RIGHT);
  } else {
    m_promoPages = 0;
    press(RIGHT_SOFT);
  }
}

void Autopilot::play() {
  GameStatics& s = S();
  ++m_playFrames[s.cGame_level];
  if (s.cGame_levelComplete) {
    hold({});
    if (!m_levelEnded && s.cActor_player) m_healthAtEnd[s.cGame_level] = s.cActor_player->m_health;
    m_levelEnded = true;
    // The level's end is what the last leg waits for or walks into.
    const std::vector<datakit::RouteLeg>& legs = route();
    if (m_leg + 1 == static_cast<int>(legs.size()) &&
        (legs.back().action == datakit::RouteAction::Wait || legs.back().action == datakit::RouteAction::Walk))
      legDone();
    if (s.cGame_levelCompleteFrames >= cGame::COMPLETE_TAP_FRAMES - 1 && m_frame - m_lastAction >= 2) {
      tap(400, 240);
      m_lastAction = m_frame;
    }
    return;
  }
  if (s.cGame_levelFailed) {
    hold({});
    const bool scored = cGame::isScoredLevel(s.cGame_level);
    if (!m_failureNoted) {
      m_failureNoted = true;
      noteRetry(std::string(scored ? "failed and left (no retry on a scored level): " : "retried from its checkpoint: ") +
                failureCause());
    }
    if (m_frame - m_lastAction >= 4) {
      // A retry from the checkpoint; a scored level offers none, so it is left.
      press(scored ? RIGHT_SOFT : LEFT_SOFT);
      m_lastAction = m_frame;
    }
    return;
  }
  m_failureNoted = false;
  followLeg();
}

std::string Autopilot::failureCause() {
  const GameStatics& s = S();
  const cActor* p = s.cActor_player;
  if (!p) return "no player";
  std::string cause = p->m_health <= 0 ? "the player's health ran out" : "the level failed with the player alive";
  return cause + " (health " + std::to_string(p->m_health) + ", form " + std::to_string(p->m_type) + " state " +
         std::to_string(p->m_state) + ", at " + std::to_string(p->m_x >> 8) + ", " + std::to_string(p->m_y >> 8) + ")";
}

void Autopilot::noteRetry(std::string cause) {
  note("level " + std::to_string(S().cGame_level) + " " + cause);
  m_retries.push_back({S().cGame_level, std::move(cause)});
}

std::string Autopilot::legFault(const datakit::RouteLeg& leg) const {
  const GameStatics& s = S();
  if (leg.object < 0 || leg.object >= s.cGame_levelObjectCount) return "is not in the level";
  switch (leg.action) {
    case datakit::RouteAction::Lift: {
      const cActor* object = actorOf(leg.object);
      if (!object) return "has no active actor to lift";
      if (object->m_state != 0) return "is not at rest (state " + std::to_string(object->m_state) + ")";
      return {};
    }
    case datakit::RouteAction::Fire:
      return actorOf(leg.object) ? std::string() : "has no active actor to fire at";
    case datakit::RouteAction::Prompt:
      // A prompt met on the way to the zone has already switched it off.
      return kindOf(leg.object) != ZONE_KIND || objectActive(leg.object) || m_promptsEnded > 0 ? std::string()
                                                                                               : "is switched off";
    case datakit::RouteAction::Wait:
      // A wait at a zone switched off lasts until the zone is switched on.
      return {};
    default:
      // Only a zone's flag says whether it is on; other objects' first flags say how they are drawn.
      return kindOf(leg.object) != ZONE_KIND || objectActive(leg.object) ? std::string() : "is switched off";
  }
}

void Autopilot::followLeg() {
  GameStatics& s = S();
  cActor* player = s.cActor_player;
  const std::vector<datakit::RouteLeg>& legs = route();
  // A button prompt, whenever one shows (in a scripted event too), is met first as the chosen answer
  // says; a prompt leg claims each one that has ended, on its own leg or on the way there.
  if (!s.cGame_promptActive && m_promptShown) {
    m_promptShown = false;
    ++m_promptsEnded;
  }
  if (s.cGame_promptActive) {
    m_promptShown = true;
    answerPrompt();
    return;
  }
  if (!player || m_leg >= static_cast<int>(legs.size()) || player->m_subMode >= 0 ||
      s.cGame_scriptedEventRunning) {
    hold({});
    return;
  }
  const datakit::RouteLeg leg = legs[static_cast<size_t>(m_leg)];
  if (m_legFrames == 0) {
    if (const std::string fault = legFault(leg); !fault.empty()) {
      const std::string line = "level " + std::to_string(m_playLevel) + " leg " + std::to_string(m_leg) + " (" +
                               actionName(leg.action) + " object " + std::to_string(leg.object) + "): the object " +
                               fault + " as the leg begins";
      note(line);
      m_legsFailed.push_back(line);
      ++m_leg;
      m_zoneSeenOn = false;
      m_zoneOffFrames = 0;
      hold({});
      return;
    }
  }
  ++m_legFrames;
  int32_t x = 0, y = 0;
  const bool placed = objectAt(leg.object, x, y);
  bool done = false;
  // A zone on the way fires as the player enters it and is switched off by its script: reached.
  const bool on = objectActive(leg.object);
  if (on) m_zoneSeenOn = true;
  const bool fired = m_zoneSeenOn && !on && kindOf(leg.object) == ZONE_KIND;
  switch (leg.action) {
    case datakit::RouteAction::Walk: done = placed && (fired || steer(x, y, WALK_REACH)); break;
    case datakit::RouteAction::Jump: done = placed && steer(x, y, JUMP_REACH); break;
    case datakit::RouteAction::Lift: {
      // At rest as the leg began: gone from rest since, it was lifted.
      cActor* object = actorOf(leg.object);
      if (!object || object->m_state != 0) {
        done = true;
        break;
      }
      // Stand just before it, then the fire key lifts it.
      if (steer(x, y - LIFT_AHEAD, LIFT_REACH) && player->m_state == 0 && (m_frame & 1) == 0) press(SELECT);
      break;
    }
    case datakit::RouteAction::Fire: {
      if (!m_fightOpen) {
        // Pickups of earlier deaths still afloat are collected first (on the way to the stand), so that
        // the pickups counted for the fight are its target's.
        if (pickupsAfloat() > 0) {
          if (steer(x, y - FIRE_STANDOFF, FIRE_REACH)) hold({});
          break;
        }
        Fight f;
        f.level = m_playLevel;
        f.leg = m_leg;
        f.object = leg.object;
        if (const cActor* target = actorOf(leg.object)) f.type = target->m_type;
        m_fights.push_back(f);
        m_fightOpen = true;
      }
      // Active as the leg began: no longer, it was shot down; done once its pickups are counted.
      if (!actorOf(leg.object)) {
        hold({});
        done = pickupsAfloat() == 0;
        if (done) m_fightOpen = false;
        break;
      }
      // Stand before it (the lock-on takes what is ahead on screen) until it is locked on, then fire.
      const cActor* target = actorOf(leg.object);
      if ((player->m_target && player->m_target == target) || steer(x, y - FIRE_STANDOFF, FIRE_REACH)) {
        hold({});
        if ((m_frame & 1) == 0) press(SELECT);
      }
      break;
    }
    case datakit::RouteAction::Prompt: {
      // Done when a prompt has ended, or when the zone has switched itself off and no prompt followed;
      // a key zone (no prompt) takes the select key while the player stands in it.
      if (m_promptsEnded > 0) {
        --m_promptsEnded;
        done = true;
      } else if (fired && ++m_zoneOffFrames > PROMPT_GRACE) {
        done = true;
      } else if ((!placed || steer(x, y, WALK_REACH) || insideZone(leg.object)) && on && (m_frame & 3) == 0) {
        // A player in flight passes through the zone on its own way: it answers while inside.
        press(SELECT);
      }
      break;
    }
    case datakit::RouteAction::Wait: {
      hold({});
      // At a zone that was switched off as the leg began: until it is switched on.
      if (m_legFrames == 1) m_waitForZone = kindOf(leg.object) == ZONE_KIND && !on;
      if (m_waitForZone) {
        done = on;
        break;
      }
      // At a place a scripted rise drops the player on: until it has come down there.
      int32_t px = 0, py = 0;
      done = kindOf(leg.object) == PLACE_KIND && placed && playerAt(px, py) && std::abs(px - x) <= WALK_REACH &&
             std::abs(py - y) <= WALK_REACH && player->m_state != HANG_STATE && player->m_state != FALL_STATE;
      break;
    }
  }
  if (done) legDone();
}

void Autopilot::answerPrompt() {
  const GameStatics& s = S();
  // A timed press ends when up (or digit 2) is let go: pressed in one frame, let go in the next.
  const bool timed = s.cGame_promptKind == PROMPT_TIMED_PRESS;
  const UINT asked = timed ? static_cast<UINT>('2') : static_cast<UINT>('0' + s.cGame_promptKey % 10);
  // Lost, a timed press is held down until the bar has run out; any other key is let go.
  hold(timed && m_promptAnswer == PromptAnswer::Lose ? std::vector<UINT>{asked} : std::vector<UINT>{});
  switch (m_promptAnswer) {
    case PromptAnswer::Win:
      if ((m_frame & 1) == 0) press(asked);
      break;
    case PromptAnswer::Lose:
      if (!timed && m_frame % LOSE_GAP == 0) press(asked);
      break;
    case PromptAnswer::Leave: break;
  }
}

const std::vector<datakit::RouteLeg>& Autopilot::route() {
  auto it = m_routes.find(m_playLevel);
  if (it == m_routes.end()) it = m_routes.emplace(m_playLevel, datakit::SampleLevels::level(m_playLevel).route).first;
  return it->second;
}

void Autopilot::legDone() {
  const datakit::RouteLeg& leg = route()[static_cast<size_t>(m_leg)];
  note("level " + std::to_string(m_playLevel) + " leg " + std::to_string(m_leg) + " (" + actionName(leg.action) +
       " object " + std::to_string(leg.object) + ") done after " + std::to_string(m_legFrames) + " frames");
  ++m_leg;
  ++m_legsDone;
  m_legFrames = 0;
  m_zoneSeenOn = false;
  m_zoneOffFrames = 0;
  hold({});
}

bool Autopilot::steer(int32_t x, int32_t y, int32_t reach) {
  int32_t px = 0, py = 0;
  if (!playerAt(px, py)) return false;
  const int32_t dx = x - px, dy = y - py;
  const bool there = std::abs(dx) <= reach && std::abs(dy) <= reach;
  std::vector<UINT> keys;
  // Near the point the keys are held every other frame: each new press starts slow.
  const bool near = std::abs(dx) < PULSE_RANGE && std::abs(dy) < PULSE_RANGE;
  if (!there && (!near || (m_frame & 1) == 0)) {
    if (std::abs(dx) > reach) keys.push_back(dx < 0 ? VK_LEFT : VK_RIGHT);
    if (std::abs(dy) > reach) keys.push_back(dy < 0 ? VK_DOWN : VK_UP);
  }
  hold(keys);
  return there;
}

bool Autopilot::playerAt(int32_t& x, int32_t& y) {
  const cActor* p = S().cActor_player;
  if (!p) return false;
  x = p->m_x >> 8;
  y = p->m_y >> 8;
  return true;
}

int32_t Autopilot::kindOf(int32_t object) {
  const GameStatics& s = S();
  if (object < 0 || object >= s.cGame_levelObjectCount || !s.cGame_levelObjectKind ||
      object >= s.cGame_levelObjectKind->m_length)
    return -1;
  return s.cGame_levelObjectKind->data()[object];
}

bool Autopilot::objectActive(int32_t object) {
  const GameStatics& s = S();
  if (object < 0 || object >= s.cGame_levelObjectCount || !s.cGame_levelObjectFlags ||
      object >= s.cGame_levelObjectFlags->m_length)
    return false;
  return (s.cGame_levelObjectFlags->data()[object] & OBJECT_INACTIVE) == 0;
}

bool Autopilot::insideZone(int32_t object) {
  const GameStatics& s = S();
  int32_t px = 0, py = 0, x = 0, y = 0;
  if (kindOf(object) != ZONE_KIND || !playerAt(px, py) || !objectAt(object, x, y) || !s.cGame_levelObjectHalfSizeX ||
      !s.cGame_levelObjectHalfSizeY || object >= s.cGame_levelObjectHalfSizeX->m_length ||
      object >= s.cGame_levelObjectHalfSizeY->m_length)
    return false;
  return std::abs(px - x) <= s.cGame_levelObjectHalfSizeX->data()[object] &&
         std::abs(py - y) <= s.cGame_levelObjectHalfSizeY->data()[object];
}

bool Autopilot::objectAt(int32_t object, int32_t& x, int32_t& y) {
  if (const cActor* a = actorOf(object)) {
    x = a->m_x >> 8;
    y = a->m_y >> 8;
    return true;
  }
  const GameStatics& s = S();
  if (object < 0 || object >= s.cGame_levelObjectCount || !s.cGame_levelObjectX || !s.cGame_levelObjectY ||
      object >= s.cGame_levelObjectX->m_length || object >= s.cGame_levelObjectY->m_length)
    return false;
  x = s.cGame_levelObjectX->data()[object] >> 8;
  y = s.cGame_levelObjectY->data()[object] >> 8;
  return true;
}

void Autopilot::press(UINT vk) {
  m_controls.key(vk, true);
  m_release.push_back(vk);
  note("press " + keyName(vk));
}

void Autopilot::tap(int x, int y) {
  m_controls.tap(x, y);
  note("tap " + std::to_string(x) + "," + std::to_string(y));
}

void Autopilot::hold(std::vector<UINT> keys) {
  for (UINT vk : m_held)
    if (std::find(keys.begin(), keys.end(), vk) == keys.end()) {
      m_controls.key(vk, false);
      note("let go " + keyName(vk));
    }
  for (UINT vk : keys)
    if (std::find(m_held.begin(), m_held.end(), vk) == m_held.end()) {
      m_controls.key(vk, true);
      note("hold " + keyName(vk));
    }
  m_held = std::move(keys);
}

void Autopilot::note(const std::string& line) {
  m_log.push_back("frame " + std::to_string(m_frame) + " state " + std::to_string(S().cGame_state) + ": " + line);
}

std::string Autopilot::saveFailure(const std::string& testName) const {
  const std::filesystem::path folder = std::filesystem::path(testpaths::binaryDir()) / "playthrough-failures";
  // A parameterised test's name holds '/': the files stay in the folder.
  std::string name = testName;
  std::replace(name.begin(), name.end(), '/', '_');
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  if (std::optional<platform::headless::Frame> last = platform::headless::lastFrame())
    platform::headless::savePng(*last, (folder / (name + ".png")).string());
  std::ofstream out(folder / (name + ".txt"));
  const GameStatics& s = S();
  const ScreenTable::Row* row = ScreenTable::find(s.cGame_state);
  out << "state " << s.cGame_state << " (" << (row ? row->what : "not answered") << ", frames " << s.cGame_stateFrames
      << "), level " << s.cGame_level
      << ", leg " << m_leg << ", complete " << int{s.cGame_levelComplete} << ", failed " << int{s.cGame_levelFailed}
      << "\n";
  if (const cActor* p = s.cActor_player)
    out << "player at " << (p->m_x >> 8) << ", " << (p->m_y >> 8) << ", " << (p->m_z >> 8) << " state "
        << p->m_state << " sub-mode " << p->m_subMode << " health " << p->m_health << " target "
        << (p->m_target ? "locked" : "none") << "\n";
  for (const std::string& line : m_log) out << line << "\n";
  return folder.string();
}

}  // namespace playtest
