/*
 * Holds one text message in three reference fields and offers it through the TextMessage part that
 * getInterface answers. create makes the object and registers its fields; the accessors then read
 * or replace the references without copying or checking them.
 */
#include "classlib/messaging/javax_wireless_messaging_TextMessageImpl.h"

#include "runtime/StaticClass.h"

void* javax_wireless_messaging_TextMessageImpl::getInterface(int classId) {
  if (classId == ID_javax_wireless_messaging_TextMessage) return static_cast<javax_wireless_messaging_TextMessage*>(this);
  return nullptr;
}

String* javax_wireless_messaging_TextMessageImpl::getAddress() { return address; }
// Keeps the reference as given; null is accepted and simply clears the address.
void javax_wireless_messaging_TextMessageImpl::setAddress(String* a) { address = a; }
Object* javax_wireless_messaging_TextMessageImpl::getTimestamp() { return timestamp; }
String* javax_wireless_messaging_TextMessageImpl::getPayloadText() { return payloadText; }
void javax_wireless_messaging_TextMessageImpl::setPayloadText(String* t) { payloadText = t; }

void javax_wireless_messaging_TextMessageImpl::initFields() {
  address = nullptr;
  payloadText = nullptr;
  timestamp = nullptr;
  StaticClass::registerReferenceFields(this, {&address, &payloadText, &timestamp});
}

javax_wireless_messaging_TextMessageImpl* javax_wireless_messaging_TextMessageImpl::create() {
  auto* message = newDefault<javax_wireless_messaging_TextMessageImpl>(ID_javax_wireless_messaging_TextMessageImpl);
  // Registration happens before the message is handed out, so strings stored later by the setters
  // are already covered.
  if (message) message->initFields();
  return message;
}
