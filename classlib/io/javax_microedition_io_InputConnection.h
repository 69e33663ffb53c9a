// javax_microedition_io_InputConnection (interface id 80): close, then the two input stream openers.
// Every connection part that reads (HTTP, socket) starts with these three slots, so a caller holding
// this part of any of them calls the right operations.
#pragma once

#include "classlib/io/javax_microedition_io_Connection.h"

class java_io_DataInputStream;
class java_io_InputStream;

class javax_microedition_io_InputConnection : public javax_microedition_io_Connection {
 public:
  virtual java_io_InputStream* openInputStream() = 0;
  virtual java_io_DataInputStream* openDataInputStream() = 0;

 protected:
  ~javax_microedition_io_InputConnection() = default;
};
