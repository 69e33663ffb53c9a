// Small golden frames: a screen compared with a stored picture of it, every fourth pixel of every
// fourth row (200 x 120 for the 800 x 480 screen), each channel within a small tolerance.
//
// The goldens live in tests/game/golden/<name>.png. A frame that differs, or has no golden yet, is
// written to golden-actual/<name>.png under the test's working folder (the build's tests folder
// under ctest): look at it, and copy it over the golden when the change is meant.
#pragma once

#include "platform/headless/Headless.h"
#include "tests/platform/support/BackendTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace golden {

constexpr int STEP = 4;
constexpr int TOLERANCE = 12;

inline platform::headless::Frame sampled(const platform::headless::Frame& frame) {
  platform::headless::Frame small;
  small.width = frame.width / STEP;
  small.height = frame.height / STEP;
  small.pixels.resize(static_cast<size_t>(small.width) * small.height);
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x)
      small.pixels[static_cast<size_t>(y) * small.width + x] = frame.at(x * STEP, y * STEP);
  return small;
}

inline bool near(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(d) > TOLERANCE) return false;
  }
  return true;
}

inline ::testing::AssertionResult matches(const platform::headless::Frame& frame, const std::string& name) {
  const platform::headless::Frame small = sampled(frame);
  const std::string path = testpaths::sourceDir() + "/tests/game/golden/" + name + ".png";
  std::optional<backendtest::Picture> want = backendtest::readPng(path);
  std::string why;
  if (!want) {
    why = "no golden " + path;
  } else if (want->width != small.width || want->height != small.height) {
    why = "the golden is " + std::to_string(want->width) + " x " + std::to_string(want->height);
  } else {
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < small.height; ++y)
      for (int x = 0; x < small.width; ++x)
        if (!near(small.at(x, y), want->at(x, y)) && differ++ == 0) {
          firstX = x * STEP;
          firstY = y * STEP;
        }
    if (differ == 0) return ::testing::AssertionSuccess();
    why = std::to_string(differ) + " samples differ, the first at (" + std::to_string(firstX) + ", " +
          std::to_string(firstY) + ")";
  }
  std::error_code ignored;
  std::filesystem::create_directories("golden-actual", ignored);
  const std::string actual = (std::filesystem::current_path(ignored) / "golden-actual" / (name + ".png")).string();
  const bool written = platform::headless::savePng(small, actual);
  return ::testing::AssertionFailure() << name << ": " << why << "; this frame "
                                       << (written ? "is in " + actual : "could not be written");
}

}  // namespace golden
