/*
 * Sets up the base part of an application object. init stores an empty table in properties and has
 * the descriptor text parsed into it; the remaining methods are fixed answers or, for
 * currentMIDlet, a read of the runtime's static field.
 */
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"

#include "classlib/util/java_util_Hashtable.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/host/files/AppDescriptor.h"

void javax_microedition_midlet_MIDlet::initFields() {
  properties = nullptr;
  StaticClass::registerReferenceFields(this, {&properties});
}

void javax_microedition_midlet_MIDlet::init() {
  CallTraceGuard trace("javax_microedition_midlet_MIDlet::init");
  // A descriptor that cannot be read leaves what was parsed so far: the MIDlet still starts.
  static const int32_t HANDLERS[] = {ID_java_lang_Exception, 1, 3, 0};
  javax_microedition_midlet_MIDlet* self = this;
  self->initFields();
  java_util_Hashtable* table = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  if (!table) return;
  // Stored before table->init and the descriptor steps, so the registered field already holds the
  // table while they run.
  self->properties = table;
  table->init();
  if (Application::checkPending(0)) return;
  String* text = readJad();
  if (Application::checkPending(1)) {
    // On this path parse is never reached, so properties stays an empty table, not null.
    Application::findHandler(HANDLERS);
    return;
  }
  AppDescriptor::parse(text, table);
  if (Application::checkPending(2)) Application::findHandler(HANDLERS);
}

void javax_microedition_midlet_MIDlet::notifyPaused() {}

void javax_microedition_midlet_MIDlet::resumeRequest() {}

// In MIDP, 0 means that the permission is denied. The name is not looked at, so it may be null.
int32_t javax_microedition_midlet_MIDlet::checkPermission(String*) { return 0; }

javax_microedition_midlet_MIDlet* javax_microedition_midlet_MIDlet::currentMIDlet() {
  return g_GetStaticClass()->javax_microedition_midlet_MIDlet_current;
}
