#include "runtime/Class.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "classlib/io/java_io_ConsoleOutputStream.h"
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/java_io_PrintStream.h"
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/io/javax_microedition_io_ResourceInputStream.h"
#include "classlib/lang/java_lang_Boolean.h"
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Runtime.h"
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/lcdui/CanvasChild.h"
#include "classlib/lcdui/javax_microedition_lcdui_Command.h"
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "classlib/lcdui/javax_microedition_lcdui_game_GameCanvas.h"
#include "classlib/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "classlib/util/java_util_Random.h"
#include "classlib/util/java_util_Hashtable.h"
#include "classlib/util/java_util_HashtableEntry.h"
#include "classlib/util/java_util_Hashtable_HashtableEnumerator.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

#include <cstring>
#include <string>

namespace {
Object* (*s_applicationNewDefault)() = nullptr;
void (*s_applicationInit)(Object* midlet) = nullptr;
}  // namespace

void Class::setApplicationFactory(Object* (*newDefault)(), void (*init)(Object* midlet)) {
  s_applicationNewDefault = newDefault;
  s_applicationInit = init;
}

void Class::initApplication(Object* midlet) {
  if (s_applicationInit) s_applicationInit(midlet);
}

Object* Class::newInstanceOf(int classId) {
  switch (classId) {
    case ID_Object: return newDefault<Object>(classId);
    case ID_String: return newDefault<String>(classId);
    case ID_StringBuffer: return newDefault<StringBuffer>(classId);
    case ID_java_lang_Thread: return newDefault<java_lang_Thread>(classId);
    // The stream classes.
    case ID_java_io_ByteArrayInputStream: return newDefault<java_io_ByteArrayInputStream>(classId);
    case ID_java_io_ByteArrayOutputStream: return newDefault<java_io_ByteArrayOutputStream>(classId);
    case ID_java_io_ConsoleOutputStream: return newDefault<java_io_ConsoleOutputStream>(classId);
    case ID_java_io_DataInputStream: return newDefault<java_io_DataInputStream>(classId);
    case ID_java_io_DataOutputStream: return newDefault<java_io_DataOutputStream>(classId);
    case ID_java_io_PrintStream: return newDefault<java_io_PrintStream>(classId);
    case ID_javax_microedition_io_File: return newDefault<javax_microedition_io_File>(classId);
    case ID_javax_microedition_io_ResourceInputStream:
      return newDefault<javax_microedition_io_ResourceInputStream>(classId);
    case ID_java_lang_Boolean: return newDefault<java_lang_Boolean>(classId);
    case ID_java_lang_Integer: return newDefault<java_lang_Integer>(classId);
    case ID_java_lang_Runtime: return newDefault<java_lang_Runtime>(classId);
    case ID_java_util_Random: return newDefault<java_util_Random>(classId);
    case ID_java_util_Hashtable_HashtableEnumerator:
      return newDefault<java_util_Hashtable_HashtableEnumerator>(classId);
    case ID_java_util_Hashtable: return newDefault<java_util_Hashtable>(classId);
    case ID_java_util_HashtableEntry: return newDefault<java_util_HashtableEntry>(classId);
    case ID_java_util_Vector: return newDefault<java_util_Vector>(classId);
    // The lcdui drawing classes.
    case ID_javax_microedition_lcdui_Font: return newDefault<javax_microedition_lcdui_Font>(classId);
    case ID_javax_microedition_lcdui_Graphics: return newDefault<javax_microedition_lcdui_Graphics>(classId);
    case ID_javax_microedition_lcdui_Image: return newDefault<javax_microedition_lcdui_Image>(classId);
    // The lcdui screen classes and the application class.
    case ID_javax_microedition_lcdui_Command: return newDefault<javax_microedition_lcdui_Command>(classId);
    case ID_javax_microedition_lcdui_Display: return newDefault<javax_microedition_lcdui_Display>(classId);
    case ID_javax_microedition_lcdui_game_GameCanvas:
      return newDefault<javax_microedition_lcdui_game_GameCanvas>(classId);
    case ID_CanvasChild: return newDefault<CanvasChild>(classId);
    case ID_PelkVortl: return s_applicationNewDefault ? s_applicationNewDefault() : nullptr;
    // The record stores.
    case ID_javax_microedition_rms_RecordEnumerationImpl:
      return newDefault<javax_microedition_rms_RecordEnumerationImpl>(classId);
    case ID_javax_microedition_rms_RecordStore: return newDefault<javax_microedition_rms_RecordStore>(classId);
    // The instantiable exception classes.
    case ID_java_io_EOFException: return newDefault<java_io_EOFException>(classId);
    case ID_java_io_UTFDataFormatException: return newDefault<java_io_UTFDataFormatException>(classId);
    case ID_java_lang_ArrayIndexOutOfBoundsException:
      return newDefault<java_lang_ArrayIndexOutOfBoundsException>(classId);
    case ID_java_lang_Exception: return newDefault<java_lang_Exception>(classId);
    case ID_java_lang_IllegalArgumentException: return newDefault<java_lang_IllegalArgumentException>(classId);
    case ID_java_lang_IllegalStateException: return newDefault<java_lang_IllegalStateException>(classId);
    case ID_java_lang_IndexOutOfBoundsException: return newDefault<java_lang_IndexOutOfBoundsException>(classId);
    case ID_java_lang_NullPointerException: return newDefault<java_lang_NullPointerException>(classId);
    case ID_java_lang_NumberFormatException: return newDefault<java_lang_NumberFormatException>(classId);
    case ID_java_lang_RuntimeException: return newDefault<java_lang_RuntimeException>(classId);
    case ID_java_util_EmptyStackException: return newDefault<java_util_EmptyStackException>(classId);
    case ID_java_util_NoSuchElementException: return newDefault<java_util_NoSuchElementException>(classId);
    case ID_javax_microedition_rms_InvalidRecordIDException:
      return newDefault<javax_microedition_rms_InvalidRecordIDException>(classId);
    case ID_javax_microedition_rms_RecordStoreException:
      return newDefault<javax_microedition_rms_RecordStoreException>(classId);
    case ID_javax_microedition_rms_RecordStoreFullException:
      return newDefault<javax_microedition_rms_RecordStoreFullException>(classId);
    case ID_javax_microedition_rms_RecordStoreNotFoundException:
      return newDefault<javax_microedition_rms_RecordStoreNotFoundException>(classId);
    default: return nullptr;
  }
}

ClassRecord* Class::forName(String* name) {
  if (!name) return nullptr;
  std::u16string wanted = name->toUtf16();
  for (char16_t& c : wanted)
    if (c == u'.') c = u'_';
  for (int id = 0; id < CLASS_COUNT; ++id) {
    ClassRecord* record = StaticClass::getClassById(id);
    if (!record) continue;
    const char* n = record->m_name;
    size_t len = std::strlen(n);
    if (len != wanted.size()) continue;
    bool same = true;
    for (size_t i = 0; i < len && same; ++i) same = wanted[i] == static_cast<unsigned char>(n[i]);
    if (same) return record;
  }
  return nullptr;
}

String* Class::getName(ClassRecord* record) { return record ? String::fromCString(record->m_name) : nullptr; }

bool Class::isInstance(ClassRecord* record, Object* object) {
  return record && Object::isInstanceOf(object, record->m_classId);
}
