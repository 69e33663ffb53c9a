/*
 * Opens connections by name and, for the stream forms, asks the opened connection for its stream.
 * The calls narrow step by step: the plain stream forms go through the data stream forms, those
 * and openReadWrite through openWithMode, and that ends at open. Each step tests for a pending
 * exception before it uses the result, and answers null if there is one.
 */
#include "classlib/io/javax_microedition_io_Connector.h"

#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/javax_microedition_io_InputConnection.h"
#include "classlib/io/javax_microedition_io_OutputConnection.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"

Object* javax_microedition_io_Connector::openReadWrite(String* name) {
  CallTraceGuard trace("javax_microedition_io_Connector::openReadWrite");
  Object* connection = openWithMode(name, READ_WRITE);
  if (Application::checkPending(0)) return nullptr;
  return connection;
}

Object* javax_microedition_io_Connector::openWithMode(String* name, int32_t mode) {
  CallTraceGuard trace("javax_microedition_io_Connector::openWithMode");
  // The other entry points here all come through this call, so timeouts are off for each of them.
  Object* connection = open(name, mode, false);
  if (Application::checkPending(0)) return nullptr;
  return connection;
}

java_io_DataInputStream* javax_microedition_io_Connector::openDataInputStream(String* name) {
  CallTraceGuard trace("javax_microedition_io_Connector::openDataInputStream");
  Object* connection = openWithMode(name, READ);
  // Null can mean an exception or just an unknown name; a caller tells them apart by whether an
  // exception is pending.
  if (Application::checkPending(0) || !connection) return nullptr;
  // The cast is unchecked, so the id asked for and the type cast to must name the same interface.
  auto* input = static_cast<javax_microedition_io_InputConnection*>(
      connection->getInterface(ID_javax_microedition_io_InputConnection));
  if (!input) return nullptr;
  java_io_DataInputStream* stream = input->openDataInputStream();
  if (Application::checkPending(1)) return nullptr;
  return stream;
}

java_io_DataOutputStream* javax_microedition_io_Connector::openDataOutputStream(String* name) {
  CallTraceGuard trace("javax_microedition_io_Connector::openDataOutputStream");
  Object* connection = openWithMode(name, WRITE);
  if (Application::checkPending(0) || !connection) return nullptr;
  auto* output = static_cast<javax_microedition_io_OutputConnection*>(
      connection->getInterface(ID_javax_microedition_io_OutputConnection));
  if (!output) return nullptr;
  java_io_DataOutputStream* stream = output->openDataOutputStream();
  if (Application::checkPending(1)) return nullptr;
  return stream;
}

java_io_InputStream* javax_microedition_io_Connector::openInputStream(String* name) {
  CallTraceGuard trace("javax_microedition_io_Connector::openInputStream");
  java_io_DataInputStream* stream = openDataInputStream(name);
  if (Application::checkPending(0)) return nullptr;
  // The data stream is itself an input stream, so it is returned as it is, without another
  // wrapper.
  return stream;
}

java_io_OutputStream* javax_microedition_io_Connector::openOutputStream(String* name) {
  CallTraceGuard trace("javax_microedition_io_Connector::openOutputStream");
  java_io_DataOutputStream* stream = openDataOutputStream(name);
  if (Application::checkPending(0)) return nullptr;
  return stream;
}
