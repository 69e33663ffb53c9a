/*
 * Runs an HTTP GET on demand for the connection object. init() copies and splits the URL and
 * passes it to the client's Connect(); the setters only record or forward settings. The first
 * getter that needs the response calls sendRequest(), which blocks until the client returns.
 * m_requestSent lets later getters share that response, until a change of method or a call that
 * sets a header clears it.
 */
#include "runtime/host/net/HttpConnectionImpl.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/net/ConnectingAnimation.h"
#include "runtime/host/net/ConnectionUrl.h"
#include "runtime/host/net/WinInetHttpClient.h"

#include <string_view>
#include <vector>

namespace {

// Ignores case for ASCII letters only: 'g' (103) less 32 is 'G' (71), so "get" and "Get" pass.
bool isGet(std::u16string_view method) {
  if (method.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    const char16_t c = method[i] >= u'a' && method[i] <= u'z' ? static_cast<char16_t>(method[i] - 32) : method[i];
    if (c != u"GET"[i]) return false;
  }
  return true;
}

// Keeps absent apart from empty: a missing part answers null, an empty one an empty String.
String* textOrNull(bool present, const std::u16string& text) { return present ? String::fromUtf16(text) : nullptr; }

}  // namespace

HttpConnectionImpl* HttpConnectionImpl::create(String* url, int32_t mode, bool timeouts) {
  HttpConnectionImpl* connection = newDefault<HttpConnectionImpl>(ID_Object);
  if (!connection) return nullptr;
  connection->init(url, mode, timeouts);
  return connection;
}

void HttpConnectionImpl::init(String* url, int32_t mode, bool timeouts) {
  m_hasUrl = url != nullptr;
  if (url) m_url = url->toUtf16();
  m_mode = mode;
  m_timeouts = timeouts ? 1 : 0;
  ConnectionUrlParts parts;
  if (m_hasUrl && splitConnectionUrl(m_url, &parts)) {
    // The parts are views into m_url; the assignments below copy them into strings of their own.
    m_parsed = true;
    m_protocol = parts.protocol;
    m_host = parts.host;
    m_port = parts.port;
    m_file = parts.file;
    m_query = parts.query;
    m_hasQuery = parts.hasQuery;
  } else {
    // A URL that cannot be split is only logged. When it is not null, it still goes on to
    // Connect() below.
    g_DebugLog("ParseConnectionURL");
    Application::printCurrentStackTrace();
  }
  m_requestMethod = u"GET";
  m_hasRequestMethod = true;
  m_client = new WinInetHttpClient;
  // A NUL would cut the name short on its way to the client: such a name is never connected, so its
  // first request fails.
  if (!m_hasUrl || m_url.find(u'\0') != std::u16string::npos) return;
  // The lambda works on a local pointer and a local copy of the name, so nothing is reached
  // through this inside the safe region.
  WinInetHttpClient* client = m_client;
  const std::u16string name = m_url;
  ApplicationImpl::instance()->safeRegion([&] { client->Connect(name.c_str()); });
}

// The connection owns its client, which is disconnected before it is freed.
HttpConnectionImpl::~HttpConnectionImpl() {
  static_cast<javax_microedition_io_HttpConnection*>(this)->close();
  delete m_client;
}

// The first four ids share one base pointer. OutputConnection is another base whose address may
// differ, so the result must be used only as the interface asked for.
void* HttpConnectionImpl::getInterface(int classId) {
  switch (classId) {
    case ID_javax_microedition_io_Connection:
    case ID_javax_microedition_io_ContentConnection:
    case ID_javax_microedition_io_HttpConnection:
    case ID_javax_microedition_io_InputConnection:
      return static_cast<javax_microedition_io_HttpConnection*>(this);
    case ID_javax_microedition_io_OutputConnection:
      return static_cast<javax_microedition_io_OutputConnection*>(this);
    default:
      return nullptr;
  }
}

// Every getter that reads the response calls this first; it returns at once while the current
// response still stands. For a method other than GET m_requestSent stays 0, so each later getter
// comes through here and resets the response again.
void HttpConnectionImpl::sendRequest() {
  if (m_requestSent) return;
  WinInetHttpClient* client = m_client;
  if (!m_hasRequestMethod || !isGet(m_requestMethod)) {
    // Nothing is sent; an earlier GET's response must not pass for this request's.
    client->ResetResponse();
    return;
  }
  const std::u16string file = m_file;
  const std::u16string query = m_query;
  ApplicationImpl::instance()->safeRegion([&] {
    // Lives only inside the lambda: its destructor stops the drawing thread and waits for it
    // before the region ends, also when the request fails.
    ConnectingAnimation animation(ConnectingAnimation::X, ConnectingAnimation::Y);
    client->SendByGet(file.c_str(), query.c_str());
  });
  // Set whatever came of the request, so a failed GET is not repeated by each getter.
  // setRequestMethod() or setRequestProperty() allows a new one.
  m_requestSent = 1;
}

// The client object itself stays until the destructor, because the getters use m_client without a
// null check.
void HttpConnectionImpl::close() {
  if (m_client) m_client->Disconnect();
}

// Copies the whole body into a new array and answers a stream over it, so reading the stream needs
// no network. Any status other than HTTP_OK, or a length of 0 or less, raises IOException; an OK
// response with an empty body therefore has no stream.
java_io_InputStream* HttpConnectionImpl::openInputStream() {
  CallTraceGuard trace("HttpConnectionImpl::openInputStream");
  sendRequest();
  const int32_t length = m_client->GetContentLength();
  if (m_client->GetStatusCode() != HTTP_OK || length <= 0) {
    g_Throw(ID_java_io_IOException);
    return nullptr;
  }
  ByteArray* body = ByteArray::create(length);
  if (!body || Application::getPendingException()) return nullptr;
  // No allocation between here and the copy: the element pointer stays valid.
  if (!m_client->GetContent(reinterpret_cast<uint8_t*>(body->data()), length)) {
    g_Throw(ID_java_io_IOException);
    return nullptr;
  }
  auto* stream = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  if (!stream) return nullptr;
  stream->init(body);
  return stream;
}

java_io_DataInputStream* HttpConnectionImpl::openDataInputStream() {
  CallTraceGuard trace("HttpConnectionImpl::openDataInputStream");
  java_io_InputStream* in = openInputStream();
  // An IOException from openInputStream() stays pending for the caller, and no stream is wrapped.
  if (Application::checkPending(0)) return nullptr;
  auto* stream = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  if (!stream) return nullptr;
  stream->init(in);
  return stream;
}

java_io_DataOutputStream* HttpConnectionImpl::openDataOutputStream() {
  java_io_OutputStream* out = openOutputStream();
  auto* stream = newDefault<java_io_DataOutputStream>(ID_java_io_DataOutputStream);
  if (!stream) return nullptr;
  stream->init(out);
  return stream;
}

String* HttpConnectionImpl::getType() {
  CallTraceGuard trace("HttpConnectionImpl::getType");
  return responseHeader(u"content-type");
}

// Unlike openInputStream(), this does not look at the status: it passes on whatever length the
// client reports.
int64_t HttpConnectionImpl::getLength() {
  sendRequest();
  return m_client->GetContentLength();
}

String* HttpConnectionImpl::getURL() { return textOrNull(m_hasUrl, m_url); }
String* HttpConnectionImpl::getProtocol() { return String::fromCString("http"); }
// These parts were stored by init() and send no request. Host and file are null when the URL could
// not be split, the query when it had no '?'.
String* HttpConnectionImpl::getHost() { return textOrNull(m_parsed, m_host); }
String* HttpConnectionImpl::getFile() { return textOrNull(m_parsed, m_file); }
String* HttpConnectionImpl::getQuery() { return textOrNull(m_hasQuery, m_query); }
String* HttpConnectionImpl::getRequestMethod() { return textOrNull(m_hasRequestMethod, m_requestMethod); }

// Any method is accepted here; sendRequest() checks it later. A null method leaves none set, and
// then nothing is sent.
void HttpConnectionImpl::setRequestMethod(String* method) {
  m_hasRequestMethod = method != nullptr;
  m_requestMethod = method ? method->toUtf16() : std::u16string();
  m_requestSent = 0;
}

void HttpConnectionImpl::setRequestProperty(String* key, String* value) {
  // Cleared before the null check, so even a call that sets no header makes the next getter send
  // again.
  m_requestSent = 0;
  if (!key || !value) return;
  // The temporary strings behind both views live until the end of this statement, so they are
  // valid during the call only.
  m_client->SetRequestHeader(std::u16string_view(key->toUtf16()), std::u16string_view(value->toUtf16()));
}

int32_t HttpConnectionImpl::getResponseCode() {
  sendRequest();
  return m_client->GetStatusCode();
}

String* HttpConnectionImpl::getResponseMessage() {
  CallTraceGuard trace("HttpConnectionImpl::getResponseMessage");
  sendRequest();
  // One more place than the longest text taken: the copy is always terminated.
  std::vector<char16_t> text(MAX_STATUS_TEXT + 1);
  if (!m_client->GetStatusText(text.data(), MAX_STATUS_TEXT + 1)) {
    g_Throw(ID_java_io_IOException);
    return nullptr;
  }
  return String::fromWideString(text.data());
}

String* HttpConnectionImpl::getHeaderField(String* name) {
  CallTraceGuard trace("HttpConnectionImpl::getHeaderField");
  if (!name) {
    // The request goes out even for a null name, before the exception is raised.
    sendRequest();
    g_Throw(ID_java_io_IOException);
    return nullptr;
  }
  return responseHeader(name->toUtf16());
}

// Sends the request if needed and copies the value into a buffer with one place more than
// MAX_HEADER_VALUE, for the terminator. A name holding a NUL is refused, because c_str() would end
// there: "a", NUL, "b" would ask for header "a".
String* HttpConnectionImpl::responseHeader(const std::u16string& name) {
  sendRequest();
  std::vector<char16_t> value(MAX_HEADER_VALUE + 1);
  if (name.find(u'\0') != std::u16string::npos ||
      !m_client->GetResponseHeader(name.c_str(), value.data(), MAX_HEADER_VALUE + 1)) {
    g_Throw(ID_java_io_IOException);
    return nullptr;
  }
  return String::fromWideString(value.data());
}
