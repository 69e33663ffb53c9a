// The compiled part of javax_wireless_messaging_MessageConnectionImpl; its natives are in
// runtime/host/net/MessageConnectionNatives.cpp.
#include "classlib/messaging/javax_wireless_messaging_MessageConnectionImpl.h"

#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

// The class has two bases, so its MessageConnection part can lie at another address than the
// object itself. The conversion must happen here, before the type is lost in void*.
void* javax_wireless_messaging_MessageConnectionImpl::getInterface(int classId) {
  if (classId == ID_javax_wireless_messaging_MessageConnection)
    return static_cast<javax_wireless_messaging_MessageConnection*>(this);
  return nullptr;
}

void javax_wireless_messaging_MessageConnectionImpl::initFields() {
  lastType = nullptr;
  address = nullptr;
  textType = nullptr;
  constant2 = nullptr;
  constant3 = nullptr;
  // Each reference field must be listed: a string held only by an unlisted field would not be kept
  // alive.
  StaticClass::registerReferenceFields(this, {&lastType, &address, &textType, &constant2, &constant3});
}

void javax_wireless_messaging_MessageConnectionImpl::init() {
  CallTraceGuard trace("javax_wireless_messaging_MessageConnectionImpl::init");
  javax_wireless_messaging_MessageConnectionImpl* self = this;
  // Has to come first, since it nulls the fields filled below. lastType and address stay null
  // after init.
  self->initFields();
  self->textType = StaticClass::getConstantString(SMS_TEXT_TYPE_CONSTANT);
  self->constant2 = StaticClass::getConstantString(SMS_TEXT_TYPE_CONSTANT + 1);
  self->constant3 = StaticClass::getConstantString(SMS_TEXT_TYPE_CONSTANT + 2);
}
