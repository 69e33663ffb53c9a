// The compiled part of javax_microedition_io_File; its natives are in runtime/host/files/FileNatives.cpp.
#include "classlib/io/javax_microedition_io_File.h"

#include "classlib/util/java_util_Vector.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

void javax_microedition_io_File::initFields() {
  path = nullptr;
  StaticClass::registerReferenceFields(this, {&path});
}

void javax_microedition_io_File::init(String* pathName) {
  CallTraceGuard trace("javax_microedition_io_File::init");
  javax_microedition_io_File* self = this;
  // Runs before the null check, so a file whose constructor fails has a null path rather than an
  // unset one.
  self->initFields();
  if (!Application::nullCheck(pathName)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  String* lower = pathName->toLowerCase();
  if (Application::checkPending(0)) return;
  self->path = lower;
}

ObjectArray* javax_microedition_io_File::listMatching(String* /*folder*/, String* prefix, String* suffix) {
  CallTraceGuard trace("javax_microedition_io_File::listMatching");
  java_util_Vector* v = list();
  if (Application::checkPending(0) || !v) return nullptr;
  // Goes from the end because removing an element shifts the later ones down. With three names,
  // removing index 1 moves the last to index 1, but that one was already tested and the loop goes
  // on to 0.
  for (int32_t i = v->size() - 1; i >= 0; --i) {
    String* name = static_cast<String*>(v->elementAt(i));
    if (Application::checkPending(1)) return nullptr;
    // A null element is removed like a name that does not match, without raising an exception.
    bool keep = Application::nullCheck(name) && name->startsWith(prefix) && name->endsWith(suffix);
    if (Application::checkPending(2)) return nullptr;
    if (!keep) {
      v->removeElementAt(i);
      if (Application::checkPending(3)) return nullptr;
    }
  }
  // Sized only after the filtering, so the array has exactly one slot for each name kept; with
  // none left it is empty, not null.
  ObjectArray* names = ObjectArray::create(ID_String, v->size());
  if (!names) return nullptr;
  v->copyInto(names);
  if (Application::checkPending(4)) return nullptr;
  return names;
}
