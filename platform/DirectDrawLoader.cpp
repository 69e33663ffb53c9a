/*
 * Emulates run-time library loading with one list of module records, whose addresses serve as the
 * handles. Registration adds a record or updates one, loading counts a reference on it, and lookup
 * and release search the list for the handle. The functions that touch the list hold the
 * registry's lock, and the helpers expect it to be held already.
 */
#include "platform/DirectDrawLoader.h"

#include <list>
#include <mutex>

namespace {

struct Module {
  std::u16string name;
  std::vector<platform::FakeExport> exports;
  bool registered = true;
  int references = 0;
};

// Modules are never freed, so a stale handle still points at a record (with no references).
struct Registry {
  std::mutex lock;
  // A list, because handles are the addresses of its elements: adding a module must not move the
  // others.
  std::list<Module> modules;
};

Registry& registry() {
  static Registry& r = *new Registry();
  return r;
}

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

Module* registeredModule(std::u16string_view name) {
  for (Module& m : registry().modules) {
    if (m.registered && sameName(m.name, name)) return &m;
  }
  return nullptr;
}

// The module behind a handle that still has references, or null.
Module* loadedModule(HMODULE handle) {
  // The handle is compared, not dereferenced, so a null or made-up one simply matches nothing.
  for (Module& m : registry().modules) {
    if (reinterpret_cast<HMODULE>(&m) == handle && m.references > 0) return &m;
  }
  return nullptr;
}

}  // namespace

HMODULE LoadLibraryW(const WCHAR* name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(registry().lock);
  Module* m = registeredModule(name);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++m->references;
  return reinterpret_cast<HMODULE>(m);
}

FARPROC GetProcAddressW(HMODULE module, const WCHAR* procName) {
  std::lock_guard<std::mutex> lock(registry().lock);
  Module* m = loadedModule(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (procName) {
    for (const platform::FakeExport& e : m->exports) {
      if (e.name == procName) return e.proc;
    }
  }
  // A null name ends here too.
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(registry().lock);
  Module* m = loadedModule(module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --m->references;
  return TRUE;
}

namespace platform {

void registerFakeModule(std::u16string_view name, std::vector<FakeExport> exports) {
  std::lock_guard<std::mutex> lock(registry().lock);
  // An unregistered record is not revived: the name gets a new one, and old handles keep their
  // exports.
  if (Module* m = registeredModule(name)) {
    m->exports = std::move(exports);
    return;
  }
  registry().modules.push_back(Module{std::u16string(name), std::move(exports)});
}

void unregisterFakeModule(std::u16string_view name) {
  std::lock_guard<std::mutex> lock(registry().lock);
  if (Module* m = registeredModule(name)) m->registered = false;
}

}  // namespace platform
