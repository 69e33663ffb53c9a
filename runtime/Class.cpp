#include "runtime/Class.h"

#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

#include <cstring>
#include <string>

Object* Class::newInstanceOf(int classId) {
  switch (classId) {
    case ID_Object: return newDefault<Object>(classId);
    case ID_String: return newDefault<String>(classId);
    case ID_StringBuffer: return newDefault<StringBuffer>(classId);
    case ID_java_lang_Thread: return newDefault<java_lang_Thread>(classId);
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
