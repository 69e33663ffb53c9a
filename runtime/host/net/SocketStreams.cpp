/*
 * Moves bytes between a socket client and the Java stream classes. The input side refills one
 * native buffer from the socket when its bytes run out, then lets the inherited
 * ByteArrayInputStream code deliver them through buf, pos and count. The output side passes each
 * write straight to the client. Both wait on the socket inside a safe region and make exceptions
 * pending only after leaving it.
 */
#include "runtime/host/net/SocketStreams.h"

#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <cstdlib>
#include <vector>

namespace {

// Both checks of a range access, made before anything is received or sent.
bool checkRange(ByteArray* b, int32_t off, int32_t len) {
  // The null check must come first, since holdsRange is called on the array.
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return false;
  }
  if (!b->holdsRange(off, len)) {
    g_Throw(ID_java_lang_IndexOutOfBoundsException);
    return false;
  }
  return true;
}

}  // namespace

SocketInputStream::~SocketInputStream() {
  // buf only borrows the block: nothing reads it once its stream is gone.
  std::free(received);
  received = nullptr;
}

SocketInputStream* SocketInputStream::create(const std::shared_ptr<WinSocketClient>& client) {
  SocketInputStream* stream = newDefault<SocketInputStream>(ID_java_io_ByteArrayInputStream);
  if (!stream) return nullptr;
  stream->java_io_InputStream::initFields();
  stream->java_io_ByteArrayInputStream::initFields();
  stream->setClient(client);
  return stream;
}

int32_t SocketInputStream::receive() {
  SocketInputStream* self = this;
  if (!self->received) {
    self->received = static_cast<uint8_t*>(std::malloc(RECEIVE_SIZE));
    ByteArray* lent = self->received ? ByteArray::createOver(self->received, RECEIVE_SIZE) : nullptr;
    if (!lent) {
      g_DebugLog("SocketInputStream::read(): no receive buffer");
      g_Throw(ID_java_io_IOException);
      return -1;
    }
    self->buf = lent;
  }
  // A share of its own keeps the client alive for the whole wait, and the lambda then needs only
  // locals.
  std::shared_ptr<WinSocketClient> socket = self->client;
  uint8_t* into = self->received;
  // Stays -1 when there is no client, which then counts as a failed receive.
  int got = -1;
  if (socket) ApplicationImpl::instance()->safeRegion([&] { got = socket->Receive(into, RECEIVE_SIZE, 0); });
  if (got < 0) {
    g_Throw(ID_java_io_IOException);
    return -1;
  }
  // pos and count stay as they were, so the next read asks the socket again.
  if (got == 0) return 0;
  // The new bytes overwrite the old from the start: after 300 received, positions 0 to 299 are
  // readable. The mark goes to 0 as well, because the bytes it pointed at are gone.
  self->pos = 0;
  self->mark = 0;
  self->count = got;
  return 1;
}

int32_t SocketInputStream::read() {
  SynchronizedGuard sync(this);
  // The socket is asked only when the buffer is used up; otherwise the inherited read takes the
  // next byte.
  if (pos >= count) {
    const int32_t state = receive();
    if (state <= 0) return -1;
  }
  return java_io_ByteArrayInputStream::read();
}

int32_t SocketInputStream::readRange(ByteArray* b, int32_t off, int32_t len) {
  SynchronizedGuard sync(this);
  // With len 0 or bytes still buffered the call goes straight to the inherited code. At most one
  // receive is made per call, so a request for more than has arrived does not wait to be filled.
  if (len > 0 && pos >= count) {
    // Checked before the receive, so a bad range does not wait on the socket or replace the
    // buffer.
    if (!checkRange(b, off, len)) return 0;
    const int32_t state = receive();
    if (state <= 0) return -1;
  }
  return java_io_ByteArrayInputStream::readRange(b, off, len);
}

SocketOutputStream* SocketOutputStream::create(const std::shared_ptr<WinSocketClient>& client) {
  SocketOutputStream* stream = newDefault<SocketOutputStream>(ID_java_io_ByteArrayOutputStream);
  if (!stream) return nullptr;
  stream->java_io_OutputStream::initFields();
  stream->java_io_ByteArrayOutputStream::initFields();
  stream->setClient(client);
  return stream;
}

void SocketOutputStream::send(const uint8_t* bytes, int32_t length) {
  std::shared_ptr<WinSocketClient> socket = client;
  int sent = -1;
  if (socket) ApplicationImpl::instance()->safeRegion([&] { sent = socket->Send(bytes, length, 0); });
  // Anything short of the full length is a failure, including the -1 left when there is no client.
  if (sent != length) g_Throw(ID_java_io_IOException);
}

void SocketOutputStream::write(int32_t b) {
  // Only the low 8 bits go out: 0x1FF is sent as 0xFF.
  const uint8_t byte = static_cast<uint8_t>(b);
  send(&byte, 1);
}

void SocketOutputStream::writeRange(ByteArray* b, int32_t off, int32_t len) {
  // The check runs before the length test, so a null array is reported even when len is 0.
  if (!checkRange(b, off, len) || len == 0) return;
  // A native copy: the array's elements may move while the thread waits on the socket.
  const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(b->data()) + off,
                                   reinterpret_cast<const uint8_t*>(b->data()) + off + len);
  send(bytes.data(), len);
}
