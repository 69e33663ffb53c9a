// The connection manager: the device is always connected. Each attempt to bring up a connection can
// be made to fail for tests (the next N attempts), so callers' retry paths can be exercised.
// Safe from any thread.
#pragma once
#include "platform/MediaGraph.h"  // GUID, HRESULT codes
#include "platform/Win32Types.h"

constexpr DWORD CONNMGR_STATUS_UNKNOWN = 0x00;
constexpr DWORD CONNMGR_STATUS_CONNECTED = 0x10;
constexpr DWORD CONNMGR_STATUS_WAITINGCONNECTION = 0x40;
constexpr DWORD CONNMGR_PARAM_GUIDDESTNET = 0x1;
constexpr DWORD CONNMGR_PRIORITY_USERINTERACTIVE = 0x8000;

struct CONNMGR_CONNECTIONINFO {
  DWORD cbSize;  // sizeof(CONNMGR_CONNECTIONINFO)
  DWORD dwParams;
  DWORD dwFlags;
  DWORD dwPriority;
  BOOL bExclusive;
  BOOL bDisabled;
  GUID guidDestNet;
  HWND hWnd;
  UINT uMsg;
  LPARAM lParam;
  ULONG ulMaxCost;
  ULONG ulMinRcvBw;
  ULONG ulMaxConnLatency;
};

// The network that reaches the Internet.
inline constexpr GUID IID_DestNetInternet = {0x436EF144u, 0xB4FB, 0x4863, {0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72}};

// Connects at once: S_OK, a connection handle and CONNMGR_STATUS_CONNECTED. An injected failure:
// E_FAIL, no handle, status CONNMGR_STATUS_WAITINGCONNECTION and lastError ERROR_TIMEOUT (1460).
// A null or wrongly sized info, or null out parameters: E_INVALIDARG.
HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD timeout,
                                       DWORD* status);
// Every address maps to the Internet network (index 0).
HRESULT ConnMgrMapURL(const WCHAR* url, GUID* network, DWORD* index);
// Releases a handle from ConnMgrEstablishConnectionSync; other handles: E_INVALIDARG.
HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache);

namespace platform {
// The next `count` connection attempts fail (0 ends it).
void failConnectionAttempts(int count);
// Connections established and not yet released (for tests).
int openConnections();
}  // namespace platform
