// The runtime's own start-up and system messages, in the user's UI language (German, Spanish, French,
// Portuguese, Czech; English for every other language). The game's own texts come from its data.
//
// WinMain selects the language once at start-up, before any other thread runs; afterwards the table
// is only read.
#pragma once

#include <cstdint>

// Message numbers. Only PLEASE_WAIT (while the orientation is restored) and CONNECT_TO_INTERNET (before
// a link opens in the browser) are shown by this program; the others keep their numbers.
enum LocalizedMessage : int32_t {
  MESSAGE_GAME_INSTALLED = 0,
  MESSAGE_LAUNCH_FAILED = 1,
  MESSAGE_NOTICE = 2,
  MESSAGE_CONFIRM_QUIT = 3,
  MESSAGE_OUT_OF_MEMORY = 4,
  MESSAGE_KEEP_SAVED_DATA = 5,
  MESSAGE_PLEASE_WAIT = 6,
  MESSAGE_NO_STORAGE = 7,  // holds a "%.2f" for the megabytes needed
  MESSAGE_CONNECT_TO_INTERNET = 8,
  MESSAGE_COUNT = 9,
};

// One language's table of messages; empty until setLanguage.
class LocalizedMessages {
 public:
  // Takes the primary language identifier (GetUserDefaultUILanguage() & 0x3FF); a whole LANGID picks
  // the same table.
  void setLanguage(int32_t language);
  // The message, or "NULL" for a number outside 0..8 or while the table is empty.
  const char16_t* get(int32_t number) const;

 private:
  const char16_t* m_table[MESSAGE_COUNT] = {};
};

// The program's table.
void g_SetLanguage(int32_t language);
const char16_t* g_GetMessage(int32_t number);
