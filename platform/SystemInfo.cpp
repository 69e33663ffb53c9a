/*
 * Answers three Win32-style queries: the UI language and the screen size come from environment
 * variables, the platform type from a constant. The parsers in the unnamed namespaces accept or
 * refuse one text and report that by their return value. The functions in namespace platform
 * choose the fallback for a refused text, and the global functions feed them what getenv returns.
 * Nothing is cached between calls.
 */
#include "platform/SystemInfo.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr LANGID kEnglish = 0x0409;
constexpr SIZE kDefaultScreen{800, 480};
constexpr long kMaxScreenSide = 16384;

// The languages the host's message table knows, each with its default sub-language.
struct LanguageTag {
  const char* tag;
  LANGID id;
};
constexpr LanguageTag LANGUAGE_TAGS[] = {
    {"cs", 0x0405}, {"de", 0x0407}, {"en", 0x0409}, {"es", 0x040A}, {"fr", 0x040C}, {"pt", 0x0416},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Digits only (after "0x" in hex), the whole text, 1..0xFFFF.
bool parseLangId(const char* text, LANGID* out) {
  // Without the prefix a number is decimal, leading zeros or not: "0407" is 407, not 0x0407.
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  unsigned long value = 0;
  const char* p = text;
  for (; *p; ++p) {
    int digit;
    if (isDigit(*p))
      digit = *p - '0';
    else if (base == 16 && lower(*p) >= 'a' && lower(*p) <= 'f')
      digit = lower(*p) - 'a' + 10;
    else
      return false;
    value = value * base + digit;
    // Tested after every digit, so a long text cannot overflow value.
    if (value > 0xFFFF) return false;
  }
  // p == text catches a bare "0x", where no digit follows the prefix.
  if (p == text || value == 0) return false;
  *out = static_cast<LANGID>(value);
  return true;
}

// The leading letters are the language ("pt" of "pt_BR.UTF-8"); a known one gives its LANGID, any
// other English. No leading letter: not a tag.
bool parseTag(const char* text, LANGID* out) {
  size_t length = 0;
  while (isLetter(text[length])) ++length;
  if (length == 0) return false;
  *out = kEnglish;
  for (const LanguageTag& known : LANGUAGE_TAGS) {
    // Without the length test a longer word could match by its beginning: "den" is not "de" and
    // stays English.
    if (std::strlen(known.tag) != length) continue;
    bool same = true;
    for (size_t i = 0; i < length; ++i) same = same && lower(text[i]) == known.tag[i];
    if (same) *out = known.id;
  }
  return true;
}

bool parseLanguage(const char* text, LANGID* out) {
  if (!text || !*text) return false;
  return isDigit(text[0]) ? parseLangId(text, out) : parseTag(text, out);
}

// Decimal digits only, 1..kMaxScreenSide; advances `text` past them.
bool parseSide(const char*& text, LONG* out) {
  long value = 0;
  const char* start = text;
  while (isDigit(*text)) {
    value = value * 10 + (*text - '0');
    // Tested digit by digit, so value cannot grow past 163849 however many digits follow.
    if (value > kMaxScreenSide) return false;
    ++text;
  }
  if (text == start || value == 0) return false;
  *out = static_cast<LONG>(value);
  return true;
}

}  // namespace

namespace platform {

LANGID languageFromSettings(const char* language, const char* lang) {
  LANGID id;
  if (parseLanguage(language, &id)) return id;
  // Only SKARNFELL_LANGUAGE may give a LANGID as a number; a LANG starting with a digit is passed
  // over. LANG=C parses as a tag of an unknown language and gives English.
  if (lang && !isDigit(lang[0]) && parseLanguage(lang, &id)) return id;
  return kEnglish;
}

}  // namespace platform

namespace {

bool parseScreen(const char* screen, SIZE* size) {
  const char* p = screen;
  if (!parseSide(p, &size->cx) || (*p != 'x' && *p != 'X')) return false;
  ++p;
  // The text must end after the height, so "800x480 " with a trailing blank is refused.
  return parseSide(p, &size->cy) && *p == '\0';
}

}  // namespace

namespace platform {

SIZE screenSizeFromSetting(const char* screen) {
  SIZE size;
  // A failed parse may already have filled cx, so the default replaces the size as a whole.
  if (!screen || !parseScreen(screen, &size)) return kDefaultScreen;
  return size;
}

bool screenSettingValid(const char* screen) {
  SIZE size;
  return !screen || !*screen || parseScreen(screen, &size);
}

}  // namespace platform

LANGID GetUserDefaultUILanguage() {
  return platform::languageFromSettings(std::getenv("SKARNFELL_LANGUAGE"), std::getenv("LANG"));
}

int GetSystemMetrics(int index) {
  const SIZE screen = platform::screenSizeFromSetting(std::getenv("SKARNFELL_SCREEN"));
  switch (index) {
    case SM_CXSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    default: return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT bufferBytes, LPVOID buffer, UINT) {
  if (action != SPI_GETPLATFORMTYPE || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string_view type = platform::kPlatformType;
  // In bytes, terminator included: "SmartPhone" has 10 characters, so a two-byte WCHAR needs 22.
  const size_t needed = (type.size() + 1) * sizeof(WCHAR);
  if (bufferBytes < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, type.data(), type.size() * sizeof(WCHAR));
  // A string view does not promise a terminator behind its data, so the zero is written
  // separately.
  const WCHAR terminator = 0;
  std::memcpy(static_cast<char*>(buffer) + type.size() * sizeof(WCHAR), &terminator, sizeof terminator);
  return TRUE;
}
