// Small golden frames of the menu screens reached from the main menu on the sample data: the options
// and on/off lists once their rows have settled, the scrolling text after a fixed number of frames on
// the virtual clock, and the promotion module's two one-page texts.
#include "tests/game/support/GoldenFrames.h"
#include "tests/game/support/StartedGameSupport.h"

#include <optional>
#include <string>

namespace {

using startedtest::StartedGameTest;

class SampleScreensGoldenTest : public StartedGameTest {
 protected:
  // The screen entered from the main menu and left to settle; its last frame.
  std::optional<platform::headless::Frame> settled(int32_t state, int frames) {
    enter(state);
    if (!stepUntilState(state, 3)) return std::nullopt;
    step(frames);
    return lastFrame();
  }
};

TEST_F(SampleScreensGoldenTest, MenuScreensLookAsStored) {
  const struct {
    int32_t state;
    int frames;
    const char* name;
  } screens[] = {
      {8, 20, "options"}, {9, 20, "on-off"}, {14, 30, "scrolling-text"}, {27, 5, "promo-intro"}, {24, 5, "promo-exit"},
  };
  for (const auto& s : screens) {
    std::optional<platform::headless::Frame> frame = settled(s.state, s.frames);
    ASSERT_TRUE(frame) << s.name;
    EXPECT_TRUE(golden::matches(*frame, s.name));
  }
}

}  // namespace
