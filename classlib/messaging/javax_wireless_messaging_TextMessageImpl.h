// javax_wireless_messaging_TextMessageImpl (class id 123): a text message made by a message
// connection's newMessage: an address, the payload text and a time stamp that nothing sets. All three
// are reference fields.
#pragma once

#include "classlib/messaging/javax_wireless_messaging_TextMessage.h"
#include "runtime/Object.h"

class javax_wireless_messaging_TextMessageImpl : public Object, public javax_wireless_messaging_TextMessage {
 public:
  String* address = nullptr;
  String* payloadText = nullptr;
  Object* timestamp = nullptr;

  void* getInterface(int classId) override;

  // TextMessage
  String* getAddress() override;
  void setAddress(String* a) override;
  Object* getTimestamp() override;
  String* getPayloadText() override;
  void setPayloadText(String* t) override;

  // Clears the three fields and registers them with the collector.
  void initFields();

  // Native: a new message with null fields (registered, so what is stored in them stays alive); null
  // when no object can be had.
  static javax_wireless_messaging_TextMessageImpl* create();
};
