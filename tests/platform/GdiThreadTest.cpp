/*
 * Runs several drawing threads and one screen reader at once to check that separate DCs do not
 * disturb each other and that screen access is shared correctly. Each drawing thread renders text
 * into its own bitmap, presents it and checks its own pixels; the totals and the final screen are
 * checked after the threads have been joined.
 */
#include "platform/Gdi.h"

#include "tests/platform/support/GdiHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Each thread makes its own DC, bitmap and font, draws text and presents it onto its strip of the
// shared screen while another thread reads the screen, as the game, main and animation threads do.
TEST(GdiThreadTest, ThreadsDrawWithTheirOwnDcsWhileTheScreenIsRead) {
  constexpr int THREADS = 4;
  constexpr int ROUNDS = 30;
  // Atomic because four threads present to the screen at the same time.
  std::atomic<int> hookCalls{0};
  platform::setScreenHook([&](const platform::ScreenPixels&, const RECT&) { ++hookCalls; });
  std::atomic<bool> done{false};
  std::atomic<int> badRounds{0};

  std::vector<std::thread> threads;
  for (int id = 0; id < THREADS; ++id) {
    // The id is copied since the loop changes it; the counter is shared and outlives the threads,
    // which are joined below.
    threads.emplace_back([id, &badRounds] {
      for (int round = 0; round < ROUNDS; ++round) {
        // Odd threads present 16 bit bitmaps and even ones 32 bit, so plain and converting copies
        // run side by side.
        TestDib dib(64, 24, id % 2 ? 16 : 32);
        LOGFONTW lf{};
        lf.lfHeight = -12 - id;
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dib.dc(), font);
        SetBkMode(dib.dc(), TRANSPARENT);
        SetTextColor(dib.dc(), RGB(255, 255, 255));
        ExtTextOutW(dib.dc(), 0, 0, 0, nullptr, u"Wait", 4, nullptr);
        HDC screen = GetDC(nullptr);
        StretchBlt(screen, id * 64, 0, 64, 24, dib.dc(), 0, 0, 64, 24, SRCCOPY);
        ReleaseDC(nullptr, screen);
        SelectObject(dib.dc(), old);
        if (!DeleteObject(font)) ++badRounds;
        int lit = 0;
        for (int y = 0; y < 24; ++y)
          for (int x = 0; x < 64; ++x) lit += dib.at(x, y) != 0;
        if (lit == 0) ++badRounds;
      }
    });
  }
  std::thread reader([&done] {
    while (!done) {
      platform::readScreen([](const platform::ScreenPixels& s) {
        // Being volatile keeps the compiler from dropping reads whose sum is not used.
        volatile uint32_t sum = 0;
        for (int x = 0; x < 256; ++x) sum = sum + s.pixels[x];
      });
    }
  });
  // The reader is stopped after the drawing threads have finished, so it overlaps all their work.
  // The hook goes before the counter it refers to does.
  for (std::thread& t : threads) t.join();
  done = true;
  reader.join();
  platform::setScreenHook({});

  EXPECT_EQ(badRounds.load(), 0);
  // One call for each present, 4 * 30 = 120; drawing into the bitmaps is not reported.
  EXPECT_EQ(hookCalls.load(), THREADS * ROUNDS);
  uint32_t lit[THREADS] = {};
  platform::readScreen([&](const platform::ScreenPixels& s) {
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < THREADS * 64; ++x) lit[x / 64] += s.pixels[y * s.stride + x] != 0;
  });
  for (int id = 0; id < THREADS; ++id) EXPECT_GT(lit[id], 0u) << id;
}

}  // namespace
