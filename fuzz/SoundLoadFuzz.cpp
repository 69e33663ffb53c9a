// libFuzzer target for the game's sound loading: a sound item loaded as the loader loads one
// (BraeLibPlayer::loadSound with its pack content type, the player made, realized and prefetched:
// WAVE and Ogg by their players, MIDI and AMR through the media graph), then played on a channel
// through the sound queue for a few buffers of the null sink on the virtual clock, paused, resumed,
// stopped, and the players let go. Nothing may fault or hang. How to build and run it:
// fuzz/CMakeLists.txt.
//
// Input: the content type (0 "audio/x-wav", 1 "audio/ogg", 2 "audio/midi", 3 "audio/amr", 4 a type
// without a string, so the player is picked by the data's first bytes, 5 a type no player takes), the
// play byte (bits 0-1 the loop count, 0 endless; bits 2-7 how many 10 ms steps the clock moves), then
// the sound's bytes (the rest of the input).
#include "fuzz/FuzzFullGame.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/BraeLibPlayer.h"
#include "platform/headless/Headless.h"
#include "runtime/Application.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int32_t SOUNDS = 25;
constexpr int32_t SOUND = 7;
constexpr int32_t CHANNEL = 1;
const char* const TYPES[] = {"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr", "", "audio/mpeg"};
constexpr int32_t TYPE_COUNT = 6;

// The pack's string table of content types, and the text encoding the game decodes it with.
void installTypes() {
  ObjectArray* table = newObjectArray(TYPE_COUNT, ID_ByteArray);
  gameStatics().cGame_stringTable = table;
  for (int32_t i = 0; table && i < TYPE_COUNT; ++i) {
    const std::string text = TYPES[i];
    ByteArray* bytes = fuzzfullgame::bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    gameStatics().cGame_stringTable->data()[i] = bytes;
  }
  String* encoding = String::fromCString("UTF-8");
  ObjectArray::set(g_GetStaticClass()->m_constants, cGame::UTF8_ENCODING_TEXT, encoding);
}

fuzzruntime::Runtime& runtime() {
  static fuzzruntime::Runtime* made = [] {
    setenv("SKARNFELL_AUDIO", "null", 1);
    fuzzruntime::Runtime* r = &fuzzfullgame::runtime();
    // The players write their data to "\temp" before the decoders read it.
    std::filesystem::create_directories(fuzzruntime::deviceRoot() / "temp");
    platform::headless::useVirtualClock(0);
    if (r->started()) installTypes();
    return r;
  }();
  return *made;
}

void update() {
  BraeLibPlayer::updateSound();
  Application::clearPendingException();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An archive entry's size is a signed 32-bit value.
  if (!runtime().started() || size < 2 || size - 2 > INT32_MAX) return 0;
  const int32_t type = data[0] % TYPE_COUNT;
  const int32_t loops = data[1] & 3, steps = data[1] >> 2;
  ByteArray* sound = fuzzfullgame::bytes(data + 2, size - 2);
  if (!sound) return 0;
  BraeLibPlayer::initSound(SOUNDS);
  BraeLibPlayer::setVolume(100);
  BraeLibPlayer::loadSound(sound, type, SOUND, true);
  // The loader catches what a load throws and goes on.
  Application::clearPendingException();
  BraeLibPlayer::playSound(CHANNEL, SOUND, loops, 100, 0);
  update();
  platform::headless::advanceClock(10 * static_cast<uint64_t>(steps / 2));
  BraeLibPlayer::queueSoundCommand(CHANNEL, BraeLibPlayer::CMD_PAUSE, -1, -1, -1, -1);
  BraeLibPlayer::queueSoundCommand(CHANNEL, BraeLibPlayer::CMD_RESUME, -1, -1, -1, -1);
  update();
  platform::headless::advanceClock(10 * static_cast<uint64_t>(steps - steps / 2));
  BraeLibPlayer::isChannelPlaying(CHANNEL);
  Application::clearPendingException();
  BraeLibPlayer::playSound(CHANNEL, SOUND, 1, 100, 0);
  BraeLibPlayer::stopSound(CHANNEL);
  update();
  // A second start-up lets go of the first one's players: channels released, prepared players closed.
  BraeLibPlayer::initSound(0);
  Application::clearPendingException();
  return 0;
}
