// Plinq (class 134): the cross-promotion module, as a stand-in that offers nothing.
//
// The game drives it through the operations below and a few of its fields (GameStatics.def, section
// "promotion screens"). This stand-in keeps those fields as the game expects them to behave, offers no
// entries, finds no link and reports itself finished at every update; tests change its answers
// through Plinq_availableCount, Plinq_foundLink and Plinq_updateFinished, and read what it was asked
// through Plinq_openedEntry, Plinq_openedText, Plinq_lastAction and Plinq_paints.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

class Plinq : public Object {
 public:
  // Page states.
  static constexpr int32_t PAGE_LOADING = 0;
  static constexpr int32_t PAGE_SHOWN = 2;
  static constexpr int32_t PAGE_PAUSED = 5;
  static constexpr int32_t PAGE_OPEN_LINK = 7;
  // Action codes of update.
  static constexpr int32_t ACTION_NONE = 0;
  static constexpr int32_t ACTION_UP = 21;
  static constexpr int32_t ACTION_LEFT = 23;
  static constexpr int32_t ACTION_RIGHT = 24;
  static constexpr int32_t ACTION_SELECT = 25;
  static constexpr int32_t ACTION_BACK = 26;
  static constexpr int32_t ACTION_DOWN = 32;
  static constexpr int64_t BADGE_BLINK_MS = 800;

  void initFields();
  void init();
  static void staticInit();

  // Once at the start of the game: the two objects the canvas keeps, the screen size.
  static void init(Object* a, Object* b, int32_t width, int32_t height, Object* unused);
  static int32_t countAvailable();
  // True when the entries hold a link; the link is then kept as the found link.
  static bool findLink();
  static void openEntry(String* text, int32_t entry);
  // True when the module is finished (left by the user) or disabled.
  static bool update(int32_t action);
  static void paint(javax_microedition_lcdui_Graphics* g);
  // The action under a point of the promotion screen, 0 for none (the stand-in has no screen).
  static int32_t getActionAt(int32_t x, int32_t y);
  // While enabled and not yet visited: the badge, shown every other 800 ms, and true; else false.
  static bool drawNewBadge(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* badge, int32_t x,
                           int32_t y, int32_t anchor);
};
