// Loading libraries at run time. This platform has no loadable libraries: LoadLibraryW fails with
// ERROR_MOD_NOT_FOUND for every name (so "ddraw.dll" is missing and the display falls back to GDI),
// except names that a test registered with platform::registerFakeModule.
//
// Guarantees:
// - Module names compare without regard to ASCII case; export names compare exactly.
// - Each LoadLibraryW of a registered name counts one reference that FreeLibrary gives back; a
//   handle whose references are all given back is refused by GetProcAddressW and FreeLibrary.
#pragma once
#include "platform/Win32Types.h"

#include <string>
#include <string_view>
#include <vector>

HMODULE LoadLibraryW(const WCHAR* name);
FARPROC GetProcAddressW(HMODULE module, const WCHAR* procName);
BOOL FreeLibrary(HMODULE module);

namespace platform {

struct FakeExport {
  std::u16string name;
  FARPROC proc;
};

// Makes LoadLibraryW(name) succeed with a module exporting `exports` (replacing the exports of an
// earlier registration under that name). For tests.
void registerFakeModule(std::u16string_view name, std::vector<FakeExport> exports);
// LoadLibraryW(name) fails again; handles already loaded keep working until freed.
void unregisterFakeModule(std::u16string_view name);

}  // namespace platform
