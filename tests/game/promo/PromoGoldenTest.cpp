// Small golden frames of the promotion screen on the sample data: the loading screen, then one page of
// each kind (a game, the banner, both lists, the boxed site link), each at a fixed point of the
// virtual clock so that the blinking select button and the bobbing arrows stand still.
#include "game/promo/Plinq.h"
#include "tests/game/support/GoldenFrames.h"
#include "tests/game/support/StartedGameSupport.h"

#include <optional>
#include <string>

namespace {

using startedtest::StartedGameTest;

class PromoGoldenTest : public StartedGameTest {};

TEST_F(PromoGoldenTest, EachPageKindLooksAsStored) {
  enter(25);
  step(2);
  std::optional<platform::headless::Frame> loading = lastFrame();
  ASSERT_TRUE(loading);
  EXPECT_TRUE(golden::matches(*loading, "promo-loading"));
  ASSERT_TRUE(stepUntil([] { return statics().Plinq_pageState == Plinq::PAGE_SHOWN; }));
  // Items 0-2 are the games, then the banner, list A, list B and the boxed site link.
  const struct {
    int32_t item;
    const char* name;
  } pages[] = {{0, "promo-game"}, {3, "promo-banner"}, {4, "promo-list"}, {6, "promo-boxed"}};
  for (const auto& page : pages) {
    while (statics().Plinq_currentItem < page.item) tapKey(-4);
    step(8);
    std::optional<platform::headless::Frame> frame = lastFrame();
    ASSERT_TRUE(frame) << page.name;
    EXPECT_TRUE(golden::matches(*frame, page.name));
  }
}

}  // namespace
