// HttpConnectionImpl (header class id 0): the connection that Connector.open answers for names
// starting with "http" (https among them, requested over TLS). It owns a WinInetHttpClient, connected
// when the object is made, and sends one GET lazily: the first operation that needs the response
// sends it, later ones reuse it until setRequestMethod or setRequestProperty asks for a new one.
// Methods other than GET send nothing and leave the status at -1.
//
// getInterface: 74, 77, 79 and 80 give the HttpConnection part, 81 the OutputConnection part.
//
// The URL and its parts are kept as native text, not as Strings: the header's class id is Object's,
// whose field map the collector shares with every plain Object, so this class can register no
// reference fields. Each getter answers a new String with the text.
//
// Failures: openInputStream (any status but 200, or no body), getResponseMessage (no reason phrase
// or one above 1024 characters) and getHeaderField (header missing) make java_io_IOException
// pending; everything else answers -1, 0 or null. Requests block inside a safe region while the
// connecting animation runs; it has stopped when the request returns.
#pragma once

#include "classlib/io/javax_microedition_io_HttpConnection.h"
#include "classlib/io/javax_microedition_io_OutputConnection.h"
#include "runtime/Object.h"

#include <cstdint>
#include <string>

class WinInetHttpClient;

class HttpConnectionImpl : public Object,
                           public javax_microedition_io_HttpConnection,
                           public javax_microedition_io_OutputConnection {
 public:
  static constexpr int32_t MAX_STATUS_TEXT = 1024;
  static constexpr int32_t MAX_HEADER_VALUE = 8192;

  // The one slot after Object's: sends the request when it is due (declared first to keep its place).
  virtual void sendRequest();

  ~HttpConnectionImpl() override;
  void* getInterface(int classId) override;

  // Connection, InputConnection, ContentConnection
  void close() override;
  java_io_InputStream* openInputStream() override;
  java_io_DataInputStream* openDataInputStream() override;
  String* getType() override;
  String* getEncoding() override { return nullptr; }
  int64_t getLength() override;

  // HttpConnection
  String* getURL() override;
  String* getProtocol() override;
  String* getHost() override;
  String* getFile() override;
  String* getRef() override { return nullptr; }
  String* getQuery() override;
  int32_t getPort() override { return m_port; }
  String* getRequestMethod() override;
  void setRequestMethod(String* method) override;
  String* getRequestProperty(String*) override { return nullptr; }
  void setRequestProperty(String* key, String* value) override;
  int32_t getResponseCode() override;
  String* getResponseMessage() override;
  int64_t getExpiration() override { return 0; }
  int64_t getDate() override { return 0; }
  int64_t getLastModified() override { return 0; }
  String* getHeaderFieldAt(int32_t) override { return nullptr; }
  String* getHeaderField(String* name) override;
  int32_t getHeaderFieldInt(String*, int32_t) override { return 0; }
  int64_t getHeaderFieldDate(String*, int64_t) override { return 0; }
  String* getHeaderFieldKey(int32_t) override { return nullptr; }

  // OutputConnection
  java_io_OutputStream* openOutputStream() override { return nullptr; }
  java_io_DataOutputStream* openDataOutputStream() override;

  // A new connection on url, its client connected (a failed connect shows only at the first request).
  // Null when no object could be made.
  static HttpConnectionImpl* create(String* url, int32_t mode, bool timeouts);

  // For tests: the client.
  WinInetHttpClient* client() { return m_client; }

 private:
  void init(String* url, int32_t mode, bool timeouts);
  // Sends when due; a new String with the named response header (up to MAX_HEADER_VALUE characters),
  // or IOException pending when there is none.
  String* responseHeader(const std::u16string& name);

  WinInetHttpClient* m_client = nullptr;
  int32_t m_mode = 0;
  int32_t m_timeouts = 0;
  int32_t m_port = 0;
  int32_t m_requestSent = 0;
  // Native copies of the URL and its parts; the flags tell a missing part from an empty one.
  bool m_hasUrl = false;
  bool m_parsed = false;
  bool m_hasQuery = false;
  bool m_hasRequestMethod = false;
  std::u16string m_url;
  std::u16string m_protocol;
  std::u16string m_host;
  std::u16string m_file;
  std::u16string m_query;
  std::u16string m_requestMethod;
};
