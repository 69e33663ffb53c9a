// java_lang_Throwable and the library's exception and error classes.
//
// Every exception object is the header plus two references: the message and the call-trace text
// that the runtime's throw records. No subclass adds a field or an operation; they share
// java_lang_Throwable's toString, which answers the message itself.
#pragma once

#include "runtime/Object.h"

class String;

class java_lang_Throwable : public Object {
 public:
  String* message = nullptr;
  String* trace = nullptr;

  String* toString() override;

  void initFields();
  // Message = string constant 21.
  void init();
  void initWithMessage(String* text);
  String* getMessage();
  // Prints the trace text and a line feed on System.err; an IOException of the line feed is dropped.
  void printStackTrace();

  // A new, constructed (no-argument) exception of any of the library's exception classes, or null for
  // another id. The runtime's natives raise through it.
  static java_lang_Throwable* create(int classId);
  static java_lang_Throwable* createWithMessage(int classId, String* text);
};

// The string constant every no-argument constructor uses as its message.
constexpr int THROWABLE_DEFAULT_MESSAGE = 21;
// The prefix of an ArrayIndexOutOfBoundsException's message built from an index.
constexpr int ARRAY_INDEX_MESSAGE = 288;

#define SKARNFELL_EXCEPTION_CLASS(Name, Base) \
  class Name : public Base {                  \
   public:                                    \
    void initFields();                        \
    void init();                              \
    void initWithMessage(String* text);       \
  };

SKARNFELL_EXCEPTION_CLASS(java_lang_Exception, java_lang_Throwable)
SKARNFELL_EXCEPTION_CLASS(java_lang_Error, java_lang_Throwable)
SKARNFELL_EXCEPTION_CLASS(java_lang_VirtualMachineError, java_lang_Error)
SKARNFELL_EXCEPTION_CLASS(java_lang_OutOfMemoryError, java_lang_VirtualMachineError)
SKARNFELL_EXCEPTION_CLASS(java_lang_RuntimeException, java_lang_Exception)
SKARNFELL_EXCEPTION_CLASS(java_lang_InterruptedException, java_lang_Exception)
SKARNFELL_EXCEPTION_CLASS(java_lang_ClassNotFoundException, java_lang_Exception)
SKARNFELL_EXCEPTION_CLASS(java_io_IOException, java_lang_Exception)
SKARNFELL_EXCEPTION_CLASS(java_io_EOFException, java_io_IOException)
SKARNFELL_EXCEPTION_CLASS(java_io_UTFDataFormatException, java_io_IOException)
SKARNFELL_EXCEPTION_CLASS(javax_microedition_io_ConnectionNotFoundException, java_io_IOException)
SKARNFELL_EXCEPTION_CLASS(javax_microedition_media_MediaException, java_lang_Exception)
SKARNFELL_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreException, java_lang_Exception)
SKARNFELL_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreNotOpenException, javax_microedition_rms_RecordStoreException)
SKARNFELL_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreNotFoundException, javax_microedition_rms_RecordStoreException)
SKARNFELL_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreFullException, javax_microedition_rms_RecordStoreException)
SKARNFELL_EXCEPTION_CLASS(javax_microedition_rms_InvalidRecordIDException, javax_microedition_rms_RecordStoreException)
SKARNFELL_EXCEPTION_CLASS(java_util_NoSuchElementException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_util_EmptyStackException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_lang_NullPointerException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_lang_IndexOutOfBoundsException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_lang_IllegalStateException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_lang_IllegalMonitorStateException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_lang_IllegalArgumentException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_lang_NumberFormatException, java_lang_IllegalArgumentException)
SKARNFELL_EXCEPTION_CLASS(java_lang_ArrayStoreException, java_lang_RuntimeException)
SKARNFELL_EXCEPTION_CLASS(java_lang_ArithmeticException, java_lang_RuntimeException)

#undef SKARNFELL_EXCEPTION_CLASS

class java_lang_ArrayIndexOutOfBoundsException : public java_lang_IndexOutOfBoundsException {
 public:
  void initFields();
  void init();
  void initWithMessage(String* text);
  // Message = string constant 288 followed by the index in decimal.
  void initWithIndex(int32_t index);
};
