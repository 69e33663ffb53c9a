// com_samsung_util_AudioClip (class id 13): a sound clip wrapping one player. Made from bytes it
// copies them and asks the player factory (content type: string constant 3, whatever the clip type);
// made from a file name it has no player (openNative answers none). Without a player play, pause,
// resume and stop do nothing beyond play's argument checks. printLine is the level loader's trace
// line on System.out.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;
class String;

// Texts: the factory's content type, and the messages of the argument checks (followed by the value).
constexpr int AUDIOCLIP_CONTENT_TYPE = 3;
constexpr int AUDIOCLIP_TYPE_1_CONTENT_TYPE = 300;
constexpr int AUDIOCLIP_TYPE_2_CONTENT_TYPE = 301;
constexpr int AUDIOCLIP_BAD_TYPE_TEXT = 302;
constexpr int AUDIOCLIP_BAD_LOOP_TEXT = 303;
constexpr int AUDIOCLIP_BAD_VOLUME_TEXT = 304;

class com_samsung_util_AudioClip : public Object {
 public:
  Object* player = nullptr;

  void initFields();
  // (int type, String fileName)
  void initWithName(int32_t type, String* fileName);
  // (int type, byte[] data, int offset, int length): type 1..3, else IllegalArgumentException.
  void init(int32_t type, ByteArray* data, int32_t offset, int32_t length);

  static bool isSupported();
  // loop 0..255 and volume 0..5, else IllegalArgumentException; loop > 1 sets the player's loop
  // count; the volume does not change the sound.
  void play(int32_t loop, int32_t volume);
  void pause();
  void resume();
  void stop();
  static void printLine(String* s);

  // Native: the player of a clip opened by file name (never one).
  static Object* openNative(String* fileName);
};
