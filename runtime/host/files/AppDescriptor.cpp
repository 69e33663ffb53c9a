/*
 * Loads the app.jad resource as text and splits it into name and value pairs in a hashtable.
 * loadProperties makes the table, then hands readJad's text to parse. Errors travel as pending
 * exceptions, so each stage checks for one and returns early.
 */
#include "runtime/host/files/AppDescriptor.h"

#include "classlib/io/java_io_InputStream.h"
#include "classlib/util/java_util_Hashtable.h"
#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/files/FileNatives.h"

namespace {
constexpr char JAD_NAME[] = "app.jad";
}  // namespace

String* AppDescriptor::readJad() {
  CallTraceGuard trace("javax_microedition_midlet_MIDlet::readJad");
  String* name = String::fromCString(JAD_NAME);
  if (!name) return nullptr;
  java_io_InputStream* in = Class::getResourceAsStream(name);
  if (Application::checkPending(0) || !in) return nullptr;
  ByteArray* bytes = java_io_InputStream_readFully(in);
  if (Application::checkPending(1)) return nullptr;
  in->close();
  // The null test waits until after the close, so a null array still gets its stream closed.
  if (Application::checkPending(2) || !bytes) return nullptr;
  String* text = newDefault<String>(ID_String);
  if (!text) return nullptr;
  text->initFromLatin1(bytes, 0, bytes->m_length);
  return text;
}

void AppDescriptor::parse(String* text, java_util_Hashtable* properties) {
  CallTraceGuard trace("javax_microedition_midlet_MIDlet::init");
  if (!text || !Application::nullCheck(properties)) return;
  int32_t length = text->length();
  int32_t pos = 0;
  while (pos < length) {
    int32_t end = text->indexOf(u'\n', pos);
    if (end < 0) end = length;
    int32_t colon = text->indexOf(u':', pos);
    // The colon search runs past the line end: in "A\nB:1" the first line has end 1 but colon 3,
    // so it is skipped.
    if (colon < 0 || colon >= end) {
      pos = end + 1;
      continue;
    }
    // Since colon < end, valueEnd is at least colon + 1: "K:\r\n" has colon 1, end 3 and valueEnd
    // 2, an empty value.
    int32_t valueEnd = String::charAt(text, end - 1) == u'\r' ? end - 1 : end;
    String* name = text->substring(pos, colon);
    if (Application::checkPending(0) || !name) return;
    String* value = text->substring(colon + 1, valueEnd);
    if (Application::checkPending(1) || !value) return;
    String* key = name->trim();
    if (Application::checkPending(2)) return;
    String* trimmedValue = value->trim();
    if (Application::checkPending(3)) return;
    properties->put(key, trimmedValue);
    if (Application::checkPending(4)) return;
    pos = end + 1;
  }
}

java_util_Hashtable* AppDescriptor::loadProperties() {
  CallTraceGuard trace("javax_microedition_midlet_MIDlet::init");
  java_util_Hashtable* properties = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  if (!properties) return nullptr;
  properties->init();
  if (Application::checkPending(0)) return nullptr;
  String* text = readJad();
  if (Application::checkPending(1)) return nullptr;
  parse(text, properties);
  // An exception partway through parsing discards the partly filled table; a null text with
  // nothing pending leaves it empty.
  if (Application::checkPending(2)) return nullptr;
  return properties;
}
