// What strict datakit refuses beyond the level check: data the game would load
// but not use as meant.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/datakit/DataError.h"
#include "tools/datakit/LevelRules.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SampleLevels.h"

namespace {

using namespace datakit;

// The braces fill the record by position: x and y come before the flags there, though they are the
// last parameters here. Calls can therefore leave out the position, which few rules look at.
LevelObjectSpec object(int32_t kind, std::vector<int32_t> params = {}, std::vector<int32_t> links = {},
                       int32_t flags = 0, int32_t x = 0, int32_t y = 0) {
  return {kind, 0xFF, -1, x, y, 0, flags, 0, 0, std::move(params), std::move(links)};
}

LevelModel withObjects(std::vector<LevelObjectSpec> more) {
  LevelModel m;
  // This object always takes index 0, so the first one passed in gets index 1. A link list of {1}
  // in the cases below means that first object.
  m.objects = {object(3, {20})};
  for (LevelObjectSpec &o : more) m.objects.push_back(std::move(o));
  return m;
}

// The message of the refusal, or "" when the level passes.
std::string refusal(const std::function<void()> &check) {
  // Only DataError counts as a refusal; another exception leaves this function and fails the test.
  // The text is copied into the returned string before the exception object is gone.
  try {
    check();
  } catch (const DataError &e) {
    return e.what();
  }
  return "";
}

// Flag 0x400 makes an object of kind 6 a child that a suitable holder must link. A link alone is
// not enough: type 121 linking to the child passes, type 106 doing the same is refused as "never
// built". Kinds 8 and 2 carry the flag without needing a holder.
TEST(LevelRulesTest, StructuralRules) {
  // The floor cases measure from this point. An enemy at x 0 is 300 units across from it and
  // passes; at x -800 it is 1100 away and is refused.
  const LevelObjectSpec floorAt300 = object(0, {0, 0, 0}, {}, 0, 300, 1200);
  struct Case {
    const char *what;
    LevelModel level;
    const char *refused;  // a part of the message, or null when the level passes
  } cases[] = {
      {"a spawner of a known type", withObjects({object(4, {106, 1})}), nullptr},
      {"a spawner of type 57", withObjects({object(4, {57, 1})}), "actor type 57"},
      {"a spawner of the player's form", withObjects({object(4, {24, 1})}), "actor type 24"},
      {"a holder's rider", withObjects({object(6, {111}, {}, 0x400), object(4, {121}, {1})}), nullptr},
      {"a cluster's segment", withObjects({object(6, {128}, {}, 0x400), object(4, {128}, {1})}), nullptr},
      {"a child of an unknown type", withObjects({object(6, {3}, {}, 0x400), object(4, {121}, {1})}), "actor type 3"},
      {"a child no holder links", withObjects({object(6, {111}, {}, 0x400), object(4, {106, 1}, {1})}), "never built"},
      {"a block's child block needs no holder", withObjects({object(8, {1, 0, 8, 0, 0, 0, -1, 0}, {}, 0x400)}),
       nullptr},
      {"nor a zone whose flags say other things", withObjects({object(2, {}, {}, 0x400 | 0x10)}), nullptr},
      {"a large enemy on its floor", withObjects({object(4, {118, 1}, {}, 4, 0, 1000), floorAt300}), nullptr},
      {"a large enemy with the floor too far across", withObjects({object(4, {118, 1}, {}, 4, -800, 1000), floorAt300}),
       "no floor"},
      {"the two-part enemy with its floor in front", withObjects({object(4, {119, 1}, {}, 4, 300, 1300), floorAt300}),
       nullptr},
      {"the two-part enemy with the floor 8000 units deeper",
       withObjects({object(4, {119, 1}, {}, 4, 300, 1200 - 8000), floorAt300}), "no floor"},
  };
  for (const Case &c : cases) {
    const std::string message = refusal([&] { checkLevelRules(c.level); });
    // Looking for the reason in the message keeps a refusal by some other rule from passing as the
    // expected one.
    if (c.refused)
      EXPECT_NE(message.find(c.refused), std::string::npos) << c.what << ": " << message;
    else
      EXPECT_EQ(message, "") << c.what;
  }
}

TEST(LevelRulesTest, NamedIdsMustBeInTheDataSet) {
  // The three lookups are texts, sprites and sounds, in that order, and each knows a single id:
  // text 98, sprite 29, sound 3. An id one off is therefore already unknown.
  const IdCatalogue ids = {[](int32_t id) { return id == 98; }, [](int32_t id) { return id == 29; },
                           [](int32_t id) { return id == 3; }};
  // Object 1 names sprite 29 in its first parameter; object 2 has no parameters and so names
  // nothing to look up.
  LevelModel named = withObjects({object(7, {29, 0, 0, 0}), object(7)});
  LevelEvent e;
  e.conditions = {{{1, 0, -1, 20}, {98}}};
  named.events = {e};
  // The second instruction 32 holds 7 and the 74 holds 196. The catalogue has neither, so this
  // level passes only because those two are not looked up as texts.
  named.scripts = {{{27, {3, 0, 1}}, {32, {98, 20}}, {32, {7, 0}}, {74, {196, 0, 0}}}};
  EXPECT_EQ(refusal([&] { checkNamedIds(named, ids); }), "") << "a closing message and pages 195-197 name nothing";
  struct Case {
    const char *what;
    std::function<void(LevelModel &)> change;
    const char *refused;
  } cases[] = {
      {"an item's sprite", [](LevelModel &m) { m.objects[1].params[0] = 30; }, "sprite 30"},
      {"a block's sprite",
       [](LevelModel &m) {
         // A block's sprite is its third parameter, here 31.
         m.objects.push_back(object(8, {1, 0, 31, 0, 0, 0, -1, 0}));
       },
       "sprite 31"},
      {"a sound", [](LevelModel &m) { m.scripts[0][0].operands[0] = 4; }, "sound 4"},
      {"a message", [](LevelModel &m) { m.scripts[0][1].operands[0] = 99; }, "text 99"},
      {"a page",
       [](LevelModel &m) {
         // Page 100 lies outside 195-197, so it is looked up as a text.
         m.scripts[0].push_back({74, {100, 0, 0}});
       },
       "text 100"},
      {"a needed sprite",
       [](LevelModel &m) {
         m.scripts[0].push_back({36, {40}});
       },
       "sprite 40"},
      {"an event's message", [](LevelModel &m) { m.events[0].conditions[0].operands[0] = 97; }, "text 97"},
  };
  for (const Case &c : cases) {
    // Each change is made to a fresh copy of the level that passed above, so the refusal can only
    // come from that change.
    LevelModel level = named;
    c.change(level);
    const std::string message = refusal([&] { checkNamedIds(level, ids); });
    EXPECT_NE(message.find(c.refused), std::string::npos) << c.what << ": " << message;
  }
}

TEST(LevelRulesTest, StrictWritingRefusesAndEverySampleLevelPasses) {
  // The child has flag 0x400 and no holder. Strict mode is the default and refuses it; raw mode
  // writes the same level.
  LevelModel orphan = withObjects({object(6, {111}, {}, 0x400)});
  EXPECT_THROW(writeLevelPair(orphan, sampleGeometry()), DataError);
  EXPECT_NO_THROW(writeLevelPair(orphan, sampleGeometry(), WriteMode::Raw));
  // The sample levels are checked against the sample data's own ids, so a level naming a text,
  // sprite or sound that data lacks fails here.
  const IdCatalogue ids = SampleGameData::catalogue();
  for (int32_t n = 0; n < SampleLevels::COUNT; ++n) {
    EXPECT_NO_THROW(checkLevelRules(SampleLevels::level(n).model)) << "level " << n;
    EXPECT_NO_THROW(checkNamedIds(SampleLevels::level(n).model, ids)) << "level " << n;
  }
}

}  // namespace
