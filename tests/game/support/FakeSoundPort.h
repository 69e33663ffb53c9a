// A sound port of small collected test players (int arrays {sound, state, serial}) that records every
// call as (sound, channel, operation, tick). A player's sound is the first byte of the data it was made
// from; its channel is the first channel holding it at the call (-1 for none). A test ends a sound by
// setting its player's state, and makes an operation fail (a RuntimeException left pending) per sound.
#pragma once

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/sprite/BraeLibPlayer.h"
#include "runtime/CompiledCode.h"
#include "runtime/JavaArray.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gametest {

class FakeSoundPort {
 public:
  enum Field { SOUND, STATE, SERIAL, FIELDS };
  struct Call {
    int32_t sound, channel;
    std::string op;
    int32_t tick;
    int64_t arg;
  };

  static FakeSoundPort& instance() {
    static FakeSoundPort port;
    return port;
  }

  void install() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    m_failures.clear();
    m_serial = 0;
    BraeLibPlayer::setSoundPort(BraeLibPlayer::SoundPort{create, realize, prefetch, start, stop, close, setMediaTime,
                                                         setLoopCount, getState});
  }
  static void uninstall() { BraeLibPlayer::setSoundPort(BraeLibPlayer::realSoundPort()); }

  void fail(int32_t sound, const std::string& op) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.insert({sound, op});
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
  }
  std::vector<Call> calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  // "op sound@channel" per call, leaving out the operations given.
  std::vector<std::string> trace(const std::set<std::string>& skip = {"loop", "time"}) {
    std::vector<std::string> out;
    for (const Call& c : calls())
      if (!skip.count(c.op)) out.push_back(c.op + " " + std::to_string(c.sound) + "@" + std::to_string(c.channel));
    return out;
  }

  static IntArray* fake(Object* player) { return static_cast<IntArray*>(player); }

 private:
  static int32_t channelOf(Object* player) {
    ObjectArray* players = gameStatics().BraeLibPlayer_channelPlayer;
    for (int32_t c = 0; players && c < players->m_length; ++c)
      if (players->data()[c] == player) return c;
    return -1;
  }
  // Records the call; true when the test made it fail (then an exception is pending).
  static bool record(int32_t sound, Object* player, const char* op, int64_t arg = 0) {
    FakeSoundPort& self = instance();
    bool failing;
    {
      std::lock_guard<std::mutex> lock(self.m_mutex);
      self.m_calls.push_back({sound, player ? channelOf(player) : -1, op, gameStatics().cGame_tickCount, arg});
      failing = self.m_failures.count({sound, op}) > 0;
    }
    if (failing) g_Throw(ID_java_lang_RuntimeException);
    return failing;
  }
  static Object* create(ByteArray* data, String*) {
    const int32_t sound = data->data()[0];
    if (record(sound, nullptr, "create")) return nullptr;
    IntArray* p = newArray<IntArray>(FIELDS);
    if (!p) return nullptr;
    p->data()[SOUND] = sound;
    p->data()[STATE] = 100;
    std::lock_guard<std::mutex> lock(instance().m_mutex);
    p->data()[SERIAL] = ++instance().m_serial;
    return p;
  }
  static void transition(Object* player, const char* op, int32_t to, int64_t arg = 0) {
    IntArray* p = fake(player);
    if (!record(p->data()[SOUND], player, op, arg) && to >= 0) p->data()[STATE] = to;
  }
  static void realize(Object* p) { transition(p, "realize", 200); }
  static void prefetch(Object* p) { transition(p, "prefetch", 300); }
  static void start(Object* p) { transition(p, "start", 400); }
  static void stop(Object* p) { transition(p, "stop", 300); }
  static void close(Object* p) { transition(p, "close", 0); }
  static void setMediaTime(Object* p, int64_t t) { transition(p, "time", -1, t); }
  static void setLoopCount(Object* p, int32_t n) { transition(p, "loop", -1, n); }
  static int32_t getState(Object* player) {
    IntArray* p = fake(player);
    const int32_t sound = p->data()[SOUND];
    FakeSoundPort& self = instance();
    bool failing;
    {
      // Queries are not recorded: the game asks them every frame.
      std::lock_guard<std::mutex> lock(self.m_mutex);
      failing = self.m_failures.count({sound, "state"}) > 0;
    }
    if (failing) {
      g_Throw(ID_java_lang_RuntimeException);
      return 0;
    }
    return p->data()[STATE];
  }

  std::mutex m_mutex;
  std::vector<Call> m_calls;
  std::set<std::pair<int32_t, std::string>> m_failures;
  int32_t m_serial = 0;
};

}  // namespace gametest
