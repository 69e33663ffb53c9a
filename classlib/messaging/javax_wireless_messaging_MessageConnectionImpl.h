// javax_wireless_messaging_MessageConnectionImpl (class id 121): an "sms" connection that makes text
// messages and sends them through the SMS service. Receiving is not offered (receive() is null).
//
// address is the name the connection was opened with, or the address of the last two-argument
// newMessage. textType (string constant 113) is the one message type newMessage accepts.
//
// send takes the destination from the message's address, else the connection's, without the
// "sms://" scheme and without a ":port" after the number, and at most 255 characters. A message
// without payload text sends nothing. A missing destination, or a service that cannot be opened or
// refuses the message (each failure shows its box first), makes java_io_IOException pending: the
// caller learns that the message did not go out. The service calls run in a safe region.
#pragma once

#include "classlib/messaging/javax_wireless_messaging_MessageConnection.h"
#include "runtime/Object.h"

#include <cstdint>
#include <string>

class javax_wireless_messaging_MessageConnectionImpl : public Object, public javax_wireless_messaging_MessageConnection {
 public:
  String* lastType = nullptr;
  String* address = nullptr;
  String* textType = nullptr;
  String* constant2 = nullptr;
  String* constant3 = nullptr;

  void* getInterface(int classId) override;

  // MessageConnection (natives)
  void close() override;
  // lastType = type and address = the given address, then as newMessage.
  Object* newMessageTo(String* type, String* addr) override;
  // Null unless type equals textType; else a new text message addressed to the connection's address.
  Object* newMessage(String* type) override;
  void send(Object* message) override;
  Object* receive() override;
  int32_t numberOfSegments(Object* message) override;

  // Clears and registers the five fields.
  void initFields();
  // initFields, then the three type-name constants 113 to 115.
  void init();

  // Native: a new connection, initialised, whose address is the whole name; null when no object can
  // be had.
  static javax_wireless_messaging_MessageConnectionImpl* create(String* name);

  // Host helper: the destination the service gets for an address: without "sms://" and without a
  // ":port" after the number, at most 255 characters.
  static std::u16string destinationOf(const std::u16string& address);
};

constexpr int32_t SMS_TEXT_TYPE_CONSTANT = 113;
constexpr int32_t SMS_DESTINATION_MAX = 255;
