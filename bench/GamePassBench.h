// What the benchmarks that run the started game share: a pass of the loop timed stage by stage through
// the game's frame hook, a percentile of per-frame figures and the heaps' peaks.
#pragma once

#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/MemoryManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace gamebench {

using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The value below which the share p (0..1) of the values lies; 0 for none.
inline double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// A pass paints the frame's content, presents it (the screen converted and handed to the display),
// then ticks; the frame hook marks where the content ends and the tick begins and ends. A pass that
// ran no frame times as zero throughout.
class PassStages {
 public:
  struct Times {
    double paintUs, presentUs, tickUs;
    bool ticked;  // the pass ran the game's tick
  };

  PassStages() { cGame::s_testFrameHook = mark; }
  ~PassStages() { cGame::s_testFrameHook = nullptr; }
  PassStages(const PassStages&) = delete;
  PassStages& operator=(const PassStages&) = delete;

  template <class Pass>
  static Times time(Pass&& pass) {
    const Clock::time_point began = Clock::now();
    s_contentEnded = s_tickBegan = s_tickEnded = began;
    s_ticked = false;
    pass();
    return {micros(s_contentEnded - began), micros(s_tickBegan - s_contentEnded), micros(s_tickEnded - s_tickBegan),
            s_ticked};
  }

 private:
  static void mark(int32_t stage) {
    const Clock::time_point now = Clock::now();
    if (stage == 0) s_contentEnded = now;
    if (stage == 2) s_tickBegan = now;
    if (stage == 1) {
      s_tickEnded = now;
      s_ticked = true;
    }
  }
  static inline Clock::time_point s_contentEnded, s_tickBegan, s_tickEnded;
  static inline bool s_ticked = false;
};

// Each heap's most bytes in use since the game started, in KiB.
struct HeapPeaks {
  double objectKiB, dataKiB;

  static HeapPeaks now() {
    Application* app = ApplicationImpl::instance()->m_application;
    return {static_cast<double>(app->m_objectHeap->counters().peak) / 1024.0,
            static_cast<double>(app->m_dataHeap->counters().peak) / 1024.0};
  }
};

// Starts loading a level as the game loads the next level of the story (a bonus level in the mode it
// remembers): the loading screen that builds it, then play (game state 13).
inline void loadLevelAsTheStoryDoes(int32_t level) {
  // The loading that builds the level, then plays it; the level the story plays in its alternate mode.
  constexpr int32_t LEVEL_LOADING = 1, PLAY = 13, ALTERNATE_LEVEL = 3;
  GameStatics& s = gameStatics();
  s.cGame_level = level;
  s.cGame_alternateMode = level == ALTERNATE_LEVEL ? 1 : 0;
  s.cGame_checkpointId = -1;
  cGame::loadThen(LEVEL_LOADING, PLAY);
}

}  // namespace gamebench
