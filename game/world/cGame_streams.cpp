// cGame: stream readers and typed values.
//
// A typed value is a header byte (bits 0-2 kind, bit 3 count width, bits 4-7 element width), a count
// (u16 with bit 3, else u8) and the elements: kind 0 byte[], 1 short[], 2 int[], 3-7 Object[] of
// nested typed values. Any failure, the end of the input included, makes the whole value null;
// nesting is bounded.
#include "classlib/io/java_io_InputStream.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

namespace {

bool pending() { return Application::checkPending(0) != 0; }

Object* readTyped(java_io_InputStream* in, int32_t depth);

// One element read as the element width says; false at the end of the input or on a failure.
bool element(java_io_InputStream* in, int32_t bytes, int32_t& out) {
  int32_t v = 0;
  for (int32_t i = 0; i < bytes; ++i) {
    const int32_t b = cGame::readStreamByte(in);
    if (b < 0 || pending()) return false;
    v |= b << (8 * i);
  }
  out = v;
  return true;
}

Object* readTyped(java_io_InputStream* in, int32_t depth) {
  if (depth > cGame::MAX_TYPED_DEPTH) {
    g_DebugLog("cGame::readTypedArray: nested too deep");
    return nullptr;
  }
  const int32_t h = cGame::readStreamByte(in);
  if (h < 0 || pending()) return nullptr;
  int32_t count = 0;
  if (!element(in, (h & 8) ? 2 : 1, count)) return nullptr;
  const int32_t w = static_cast<int8_t>(h) >> 4;
  switch (h & 7) {
    case 0: {
      ByteArray* a = newArray<ByteArray>(count);
      if (!a) return nullptr;
      for (int32_t i = 0; i < count; ++i) {
        int32_t v;
        if (!element(in, 1, v)) return nullptr;
        a->data()[i] = static_cast<int8_t>(v);
      }
      return a;
    }
    case 1: {
      ShortArray* a = newArray<ShortArray>(count);
      if (!a) return nullptr;
      for (int32_t i = 0; i < count; ++i) {
        int32_t v;
        if (!element(in, w == 0 ? 1 : 2, v)) return nullptr;
        a->data()[i] = w == 0 ? static_cast<int8_t>(v) : static_cast<int16_t>(v);
      }
      return a;
    }
    case 2: {
      IntArray* a = newArray<IntArray>(count);
      if (!a) return nullptr;
      for (int32_t i = 0; i < count; ++i) {
        int32_t v;
        const int32_t width = w == 0 ? 1 : w == 1 ? 2 : 4;
        if (!element(in, width, v)) return nullptr;
        a->data()[i] = width == 1 ? static_cast<int8_t>(v) : width == 2 ? static_cast<int16_t>(v) : v;
      }
      return a;
    }
    default: {
      ObjectArray* a = newObjectArray(count, ID_Object);
      if (!a) return nullptr;
      for (int32_t i = 0; i < count; ++i) {
        Object* e = readTyped(in, depth + 1);
        if (!e) return nullptr;
        a->data()[i] = e;
      }
      return a;
    }
  }
}

}  // namespace

int32_t cGame::readStreamByte(java_io_InputStream* in) {
  if (!in) return -1;
  const int32_t b = in->read();
  if (Application::checkPending(0)) return -1;
  if (b >= 0) gameStatics().cGame_streamBytesRead += 1;
  return b;
}

int32_t cGame::readStreamShortLE(java_io_InputStream* in) {
  const int32_t lo = readStreamByte(in);
  const int32_t hi = readStreamByte(in);
  return (lo & 0xFF) | (hi & 0xFF) << 8;
}

int32_t cGame::readStreamIntLE(java_io_InputStream* in) {
  int32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= (readStreamByte(in) & 0xFF) << (8 * i);
  return v;
}

int32_t cGame::readFully(java_io_InputStream* in, ByteArray* buf, int32_t off, int32_t len) {
  int32_t done = 0;
  while (in && done < len) {
    const int32_t n = in->readRange(buf, off + done, len - done);
    if (Application::checkPending(0)) {
      Application::clearPendingException();
      break;
    }
    if (n <= 0) break;
    done += n;
  }
  gameStatics().cGame_streamBytesRead += len;
  return len;
}

Object* cGame::readTypedArray(java_io_InputStream* in) {
  Object* value = readTyped(in, 0);
  if (Application::checkPending(0)) {
    Application::clearPendingException();
    value = nullptr;
  }
  return value;
}
