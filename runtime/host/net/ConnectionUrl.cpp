/*
 * Cuts a connection name into views by searching for its separators from left to right, then turns
 * those views into Strings for callers that work with collected objects. The splitter fills a
 * local result and stores it only on success.
 */
#include "runtime/host/net/ConnectionUrl.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/String.h"

#include <string>

namespace {

// Digits only, 1..65535; anything else (empty, signs, letters, 0, too large) is no port: 0.
int32_t portOf(std::u16string_view text) {
  // Five digits keep value at 99999 or less, so it cannot overflow. Leading zeros count towards
  // the length: "00080" gives 80, "000080" gives 0.
  if (text.empty() || text.size() > 5) return 0;
  int32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
  }
  return value <= 65535 ? value : 0;
}

}  // namespace

bool splitConnectionUrl(std::u16string_view url, ConnectionUrlParts* parts) {
  const size_t scheme = url.find(u"://");
  if (scheme == url.npos) return false;
  const size_t authority = scheme + 3;
  size_t slash = url.find(u'/', authority);
  if (slash == url.npos) slash = url.size();
  size_t colon = url.find(u':', authority);
  if (colon != url.npos && colon >= slash) colon = url.npos;

  ConnectionUrlParts out;
  out.protocol = url.substr(0, scheme);
  out.host = url.substr(authority, (colon == url.npos ? slash : colon) - authority);
  out.port = colon == url.npos ? 0 : portOf(url.substr(colon + 1, slash - colon - 1));
  const size_t question = url.find(u'?', slash);
  out.file = url.substr(slash, (question == url.npos ? url.size() : question) - slash);
  if (question != url.npos) {
    out.query = url.substr(question);
    out.hasQuery = true;
  }
  *parts = out;
  return true;
}

void ParseConnectionURL(String* url, String** protocol, String** host, int32_t* port, String** file, String** query,
                        String** ref) {
  for (String** part : {protocol, host, file, query, ref}) {
    if (part) *part = nullptr;
  }
  if (port) *port = 0;
  // The characters are copied out first: every part below allocates, and the data heap may move them.
  const std::u16string text = url ? url->toUtf16() : std::u16string();
  // These are views into text, which must therefore live until the last String below is made.
  ConnectionUrlParts parts;
  if (!url || !splitConnectionUrl(text, &parts)) {
    g_DebugLog("ParseConnectionURL");
    Application::printCurrentStackTrace();
    return;
  }
  if (protocol) *protocol = String::fromUtf16(parts.protocol);
  if (host) *host = String::fromUtf16(parts.host);
  if (port) *port = parts.port;
  if (file) *file = String::fromUtf16(parts.file);
  if (query && parts.hasQuery) *query = String::fromUtf16(parts.query);
}
