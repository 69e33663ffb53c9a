// The native HTTP client behind http:// and https:// connections: a plain object (not collected) owned
// by its connection. It brings up a data connection, then sends one GET at a time (HTTP/1.0) and
// keeps the response: status, reason phrase, raw header block, headers by name and the body.
//
// Header names compare without regard to case; of two equal names the first stored wins. Copies into
// callers' buffers are always terminated within the buffer (size counts the terminator's place).
// A body is read up to the connection's end when the length is absent or not plain digits; bodies
// above kMaxContent bytes fail the request. The calls block: callers that are runtime threads make
// them inside a safe region.
#pragma once
#include "platform/WinInet.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  void* m_userData = nullptr;
};

// The receiver of download progress: called with (bytes so far, capacity) after each chunk.
class HttpProgress {
 public:
  virtual ~HttpProgress() = default;
  virtual void progress(int32_t received, int32_t capacity) = 0;
};

class WinInetHttpClient : public HttpClient {
 public:
  static constexpr int32_t kMaxContent = 16 * 1024 * 1024;

  WinInetHttpClient() = default;
  ~WinInetHttpClient() override;
  virtual void setUserData(HttpProgress* receiver);
  virtual void clearUserData();
  // 1 when connected, 0 on failure (lastError set).
  virtual int Connect(const char16_t* url);
  virtual void Disconnect();
  virtual void Reset();
  // The status code, or -1 on failure.
  virtual int SendByGet(const char16_t* path, const char16_t* query);
  virtual int ResetResponse();
  virtual void SetRequestHeader(const char16_t* name, const char16_t* value);
  // The same for texts with their lengths, so a NUL inside a name or value is kept and refused with
  // CR and LF when the request is sent, instead of cutting the text short.
  void SetRequestHeader(std::u16string_view name, std::u16string_view value);
  virtual int GetRequestHeader(const char16_t* name, char16_t* buffer, int32_t size);
  virtual int GetStatusCode();
  virtual int GetStatusText(char16_t* buffer, int32_t size);
  virtual int GetRawHeaders(char16_t* buffer, int32_t size);
  virtual int GetResponseHeader(const char16_t* name, char16_t* buffer, int32_t size);
  virtual int GetContentLength();
  // Copies the body (size at least the length, plus one for the zero of a "text" body).
  virtual int GetContent(uint8_t* buffer, int32_t size);

  // Reading the stored header block into the status and header map (for the reader's tests).
  void ParseResponseHeaders(const std::u16string& rawHeaders);
  uint32_t lastError() const { return m_lastError; }
  bool m_showFailures = false;

 private:
  struct NoCase {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
  };
  using HeaderMap = std::map<std::u16string, std::u16string, NoCase>;

  bool openDataConnection();
  int ReadResponseHeader();
  int ReadResponseContent();
  void box(const std::u16string& text, const char16_t* title);

  HttpProgress* progressReceiver() const { return static_cast<HttpProgress*>(m_userData); }

  HANDLE m_connection = nullptr;
  HINTERNET m_session = nullptr;
  HINTERNET m_server = nullptr;
  HINTERNET m_request = nullptr;
  std::u16string m_host;
  bool m_secure = false;
  HeaderMap m_requestHeaders;
  HeaderMap m_responseHeaders;
  std::u16string m_rawHeaders;
  std::string m_content;
  bool m_hasContent = false;
  bool m_textContent = false;
  std::u16string m_statusText;
  int32_t m_statusCode = -1;
  uint32_t m_lastError = 0;
};
