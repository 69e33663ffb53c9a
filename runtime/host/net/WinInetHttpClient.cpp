/*
 * Performs HTTP GET requests through WinINet against the host given to Connect. Connect brings up
 * the data connection, the session and the server handle; SendByGet then sends, reads and parses
 * the headers, and collects the body, which the getters copy out afterwards. Each send first
 * clears the previous response. A failure from opening the request onwards disconnects completely,
 * so Connect is needed again, while m_lastError keeps the reason.
 */
#include "runtime/host/net/WinInetHttpClient.h"

#include "platform/Backend.h"
#include "platform/ConnectionManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Folds A to Z only; other letters compare exactly, whatever the locale.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool equalNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Each byte passes through unsigned char, so that 0xE9 becomes U+00E9 where a signed char would be
// extended to U+FFE9.
std::u16string widen(const char* text) {
  std::u16string out;
  while (*text != 0) out.push_back(static_cast<unsigned char>(*text++));
  return out;
}

// A copy that always ends with a zero inside the buffer; 0 when there is no room for one.
int copyTerminated(const std::u16string& text, char16_t* buffer, int32_t size, bool mayCut) {
  if (buffer == nullptr || size <= 0) return 0;
  // The zero needs a place too: "abcdef" wants a size of 7. With size 4 the answer is 0, or "abc"
  // and a zero when mayCut is set.
  if (!mayCut && static_cast<size_t>(size) <= text.size()) return 0;
  const size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
  // Fills the whole buffer, so size must not exceed what the caller really has.
  std::fill(buffer, buffer + size, u'\0');
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), buffer);
  return 1;
}

// Removes the line's closing CR, where it has one.
std::u16string withoutCr(std::u16string_view line) {
  if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
  return std::u16string(line);
}

// Plain decimal digits only: the value, or -1 (not a length), or -2 (above the cap).
int64_t lengthOf(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  // An empty or all-blank text is no length, rather than 0.
  if (text.empty()) return -1;
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
    // Tested after each digit, so a long run of digits stops just past the cap instead of
    // overflowing.
    if (value > WinInetHttpClient::kMaxContent) return -2;
  }
  return value;
}

// The length 3 is given explicitly because the literal holds a zero, which would otherwise end the
// view after two characters.
bool hasLineBreak(std::u16string_view text) { return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != text.npos; }

}  // namespace

// Orders the header maps without regard to case, so "content-length" and "Content-Length" are one
// key for both lookups and duplicates.
bool WinInetHttpClient::NoCase::operator()(const std::u16string& a, const std::u16string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return lower(x) < lower(y); });
}

WinInetHttpClient::~WinInetHttpClient() { Disconnect(); }

void WinInetHttpClient::setUserData(HttpProgress* receiver) { m_userData = receiver; }
void WinInetHttpClient::clearUserData() { m_userData = nullptr; }

void WinInetHttpClient::box(const std::u16string& text, const char16_t* title) {
  // Silences only the box; callers set m_lastError either way.
  if (m_showFailures) MessageBoxW(nullptr, text.c_str(), title, MB_OK | MB_ICONINFORMATION);
}

// Tries the Internet network first, then the one the connection manager maps for a web address; if
// that mapping fails, the second try repeats the first network. Each try may block for up to 10
// seconds, so a failure can take about 20.
bool WinInetHttpClient::openDataConnection() {
  if (m_connection != nullptr) return true;
  CONNMGR_CONNECTIONINFO info{};
  info.cbSize = sizeof info;
  info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
  info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
  info.guidDestNet = IID_DestNetInternet;
  DWORD status = 0;
  char text[96];
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) {
      GUID network{};
      if (ConnMgrMapURL(u"http://www.example.com/", &network, nullptr) == S_OK) info.guidDestNet = network;
    }
    const HRESULT result = ConnMgrEstablishConnectionSync(&info, &m_connection, 10000, &status);
    if (result == S_OK && status == CONNMGR_STATUS_CONNECTED) return true;
    // A handle can be set even though the connection failed. Left in place it would leak on the
    // next try, and the test at the top would later take it for a live connection.
    if (m_connection != nullptr) {
      ConnMgrReleaseConnection(m_connection, 0);
      m_connection = nullptr;
    }
    const DWORD error = GetLastError();
    std::snprintf(text, sizeof text, "%s attempt fail: %u\n dwStatus: %u", attempt == 0 ? "First" : "Last",
                  static_cast<unsigned>(error), static_cast<unsigned>(status));
    box(widen(text), u"WinInetHttpClient::OpenConnMgr");
    m_lastError = error;
  }
  return false;
}

int WinInetHttpClient::Connect(const char16_t* url) {
  // Ends whatever was open, and also clears the request headers and the progress receiver, so both
  // must be set after Connect.
  Disconnect();
  WCHAR host[256] = {};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  if (url == nullptr || hasLineBreak(url) || !InternetCrackUrlW(url, 0, 0, &parts)) {
    m_lastError = url == nullptr ? ERROR_INVALID_PARAMETER : GetLastError();
    return 0;
  }
  // Only the host and the scheme are kept from the URL; the path and query are given to SendByGet.
  m_host = host;
  m_secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if (!openDataConnection()) return 0;
  const INTERNET_PORT port = m_secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  char text[64];
  m_session = InternetOpenW(u"CeHttp", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (m_session == nullptr) {
    // Saved before the box and Disconnect, whose system calls may change the thread's last error.
    m_lastError = GetLastError();
    std::snprintf(text, sizeof text, "InternetOpen fail: %u", static_cast<unsigned>(m_lastError));
    box(widen(text), u"WinInetHttpClient::Connect");
    // Also releases the data connection brought up above, so a failed Connect leaves nothing open.
    Disconnect();
    return 0;
  }
  m_server = InternetConnectW(m_session, m_host.c_str(), port, u"", u"", INTERNET_SERVICE_HTTP, 0, 0);
  if (m_server == nullptr) {
    m_lastError = GetLastError();
    std::snprintf(text, sizeof text, "InternetConnect fail: %u", static_cast<unsigned>(m_lastError));
    box(widen(text), u"WinInetHttpClient::Connect");
    Disconnect();
    return 0;
  }
  return 1;
}

// Can be called in any state, since null handles are skipped and closed ones set to null. Handles
// go from the request up to the session, children before the parent they were opened from.
void WinInetHttpClient::Disconnect() {
  Reset();
  m_host.clear();
  for (HINTERNET* handle : {&m_request, &m_server, &m_session}) {
    if (*handle != nullptr) InternetCloseHandle(*handle);
    *handle = nullptr;
  }
  if (m_connection != nullptr) ConnMgrReleaseConnection(m_connection, 30);
  m_connection = nullptr;
  clearUserData();
}

// Drops the request headers as well as the response; ResetResponse alone keeps them for the next
// send.
void WinInetHttpClient::Reset() {
  m_requestHeaders.clear();
  ResetResponse();
}

int WinInetHttpClient::ResetResponse() {
  m_responseHeaders.clear();
  m_rawHeaders.clear();
  m_statusText.clear();
  m_content.clear();
  m_hasContent = false;
  m_textContent = false;
  // -1 stands for no response and is what GetStatusCode answers until a status line has been
  // parsed.
  m_statusCode = -1;
  return -1;
}

void WinInetHttpClient::SetRequestHeader(const char16_t* name, const char16_t* value) {
  // An empty value is ignored, so it cannot be used to remove a header.
  if (name == nullptr || value == nullptr || *name == 0 || *value == 0) return;
  m_requestHeaders.emplace(name, value);  // an existing name keeps its value
}

void WinInetHttpClient::SetRequestHeader(std::u16string_view name, std::u16string_view value) {
  if (name.empty() || value.empty()) return;
  m_requestHeaders.emplace(std::u16string(name), std::u16string(value));
}

int WinInetHttpClient::GetRequestHeader(const char16_t* name, char16_t* buffer, int32_t size) {
  if (name == nullptr) return 0;
  auto found = m_requestHeaders.find(name);
  // A value longer than the buffer is cut, and the call still answers 1.
  return found == m_requestHeaders.end() ? 0 : copyTerminated(found->second, buffer, size, true);
}

int WinInetHttpClient::SendByGet(const char16_t* path, const char16_t* query) {
  // Comes before the server test, so even a send without a connection does not leave an old
  // response readable.
  ResetResponse();
  if (m_server == nullptr) return -1;
  std::u16string accept;
  // Accept travels as the type list of the request, not as a header line. Taking it out of the map
  // keeps it from being sent twice and limits it to this request; later ones must set it again.
  if (auto found = m_requestHeaders.find(u"Accept"); found != m_requestHeaders.end()) {
    accept = found->second;
    m_requestHeaders.erase(found);
  }
  std::u16string object = path != nullptr ? path : u"";
  // The query is appended as it is and must bring its own question mark: "/a" and "?x=1" give
  // "/a?x=1".
  if (query != nullptr) object += query;
  if (object.empty()) object = u"/";
  std::u16string headers;
  for (const auto& [name, value] : m_requestHeaders) {
    // Such a character would break one header line into several. The whole request is refused
    // before a handle is opened, and the connection stays usable.
    if (hasLineBreak(name) || hasLineBreak(value)) {
      m_lastError = ERROR_INVALID_PARAMETER;
      return -1;
    }
    headers += name + u":" + value + u"\r\n";
  }
  // The list must end with a null entry. It points into accept, which therefore has to outlive the
  // open call.
  const WCHAR* types[] = {accept.c_str(), nullptr};
  DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_PRAGMA_NOCACHE;
  if (m_secure) flags |= INTERNET_FLAG_SECURE;
  m_request = HttpOpenRequestW(m_server, u"GET", object.c_str(), u"HTTP/1.0", nullptr, accept.empty() ? nullptr : types,
                               flags, 0);
  if (m_request == nullptr) {
    m_lastError = GetLastError();
    Disconnect();
    return -1;
  }
  if (!HttpSendRequestW(m_request, headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0)) {
    m_lastError = GetLastError();
    Disconnect();
    return -1;
  }
  if (!ReadResponseHeader()) {
    Disconnect();
    return -1;
  }
  // Must run before the body is read, which looks up Content-Length among the parsed headers.
  ParseResponseHeaders(m_rawHeaders);
  if (!ReadResponseContent()) {
    // Also wipes the status and headers just parsed, so a response with a broken body is not
    // readable in part.
    Disconnect();
    return -1;
  }
  // Only the request ends here; the session and server handles stay open for the next send.
  InternetCloseHandle(m_request);
  m_request = nullptr;
  return m_statusCode;
}

int WinInetHttpClient::ReadResponseHeader() {
  m_rawHeaders.clear();
  DWORD size = 0;
  std::vector<char16_t> buffer;
  // Asks with no buffer, only to learn the size in bytes.
  HttpQueryInfoW(m_request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  for (int attempt = 0; attempt < 64; ++attempt) {
    // Sizes are in bytes and the buffer in characters: 200 bytes give 101 characters, one of them
    // spare.
    buffer.assign(size / 2 + 1, u'\0');
    DWORD length = static_cast<DWORD>(buffer.size() * 2);
    if (HttpQueryInfoW(m_request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr)) {
      m_rawHeaders.assign(buffer.data(), length / 2);
      return 1;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER) {
      m_lastError = error;
      char text[96];
      std::snprintf(text, sizeof text, "HttpQueryInfo failed, error = %u (0x%x)\n", static_cast<unsigned>(error),
                    static_cast<unsigned>(error));
      box(widen(text), u"WinInetHttpClient::ReadResponseHeader");
      return 0;
    }
    // Takes the larger of the reported size and a quarter more, so the buffer grows even if the
    // same size is reported: 200 becomes 251. The attempt limit ends the loop if it never fits.
    size = std::max<DWORD>(length, static_cast<DWORD>(size * 1.25) + 1);
  }
  return 0;
}

// Splits the raw text at line feeds, reads the status from the first line and the headers from the
// others. An empty text changes nothing.
void WinInetHttpClient::ParseResponseHeaders(const std::u16string& rawHeaders) {
  if (rawHeaders.empty()) return;
  m_statusText.clear();
  m_statusCode = -1;
  m_responseHeaders.clear();
  std::vector<std::u16string_view> lines;
  std::u16string_view rest = rawHeaders;
  for (;;) {
    const size_t end = rest.find(u'\n');
    lines.push_back(rest.substr(0, end));
    if (end == rest.npos) break;
    rest.remove_prefix(end + 1);
  }
  // Status line: "HTTP/1.x code reason words".
  const std::u16string status = withoutCr(lines[0]);
  std::vector<std::u16string_view> words;
  std::u16string_view line = status;
  for (;;) {
    const size_t space = line.find(u' ');
    words.push_back(line.substr(0, space));
    if (space == line.npos) break;
    line.remove_prefix(space + 1);
  }
  // "HTTP/1.1 404 Not Found" gives code 404 and text "Not Found". A code that is not a number from
  // 0 to 999 becomes -1.
  if (words.size() >= 2) {
    const int64_t code = lengthOf(words[1]);
    m_statusCode = (code >= 0 && code <= 999) ? static_cast<int32_t>(code) : -1;
  }
  for (size_t i = 2; i < words.size(); ++i) {
    // Puts back the spaces lost in the split, between words only.
    if (i > 2) m_statusText += u' ';
    m_statusText += words[i];
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    // Splits at the first colon, so a value with colons of its own, such as a URL, stays whole.
    // Lines without one, like the empty closing lines, are skipped.
    const size_t colon = lines[i].find(u':');
    if (colon == std::u16string_view::npos) continue;
    std::u16string_view value = lines[i].substr(colon + 1);
    if (!value.empty() && value.front() == u' ') value.remove_prefix(1);
    // emplace keeps the first of several headers with the same name.
    m_responseHeaders.emplace(std::u16string(lines[i].substr(0, colon)), withoutCr(value));
  }
}

int WinInetHttpClient::ReadResponseContent() {
  m_content.clear();
  m_hasContent = false;
  int64_t declared = -1;
  if (auto found = m_responseHeaders.find(u"Content-Length"); found != m_responseHeaders.end()) {
    declared = lengthOf(found->second);
  }
  // A length above the cap is refused before any of the body is read.
  if (declared == -2) {
    m_lastError = ERROR_INTERNET_REQUEST_TOO_LARGE;
    return 0;
  }
  // Succeeds with m_hasContent still false, so GetContent answers 0 for an empty body.
  if (declared == 0) return 1;
  // Without a usable length the body runs to the end of the connection.
  size_t capacity = declared > 0 ? static_cast<size_t>(declared) : 4096;
  // A declared length has passed the cap in lengthOf, so this reservation is bounded.
  m_content.reserve(capacity);
  DWORD available = 0;
  std::vector<char> chunk;
  while (InternetQueryDataAvailable(m_request, &available, 0, 0) && available > 0) {
    chunk.resize(available);
    DWORD read = 0;
    if (!InternetReadFile(m_request, chunk.data(), available, &read)) {
      m_lastError = GetLastError();
      m_content.clear();
      return 0;
    }
    if (read == 0) break;
    // Counts the bytes really received, since the declared length may be missing or too low.
    // Tested before the append, so the content never passes the cap.
    if (m_content.size() + read > static_cast<size_t>(kMaxContent)) {
      m_lastError = ERROR_INTERNET_REQUEST_TOO_LARGE;
      m_content.clear();
      return 0;
    }
    // Only an estimate of the total for the progress receiver. With 4096 expected, 4000 held and
    // 1000 read it becomes 3 * 4096 + 5000 = 17288.
    if (m_content.size() + read > capacity) capacity = 3 * capacity + m_content.size() + read;
    m_content.append(chunk.data(), read);
    if (HttpProgress* receiver = progressReceiver()) {
      receiver->progress(static_cast<int32_t>(m_content.size()), static_cast<int32_t>(std::min<size_t>(capacity, INT32_MAX)));
    }
  }
  if (auto type = m_responseHeaders.find(u"Content-Type"); type != m_responseHeaders.end()) {
    m_textContent = equalNoCase(type->second, u"text");
  }
  // Set last, so a body that failed halfway does not count as content.
  m_hasContent = true;
  return 1;
}

int WinInetHttpClient::GetStatusCode() { return m_statusCode; }

int WinInetHttpClient::GetStatusText(char16_t* buffer, int32_t size) {
  // All or nothing: a text that does not fit with its zero answers 0, unlike the header getters,
  // which cut.
  return m_statusText.empty() ? 0 : copyTerminated(m_statusText, buffer, size, false);
}

int WinInetHttpClient::GetRawHeaders(char16_t* buffer, int32_t size) {
  return m_rawHeaders.empty() ? 0 : copyTerminated(m_rawHeaders, buffer, size, false);
}

int WinInetHttpClient::GetResponseHeader(const char16_t* name, char16_t* buffer, int32_t size) {
  if (name == nullptr) return 0;
  auto found = m_responseHeaders.find(name);
  return found == m_responseHeaders.end() ? 0 : copyTerminated(found->second, buffer, size, true);
}

// The number of body bytes kept, not the declared length; 0 before a response.
int WinInetHttpClient::GetContentLength() { return static_cast<int32_t>(m_content.size()); }

int WinInetHttpClient::GetContent(uint8_t* buffer, int32_t size) {
  if (!m_hasContent || m_content.empty() || buffer == nullptr || size <= 0) return 0;
  // A buffer of exactly the body's size is enough; a smaller one gets nothing rather than a part.
  if (static_cast<size_t>(size) < m_content.size()) return 0;
  std::memcpy(buffer, m_content.data(), m_content.size());
  // A "text" body gets its terminator where the buffer has room for it.
  if (m_textContent && static_cast<size_t>(size) > m_content.size()) buffer[m_content.size()] = 0;
  return 1;
}
