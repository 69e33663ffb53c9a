// The HTTP calls of the handheld OS over libcurl.
//
// Guarantees:
// - Only http and https are spoken; redirects (at most 10) are followed to http or https, never from
//   https to http. Peer and host name checks are always on, against the system's CAs.
// - HttpSendRequestW runs the whole transfer; the header block and body kept are the final
//   response's. HttpQueryInfoW(HTTP_QUERY_RAW_HEADERS_CRLF) answers ERROR_INSUFFICIENT_BUFFER (122)
//   with the size needed when the buffer is short. The body is everything the server sends before
//   it closes, whatever its Content-Length says. Bodies above kMaxHttpBody bytes fail the send.
// - Requests are HTTP/1.0 with "Pragma: no-cache" when INTERNET_FLAG_PRAGMA_NOCACHE is given; curl's
//   own Accept header is never sent (only the accept type given). A proxy comes from the usual
//   environment variables (http_proxy, https_proxy, no_proxy).
// - A CR, LF or NUL in an object name or a header line is refused (ERROR_INVALID_PARAMETER), so no
//   caller can add request lines.
// - Connect and stall time-outs are 60 s. Handles belong to these calls; a closed handle is refused.
//   A handle is used by one thread at a time.
#pragma once
#include "platform/Win32Types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef void* HINTERNET;
typedef uintptr_t DWORD_PTR;
typedef uint16_t INTERNET_PORT;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;
constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000u;
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
constexpr DWORD INTERNET_FLAG_PRAGMA_NOCACHE = 0x00000100u;

constexpr DWORD HTTP_QUERY_RAW_HEADERS_CRLF = 22;

constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INVALID_OPERATION = 12016;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;
constexpr DWORD ERROR_INTERNET_INVALID_CA = 12045;
constexpr DWORD ERROR_INTERNET_SEC_INVALID_CERT = 12169;  // unknown issuer, wrong name, expired
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;
constexpr DWORD ERROR_INTERNET_REQUEST_TOO_LARGE = 12178;  // our own: a body above kMaxHttpBody

constexpr size_t kMaxHttpBody = 32u * 1024u * 1024u;

enum INTERNET_SCHEME { INTERNET_SCHEME_UNKNOWN = -1, INTERNET_SCHEME_HTTP = 3, INTERNET_SCHEME_HTTPS = 4 };

struct URL_COMPONENTSW {
  DWORD dwStructSize;  // sizeof(URL_COMPONENTSW)
  WCHAR* lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  WCHAR* lpszHostName;     // caller's buffer, or null to skip
  DWORD dwHostNameLength;  // in: buffer characters; out: host characters (without terminator)
  INTERNET_PORT nPort;
  WCHAR* lpszUrlPath;
  DWORD dwUrlPathLength;
};

// Cracks "scheme://host[:port][/path]": nScheme and nPort always; the host is copied (terminated)
// into lpszHostName when one is given and it fits (else ERROR_INSUFFICIENT_BUFFER). Other parts are
// left alone. A URL without "://" or host: ERROR_INTERNET_INVALID_URL.
BOOL InternetCrackUrlW(const WCHAR* url, DWORD urlLength, DWORD flags, URL_COMPONENTSW* components);

HINTERNET InternetOpenW(const WCHAR* agent, DWORD accessType, const WCHAR* proxy, const WCHAR* proxyBypass,
                        DWORD flags);
HINTERNET InternetConnectW(HINTERNET session, const WCHAR* server, INTERNET_PORT port, const WCHAR* user,
                           const WCHAR* password, DWORD service, DWORD flags, DWORD_PTR context);
// verb "GET" only (null means GET); version "HTTP/1.0" (null as well). acceptTypes: null-terminated
// list, of which the first is sent.
HINTERNET HttpOpenRequestW(HINTERNET server, const WCHAR* verb, const WCHAR* objectName, const WCHAR* version,
                           const WCHAR* referrer, const WCHAR** acceptTypes, DWORD flags, DWORD_PTR context);
// headers: "Name: value\r\n" lines (length in characters, or (DWORD)-1 for a terminated string).
BOOL HttpSendRequestW(HINTERNET request, const WCHAR* headers, DWORD headersLength, void* optional,
                      DWORD optionalLength);
// Only HTTP_QUERY_RAW_HEADERS_CRLF. bufferLength is in bytes; the text (bytes widened, terminated)
// is copied when it fits, and bufferLength says the bytes without the terminator; else
// ERROR_INSUFFICIENT_BUFFER and bufferLength says the bytes needed with it.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);
BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* bytesAvailable, DWORD flags, DWORD_PTR context);
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
// Closes any of these handles. Handles opened from a closed one keep working until closed themselves.
BOOL InternetCloseHandle(HINTERNET handle);

namespace platform {
// Test hooks. A PEM CA bundle used instead of the system's (empty: the system's again), and
// "host:port:address:port" entries that send connections for host:port elsewhere while TLS names
// stay the URL's.
void setHttpCaBundle(std::string pem);
void setHttpConnectTo(std::vector<std::string> entries);
}  // namespace platform
