/*
 * Turns values into text and sends the bytes to the wrapped stream. Booleans, ints, longs and
 * objects become a String first and meet in print(String), which makes one writeArray call on out;
 * single characters go straight to out's write. Each use of out fetches it through sink and ends
 * in dropIOException, so the println forms that take a value test for any other pending exception
 * before they add the line end.
 */
#include "classlib/io/java_io_PrintStream.h"

#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

namespace {

// The wrapped stream, or null with NullPointerException pending.
java_io_OutputStream* sink(java_io_PrintStream* stream) {
  if (Application::nullCheck(stream->out)) return stream->out;
  g_Throw(ID_java_lang_NullPointerException);
  return nullptr;
}

// The empty handler for IOException around every use of out. True when another exception is
// still pending.
bool dropIOException() {
  Object* e = Application::getPendingException();
  if (!e) return false;
  if (!Object::isInstanceOf(e, ID_java_io_IOException)) return true;
  Application::clearPendingException();
  return false;
}

}  // namespace

void java_io_PrintStream::flush() {
  java_io_OutputStream* s = sink(this);
  // With a null out, sink has left NullPointerException pending; dropIOException does not match
  // it, so the caller still sees it.
  if (s) s->flush();
  dropIOException();
}

void java_io_PrintStream::close() {
  java_io_OutputStream* s = sink(this);
  if (s) s->close();
  dropIOException();
}

void java_io_PrintStream::write(int32_t b) {
  java_io_OutputStream* s = sink(this);
  if (s) s->write(b);
  dropIOException();
}

void java_io_PrintStream::writeRange(ByteArray* b, int32_t off, int32_t len) {
  java_io_OutputStream* s = sink(this);
  if (s) s->writeRange(b, off, len);
  dropIOException();
}

void java_io_PrintStream::initFields() {
  out = nullptr;
  StaticClass::registerReferenceFields(this, {&out});
}

void java_io_PrintStream::init(java_io_OutputStream* stream) {
  // Named with its class because this class's own initFields hides it. Both initFields calls must
  // come before out is set, since the second one clears it.
  java_io_OutputStream::initFields();
  initFields();
  out = stream;
}

bool java_io_PrintStream::checkError() { return false; }

void java_io_PrintStream::setError() {}

void java_io_PrintStream::printBoolean(bool v) {
  print(StaticClass::getConstantString(v ? PRINT_TRUE_TEXT : PRINT_FALSE_TEXT));
}

void java_io_PrintStream::printChar(char16_t c) {
  java_io_OutputStream* s = sink(this);
  // The character is widened, not encoded: U+0141 goes out as 0x141, and a stream that keeps the
  // low 8 bits writes 0x41.
  if (s) s->write(c);
  dropIOException();
}

void java_io_PrintStream::printInt(int32_t v) { print(String::valueOfInt(v)); }

void java_io_PrintStream::printLong(int64_t v) { print(String::valueOfLong(v)); }

void java_io_PrintStream::printChars(CharArray* s) {
  java_io_PrintStream* self = this;
  if (!Application::nullCheck(s)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  for (int32_t i = 0; i < s->m_length; ++i) {
    java_io_OutputStream* target = sink(self);
    if (target) target->write(CharArray::get(s, i));
    // A dropped IOException loses one character and the loop goes on; anything else ends it, so a
    // null out stops at the first character. An empty array never looks at out.
    if (dropIOException()) return;
  }
}

void java_io_PrintStream::print(String* s) {
  java_io_PrintStream* self = this;
  // Printed as String.valueOf prints it rather than failing on the reference.
  if (!s) s = String::valueOfObject(nullptr);
  ByteArray* bytes = s ? s->getBytes() : nullptr;
  java_io_OutputStream* target = sink(self);
  // Skipped when no bytes could be made, leaving whatever exception that raised pending.
  if (target && bytes) target->writeArray(bytes);
  dropIOException();
}

void java_io_PrintStream::print(Object* o) { print(String::valueOfObject(o)); }

void java_io_PrintStream::println() { write(10); }

void java_io_PrintStream::printlnBoolean(bool v) {
  printBoolean(v);
  if (!Application::getPendingException()) println();
}

void java_io_PrintStream::printlnChar(char16_t c) {
  printChar(c);
  if (!Application::getPendingException()) println();
}

void java_io_PrintStream::printlnInt(int32_t v) {
  printInt(v);
  if (!Application::getPendingException()) println();
}

void java_io_PrintStream::println(String* s) {
  print(s);
  // Text lost to an IOException leaves nothing pending, so its line end is still tried.
  if (!Application::getPendingException()) println();
}

void java_io_PrintStream::println(Object* o) {
  print(o);
  if (!Application::getPendingException()) println();
}
