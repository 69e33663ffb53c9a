// libFuzzer target for typed values: the input is read as one typed value from a byte stream. The
// result is null or a well-formed array; nothing stays pending. How to build and run it:
// fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "game/flow/cGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size > 1 << 16) return 0;
  ByteArray* bytes = fuzzgame::bytes(data, size);
  if (!bytes) return 0;
  auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  in->init(bytes);
  cGame::readTypedArray(in);
  if (Application::getPendingException()) __builtin_trap();
  return 0;
}
