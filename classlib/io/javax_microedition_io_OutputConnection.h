// javax_microedition_io_OutputConnection (interface id 81): a connection that hands out output streams.
// Slots: close(), openOutputStream(), openDataOutputStream().
#pragma once

#include "classlib/io/javax_microedition_io_Connection.h"

class java_io_OutputStream;
class java_io_DataOutputStream;

class javax_microedition_io_OutputConnection : public javax_microedition_io_Connection {
 public:
  virtual java_io_OutputStream* openOutputStream() = 0;
  virtual java_io_DataOutputStream* openDataOutputStream() = 0;

 protected:
  ~javax_microedition_io_OutputConnection() = default;
};
