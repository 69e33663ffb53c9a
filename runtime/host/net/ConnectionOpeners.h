// The connection kinds the native factory (javax_microedition_io_Connector::open) hands a name to,
// once its start has chosen the kind. Each answers the new connection, or null (with an exception
// pending when the kind says so).
#pragma once

#include <cstdint>

class Object;
class String;

// "socket": a connected SocketConnectionImpl; java_io_IOException pending when it cannot connect.
Object* openSocketConnection(String* name, int32_t mode, bool timeouts);
// "sms": a MessageConnectionImpl addressed to the whole name.
Object* openMessageConnection(String* name);
// "file": a FileConnectionImpl opened on the name.
Object* openFileConnection(String* name, int32_t mode, bool timeouts);
