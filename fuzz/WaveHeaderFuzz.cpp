// libFuzzer target for the WAVE player's header and PCM extraction: arbitrary bytes handed to a
// SoundPlayerWAVE, realized, prefetched and closed through a running runtime. The file copy is exactly
// as long as the input, so a header or PCM read past its end is caught by AddressSanitizer.
// How to build and run it: fuzz/CMakeLists.txt (-detect_leaks=0, as for the other runtime targets).
#include "FuzzRuntime.h"
#include "runtime/host/sound/SoundPlayerWAVE.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzruntime::Runtime* runtime = [] {
    setenv("SKARNFELL_AUDIO", "null", 1);
    return new fuzzruntime::Runtime(true);
  }();
  (void)runtime;
  if (size > (1u << 20)) return 0;
  SoundPlayerWAVE* player = SoundPlayerWAVE::create(reinterpret_cast<const int8_t*>(data), static_cast<int32_t>(size));
  if (!player) return 0;
  player->realize();
  player->prefetch();
  player->getDuration();
  player->close();
  return 0;
}
