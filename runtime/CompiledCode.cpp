/*
 * Creates a throwable from a class id and makes it pending.
 */
#include "runtime/CompiledCode.h"

#include "classlib/lang/java_lang_Throwable.h"

void g_Throw(int classId) { Application::throwException(java_lang_Throwable::create(classId)); }
