// The menu screens through the loop: every other state idle, the screen entered with setState, the
// sound manager set up on the fake sound port (each sound's player prepared, as the start-up loader
// leaves them), and the saves in real record stores on the harness device, read back as files.
#pragma once

#include "game/sprite/BraeLibPlayer.h"
#include "tests/game/support/FakeSoundPort.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/MenuTestSupport.h"
#include "tools/datakit/RecordStoreWriter.h"
#include "tools/datakit/SaveRecordWriter.h"
#include "tools/datakit/SampleDevice.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace screentest {

inline std::vector<int32_t>& effects() {
  static std::vector<int32_t> e;
  return e;
}

inline void recordEffect(int32_t sound) { effects().push_back(sound); }

inline void idle(cGame*, int32_t) {}

using Bytes = std::vector<uint8_t>;

// The settings record as saved: {music on, effects on, volume, 0, 0}.
inline Bytes settings(bool music, bool effects, int32_t volume = 100) {
  return datakit::settingsRecord(music, effects, volume);
}

class ScreenTest : public gametest::GameHarness {
 protected:
  void SetUp() override {
    effects().clear();
    menutest::drawn().clear();
    GameHarness::SetUp();
    cGame::s_testEffectRecorder = recordEffect;
    for (int32_t s = 1; s <= cGame::STATE_COUNT; ++s)
      if (s != 3 && s != 7 && s != 8 && s != 9 && s != 14) installHandler(s, idle);
    port().install();
    loadSounds();
    step();
  }
  void TearDown() override {
    gametest::FakeSoundPort::uninstall();
    cGame::s_testEffectRecorder = nullptr;
    cGame::s_testPaintRecorder = nullptr;
    GameHarness::TearDown();
  }
  static gametest::FakeSoundPort& port() { return gametest::FakeSoundPort::instance(); }
  // Every sound loaded with its player prepared (a fake player's sound is its data's first byte),
  // every channel empty, the port's record cleared.
  static void loadSounds() {
    BraeLibPlayer::initSound(25);
    for (int32_t i = 0; i < 25; ++i) {
      ByteArray* data = newArray<ByteArray>(4);
      data->data()[0] = static_cast<int8_t>(i);
      BraeLibPlayer::loadSound(data, 0, i, true);
    }
    port().clear();
  }
  // Sound `sound` started on the channel (looping) and the port's record cleared.
  static void playing(int32_t channel, int32_t sound) {
    BraeLibPlayer::playSound(channel, sound, 0, 100, 0);
    BraeLibPlayer::updateSound();
    port().clear();
  }
  // The channel's sound ran out: its player is no longer started.
  static void runOut(int32_t channel) {
    Object* player = statics().BraeLibPlayer_channelPlayer->data()[channel];
    gametest::FakeSoundPort::fake(player)->data()[gametest::FakeSoundPort::STATE] = 300;
  }
  // What reached the players: starts and stops as "op sound@channel".
  static std::vector<std::string> played() {
    return port().trace({"loop", "time", "close", "realize", "prefetch", "create"});
  }

  // The store written with this one record, in place of what it held.
  void writeStore(const std::u16string& store, const Bytes& record) const {
    eraseStore(store);
    datakit::RecordStoreWriter writer;
    writer.addRecord(record);
    writer.write(datakit::DeviceFolder(m_device.root()),
                 datakit::RecordStoreNames::fromConstants(datakit::SampleDevice::constants()), store);
  }
  void eraseStore(const std::u16string& store) const {
    // Saves still on their way would write it again.
    javax_microedition_rms_RecordStore::finishSaves();
    const std::string name(store.begin(), store.end());
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(install(), ec))
      if (e.path().filename().string().rfind("rms_" + name + ".dat", 0) == 0) files.push_back(e.path());
    for (const auto& f : files) std::filesystem::remove(f);
  }

  // The state entered (its enter and first update run in this frame).
  void enter(int32_t state) {
    cGame::setState(state);
    step();
  }
  // A key pressed and released between two frames: it reads pressed in the next frame,
  // released in the one after.
  void tapKey(int32_t code) {
    game()->keyPressed(code);
    game()->keyReleased(code);
    step(2);
  }
  // Frames until the condition holds, at most n; whether it held.
  template <class F>
  bool stepUntil(F done, int n = 60) {
    for (int i = 0; i < n && !done(); ++i) step();
    return done();
  }
  static std::vector<int32_t> entries() {
    IntArray* e = statics().cGame_menuEntries;
    return std::vector<int32_t>(e->data(), e->data() + statics().cGame_menuCount);
  }
  static int32_t state() { return statics().cGame_state; }
};

}  // namespace screentest
