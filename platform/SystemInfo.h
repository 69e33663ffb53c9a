// System information: the UI language, the screen size and the platform type.
//
// Guarantees:
// - The language and the screen size come from the environment, read at every call (nothing else in
//   the system reads these variables):
//   SKARNFELL_LANGUAGE  a LANGID as a number ("1031", "0x0407") or a language tag ("de", "fr_FR.UTF-8",
//                       "pt-BR"); a tag is mapped to the LANGID of its language when the host's message
//                       table knows it (cs, de, en, es, fr, pt), to English otherwise. Unset, empty or
//                       not understood (a number outside 1..0xFFFF, text that is neither): the tag of
//                       LANG decides, and without a usable LANG the language is English (0x0409).
//   SKARNFELL_SCREEN    "WxH" in decimal, each 1..16384 (800x480 when unset or empty). Opening a
//                       backend refuses any other value with a message naming that form
//                       (Backend.h); GetSystemMetrics answers 800x480 for it.
//   The screen size is the one the game sees in the orientation it starts in; the screen surface
//   here does not turn with an injected rotation (Orientation.h), so neither does the size.
// - The platform type is never "PocketPC": that value makes the runtime stop its threads by
//   suspending them from outside and reading their registers, which this platform does not offer
//   (Threads.h has no SuspendThread). The runtime then parks its threads at their next sleep.
#pragma once
#include "platform/Win32Types.h"

#include <string_view>

typedef WORD LANGID;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr UINT SPI_GETPLATFORMTYPE = 257;

LANGID GetUserDefaultUILanguage();

// SM_CXSCREEN and SM_CYSCREEN; 0 for any other index.
int GetSystemMetrics(int index);

// Only SPI_GETPLATFORMTYPE: writes the platform type with its terminator into `buffer`, whose size in
// bytes is `bufferBytes`. A buffer too small fails with ERROR_INSUFFICIENT_BUFFER and is left alone.
BOOL SystemParametersInfoW(UINT action, UINT bufferBytes, LPVOID buffer, UINT winIni);

namespace platform {

// The platform type SystemParametersInfoW answers.
constexpr std::u16string_view kPlatformType = u"SmartPhone";

// What GetUserDefaultUILanguage answers for these values of SKARNFELL_LANGUAGE and LANG (either may
// be null).
LANGID languageFromSettings(const char* language, const char* lang);

// What GetSystemMetrics answers for this value of SKARNFELL_SCREEN (null: unset).
SIZE screenSizeFromSetting(const char* screen);
// Whether that value is unset, empty or of the accepted form.
bool screenSettingValid(const char* screen);
constexpr const char* kScreenSettingForm = "WxH in decimal, each side 1 to 16384, e.g. 800x480";

}  // namespace platform
