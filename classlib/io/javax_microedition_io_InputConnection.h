// javax_microedition_io_InputConnection (interface id 80): a connection that hands out input streams.
// Slots: close(), openInputStream(), openDataInputStream(). The socket, HTTP and file connection
// interfaces begin with these three slots.
#pragma once

#include "classlib/io/javax_microedition_io_Connection.h"

class java_io_InputStream;
class java_io_DataInputStream;

class javax_microedition_io_InputConnection : public javax_microedition_io_Connection {
 public:
  virtual java_io_InputStream* openInputStream() = 0;
  virtual java_io_DataInputStream* openDataInputStream() = 0;

 protected:
  ~javax_microedition_io_InputConnection() = default;
};
