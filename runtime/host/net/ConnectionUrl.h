// Splitting a connection name "protocol://host[:port][/file][?query]" into its parts, as the HTTP
// and socket connections need them. Works on the characters only (no collected objects), so the
// caller copies a String's characters out first.
#pragma once

#include <cstdint>
#include <string_view>

struct ConnectionUrlParts {
  std::u16string_view protocol;  // text before "://"
  std::u16string_view host;      // after "://", up to the port's ':' or the first '/'
  int32_t port = 0;              // 1..65535 when the name gives one; 0 without, or when not a port
  std::u16string_view file;      // from the first '/' after the host up to '?': empty without a path
  std::u16string_view query;     // from '?' to the end, '?' included
  bool hasQuery = false;         // a query (possibly just "?") was there
};

// False for a name without "://" (the parts are then left alone). The ':' of a port counts only
// before the first '/' after the host; the port is digits only, 1..65535, else 0.
bool splitConnectionUrl(std::u16string_view url, ConnectionUrlParts* parts);
