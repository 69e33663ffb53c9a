// libFuzzer target for the text package: the input after its first byte is read as a package, then
// every text is asked for before and after caching (the first byte picks the package's own decoder
// or the string class's). Nothing stays pending, the bytes consumed never pass the input, and caching
// changes no text. How to build and run it: fuzz/CMakeLists.txt.
#include "fuzz/FuzzGame.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzgame::runtime().started() || size < 1 || size > 1 << 16) return 0;
  GameStatics& s = gameStatics();
  s.cGame_textEncoding = (data[0] & 1) ? String::fromCString("UTF-8")
                                        : StaticClass::getConstantString(cGame::UTF8_ENCODING_TEXT);
  ByteArray* bytes = fuzzgame::bytes(data + 1, size - 1);
  if (!bytes) return 0;
  auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  in->init(bytes);
  const int32_t consumed = cGame::loadTextPackage(in);
  if (consumed < 0 || consumed > static_cast<int32_t>(size - 1)) __builtin_trap();
  const int32_t n = s.cGame_textCount;
  if (n < 0 || (n > 0 && consumed < 4 + 4 * n)) __builtin_trap();
  ObjectArray* before = ObjectArray::create(ID_String, n + 2);
  for (int32_t i = -1; i <= n; ++i) {
    String* text = cGame::getText(i);
    if (Application::getPendingException()) __builtin_trap();
    if ((i < 0 || i == n) && text) __builtin_trap();
    before->data()[i + 1] = text;
  }
  cGame::cacheAllTexts();
  for (int32_t i = -1; i <= n; ++i) {
    String* text = cGame::getText(i);
    auto* old = static_cast<String*>(before->data()[i + 1]);
    if (Application::getPendingException()) __builtin_trap();
    if ((text == nullptr) != (old == nullptr) || (text && !text->equals(old))) __builtin_trap();
  }
  cGame::unloadTextPackage();
  return 0;
}
