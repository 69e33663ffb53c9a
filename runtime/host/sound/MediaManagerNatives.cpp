// The player factory, the Manager's two queries and the AudioClip's file opener.
#include "classlib/io/java_io_InputStream.h"
#include "classlib/media/com_samsung_util_AudioClip.h"
#include "classlib/media/javax_microedition_media_Manager.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "runtime/host/sound/SoundPlayerDShow.h"
#include "runtime/host/sound/SoundPlayerDummy.h"
#include "runtime/host/sound/SoundPlayerOGG.h"
#include "runtime/host/sound/SoundPlayerWAVE.h"

#include <cstring>

namespace {

enum class PlayerKind { Dummy, Wave, Ogg, Midi, Amr };

// Compares the whole type without regard to case, so a type with parameters after it matches
// nothing and gives Dummy.
PlayerKind kindOfType(String* type) {
  if (type->equalsIgnoreCaseCString("audio/x-wav")) return PlayerKind::Wave;
  if (type->equalsIgnoreCaseCString("audio/ogg")) return PlayerKind::Ogg;
  if (type->equalsIgnoreCaseCString("audio/midi")) return PlayerKind::Midi;
  if (type->equalsIgnoreCaseCString("audio/amr")) return PlayerKind::Amr;
  return PlayerKind::Dummy;
}

// Looks only at the four-byte signature at the start. With fewer than four bytes there is nothing
// to compare, and the check keeps memcmp inside the data.
PlayerKind kindOfBytes(const int8_t* bytes, int32_t count) {
  if (count < 4) return PlayerKind::Dummy;
  if (std::memcmp(bytes, "RIFF", 4) == 0) return PlayerKind::Wave;
  if (std::memcmp(bytes, "OggS", 4) == 0) return PlayerKind::Ogg;
  if (std::memcmp(bytes, "MThd", 4) == 0) return PlayerKind::Midi;
  return PlayerKind::Dummy;
}

ObjectArray* stringArray(std::initializer_list<const char*> texts) {
  ObjectArray* array = ObjectArray::create(ID_String, static_cast<int32_t>(texts.size()));
  if (!array) return nullptr;
  int32_t i = 0;
  for (const char* text : texts) {
    String* s = String::fromCString(text);
    // A failed string allocation drops the whole array, so callers get either a full array or
    // null.
    if (!s) return nullptr;
    ObjectArray::set(array, i++, s);
  }
  return array;
}

}  // namespace

// Reads the stream into a byte array, picks the player kind and hands the bytes to that player's
// init. Null means no stream, a failed allocation or a pending exception; content of unknown kind
// still gets a dummy player.
Object* javax_microedition_media_Manager::createPlayer(java_io_InputStream* stream, String* type) {
  CallTraceGuard trace("javax_microedition_media_Manager::createPlayer");
  if (!stream) return nullptr;
  int32_t n = stream->available();
  // The stream's methods may be Java code that throws, so the pending exception is checked before
  // the result is used.
  if (Application::checkPending(0)) return nullptr;
  if (n <= 0) return SoundPlayerDummy::create();
  ByteArray* bytes = ByteArray::create(n);
  if (!bytes) return nullptr;
  // Read until n bytes or the end: a stream may hand out less than it has at one call.
  int32_t count = 0;
  while (count < n) {
    int32_t got = stream->readRange(bytes, count, n - count);
    if (Application::checkPending(1)) return nullptr;
    // A result of 0 also ends the loop, as it would otherwise repeat for ever. If n is 100 and the
    // stream ends after 60, count stays 60 and only those bytes are used below.
    if (got <= 0) break;
    count += got;
  }
  // A given type decides alone and the bytes are not consulted: RIFF data passed with an unknown
  // type gets the dummy player.
  PlayerKind kind = type ? kindOfType(type) : kindOfBytes(bytes->data(), count);
  switch (kind) {
    case PlayerKind::Wave: {
      SoundPlayerWAVE* player = newDefault<SoundPlayerWAVE>(ID_javax_microedition_media_Player);
      if (player) player->init(bytes->data(), count);  // elements re-read after the allocation
      return player;
    }
    case PlayerKind::Ogg: {
      SoundPlayerOGG* player = newDefault<SoundPlayerOGG>(ID_javax_microedition_media_Player);
      if (player) player->init(bytes->data(), count);
      return player;
    }
    case PlayerKind::Midi:
    case PlayerKind::Amr: {
      SoundPlayerDShow* player = newDefault<SoundPlayerDShow>(ID_javax_microedition_media_Player);
      if (!player) return nullptr;
      player->init(bytes->data(), count, kind == PlayerKind::Midi ? "audio/midi" : "audio/amr");
      // init must come first, since it writes the temporary file that buildGraph renders. The
      // result is not checked: a player without a full graph is still returned, and its methods
      // test their interface pointers.
      player->buildGraph();
      return player;
    }
    case PlayerKind::Dummy:
      break;
  }
  return SoundPlayerDummy::create();
}

ObjectArray* javax_microedition_media_Manager::getSupportedContentTypes(String*) {
  return stringArray({"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"});
}

ObjectArray* javax_microedition_media_Manager::getSupportedProtocols(String*) { return stringArray({"file"}); }

Object* com_samsung_util_AudioClip::openNative(String*) { return nullptr; }
