/*
 * Builds the library's exception objects and fills in their message. create goes through
 * createWithMessage, whose switch turns a class id into the C++ class to construct, and then adds
 * the default message. The subclass members forward to java_lang_Throwable, so one implementation
 * serves the whole tree. An unknown id or a failed allocation gives null instead of an exception
 * object. A new exception class needs a declaration in the header, a line in the list of
 * definitions and a case in the switch.
 */
#include "classlib/lang/java_lang_Throwable.h"

#include "classlib/io/java_io_PrintStream.h"
#include "runtime/Application.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

// Answers the stored reference itself, which is null for an exception made without a message.
String* java_lang_Throwable::toString() { return message; }

// Clears both references, then registers their addresses as the object's reference fields. The
// initialisers call it before they store a message, because a later call would wipe the text
// again.
void java_lang_Throwable::initFields() {
  message = nullptr;
  trace = nullptr;
  StaticClass::registerReferenceFields(this, {&message, &trace});
}

namespace {

// The no-argument constructors' message, constant 21. The archive index and the constants file are
// read before the constants exist, and their streams may end early: an exception made then has no
// message rather than depending on them.
String* defaultMessage() {
  StaticClass* record = g_GetStaticClass();
  // The record can exist while its constants are still unset, so both are tested.
  if (!record || !record->m_constants) return nullptr;
  return StaticClass::getConstantString(THROWABLE_DEFAULT_MESSAGE);
}

}  // namespace

void java_lang_Throwable::init() {
  initFields();
  message = defaultMessage();
}

// Null is accepted as text; create relies on this when it passes null and fills in the default
// afterwards.
void java_lang_Throwable::initWithMessage(String* text) {
  initFields();
  message = text;
}

String* java_lang_Throwable::getMessage() { return message; }

void java_lang_Throwable::printStackTrace() {
  java_lang_Throwable* self = this;
  java_io_PrintStream* err = g_GetStaticClass()->java_lang_System_err;
  // Before System's start-up there is no stream to print on: the null check reports it.
  if (!Application::nullCheck(err)) return;
  err->print(self->trace);
  // A print that raised ends the method with its exception still pending, and the line feed is not
  // attempted on top of it.
  if (Application::getPendingException()) return;
  // The line feed goes to the stream under err, not through err itself.
  java_io_OutputStream* sink = err->out;
  // A stream without an underlying sink is reported the same way as a missing err, but only after
  // the trace has been handed to print.
  if (!Application::nullCheck(sink)) return;
  sink->write(10);
  // Only the line feed's own IOException is dropped; an exception of another kind stays pending
  // for the caller.
  Object* e = Application::getPendingException();
  if (e && Object::isInstanceOf(e, ID_java_io_IOException)) Application::clearPendingException();
}

// Every level runs the field initialiser of its own class; all levels share Throwable's two fields.
#define DEFINE_EXCEPTION_CLASS(Name)                                           \
  void Name::initFields() { java_lang_Throwable::initFields(); }               \
  void Name::init() { java_lang_Throwable::init(); }                           \
  void Name::initWithMessage(String* text) { java_lang_Throwable::initWithMessage(text); }

// Each line defines the three forwarding members of one class declared in the header.
// java_lang_ArrayIndexOutOfBoundsException is declared there separately, with initWithIndex added,
// yet takes its common members from this list too. A class left out would have declared but
// undefined members, which shows up as a link error once they are used.
DEFINE_EXCEPTION_CLASS(java_lang_Exception)
DEFINE_EXCEPTION_CLASS(java_lang_Error)
DEFINE_EXCEPTION_CLASS(java_lang_VirtualMachineError)
DEFINE_EXCEPTION_CLASS(java_lang_OutOfMemoryError)
DEFINE_EXCEPTION_CLASS(java_lang_RuntimeException)
DEFINE_EXCEPTION_CLASS(java_lang_InterruptedException)
DEFINE_EXCEPTION_CLASS(java_lang_ClassNotFoundException)
DEFINE_EXCEPTION_CLASS(java_io_IOException)
DEFINE_EXCEPTION_CLASS(java_io_EOFException)
DEFINE_EXCEPTION_CLASS(java_io_UTFDataFormatException)
DEFINE_EXCEPTION_CLASS(javax_microedition_io_ConnectionNotFoundException)
DEFINE_EXCEPTION_CLASS(javax_microedition_media_MediaException)
DEFINE_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreException)
DEFINE_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreNotOpenException)
DEFINE_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreNotFoundException)
DEFINE_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreFullException)
DEFINE_EXCEPTION_CLASS(javax_microedition_rms_InvalidRecordIDException)
DEFINE_EXCEPTION_CLASS(java_util_NoSuchElementException)
DEFINE_EXCEPTION_CLASS(java_util_EmptyStackException)
DEFINE_EXCEPTION_CLASS(java_lang_NullPointerException)
DEFINE_EXCEPTION_CLASS(java_lang_IndexOutOfBoundsException)
DEFINE_EXCEPTION_CLASS(java_lang_IllegalStateException)
DEFINE_EXCEPTION_CLASS(java_lang_IllegalMonitorStateException)
DEFINE_EXCEPTION_CLASS(java_lang_IllegalArgumentException)
DEFINE_EXCEPTION_CLASS(java_lang_NumberFormatException)
DEFINE_EXCEPTION_CLASS(java_lang_ArrayStoreException)
DEFINE_EXCEPTION_CLASS(java_lang_ArithmeticException)
DEFINE_EXCEPTION_CLASS(java_lang_ArrayIndexOutOfBoundsException)
#undef DEFINE_EXCEPTION_CLASS

void java_lang_ArrayIndexOutOfBoundsException::initWithIndex(int32_t index) {
  // Sets message to null first, so the early return below leaves a constructed exception without a
  // message.
  initFields();
  StringBuffer* text = StringBuffer::create(16);
  if (!text) return;
  text->appendString(StaticClass::getConstantString(ARRAY_INDEX_MESSAGE));
  text->appendInt(index);
  message = text->toString();
}

namespace {
// Lets the switch keep the different classes in one java_lang_Throwable pointer. T fixes the C++
// type, and with it the virtual table, while classId is passed on as a plain number; nothing here
// checks that the two belong together, so each case must pair them correctly.
template <class T>
java_lang_Throwable* construct(int classId) {
  return newDefault<T>(classId);
}
}  // namespace

// A template argument cannot be chosen by a run-time value, hence one case for each class. For
// ID_java_io_EOFException the switch constructs a java_io_EOFException, and text then becomes its
// message.
java_lang_Throwable* java_lang_Throwable::createWithMessage(int classId, String* text) {
  java_lang_Throwable* e = nullptr;
  switch (classId) {
    case ID_java_lang_Throwable: e = construct<java_lang_Throwable>(classId); break;
    case ID_java_lang_Exception: e = construct<java_lang_Exception>(classId); break;
    case ID_java_lang_Error: e = construct<java_lang_Error>(classId); break;
    case ID_java_lang_VirtualMachineError: e = construct<java_lang_VirtualMachineError>(classId); break;
    case ID_java_lang_OutOfMemoryError: e = construct<java_lang_OutOfMemoryError>(classId); break;
    case ID_java_lang_RuntimeException: e = construct<java_lang_RuntimeException>(classId); break;
    case ID_java_lang_InterruptedException: e = construct<java_lang_InterruptedException>(classId); break;
    case ID_java_lang_ClassNotFoundException: e = construct<java_lang_ClassNotFoundException>(classId); break;
    case ID_java_io_IOException: e = construct<java_io_IOException>(classId); break;
    case ID_java_io_EOFException: e = construct<java_io_EOFException>(classId); break;
    case ID_java_io_UTFDataFormatException: e = construct<java_io_UTFDataFormatException>(classId); break;
    case ID_javax_microedition_io_ConnectionNotFoundException:
      e = construct<javax_microedition_io_ConnectionNotFoundException>(classId);
      break;
    case ID_javax_microedition_media_MediaException: e = construct<javax_microedition_media_MediaException>(classId); break;
    case ID_javax_microedition_rms_RecordStoreException:
      e = construct<javax_microedition_rms_RecordStoreException>(classId);
      break;
    case ID_javax_microedition_rms_RecordStoreNotOpenException:
      e = construct<javax_microedition_rms_RecordStoreNotOpenException>(classId);
      break;
    case ID_javax_microedition_rms_RecordStoreNotFoundException:
      e = construct<javax_microedition_rms_RecordStoreNotFoundException>(classId);
      break;
    case ID_javax_microedition_rms_RecordStoreFullException:
      e = construct<javax_microedition_rms_RecordStoreFullException>(classId);
      break;
    case ID_javax_microedition_rms_InvalidRecordIDException:
      e = construct<javax_microedition_rms_InvalidRecordIDException>(classId);
      break;
    case ID_java_util_NoSuchElementException: e = construct<java_util_NoSuchElementException>(classId); break;
    case ID_java_util_EmptyStackException: e = construct<java_util_EmptyStackException>(classId); break;
    case ID_java_lang_NullPointerException: e = construct<java_lang_NullPointerException>(classId); break;
    case ID_java_lang_IndexOutOfBoundsException: e = construct<java_lang_IndexOutOfBoundsException>(classId); break;
    case ID_java_lang_ArrayIndexOutOfBoundsException:
      e = construct<java_lang_ArrayIndexOutOfBoundsException>(classId);
      break;
    case ID_java_lang_IllegalStateException: e = construct<java_lang_IllegalStateException>(classId); break;
    case ID_java_lang_IllegalMonitorStateException:
      e = construct<java_lang_IllegalMonitorStateException>(classId);
      break;
    case ID_java_lang_IllegalArgumentException: e = construct<java_lang_IllegalArgumentException>(classId); break;
    case ID_java_lang_NumberFormatException: e = construct<java_lang_NumberFormatException>(classId); break;
    case ID_java_lang_ArrayStoreException: e = construct<java_lang_ArrayStoreException>(classId); break;
    case ID_java_lang_ArithmeticException: e = construct<java_lang_ArithmeticException>(classId); break;
    // An id outside the exception tree ends here before anything is allocated; the caller sees the
    // same null as for a failed allocation.
    default: return nullptr;
  }
  if (!e) return nullptr;
  // Calling through the base pointer is enough, since the subclass versions only forward to this
  // one. Trace is reset to null as well, so a fresh exception carries no call trace yet.
  e->initWithMessage(text);
  return e;
}

java_lang_Throwable* java_lang_Throwable::create(int classId) {
  java_lang_Throwable* e = createWithMessage(classId, nullptr);
  // Replaces the null passed above. An ID_java_lang_NullPointerException object is first built
  // with a null message and then gets constant 21, or keeps null while the constants are not
  // loaded. The outcome is the same as that of init.
  if (e) e->message = defaultMessage();
  return e;
}
