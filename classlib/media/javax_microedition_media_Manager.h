// javax_microedition_media_Manager (class id 99): the player factory and its two queries, natives of
// the host (runtime/host/sound/).
//
// createPlayer reads what the stream says is available (read until that many bytes or the end) and
// picks the player by the content type (compared without case) or, without one, by the first four
// bytes: "audio/x-wav"/"RIFF" WAVE, "audio/ogg"/"OggS" Ogg Vorbis, "audio/midi"/"MThd" and
// "audio/amr" DirectShow; anything else, or nothing available, gives the silent dummy player. A null
// stream gives null; an exception of the stream stays pending (and the result is null).
#pragma once

class ObjectArray;
class Object;
class String;
class java_io_InputStream;

class javax_microedition_media_Manager {
 public:
  static Object* createPlayer(java_io_InputStream* stream, String* type);
  // "audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"; the protocol is not looked at.
  static ObjectArray* getSupportedContentTypes(String* protocol);
  // "file"; the content type is not looked at.
  static ObjectArray* getSupportedProtocols(String* contentType);
};
