/*
 * Discards what is written to it: a single byte is dropped, and an array only goes through the
 * null check.
 */
#include "classlib/io/java_io_ConsoleOutputStream.h"

#include "runtime/Application.h"
#include "runtime/JavaArray.h"

void java_io_ConsoleOutputStream::write(int32_t) {}

void java_io_ConsoleOutputStream::writeArray(ByteArray* b) { Application::nullCheck(b); }

void java_io_ConsoleOutputStream::initFields() {}

void java_io_ConsoleOutputStream::init() {
  java_io_OutputStream::initFields();
  initFields();
}
