// javax_microedition_io_Connection (interface id 74): the first slot of every connection interface part.
#pragma once

class javax_microedition_io_Connection {
 public:
  virtual void close() = 0;

 protected:
  ~javax_microedition_io_Connection() = default;
};
