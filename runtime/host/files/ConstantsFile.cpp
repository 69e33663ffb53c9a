#include "runtime/host/files/ConstantsFile.h"

#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/javax_microedition_io_ResourceInputStream.h"
#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/host/app/ApplicationLifeCycle.h"

#include <string>

namespace {

constexpr char CONSTANTS_NAME[] = "/constants.bin";
// The smallest stored text: its 16-bit length alone.
constexpr int32_t MIN_TEXT_BYTES = 2;

// Without its constants the game cannot start: the refusal says why on standard error.
bool refuse(const std::string& why) {
  g_DebugLog("StaticClass::loadConstants: %s", why.c_str());
  Application::clearPendingException();
  g_RefuseStart(why);
  return false;
}

bool fail(const char* why) { return refuse(std::string("the string constants could not be loaded: ") + why); }

bool readTexts(StaticClass* record, java_io_DataInputStream* data) {
  int32_t count = data->readInt();
  if (Application::getPendingException()) return fail("/constants.bin is shorter than its count");
  int32_t left = data->available();
  if (Application::getPendingException()) return fail("/constants.bin cannot be read");
  // Checked before the array is made: a bad count must not ask for a huge array.
  if (count < 0 || count > left / MIN_TEXT_BYTES) return fail("/constants.bin has a bad count");
  ObjectArray* constants = ObjectArray::create(ID_String, count);
  if (!constants || constants->m_length != count) return fail("no memory for the constants");
  record->m_constants = constants;
  for (int32_t i = 0; i < count; ++i) {
    String* text = data->readUTF();
    if (Application::getPendingException() || !text) return fail("/constants.bin is short or malformed");
    text->m_collectable = 0;  // constants are permanent
    ObjectArray::set(record->m_constants, i, text);
  }
  return true;
}

}  // namespace

bool g_ReadConstantsFile(StaticClass* record) {
  String* name = String::fromCString(CONSTANTS_NAME);
  if (!name) return fail("no memory");
  java_io_InputStream* in = Class::getResourceAsStream(name);
  // An archive refused or damaged as a whole was named with its reason as the index was read: that is
  // the one reason, not a missing entry.
  if (!in && javax_microedition_io_ResourceInputStream::archiveFault())
    return refuse("its data archive cannot be used");
  if (Application::getPendingException() || !in) return fail("no /constants.bin in the data archive");
  java_io_DataInputStream* data = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  if (!data) {
    in->close();
    return fail("no memory");
  }
  data->init(in);
  bool ok = readTexts(record, data);
  // Closed rather than left to the collector: the handle is of no further use.
  data->close();
  Application::clearPendingException();
  return ok;
}
