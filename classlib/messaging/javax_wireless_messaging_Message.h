// javax_wireless_messaging_Message (interface id 119): an address and a time stamp.
#pragma once

class Object;
class String;

class javax_wireless_messaging_Message {
 public:
  virtual String* getAddress() = 0;
  virtual void setAddress(String* address) = 0;
  virtual Object* getTimestamp() = 0;

 protected:
  ~javax_wireless_messaging_Message() = default;
};
