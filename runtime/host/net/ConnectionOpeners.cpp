/*
 * Forwards each opener to the class behind its connection kind, so that a caller needs only
 * forward declarations of Object and String and not the headers of the three connection classes.
 */
#include "runtime/host/net/ConnectionOpeners.h"

#include "classlib/io/javax_microedition_io_file_FileConnectionImpl.h"
#include "classlib/messaging/javax_wireless_messaging_MessageConnectionImpl.h"
#include "runtime/host/net/SocketConnectionImpl.h"

Object* openSocketConnection(String* name, int32_t mode, bool timeouts) {
  return SocketConnectionImpl::open(name, mode, timeouts);
}

Object* openMessageConnection(String* name) { return javax_wireless_messaging_MessageConnectionImpl::create(name); }

Object* openFileConnection(String* name, int32_t mode, bool timeouts) {
  return javax_microedition_io_file_FileConnectionImpl::create(name, mode, timeouts);
}
