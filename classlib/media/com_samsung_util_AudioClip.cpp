/*
 * Wraps a media player as a sound clip. One of two initialisers fills the player field; play,
 * pause, resume and stop look up the Player part of that object on each call and forward to it.
 * Errors are made pending in Application and the method returns at once, so a caller has to check
 * for a pending exception after init or play.
 */
#include "classlib/media/com_samsung_util_AudioClip.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_PrintStream.h"
#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/media/javax_microedition_media_Manager.h"
#include "classlib/media/javax_microedition_media_Player.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

namespace {

// IllegalArgumentException with constant `text` followed by value.
void throwIllegalArgument(int text, int32_t value) {
  StringBuffer* message = StringBuffer::create(16);
  if (!message) return;
  // The value follows the text directly: a clip type of 7 gives constant 302 with "7" at its end.
  message->appendString(StaticClass::getConstantString(text));
  message->appendInt(value);
  String* messageText = message->toString();
  Application::throwException(
      java_lang_Throwable::createWithMessage(ID_java_lang_IllegalArgumentException, messageText));
}

}  // namespace

void com_samsung_util_AudioClip::initFields() {
  player = nullptr;
  StaticClass::registerReferenceFields(this, {&player});
}

void com_samsung_util_AudioClip::initWithName(int32_t, String* fileName) {
  CallTraceGuard trace("com_samsung_util_AudioClip::initWithName");
  com_samsung_util_AudioClip* self = this;
  self->initFields();
  Object* opened = openNative(fileName);
  // An exception of the opener is dropped.
  if (Application::checkPending(0)) {
    Application::clearPendingException();
    // The result of a call that raised is discarded, so the clip ends up without a player instead
    // of failing to be made.
    opened = nullptr;
  }
  self->player = opened;
}

void com_samsung_util_AudioClip::init(int32_t type, ByteArray* data, int32_t offset, int32_t length) {
  CallTraceGuard trace("com_samsung_util_AudioClip::init");
  com_samsung_util_AudioClip* self = this;
  self->initFields();
  // 1, 2 and 3 pass; 0 and 4 raise. The type is only checked here, not stored, and player is still
  // null on this exit because initFields ran first.
  if (type < 1 || type > 3) {
    throwIllegalArgument(AUDIOCLIP_BAD_TYPE_TEXT, type);
    return;
  }
  // The stream gets its own copy of the slice, so later writes to data do not reach it. Offset 10
  // with length 50 copies data[10..59] to copy[0..49].
  ByteArray* copy = ByteArray::create(length);
  if (Application::checkPending(0)) return;
  java_lang_System::arraycopy(data, offset, copy, 0, length);
  if (Application::checkPending(1)) return;
  auto* stream = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  if (!stream) return;
  stream->init(copy);
  if (Application::checkPending(2)) return;
  Object* made = javax_microedition_media_Manager::createPlayer(stream, StaticClass::getConstantString(AUDIOCLIP_CONTENT_TYPE));
  if (Application::checkPending(3)) return;
  // Stored last, once each earlier step has passed its check, so a failure on the way leaves
  // player null.
  self->player = made;
}

bool com_samsung_util_AudioClip::isSupported() { return true; }

void com_samsung_util_AudioClip::play(int32_t loop, int32_t volume) {
  CallTraceGuard trace("com_samsung_util_AudioClip::play");
  if (loop < 0 || loop > 255) {
    throwIllegalArgument(AUDIOCLIP_BAD_LOOP_TEXT, loop);
    return;
  }
  if (volume < 0 || volume > 5) {
    throwIllegalArgument(AUDIOCLIP_BAD_VOLUME_TEXT, volume);
    return;
  }
  javax_microedition_media_Player* p = g_PlayerOf(player);
  if (!p) return;
  // The count is set before start because MMAPI does not allow changing it on a started player. A
  // loop of 3 sets 3; 0 and 1 leave the player's count alone.
  if (loop > 1) {
    p->setLoopCount(loop);
    if (Application::checkPending(0)) return;
  }
  p->start();
}

void com_samsung_util_AudioClip::pause() {
  // The same player call as in stop: the clip keeps no record of which of the two was used, and
  // resume is a plain start.
  if (javax_microedition_media_Player* p = g_PlayerOf(player)) p->stop();
}

void com_samsung_util_AudioClip::resume() {
  if (javax_microedition_media_Player* p = g_PlayerOf(player)) p->start();
}

void com_samsung_util_AudioClip::stop() {
  if (javax_microedition_media_Player* p = g_PlayerOf(player)) p->stop();
}

void com_samsung_util_AudioClip::printLine(String* s) {
  CallTraceGuard trace("com_samsung_util_AudioClip::printLine");
  java_io_PrintStream* out = g_GetStaticClass()->java_lang_System_out;
  if (!Application::nullCheck(out)) return;
  out->println(s);
}
