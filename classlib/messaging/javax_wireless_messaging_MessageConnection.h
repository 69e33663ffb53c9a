// javax_wireless_messaging_MessageConnection (interface id 120): makes and sends messages. Messages are
// passed and answered as object references (their TextMessage part is found through getInterface).
#pragma once

#include "classlib/io/javax_microedition_io_Connection.h"

#include <cstdint>

class Object;
class String;

class javax_wireless_messaging_MessageConnection : public javax_microedition_io_Connection {
 public:
  virtual Object* newMessageTo(String* type, String* address) = 0;
  virtual Object* newMessage(String* type) = 0;
  virtual void send(Object* message) = 0;
  virtual Object* receive() = 0;
  virtual int32_t numberOfSegments(Object* message) = 0;

 protected:
  ~javax_wireless_messaging_MessageConnection() = default;
};
