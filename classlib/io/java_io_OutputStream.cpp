/*
 * Gives the base stream's slots bodies that do nothing, except that writeArray null-checks its
 * array and hands all of it to the virtual writeRange, so overriding writeRange also covers
 * whole-array writes.
 */
#include "classlib/io/java_io_OutputStream.h"

#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

void java_io_OutputStream::close() {}

void java_io_OutputStream::flush() {}

// Every stream the program makes overrides it; the base object writes nothing.
void java_io_OutputStream::write(int32_t) {}

void java_io_OutputStream::writeRange(ByteArray*, int32_t, int32_t) {}

void java_io_OutputStream::writeArray(ByteArray* b) {
  if (!Application::nullCheck(b)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  writeRange(b, 0, b->m_length);
}

void java_io_OutputStream::initFields() {}

void java_io_OutputStream::init() { initFields(); }
