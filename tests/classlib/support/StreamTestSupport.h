// Shared by the stream tests: string constants, byte helpers, stream makers and two scripted streams
// (an input that only supplies read(), an output that fails on demand).
#pragma once

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/java_io_PrintStream.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace streamtest {

inline std::vector<std::string> constants() {
  std::vector<std::string> c(300, "");
  c[THROWABLE_DEFAULT_MESSAGE] = "default";
  c[PRINT_TRUE_TEXT] = "yes";
  c[PRINT_FALSE_TEXT] = "no";
  return c;
}

// The pending exception's class id (-1 when none); the exception is cleared.
inline int takePending() {
  Object* e = Application::getPendingException();
  Application::clearPendingException();
  return e ? e->m_classId : -1;
}

inline ByteArray* byteArrayOf(std::string_view bytes) {
  ByteArray* a = ByteArray::create(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(a->data(), bytes.data(), bytes.size());
  return a;
}

inline std::string bytesOf(ByteArray* a, int32_t n) {
  return n > 0 ? std::string(reinterpret_cast<const char*>(a->data()), static_cast<size_t>(n)) : std::string();
}

inline std::string bytesOf(ByteArray* a) { return bytesOf(a, a->m_length); }

inline std::string toHex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string h;
  char two[3];
  for (char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    h += two;
  }
  return h;
}

inline std::string fromHex(std::string_view hex) {
  std::string b;
  if (hex == "-") return b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return b;
}

inline java_io_ByteArrayOutputStream* newByteSink(int32_t size = BYTE_ARRAY_OUTPUT_DEFAULT_SIZE) {
  auto* s = newDefault<java_io_ByteArrayOutputStream>(ID_java_io_ByteArrayOutputStream);
  s->initWithSize(size);
  return s;
}

inline java_io_ByteArrayInputStream* newByteSource(std::string_view bytes) {
  auto* s = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  s->init(byteArrayOf(bytes));
  return s;
}

inline java_io_DataOutputStream* newDataOut(java_io_OutputStream* out) {
  auto* s = newDefault<java_io_DataOutputStream>(ID_java_io_DataOutputStream);
  s->init(out);
  return s;
}

inline java_io_DataInputStream* newDataIn(java_io_InputStream* in) {
  auto* s = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  s->init(in);
  return s;
}

inline java_io_PrintStream* newPrinter(java_io_OutputStream* out) {
  auto* s = newDefault<java_io_PrintStream>(ID_java_io_PrintStream);
  s->init(out);
  return s;
}

// The bytes a ByteArrayOutputStream holds.
inline std::string written(java_io_ByteArrayOutputStream* s) { return bytesOf(s->buf, s->count); }

// An input stream that supplies only read(), as the resource and file streams do: the other slots
// are the base forms. Bytes come from test-owned memory; after failAfter bytes read() raises failWith.
// A reader that keeps calling long after the end gets IllegalStateException, so a spin fails the test
// instead of hanging it.
class ScriptedInput : public java_io_InputStream {
 public:
  const std::string* m_bytes = nullptr;
  size_t m_next = 0;
  int m_reads = 0;
  int m_failAfter = -1;
  int m_failWith = ID_java_io_IOException;
  static constexpr int READ_LIMIT = 10000;

  int32_t read() override {
    if (++m_reads > READ_LIMIT) {
      g_Throw(ID_java_lang_IllegalStateException);
      return -1;
    }
    if (m_failAfter >= 0 && m_next >= static_cast<size_t>(m_failAfter)) {
      g_Throw(m_failWith);
      return 0;
    }
    return m_next < m_bytes->size() ? static_cast<uint8_t>((*m_bytes)[m_next++]) : -1;
  }

  static ScriptedInput* create(const std::string* bytes) {
    auto* s = newDefault<ScriptedInput>(ID_java_io_InputStream);
    s->init();
    s->m_bytes = bytes;
    return s;
  }
};

// An output stream that records what reaches it in test-owned memory. Calls of the kinds selected by
// failSingle / failRange raise failWith once accepted has reached failAfter bytes.
class ScriptedOutput : public java_io_OutputStream {
 public:
  std::string* m_sink = nullptr;
  int m_singleCalls = 0;
  int m_rangeCalls = 0;
  int m_failAfter = -1;
  int m_failWith = ID_java_io_IOException;
  bool m_failSingle = true;
  bool m_failRange = true;

  bool fails(bool selected) {
    if (!selected || m_failAfter < 0 || m_sink->size() < static_cast<size_t>(m_failAfter)) return false;
    g_Throw(m_failWith);
    return true;
  }
  void write(int32_t b) override {
    ++m_singleCalls;
    if (!fails(m_failSingle)) m_sink->push_back(static_cast<char>(b));
  }
  void writeRange(ByteArray* b, int32_t off, int32_t len) override {
    ++m_rangeCalls;
    if (!fails(m_failRange)) m_sink->append(reinterpret_cast<const char*>(b->data()) + off, static_cast<size_t>(len));
  }

  static ScriptedOutput* create(std::string* sink) {
    auto* s = newDefault<ScriptedOutput>(ID_java_io_OutputStream);
    s->init();
    s->m_sink = sink;
    return s;
  }
};

}  // namespace streamtest
