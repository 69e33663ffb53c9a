/*
 * Pins down how the language, screen size and platform type are chosen and reported. The table
 * tests hand setting strings straight to the parsing functions, so they do not depend on the
 * environment. Two further tests set variables through a scoped guard and ask the Windows-style
 * calls, which shows that the environment reaches them. The platform type is requested with
 * various buffer sizes, and a refused request must leave the buffer untouched.
 */
#include "platform/SystemInfo.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnv {
 public:
  // The old value is copied before the change, since setenv may invalidate the pointer getenv
  // returned. A null value unsets the variable. The name is kept as a pointer and must outlive the
  // guard, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set, which differs from being set to an empty string; the
  // destructor then unsets it.
  std::optional<std::string> old_;
};

}  // namespace

TEST(SystemInfoTest, LanguageSettings) {
  struct Case {
    const char* language;  // SKARNFELL_LANGUAGE
    const char* lang;      // LANG
    LANGID expected;
  };
  // Numbers are accepted in decimal or hex: 1031 is 0x0407. 65536 does not fit in 16 bits, so LANG
  // decides and es_ES gives 0x040A. A language name that is merely unsupported does not fall
  // through: "it" gives English even with a German LANG.
  const Case cases[] = {
      {"1031", nullptr, 0x0407},
      {"0x040C", "de_DE.UTF-8", 0x040C},
      {"0X0c0a", nullptr, 0x0C0A},
      {"de", nullptr, 0x0407},
      {"DE", "fr_FR", 0x0407},
      {"en", "de_DE", 0x0409},
      {"es", nullptr, 0x040A},
      {"fr_FR.UTF-8", nullptr, 0x040C},
      {"pt-BR", nullptr, 0x0416},
      {"cs", nullptr, 0x0405},
      {"it", "de_DE", 0x0409},  // a language the message table lacks: English
      {nullptr, "de_DE.UTF-8", 0x0407},
      {"", "cs_CZ", 0x0405},
      {"0", "fr", 0x040C},      // not a LANGID: LANG decides
      {"65536", "es_ES", 0x040A},
      {"12abc", nullptr, 0x0409},
      {"0x", "pt_PT", 0x0416},
      {"-7", "de", 0x0407},
      {nullptr, "C", 0x0409},
      {nullptr, "C.UTF-8", 0x0409},
      {nullptr, nullptr, 0x0409},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language ? c.language : "(unset)") + " / " + (c.lang ? c.lang : "(unset)"));
    EXPECT_EQ(platform::languageFromSettings(c.language, c.lang), c.expected);
  }
}

TEST(SystemInfoTest, UiLanguageComesFromTheEnvironment) {
  ScopedEnv language("SKARNFELL_LANGUAGE", "fr");
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  // The low ten bits of a LANGID are the primary language: 0x040C gives 12 for French, 0x0407
  // gives 7 for German.
  EXPECT_EQ(GetUserDefaultUILanguage() & 0x3FF, 12);
  // The answer changes within one process, so it must not be cached. This guard is destroyed first
  // and puts "fr" back, then the outer one restores the original value.
  ScopedEnv unset("SKARNFELL_LANGUAGE", nullptr);
  EXPECT_EQ(GetUserDefaultUILanguage() & 0x3FF, 7);
}

TEST(SystemInfoTest, ScreenSettings) {
  struct Case {
    const char* screen;
    LONG width, height;
    bool valid;  // anything else is refused when a backend opens
  };
  // A refused setting yields 800 by 480 just as an unset one does, so only the validity flag tells
  // them apart. Each side may be 1 to 16384: 16385 is refused, and a number too long for an
  // integer must not wrap into range.
  const Case cases[] = {
      {"800x480", 800, 480, true},   {"480x800", 480, 800, true},   {"1024X768", 1024, 768, true},
      {"1x16384", 1, 16384, true},   {nullptr, 800, 480, true},     {"", 800, 480, true},
      {"800", 800, 480, false},      {"x480", 800, 480, false},     {"640x", 800, 480, false},
      {"0x480", 800, 480, false},    {"16385x10", 800, 480, false}, {"640x480x2", 800, 480, false},
      {"-640x480", 800, 480, false}, {"640 x 480", 800, 480, false}, {"+640x480", 800, 480, false},
      {"99999999999999999999x1", 800, 480, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen ? c.screen : "(unset)");
    const SIZE size = platform::screenSizeFromSetting(c.screen);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
    EXPECT_EQ(platform::screenSettingValid(c.screen), c.valid);
  }
}

TEST(SystemInfoTest, ScreenMetricsComeFromTheEnvironment) {
  ScopedEnv screen("SKARNFELL_SCREEN", "400x240");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 400);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
  EXPECT_EQ(GetSystemMetrics(2), 0);
}

// The runtime suspends its threads from outside only on "PocketPC"; that must never be the answer.
TEST(SystemInfoTest, PlatformTypeIsNeverPocketPc) {
  WCHAR buffer[40];
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof buffer, buffer, 0));
  EXPECT_NE(std::u16string(buffer), u"PocketPC");
  EXPECT_EQ(std::u16string(buffer), platform::kPlatformType);
}

TEST(SystemInfoTest, PlatformTypeRefusesBadRequests) {
  // The size is in bytes and includes the terminator, so n characters need 2 * (n + 1). One byte
  // less is refused below.
  const UINT exact = static_cast<UINT>((platform::kPlatformType.size() + 1) * sizeof(WCHAR));
  WCHAR buffer[40];
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, exact, buffer, 0));
  struct Case {
    UINT action;
    UINT bytes;
    bool withBuffer;
    DWORD error;
  };
  const Case cases[] = {
      {SPI_GETPLATFORMTYPE, exact - 1, true, ERROR_INSUFFICIENT_BUFFER},
      {SPI_GETPLATFORMTYPE, 0, true, ERROR_INSUFFICIENT_BUFFER},
      {SPI_GETPLATFORMTYPE, sizeof buffer, false, ERROR_INVALID_PARAMETER},
      {258, sizeof buffer, true, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The marker reveals any write by a refused call. The last error is cleared too, because
    // neighbouring rows expect the same code and an old one could pass for new.
    buffer[0] = u'#';
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(c.action, c.bytes, c.withBuffer ? buffer : nullptr, 0));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(buffer[0], u'#');
  }
}
