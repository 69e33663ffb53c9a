/*
 * Serves blocking HTTP GET requests through libcurl behind the WinInet calls. A session handle
 * passes its agent to a server handle, which adds host and port and passes all three to a request
 * handle. HttpSendRequestW runs the whole transfer before it returns, while the curl callbacks
 * fill the request's headers and body; the query and read calls then serve from that memory.
 * g_lock guards the handle set and the two process-wide settings. InternetCrackUrlW stands apart
 * and needs no handle.
 */
#include "platform/WinInet.h"

#include "platform/Backend.h"  // utf8Of

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

namespace {

enum class Kind { Session, Server, Request };

struct Handle {
  Kind kind;
  // Each handle keeps copies of what it needs of the handles it was opened from, so closing those
  // first leaves it whole.
  std::string agent;        // all kinds
  std::string host;         // Server, Request
  INTERNET_PORT port = 0;   // Server, Request
  std::string object;       // Request
  std::string accept;       // Request: the accept type, or empty
  DWORD flags = 0;          // Request
  // The query and read calls refuse to answer until this is set.
  bool sent = false;
  std::string rawHeaders;
  std::string body;
  // Offset of the next unread body byte. It never passes body.size(), so the subtractions in the
  // read calls cannot wrap.
  size_t readPosition = 0;
};

std::mutex g_lock;
// Owns the open handles: add puts a released pointer in, InternetCloseHandle takes it out and
// deletes it.
std::set<Handle*> g_handles;
std::string g_caBundle;
std::vector<std::string> g_connectTo;

// Looks the value up before reading through it, so an unknown value, null included, is refused
// without being dereferenced.
Handle* find(HINTERNET value, Kind kind) {
  std::lock_guard<std::mutex> lock(g_lock);
  Handle* handle = static_cast<Handle*>(value);
  if (g_handles.count(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (handle->kind != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return handle;
}

// Callers finish their checks before this call, so a rejected handle is still freed by its
// unique_ptr and never gets into the set.
HINTERNET add(std::unique_ptr<Handle> handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  Handle* raw = handle.release();
  g_handles.insert(raw);
  return raw;
}

// The default length means NUL-terminated text; any other length is taken as it stands, embedded
// NULs included. Null text gives an empty view whatever the length.
std::u16string_view viewOf(const WCHAR* text, DWORD length = static_cast<DWORD>(-1)) {
  if (text == nullptr) return {};
  return length == static_cast<DWORD>(-1) ? std::u16string_view(text) : std::u16string_view(text, length);
}

// The explicit length 3 keeps the NUL in the search set. A CR or LF would start a new header line,
// and a NUL would cut short the C string handed to curl.
bool hasLineBreak(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Request handles descend from a session, and InternetOpenW calls this first, so curl is set up
// before the first curl_easy_init. Threads that arrive together wait for the one initialisation.
void initialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DWORD errorOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    // The request's own URL starts with http or https, both allowed, so a refused scheme points to
    // a redirect, such as one from https to http.
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_SEC_INVALID_CERT;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    // curl reports this when onHeader or onBody returns 0 at the size limit.
    case CURLE_WRITE_ERROR: return ERROR_INTERNET_REQUEST_TOO_LARGE;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
  }
}

// curl delivers one complete header line per call, so a status line is found at the start of data.
// After a 302 followed by a 200, only the block of the 200 is left.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  Handle* request = static_cast<Handle*>(user);
  const size_t length = size * count;
  // A new status line starts the next response's block (after a redirect or a 100 Continue).
  if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) request->rawHeaders.clear();
  if (request->rawHeaders.size() + length > kMaxHttpBody) return 0;
  request->rawHeaders.append(data, length);
  return length;
}

// The limit is checked before the append, so body never grows past kMaxHttpBody; the chunk that
// would cross it is dropped whole.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  Handle* request = static_cast<Handle*>(user);
  const size_t length = size * count;
  if (request->body.size() + length > kMaxHttpBody) return 0;  // ends the transfer with a write error
  request->body.append(data, length);
  return length;
}

}  // namespace

BOOL InternetCrackUrlW(const WCHAR* url, DWORD urlLength, DWORD, URL_COMPONENTSW* components) {
  if (url == nullptr || components == nullptr || components->dwStructSize != sizeof(URL_COMPONENTSW)) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  const std::u16string_view text = viewOf(url, urlLength == 0 ? static_cast<DWORD>(-1) : urlLength);
  const size_t schemeEnd = text.find(u"://");
  if (schemeEnd == text.npos || schemeEnd == 0) return fail(ERROR_INTERNET_INVALID_URL);
  std::u16string scheme(text.substr(0, schemeEnd));
  // Only ASCII letters are lowered, which lets HTTPS match https below. The host keeps its case.
  for (char16_t& c : scheme) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  const size_t hostStart = schemeEnd + 3;
  // With no path, query or fragment the search gives npos, which min turns into the end of the
  // text.
  const size_t hostEnd = std::min(text.find_first_of(u"/?#", hostStart), text.size());
  std::u16string_view authority = text.substr(hostStart, hostEnd - hostStart);
  const size_t at = authority.rfind(u'@');
  if (at != authority.npos) authority.remove_prefix(at + 1);
  std::u16string_view host = authority;
  const size_t colon = authority.rfind(u':');
  if (colon != authority.npos && authority.find(u']') == authority.npos) host = authority.substr(0, colon);
  if (host.empty()) return fail(ERROR_INTERNET_INVALID_URL);
  components->nScheme = scheme == u"http"    ? INTERNET_SCHEME_HTTP
                        : scheme == u"https" ? INTERNET_SCHEME_HTTPS
                                             : INTERNET_SCHEME_UNKNOWN;
  components->nPort = components->nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT
                                                                   : INTERNET_DEFAULT_HTTP_PORT;
  if (components->lpszHostName != nullptr) {
    // The capacity counts the terminator: example.com has 11 characters, so a capacity of 11 fails
    // and reports 12, while 12 succeeds and reports 11. A null lpszHostName skips the copy and
    // just gets the length.
    if (components->dwHostNameLength <= host.size()) {
      components->dwHostNameLength = static_cast<DWORD>(host.size() + 1);
      return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    host.copy(components->lpszHostName, host.size());
    components->lpszHostName[host.size()] = 0;
  }
  components->dwHostNameLength = static_cast<DWORD>(host.size());
  return TRUE;
}

HINTERNET InternetOpenW(const WCHAR* agent, DWORD accessType, const WCHAR*, const WCHAR*, DWORD) {
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  initialiseCurl();
  auto session = std::make_unique<Handle>();
  session->kind = Kind::Session;
  session->agent = platform::detail::utf8Of(viewOf(agent));
  // The agent becomes a header value, so a line break in it would add header lines to later
  // requests.
  if (hasLineBreak(session->agent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return add(std::move(session));
}

// Nothing is connected here: host and port are only recorded, so an unknown or unreachable host
// first shows up in HttpSendRequestW. Credentials, flags and context are ignored.
HINTERNET InternetConnectW(HINTERNET session, const WCHAR* server, INTERNET_PORT port, const WCHAR*, const WCHAR*,
                           DWORD service, DWORD, DWORD_PTR) {
  Handle* owner = find(session, Kind::Session);
  if (owner == nullptr) return nullptr;
  const std::string host = platform::detail::utf8Of(viewOf(server));
  // The host is pasted into the URL between scheme and port, where a slash or @ would make curl
  // read a different host. The explicit length keeps the NUL in the set.
  if (service != INTERNET_SERVICE_HTTP || host.empty() || host.find_first_of(std::string_view("/\\@ \r\n\0", 8)) != host.npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto connection = std::make_unique<Handle>();
  connection->kind = Kind::Server;
  connection->host = host;
  connection->port = port;
  connection->agent = owner->agent;
  return add(std::move(connection));
}

// Accepts only what HttpSendRequestW can send: GET over HTTP/1.0, which a null verb and a null
// version also mean. Only the first accept type is used.
HINTERNET HttpOpenRequestW(HINTERNET server, const WCHAR* verb, const WCHAR* objectName, const WCHAR* version,
                           const WCHAR*, const WCHAR** acceptTypes, DWORD flags, DWORD_PTR) {
  Handle* owner = find(server, Kind::Server);
  if (owner == nullptr) return nullptr;
  const std::u16string_view method = verb == nullptr ? u"GET" : viewOf(verb);
  const std::u16string_view protocol = version == nullptr ? u"HTTP/1.0" : viewOf(version);
  auto request = std::make_unique<Handle>();
  request->kind = Kind::Request;
  request->agent = owner->agent;
  request->host = owner->host;
  request->port = owner->port;
  request->flags = flags;
  request->object = platform::detail::utf8Of(viewOf(objectName));
  if (request->object.empty()) request->object = "/";
  if (acceptTypes != nullptr && acceptTypes[0] != nullptr) {
    request->accept = platform::detail::utf8Of(viewOf(acceptTypes[0]));
  }
  // The object follows the port directly in the URL, so it must start with a slash: after :80, an
  // object of 8/x would read as port 808.
  if (method != u"GET" || protocol != u"HTTP/1.0" || request->object.front() != '/' ||
      hasLineBreak(request->object) || request->object.find(' ') != std::string::npos ||
      hasLineBreak(request->accept)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return add(std::move(request));
}

// Runs the transfer to its end on the calling thread. No request body is supported, so a nonzero
// optionalLength is refused.
BOOL HttpSendRequestW(HINTERNET value, const WCHAR* headers, DWORD headersLength, void*, DWORD optionalLength) {
  Handle* request = find(value, Kind::Request);
  if (request == nullptr) return FALSE;
  if (optionalLength != 0 || request->sent) return fail(ERROR_INTERNET_INVALID_OPERATION);

  // The caller's header lines, each checked: a line holds no CR, LF or NUL of its own.
  std::vector<std::string> lines;
  const std::string block = platform::detail::utf8Of(viewOf(headers, headersLength));
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find("\r\n", start);
    if (end == std::string::npos) end = block.size();
    const std::string line = block.substr(start, end - start);
    if (hasLineBreak(line) || (!line.empty() && line.find(':') == std::string::npos)) {
      return fail(ERROR_INVALID_PARAMETER);
    }
    if (!line.empty()) lines.push_back(line);
    // For a last line without CRLF this lands past the end and stops the loop: in "A: 1\r\nB: 2"
    // (10 characters) end is 4 then 10, and start is 6 then 12.
    start = end + 2;
  }

  const bool secure = (request->flags & INTERNET_FLAG_SECURE) != 0;
  std::string host = request->host;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  const std::string url =
      std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(request->port) + request->object;

  std::string caBundle;
  std::vector<std::string> connectTo;
  {
    // Copies let the lock go before the transfer, so a slow server does not hold up other handle
    // calls, and a setter cannot change text that curl is reading.
    std::lock_guard<std::mutex> lock(g_lock);
    caBundle = g_caBundle;
    connectTo = g_connectTo;
  }

  // Set before the transfer, so a failure from here on uses up the handle's single send. The
  // argument checks above leave it free for another try.
  request->sent = true;
  request->rawHeaders.clear();
  request->body.clear();
  request->readPosition = 0;

  CURL* curl = curl_easy_init();
  if (curl == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  curl_slist* headerList = nullptr;
  curl_slist* connectList = nullptr;
  // An empty "Accept:" makes curl leave out the Accept header it would add by itself. The
  // temporary string may die after the call, since the list keeps its own copy.
  headerList = curl_slist_append(headerList, request->accept.empty() ? "Accept:" : ("Accept: " + request->accept).c_str());
  if (request->flags & INTERNET_FLAG_PRAGMA_NOCACHE) headerList = curl_slist_append(headerList, "Pragma: no-cache");
  for (const std::string& line : lines) headerList = curl_slist_append(headerList, line.c_str());
  for (const std::string& entry : connectTo) connectList = curl_slist_append(connectList, entry.c_str());

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps curl from using signals for its timeouts, which do not work well with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request that began on https may not be redirected down to http; one that began on http may
  // move up to https.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  // The body is whatever arrives until the server closes (an HTTP/1.0 request without keep-alive),
  // so a wrong or missing Content-Length never cuts or stalls it; the reader judges the header.
  curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, request->agent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 asks for the full check that the certificate's name matches the host; VERIFYPEER alone
  // checks only the chain.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Total time has no limit. A transfer fails when connecting takes over 60 seconds, or when the
  // speed stays below 1 byte per second for 60 seconds.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, request);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, request);
  if (connectList != nullptr) curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectList);
  curl_blob blob{};
  if (!caBundle.empty()) {
    blob.data = caBundle.data();
    blob.len = caBundle.size();
    // curl reads caBundle in place, so that string must stay alive and unchanged until the
    // transfer is over.
    blob.flags = CURL_BLOB_NOCOPY;
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // The lists are not copied by curl_easy_setopt, so they are freed only once the curl handle is
  // gone.
  curl_slist_free_all(headerList);
  curl_slist_free_all(connectList);
  // An HTTP status such as 404 is still CURLE_OK, so callers must read the status from the
  // headers. On failure the partial data is dropped, so a cut body cannot pass for a whole one.
  if (result != CURLE_OK) {
    request->rawHeaders.clear();
    request->body.clear();
    return fail(errorOf(result));
  }
  return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET value, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD*) {
  Handle* request = find(value, Kind::Request);
  if (request == nullptr) return FALSE;
  if (infoLevel != HTTP_QUERY_RAW_HEADERS_CRLF || bufferLength == nullptr) return fail(ERROR_INVALID_PARAMETER);
  if (!request->sent || request->rawHeaders.empty()) return fail(ERROR_INTERNET_INVALID_OPERATION);
  const std::string& text = request->rawHeaders;
  // Sizes are in bytes: 40 header characters need (40 + 1) x 2 = 82, and success reports 80,
  // without the terminator.
  const size_t needed = (text.size() + 1) * sizeof(WCHAR);
  if (buffer == nullptr || *bufferLength < needed) {
    *bufferLength = static_cast<DWORD>(needed);
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  WCHAR* out = static_cast<WCHAR*>(buffer);
  // Widens each byte to one WCHAR. Without the cast, byte 0xE9 would become 0xFFE9 where char is
  // signed.
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[text.size()] = 0;
  *bufferLength = static_cast<DWORD>(text.size() * sizeof(WCHAR));
  return TRUE;
}

// Never waits, as the body is already in memory; 0 means nothing is left. Answers are capped at
// 65536: with 100000 bytes left it gives 65536, and 34464 once those are read.
BOOL InternetQueryDataAvailable(HINTERNET value, DWORD* bytesAvailable, DWORD, DWORD_PTR) {
  Handle* request = find(value, Kind::Request);
  if (request == nullptr) return FALSE;
  if (bytesAvailable == nullptr || !request->sent) return fail(ERROR_INVALID_PARAMETER);
  const size_t left = request->body.size() - request->readPosition;
  *bytesAvailable = static_cast<DWORD>(std::min<size_t>(left, 0x10000));
  return TRUE;
}

// The end of the body is not an error: it returns TRUE with 0 bytes read, which is how a read loop
// knows to stop.
BOOL InternetReadFile(HINTERNET value, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
  Handle* request = find(value, Kind::Request);
  if (request == nullptr) return FALSE;
  if (bytesRead == nullptr || (buffer == nullptr && bytesToRead > 0) || !request->sent) {
    return fail(ERROR_INVALID_PARAMETER);
  }
  const size_t count = std::min<size_t>(bytesToRead, request->body.size() - request->readPosition);
  // The buffer may be null for a read of 0 bytes, and memcpy must not get a null pointer even
  // then.
  if (count > 0) std::memcpy(buffer, request->body.data() + request->readPosition, count);
  request->readPosition += count;
  *bytesRead = static_cast<DWORD>(count);
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET value) {
  Handle* handle = static_cast<Handle*>(value);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // The erase decides who deletes: of two closes of one handle, only the first finds it in the
    // set, and the other gets ERROR_INVALID_HANDLE.
    if (g_handles.erase(handle) == 0) return fail(ERROR_INVALID_HANDLE);
  }
  delete handle;
  return TRUE;
}

namespace platform {
// Applies from the next HttpSendRequestW on; a transfer already running keeps its copy. An empty
// string leaves curl's default CA source in use.
void setHttpCaBundle(std::string pem) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_caBundle = std::move(pem);
}
// Entries use curl's CONNECT_TO form, host:port:connect-host:connect-port. They change only where
// the socket connects; the URL, Host header and certificate name check keep the original host.
void setHttpConnectTo(std::vector<std::string> entries) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_connectTo = std::move(entries);
}
}  // namespace platform
