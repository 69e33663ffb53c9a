// javax_microedition_io_SocketConnection (interface id 83): a TCP client connection. Its part also
// answers for Connection (74), InputConnection (80) and StreamConnection (84): it begins with their
// slots. Options and addresses are not kept: the setter does nothing, the getters answer 0 or null.
#pragma once

#include "classlib/io/javax_microedition_io_InputConnection.h"

#include <cstdint>

class String;

class javax_microedition_io_SocketConnection : public javax_microedition_io_InputConnection {
 public:
  virtual void setSocketOption(int8_t option, int32_t value) = 0;
  virtual int32_t getSocketOption(int8_t option) = 0;
  virtual String* getLocalAddress() = 0;
  virtual int32_t getLocalPort() = 0;
  virtual String* getAddress() = 0;
  virtual int32_t getPort() = 0;

 protected:
  ~javax_microedition_io_SocketConnection() = default;
};
