/*
 * Simulates connections as plain numbers; nothing here opens a network link. Establishing one
 * either uses up an injected failure or records a fresh number, which the caller gets as its
 * handle, and releasing takes that number out again. One mutex guards the failure count and the
 * live numbers.
 */
#include "platform/ConnectionManager.h"

#include "platform/Messages.h"  // ERROR_TIMEOUT

#include <mutex>
#include <set>

namespace {
std::mutex g_lock;
std::set<uintptr_t> g_connections;
// Starts at 1 so that no handle equals null, the value a failed attempt leaves behind.
uintptr_t g_nextConnection = 1;
int g_failures = 0;
}  // namespace

HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD,
                                       DWORD* status) {
  if (info == nullptr || info->cbSize != sizeof(CONNMGR_CONNECTIONINFO) || connection == nullptr ||
      status == nullptr) {
    return E_INVALIDARG;
  }
  *connection = nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_failures > 0) {
    // With a count of 2, two attempts fail and the third connects.
    --g_failures;
    *status = CONNMGR_STATUS_WAITINGCONNECTION;
    SetLastError(ERROR_TIMEOUT);
    return E_FAIL;
  }
  const uintptr_t value = g_nextConnection++;
  g_connections.insert(value);
  *connection = reinterpret_cast<HANDLE>(value);
  *status = CONNMGR_STATUS_CONNECTED;
  return S_OK;
}

HRESULT ConnMgrMapURL(const WCHAR* url, GUID* network, DWORD* index) {
  if (url == nullptr || network == nullptr) return E_INVALIDARG;
  *network = IID_DestNetInternet;
  if (index != nullptr) *index = 0;
  return S_OK;
}

HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG) {
  std::lock_guard<std::mutex> lock(g_lock);
  // A second release of the same handle finds nothing to erase and gives E_INVALIDARG.
  return g_connections.erase(reinterpret_cast<uintptr_t>(connection)) != 0 ? S_OK : E_INVALIDARG;
}

namespace platform {
void failConnectionAttempts(int count) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_failures = count;
}
int openConnections() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<int>(g_connections.size());
}
}  // namespace platform
