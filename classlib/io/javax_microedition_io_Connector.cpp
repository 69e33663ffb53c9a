#include "classlib/io/javax_microedition_io_Connector.h"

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
  Object* connection = open(name, mode, false);
  if (Application::checkPending(0)) return nullptr;
  return connection;
}
