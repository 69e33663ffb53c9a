// libFuzzer target for the Ogg Vorbis player: arbitrary bytes handed to a SoundPlayerOGG through a
// running runtime, realized (the temporary file written, Tremor opened on it, the stream made: decoded
// whole when short, else its ring filled), started and played for a little while on the virtual clock
// (so that the ring refills and a loop rewinds), then stopped and closed.
// How to build and run it: fuzz/CMakeLists.txt (-detect_leaks=0, as for the other runtime targets;
// seed it with tests/platform/fixtures).
#include "FuzzRuntime.h"
#include "platform/headless/Headless.h"
#include "runtime/host/sound/SoundPlayerOGG.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzruntime::Runtime* runtime = [] {
    setenv("SKARNFELL_AUDIO", "null", 1);
    auto* made = new fuzzruntime::Runtime(true);
    // The player writes its data to "\temp" before the decoder reads it.
    std::filesystem::create_directories(fuzzruntime::deviceRoot() / "temp");
    platform::headless::useVirtualClock(0);
    return made;
  }();
  (void)runtime;
  // An archive entry's size is a signed 32-bit value.
  if (size > INT32_MAX) return 0;
  SoundPlayerOGG* player = SoundPlayerOGG::create(reinterpret_cast<const int8_t*>(data), static_cast<int32_t>(size));
  if (!player) return 0;
  player->setLoopCount(2);
  player->realize();
  player->prefetch();
  player->getDuration();
  player->start();
  platform::headless::advanceClock(700);
  player->getMediaTime();
  player->stop();
  player->close();
  return 0;
}
