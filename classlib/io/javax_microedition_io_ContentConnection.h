// javax_microedition_io_ContentConnection (interface id 77): an input connection that also tells the
// type, encoding and length of what it reads.
#pragma once

#include "classlib/io/javax_microedition_io_InputConnection.h"

#include <cstdint>

class String;

class javax_microedition_io_ContentConnection : public javax_microedition_io_InputConnection {
 public:
  virtual String* getType() = 0;
  virtual String* getEncoding() = 0;
  virtual int64_t getLength() = 0;

 protected:
  ~javax_microedition_io_ContentConnection() = default;
};
