// javax_wireless_messaging_TextMessage (interface id 122): a message whose payload is text. Slots: the
// Message operations, then getPayloadText(), setPayloadText().
#pragma once

#include "classlib/messaging/javax_wireless_messaging_Message.h"

class javax_wireless_messaging_TextMessage : public javax_wireless_messaging_Message {
 public:
  virtual String* getPayloadText() = 0;
  virtual void setPayloadText(String* text) = 0;

 protected:
  ~javax_wireless_messaging_TextMessage() = default;
};
