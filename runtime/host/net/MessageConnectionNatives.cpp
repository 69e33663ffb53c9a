// The natives of javax_wireless_messaging_MessageConnectionImpl: making text messages and sending them
// through the SMS service.
#include "classlib/messaging/javax_wireless_messaging_MessageConnectionImpl.h"
#include "classlib/messaging/javax_wireless_messaging_TextMessageImpl.h"
#include "platform/Backend.h"
#include "platform/Sms.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/String.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::u16string_view SMS_SCHEME = u"sms://";
constexpr char16_t SMS_BOX_TITLE[] = u"Sending SMS...";

// The box is modal, so the thread inside send waits until the user closes it.
void showSmsError(const char16_t* text) { MessageBoxW(nullptr, text, SMS_BOX_TITLE, MB_OK | MB_ICONERROR); }

// One message through the service: open, send, close. False (after its box) when it did not go out.
// Native data only: runs in a safe region.
bool sendThroughService(const std::u16string& destination, const std::u16string& text) {
  SMS_HANDLE handle = nullptr;
  if (FAILED(SmsOpen(kSmsTextProvider, SMS_MODE_SEND, &handle, nullptr))) {
    showSmsError(u"Cannot open SMS Service window");
    return false;
  }
  // Zero-filled, so the number copied in below is already terminated.
  SMS_ADDRESS to{};
  to.smsatAddressType = SMSAT_UNKNOWN;
  std::copy(destination.begin(), destination.end(), to.ptsAddress);  // at most 255: the zero stays
  TEXT_PROVIDER_SPECIFIC_DATA provider{};
  provider.psMessageClass = PS_MESSAGE_CLASS1;
  SMS_MESSAGE_ID id = 0;
  // The service counts bytes, not characters: a text of 10 characters is passed with a length of
  // 20.
  const HRESULT sent = SmsSendMessage(handle, nullptr, &to, nullptr, reinterpret_cast<const BYTE*>(text.data()),
                                      static_cast<DWORD>(text.size() * sizeof(char16_t)),
                                      reinterpret_cast<const BYTE*>(&provider), sizeof provider, SMSDE_OPTIMAL,
                                      SMS_OPTION_DELIVERY_NONE, &id);
  if (FAILED(sent)) showSmsError(u"Error sending SMS");
  // Reached after a failed send too, so an opened handle is closed on both paths.
  SmsClose(handle);
  return !FAILED(sent);
}

}  // namespace

std::u16string javax_wireless_messaging_MessageConnectionImpl::destinationOf(const std::u16string& address) {
  std::u16string_view rest(address);
  if (rest.substr(0, SMS_SCHEME.size()) == SMS_SCHEME) rest.remove_prefix(SMS_SCHEME.size());
  rest = rest.substr(0, rest.find(u':'));
  rest = rest.substr(0, rest.find(u'\0'));
  return std::u16string(rest.substr(0, SMS_DESTINATION_MAX));
}

// The name becomes the connection's default address only after init has run with nothing pending;
// otherwise the new object is dropped and null answered.
javax_wireless_messaging_MessageConnectionImpl* javax_wireless_messaging_MessageConnectionImpl::create(String* name) {
  auto* connection =
      newDefault<javax_wireless_messaging_MessageConnectionImpl>(ID_javax_wireless_messaging_MessageConnectionImpl);
  if (!connection) return nullptr;
  connection->init();
  if (Application::checkPending(0)) return nullptr;
  connection->address = name;
  return connection;
}

void javax_wireless_messaging_MessageConnectionImpl::close() {}

// The address replaces the connection's own, so it also serves later newMessage calls and the
// fallback in send, not just this message.
Object* javax_wireless_messaging_MessageConnectionImpl::newMessageTo(String* type, String* addr) {
  javax_wireless_messaging_MessageConnectionImpl* self = this;
  self->address = addr;
  return self->newMessage(type);
}

Object* javax_wireless_messaging_MessageConnectionImpl::newMessage(String* type) {
  CallTraceGuard trace("javax_wireless_messaging_MessageConnectionImpl::newMessage");
  javax_wireless_messaging_MessageConnectionImpl* self = this;
  // Recorded before the type is checked, so a refused type is remembered too.
  self->lastType = type;
  // A null type or one other than textType answers null; no exception is made pending here.
  if (!type || !type->equals(self->textType)) return nullptr;
  javax_wireless_messaging_TextMessageImpl* message = javax_wireless_messaging_TextMessageImpl::create();
  if (!message) return nullptr;
  message->setAddress(self->address);
  return message;
}

// Checks the message, its text and its destination in turn before the service is touched. A
// message without a text part or payload returns quietly, while a missing destination or a failed
// send makes IOException pending.
void javax_wireless_messaging_MessageConnectionImpl::send(Object* message) {
  CallTraceGuard trace("javax_wireless_messaging_MessageConnectionImpl::send");
  javax_wireless_messaging_MessageConnectionImpl* self = this;
  if (!Application::nullCheck(message)) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  // Only text messages are made here; any other kind carries no text to send.
  auto* text = static_cast<javax_wireless_messaging_TextMessage*>(message->getInterface(ID_javax_wireless_messaging_TextMessage));
  if (!text) return;
  String* payload = text->getPayloadText();
  if (!payload) return;
  String* to = text->getAddress();
  // The message's own address wins; the connection's is used only when the message has none.
  if (!to) to = self->address;
  const std::u16string destination = to ? destinationOf(to->toUtf16()) : std::u16string();
  if (destination.empty()) {
    g_DebugLog("MessageConnectionImpl::send(): no destination");
    g_Throw(ID_java_io_IOException);
    return;
  }
  // Copied out before the safe region, because code inside it may use native data only.
  const std::u16string body = payload->toUtf16();
  bool sent = false;
  ApplicationImpl::instance()->safeRegion([&] { sent = sendThroughService(destination, body); });
  // The lambda only records the outcome; the exception is made pending here, after the safe region
  // has ended.
  if (!sent) g_Throw(ID_java_io_IOException);
}

// Does not wait for a message: null comes back at once.
Object* javax_wireless_messaging_MessageConnectionImpl::receive() { return nullptr; }

int32_t javax_wireless_messaging_MessageConnectionImpl::numberOfSegments(Object*) { return -1; }
