// Splitting a connection name "protocol://host[:port][/file][?query]" into its parts, as the HTTP
// and socket connections need them. splitConnectionUrl works on the characters only (no collected
// objects); ParseConnectionURL is its form over Strings.
#pragma once

#include <cstdint>
#include <string_view>

class String;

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

// The parts of url as new Strings: protocol, host, port, file (empty without a path), query (with its
// '?', null without one) and ref (always null). A null url or one without "://" is logged with the
// call trace and every part is null (port 0). Any out pointer may be null; the others must point at
// places the collector sees (locals, registered fields), since each part allocates.
void ParseConnectionURL(String* url, String** protocol, String** host, int32_t* port, String** file, String** query,
                        String** ref);
