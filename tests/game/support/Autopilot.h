// The autopilot: plays the sample game the way a person would, through the fixture's key and tap
// injection only. It reads game state to steer (the screen shown, the player's and the level objects'
// positions, the button prompt, the lock-on) and answers each screen by a table of state -> input. In
// play it follows the level's route (datakit's SampleLevels): walk to an object, fire at the lock-on
// until the object is gone, jump or lift there, answer the prompt, wait for the level to complete.
//
// Every key and tap it gives goes to an input log; on a failed run the fixture saves the last frame,
// that log and the player's state (saveFailure).
#pragma once

#include "game/GameStates.h"
#include "platform/Backend.h"
#include "tools/datakit/SampleLevels.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace playtest {

// The fixture's injection calls.
struct Controls {
  std::function<void()> frame;            // one pass of the loop
  std::function<void(UINT, bool)> key;    // a key down or up through the backend
  std::function<void(int, int)> tap;      // a stylus down and up at a screen point
};

// How the autopilot meets a button prompt: as a player who wins it (the asked key pressed every other
// frame, the timed press let go at once), one who loses it (the asked key pressed once every
// LOSE_GAP frames, too seldom to fill a gauge against its drain; the timed press held down until its
// bar has run out) or one who leaves it alone.
enum class PromptAnswer { Win, Lose, Leave };
constexpr int LOSE_GAP = 16;

// A button prompt met in play, as the player saw it: its kind, the hero's form and state while it
// ran, how it ended, and where the hero went after it.
struct PromptMet {
  int32_t level = -1, kind = -1;
  int32_t form = -1, state = -1;   // the player's type and state as the prompt showed
  bool ended = false, won = false;
  // The hero's first form and state off the prompt's state, while it ran or after it (-1: not yet).
  int32_t nextForm = -1, nextState = -1;
  int framesHeld = 0;  // frames after the prompt's end in which the hero still stood in its state
};

// Main-menu and pause-menu entries (text ids).
constexpr int32_t ENTRY_NEW_GAME = 66, ENTRY_CONTINUE = 92, ENTRY_BONUS_LEVELS = 176;
constexpr int32_t ENTRY_RESUME = 93, ENTRY_MAIN_MENU = 65;
// The mode choice's entries (text ids).
constexpr int32_t ENTRY_STANDARD_MODE = 169, ENTRY_ALTERNATE_MODE = 171;

// A level that failed on the autopilot's way: retried from its checkpoint, left, or begun again from
// its loading without having ended. `cause` says what failed it as the game's state showed it.
struct Retry {
  int32_t level = -1;
  std::string cause;
};

// A fire leg as the game's state showed it: its target, whether the lock-on list held it and the target
// cursor locked on it as the player's target, the player's shots that struck it, whether the strike
// that left it without health was a shot of the player's, and the pickups its death dropped and the
// player's count of collected pickups grew by until they were all gone.
struct Fight {
  int32_t level = -1, leg = -1, object = -1, type = -1;
  bool listed = false;      // in the lock-on list
  bool locked = false;      // the cursor locked on it, the player's target
  int shotsAt = 0;          // the player's shots aimed at it, seen in flight
  int struck = 0;           // frames it lost health with a shot of the player's at it in flight
  bool killedByShot = false;
  int pickupsDropped = 0, pickupsCollected = 0;
};

// What a fight did not show: the target never in the lock-on list, the cursor never locked on it, its
// last health not taken by a shot of the player's, a dropped pickup never counted. Empty for a fight won
// as it should be.
std::vector<std::string> fightFaults(const Fight& f);

class Autopilot {
 public:
  explicit Autopilot(Controls controls) : m_controls(std::move(controls)) {}

  // What the menus are to choose next: the main menu's entry, the bonus level (6..8), at the pause
  // menu its entry (resume by default) and at the mode choice its entry (by default the mode it
  // reopens on, the one chosen last).
  void chooseEntry(int32_t entry) { m_menuEntry = entry; }
  void chooseMode(int32_t entry) { m_modeEntry = entry; }
  void chooseBonusLevel(int32_t level) { m_bonusLevel = level; }
  void choosePauseEntry(int32_t entry) { m_pauseEntry = entry; }
  void answerPrompts(PromptAnswer answer) { m_promptAnswer = answer; }
  // Every button prompt met in play since construction, in order.
  const std::vector<PromptMet>& promptsMet() const { return m_prompts; }
  // A route for the level in place of its own.
  void useRoute(int32_t level, std::vector<datakit::RouteLeg> route) { m_routes[level] = std::move(route); }

  // Frames, each answered by the screen table, until done() holds after a frame; at most cap frames.
  // False (and a line in the log) when the cap is reached first or the game has stopped.
  bool runUntil(const std::function<bool()>& done, int cap, const std::string& what);

  // One frame: the answer of the current screen, then the pass.
  void frame();

  // Frames spent in play per level (0..8), counted since construction.
  const std::map<int32_t, int>& playFrames() const { return m_playFrames; }
  // Route legs finished in the level in play.
  int legsDone() const { return m_legsDone; }
  // Route legs that failed as they began, each naming the level, the leg and its object: one whose
  // object is not in the level or is switched off (a lift leg: no actor at rest, a fire leg: no active
  // actor). The leg is passed over.
  const std::vector<std::string>& legsFailed() const { return m_legsFailed; }
  // Every level failure met since construction, in order, with its cause.
  const std::vector<Retry>& retries() const { return m_retries; }
  // Every fire leg met since construction, in order.
  const std::vector<Fight>& fights() const { return m_fights; }
  // The player's health as each level (0..8) completed, the last time it did.
  const std::map<int32_t, int32_t>& healthAtEnd() const { return m_healthAtEnd; }

  // Saves the last frame (<name>.png), the input log and the player's state (<name>.txt) under
  // <build>/playthrough-failures/; answers the folder.
  std::string saveFailure(const std::string& name) const;

  // The positions in whole units of the player and of a level object; false without them.
  static bool playerAt(int32_t& x, int32_t& y);
  static bool objectAt(int32_t object, int32_t& x, int32_t& y);
  // Whether the level object is switched on; its kind (-1 without one).
  static bool objectActive(int32_t object);
  static int32_t kindOf(int32_t object);
  // Whether the player stands within the trigger zone's bounds on the ground plane.
  static bool insideZone(int32_t object);

 private:
  friend struct ScreenTable;
  void answer(int32_t state);
  // Notes a change of screen; a level entered from its loading starts its route.
  void noticeScreen();
  void play();
  void followLeg();
  // Presses what the chosen answer gives for the running prompt.
  void answerPrompt();
  // Notes prompts that show and end, and where the hero goes after one.
  void watchPrompts();
  void legDone();
  // Notes what the frame did to the fire leg's target and its pickups.
  void watchFight(int32_t healthBefore, bool shotBefore, int32_t pickupsBefore);
  // Why the leg cannot begin: its object absent or switched off; empty when it can.
  std::string legFault(const datakit::RouteLeg& leg) const;
  // Notes a level failure and what caused it.
  void noteRetry(std::string cause);
  // What the player's state shows as a failure's cause.
  static std::string failureCause();
  const std::vector<datakit::RouteLeg>& route();
  // Moves the cursor of the menu shown to the entry and selects it.
  void menu(int32_t entry);
  void dialogYes();
  void promo();
  void levelEnd();
  // A press now and its release in the next frame.
  void press(UINT vk);
  void tap(int x, int y);
  // The keys to hold in this frame (others are let go).
  void hold(std::vector<UINT> keys);
  // Steers towards a point in whole units; true once within reach.
  bool steer(int32_t x, int32_t y, int32_t reach);
  void note(const std::string& line);

  Controls m_controls;
  std::vector<std::string> m_log;
  std::vector<UINT> m_held;
  std::vector<UINT> m_release;  // pressed last frame, let go in this one
  int m_frame = 0;
  int m_lastAction = -100;  // frame of the last screen answer (screens get a few frames between)
  int32_t m_menuEntry = ENTRY_NEW_GAME;
  int32_t m_bonusLevel = 6;
  int32_t m_pauseEntry = ENTRY_RESUME;
  int32_t m_modeEntry = -1;
  // The level being played and where its route stands.
  int32_t m_playLevel = -1;
  int m_leg = 0;
  int m_legsDone = 0;
  int m_legFrames = 0;
  std::vector<std::string> m_legsFailed;
  std::vector<Retry> m_retries;
  std::vector<Fight> m_fights;
  bool m_fightOpen = false;         // the last fight is the running fire leg's
  int32_t m_pointsAtFight = 0;      // the collected-pickup count as its target lost the last health
  std::map<int32_t, int32_t> m_healthAtEnd;
  bool m_levelEnded = false;      // the level in play has completed
  bool m_failureNoted = false;    // the failure prompt showing has been noted
  std::string m_leftUnfinished;   // why play was left for a loading before the level's end
  bool m_promptShown = false;  // a button prompt runs
  int m_promptsEnded = 0;      // prompts ended that no prompt leg has claimed yet
  PromptAnswer m_promptAnswer = PromptAnswer::Win;
  std::vector<PromptMet> m_prompts;
  bool m_promptOpen = false;   // the last entry of m_prompts is running
  bool m_zoneSeenOn = false;
  bool m_waitForZone = false;  // the wait leg lasts until its zone is switched on
  int m_zoneOffFrames = 0;
  int m_promoPages = 0;
  int32_t m_lastState = -1;
  std::map<int32_t, int> m_playFrames;
  std::map<int32_t, std::vector<datakit::RouteLeg>> m_routes;  // by level, read once
};

}  // namespace playtest
