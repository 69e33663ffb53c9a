#include "runtime/host/net/ConnectionUrl.h"

namespace {

// Digits only, 1..65535; anything else (empty, signs, letters, 0, too large) is no port: 0.
int32_t portOf(std::u16string_view text) {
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
