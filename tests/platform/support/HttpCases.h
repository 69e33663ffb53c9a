// The HTTP cases that the tests of several layers share: responses a server may send with what they
// carry, the header lines every GET sends, and connection names with their parts. Each layer's test
// asserts how it shows them (the HTTP client its status, texts and bytes; the HTTP connection its
// results and IOExceptions; the name splitter its parts, over characters and over Strings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace httpcases {

struct Response {
  const char* what;
  std::string reply;   // the bytes the server sends
  int status;          // -1: the response is refused and the request fails
  const char* reason;  // the reason phrase; null: none
  std::string body;    // the body as read, as long as the content length the client reports
  const char* xa;      // the first value of the header X-A; null: none
  const char* type;    // the Content-Type; null: none
};

inline const std::vector<Response> RESPONSES = {
    {"length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "OK", "hello", nullptr, nullptr},
    {"no length: to the end", "HTTP/1.0 200 OK\r\n\r\nabcdef", 200, "OK", "abcdef", nullptr, nullptr},
    {"bare LF lines", "HTTP/1.0 200 Fine Thanks\nContent-Length: 2\nX-A: lf\n\nhi", 200, "Fine Thanks", "hi", "lf",
     nullptr},
    {"negative length", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nxyz", 200, "OK", "xyz", nullptr, nullptr},
    {"garbage length", "HTTP/1.0 200 OK\r\nContent-Length: 2x\r\n\r\nxyz", 200, "OK", "xyz", nullptr, nullptr},
    {"over the cap", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\nxyz", -1, nullptr, "", nullptr, nullptr},
    {"text body exactly its length", "HTTP/1.0 200 OK\r\nContent-Type: text\r\nContent-Length: 4\r\n\r\nbody", 200, "OK",
     "body", nullptr, "text"},
    {"first of two names", "HTTP/1.0 200 OK\r\nx-a: 1\r\nX-A: 2\r\nContent-Length: 1\r\n\r\n.", 200, "OK", ".", "1",
     nullptr},
    {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nnop", 404, "Not Found", "nop", nullptr, nullptr},
    {"no reason phrase", "HTTP/1.0 200\r\nContent-Length: 2\r\n\r\nok", 200, nullptr, "ok", nullptr, nullptr},
    {"no content, no reason phrase", "HTTP/1.0 204\r\n\r\n", 204, nullptr, "", nullptr, nullptr},
    {"no body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 200, "OK", "", nullptr, nullptr},
};

// The replies of RESPONSES in order, for a server that answers them one request each.
inline std::vector<std::string> replies() {
  std::vector<std::string> out;
  for (const Response& r : RESPONSES) out.push_back(r.reply);
  return out;
}

// Header lines every GET carries, whatever the caller asked for.
inline const std::vector<std::string> FIXED_REQUEST_HEADERS = {"\r\nPragma: no-cache\r\n",
                                                               "\r\nUser-Agent: CeHttp\r\n"};

struct Url {
  const char16_t* name;
  const char16_t* protocol;  // null: not a connection name (no "://"), no parts
  const char16_t* host;
  int32_t port;
  const char16_t* file;
  const char16_t* query;  // null: none
};

inline const std::vector<Url> URLS = {
    {u"http://host:8080/a/b?x=1", u"http", u"host", 8080, u"/a/b", u"?x=1"},
    {u"http://host", u"http", u"host", 0, u"", nullptr},
    {u"http://host/a:b", u"http", u"host", 0, u"/a:b", nullptr},  // the ':' lies after the '/'
    {u"socket://127.0.0.1:7", u"socket", u"127.0.0.1", 7, u"", nullptr},
    {u"socket://h:65535", u"socket", u"h", 65535, u"", nullptr},
    {u"socket://h:0", u"socket", u"h", 0, u"", nullptr},
    {u"socket://h:65536", u"socket", u"h", 0, u"", nullptr},
    {u"socket://h:99999999999", u"socket", u"h", 0, u"", nullptr},
    {u"socket://h:abc", u"socket", u"h", 0, u"", nullptr},
    {u"socket://h:abc/x", u"socket", u"h", 0, u"/x", nullptr},
    {u"socket://h:-1", u"socket", u"h", 0, u"", nullptr},
    {u"socket://h:", u"socket", u"h", 0, u"", nullptr},
    {u"http://h?q/x", u"http", u"h?q", 0, u"/x", nullptr},  // no '/' before the '?': part of the host
    {u"http://h/p?", u"http", u"h", 0, u"/p", u"?"},
    {u"://", u"", u"", 0, u"", nullptr},
    {u"", nullptr, nullptr, 0, nullptr, nullptr},
    {u"http:/host", nullptr, nullptr, 0, nullptr, nullptr},
    {u"host:80/x", nullptr, nullptr, 0, nullptr, nullptr},
    {u"sms:+123", nullptr, nullptr, 0, nullptr, nullptr},
};

// For test names and traces (the names are ASCII).
inline std::string ascii(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

}  // namespace httpcases
