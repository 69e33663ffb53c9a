// The players' tests: a running runtime over a fresh device folder, the null sink on the virtual clock,
// streams over bytes, and the texts the clip class reads.
#pragma once

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/media/javax_microedition_media_Manager.h"
#include "classlib/media/javax_microedition_media_Player.h"
#include "platform/WaveOut.h"
#include "platform/headless/Headless.h"
#include "runtime/JavaArray.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tests/platform/support/SoundFixtures.h"
#include "tests/support/RuntimeFixture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace soundtest {

// Indices not set here stay empty strings. The size of 305 just reaches the highest index used,
// 304, so a text beyond it needs a larger vector.
inline std::vector<std::string> constants() {
  std::vector<std::string> texts(305);
  texts[3] = "audio/x-wav";
  texts[300] = "audio/midi";
  texts[301] = "audio/amr";
  texts[302] = "Unknown clip type: ";
  texts[303] = "Loop count out of range: ";
  texts[304] = "Volume out of range: ";
  return texts;
}

inline ByteArray* byteArray(const std::vector<uint8_t>& bytes) {
  ByteArray* array = ByteArray::create(static_cast<int32_t>(bytes.size()));
  // Empty input gives a zero-length array and skips the copy; a null array from create is passed
  // on to the caller.
  if (array && !bytes.empty()) std::memcpy(array->data(), bytes.data(), bytes.size());
  return array;
}

inline java_io_ByteArrayInputStream* streamOf(const std::vector<uint8_t>& bytes) {
  ByteArray* array = byteArray(bytes);
  auto* stream = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  stream->init(array);
  return stream;
}

class SoundTest : public RuntimeTest {
 public:
  SoundTest() : RuntimeTest(constants()) {}
  void SetUp() override {
    setenv("SKARNFELL_AUDIO", "null", 1);
    RuntimeTest::SetUp();
    m_device = std::make_unique<devicetest::ScratchDevice>();
    // Virtual time starts at 0 for each test. A fixture that wants real time has to switch after
    // calling this SetUp, as SoundPlayerThreadTest does.
    platform::headless::useVirtualClock(0);
  }
  void TearDown() override {
    // Players still open close in the final sweep, before the device folder goes.
    RuntimeTest::TearDown();
    // Switched back only after the sweep, so players closing in it still run on the clock the test
    // used.
    platform::headless::useRealClock();
    m_device.reset();
  }

  Object* create(const std::vector<uint8_t>& bytes, const char* type) {
    return make(bytes, type);
  }
  // A null type reaches createPlayer as a null String, not as an empty one. Callers cast the
  // result to the player class they expect, unchecked.
  Object* make(const std::vector<uint8_t>& bytes, const char* type) {
    String* typeText = type ? String::fromCString(type) : nullptr;
    return javax_microedition_media_Manager::createPlayer(streamOf(bytes), typeText);
  }

  bool tempFileExists(const char* name) {
    return std::filesystem::exists(m_device->root() / "temp" / name);
  }

  // Held by pointer so that the folder is made after the runtime's SetUp and removed after its
  // TearDown; it is null outside that span.
  std::unique_ptr<devicetest::ScratchDevice> m_device;
};

}  // namespace soundtest
