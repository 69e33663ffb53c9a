// libFuzzer target for the LZMA item decoder: the input is an LZMA item (13-byte header and data).
// Decoding gives null or exactly the unpacked size the header states, and never reads or writes
// outside its arrays. How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"

#include "game/flow/cGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size > 1 << 16) return 0;
  // Keep the stated size within reach of a fuzzing run: at most 1 MiB.
  if (size >= 13 && (data[8] != 0 || data[7] > 0x0F)) return 0;
  ByteArray* item = fuzzgame::bytes(data, size);
  if (!item) return 0;
  ByteArray* out = cGame::lzmaDecodeBytes(item, 0, static_cast<int32_t>(size));
  if (out) {
    const int32_t stated = data[5] | data[6] << 8 | data[7] << 16;
    if (out->m_length != stated) __builtin_trap();
  }
  return 0;
}
