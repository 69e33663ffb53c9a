// javax_microedition_io_Connection (interface id 74): the operation every connection has. Its part
// heads the other connection interfaces, so any of them can be closed through it.
#pragma once

class javax_microedition_io_Connection {
 public:
  virtual void close() = 0;

 protected:
  ~javax_microedition_io_Connection() = default;
};
