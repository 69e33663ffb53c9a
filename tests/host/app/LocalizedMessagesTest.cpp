/*
 * Checks that a language number selects the right message table and that message numbers outside
 * the table give the text "NULL". Most tests work on LocalizedMessages objects of their own: they
 * set a language, then read texts by number. The last test goes through the program-wide table
 * behind g_SetLanguage and g_GetMessage, with the language taken from an environment variable that
 * it puts back afterwards. Expected texts are written out literally, so a changed wording in a
 * table has to be changed here too.
 */
#include "platform/SystemInfo.h"
#include "runtime/host/app/LocalizedMessages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::u16string_view text(const LocalizedMessages& messages, int32_t number) { return messages.get(number); }

// Readable in failure output.
std::string ascii(std::u16string_view s) {
  std::string out;
  // Works on UTF-16 units, so a character outside the basic plane would come out as two question
  // marks.
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

TEST(LocalizedMessagesTest, EmptyTableAndNumbersOutsideTheTableAnswerNULL) {
  LocalizedMessages messages;
  // Before setLanguage even numbers that are valid later answer "NULL". The same object is then
  // given English, and the extreme values below check the range test at both ends of int32_t.
  for (int32_t n : {0, 6, 8}) EXPECT_EQ(text(messages, n), u"NULL") << n;
  messages.setLanguage(0x0409);
  for (int32_t n : {9, 10, -1, -9, INT32_MIN, INT32_MAX}) EXPECT_EQ(text(messages, n), u"NULL") << n;
  for (int32_t n = 0; n < MESSAGE_COUNT; ++n) EXPECT_NE(text(messages, n), u"NULL") << n;
}

// Whole LANGIDs and primary language identifiers pick the same table; sublanguages do not matter.
TEST(LocalizedMessagesTest, LanguageChoosesTheTable) {
  struct Case {
    int32_t language;
    int32_t number;
    std::u16string_view expected;
  };
  // The low ten bits of a LANGID are the primary language: 0x0407 and 0x0807 both give 7, and
  // 0x0816 and 0x0416 both give 22. Some tables hold English text for single messages, such as the
  // French no-storage one, which also lacks the "MB" of the English table.
  const Case cases[] = {
      {0x0409, MESSAGE_NO_STORAGE,
       u"Cannot install the game. You need at least %.2f MB of free storage space on the device to install the "
       u"game."},
      {0x0407, MESSAGE_GAME_INSTALLED, u"Das Spiel ist installiert.\nMöchtest du es jetzt starten?"},
      {0x0807, MESSAGE_PLEASE_WAIT, u"Bitte warten"},
      {7, MESSAGE_CONFIRM_QUIT, u"Wirklich beenden?"},
      {0x0C0A, MESSAGE_CONNECT_TO_INTERNET, u"¿Quieres conectarte a internet"},
      {0x040A, MESSAGE_NOTICE, u"Advertencia"},
      {0x040C, MESSAGE_PLEASE_WAIT, u"Merci de patienter"},
      {0x040C, MESSAGE_NO_STORAGE, u"Cannot install the game. You need at least %.2f of free storage space."},
      {0x0816, MESSAGE_PLEASE_WAIT, u"Aguarde"},
      {22, MESSAGE_CONFIRM_QUIT, u"Tenz a certeza que queres sair?"},
      {0x0416, MESSAGE_NO_STORAGE, u"Cannot install the game. You need at least %.2f of free storage space."},
      {0x0405, MESSAGE_PLEASE_WAIT, u"Please wait"},
      {0x0405, MESSAGE_CONNECT_TO_INTERNET, u"Do you want to connect to the Internet?"},
      {5, MESSAGE_KEEP_SAVED_DATA, u"Chceš zachovat svá uložená data?"},
  };
  for (const Case& c : cases) {
    LocalizedMessages messages;
    messages.setLanguage(c.language);
    EXPECT_EQ(text(messages, c.number), c.expected)
        << std::hex << c.language << " #" << std::dec << c.number << ": " << ascii(text(messages, c.number));
  }

  // The text is UTF-16: "ö" is one unit.
  LocalizedMessages german;
  german.setLanguage(7);
  // "Das Spiel ist installiert." takes units 0 to 25, the newline 26 and "M" 27, so the "ö" is
  // unit 28.
  EXPECT_EQ(text(german, MESSAGE_GAME_INSTALLED)[28], char16_t{0x00F6});
}

TEST(LocalizedMessagesTest, OtherLanguagesGetEnglish) {
  LocalizedMessages english;
  english.setLanguage(0x0409);
  // 0x0809 is English by its low ten bits (9), while 0xFFFF reduces to 0x3FF, which has no table
  // of its own.
  for (int32_t language : {0x0410, 0x0411, 0x0809, 0, 0x3FF, 0xFFFF}) {
    LocalizedMessages messages;
    messages.setLanguage(language);
    for (int32_t n = 0; n < MESSAGE_COUNT; ++n)
      EXPECT_EQ(text(messages, n), text(english, n)) << std::hex << language << " #" << std::dec << n;
  }
}

// As start-up selects it: from the user's UI language.
TEST(LocalizedMessagesTest, ProgramTableFollowsTheUserLanguage) {
  const char* saved = std::getenv("SKARNFELL_LANGUAGE");
  // Copied because setenv may invalidate the pointer getenv returned. From here on saved serves
  // just as the mark that the variable was set.
  const std::string previous = saved ? saved : "";
  setenv("SKARNFELL_LANGUAGE", "fr_FR.UTF-8", 1);
  // The mask keeps the primary language, so French (France), 0x040C, is passed as 0x0C.
  g_SetLanguage(GetUserDefaultUILanguage() & 0x3FF);
  EXPECT_EQ(std::u16string_view(g_GetMessage(MESSAGE_PLEASE_WAIT)), u"Merci de patienter");
  EXPECT_EQ(std::u16string_view(g_GetMessage(9)), u"NULL");
  EXPECT_EQ(std::u16string_view(g_GetMessage(-1)), u"NULL");
  if (saved) {
    setenv("SKARNFELL_LANGUAGE", previous.c_str(), 1);
  } else {
    unsetenv("SKARNFELL_LANGUAGE");
  }
}

}  // namespace
