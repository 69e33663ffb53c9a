#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// A short level on a flat ground: the player starts at the near edge, props of every kind the world
// painter tells apart stand ahead (a flat floor 0x08, a box 0x10, a strip 0x20, a textured floor 0x03,
// a near strip 0x01, a crate model from geometry set 0), an item and a scenery actor (a post model
// from set 1). A timer zone
// starts a short message event after 15 ticks; a second one completes the level after 90 ticks.
// Whole units: x across, y depth, z height.

namespace {

using namespace samplelevel;

// Scripts, named by the zones before they are added.
enum : int32_t { END_SCRIPT, EVENT_SCRIPT };

// Level 0 owns sets 0 and 1, each laid out around the position of the object that shows it.
std::vector<GeometrySet> sets() {
  // Set 0, the crate: 100 wide, 60 deep and 80 high around its prop: a front wall quad (becomes a
  // rectangle record and a duplicate half), a top floor quad and a rectangle behind.
  GeometrySet crate = boxShape(50, -30, 60, 80);
  crate.records.push_back(GeometryRecord::rectangle(0, {sharedImage(1), -50, 30, 80, 50, 0}));
  // Set 1, the post: a front wall quad 40 wide and 120 high, and a cap rectangle.
  return {crate, post(120)};
}

}  // namespace

SampleLevelSource sampleLevel0() {
  SampleLevelSource source;
  LevelModel& m = source.model;
  m.sets = {0, 1};
  m.objects = startAndProps(20, 2000, {{{0, 500}, {-300, 900}, {0, 1400}, {400, 500}, {-500, 1200}}});
  m.add(shapedProp(0, 300, 1030));  // the crate model (set 0)
  m.add(item(150, 400));            // an item of sprite 29, animation 0, size 1:1
  // Scenery with a random timer, the post model (set 1).
  m.add({1, NO_SCRIPT, 1, -150, 700, 0, 0, 0, 0, {}, {}});
  const int32_t eventZone = m.add(timer(EVENT_SCRIPT, 15));
  const int32_t endZone = m.add(timer(END_SCRIPT, 90));
  LevelEvent e;
  e.casts = {{0, 0, -1}};                         // the player
  e.conditions = {step(STEP_MESSAGE, 20, {98})};  // show text 98 for 20 ticks
  e.actions = {step(STEP_WAIT, 0)};               // closing: a wait
  const int32_t messageEvent = m.addEvent(e);
  // A fired zone runs its script on every tick until it is disabled, so each script disables its
  // zone first: the level completes once and the event begins once.
  m.addScript(END_SCRIPT, {{OP_DISABLE, {endZone}}, {OP_COMPLETE, {}}});
  m.addScript(EVENT_SCRIPT, {{OP_DISABLE, {eventZone}}, {OP_EVENT, {messageEvent, 0}}});  // not skippable
  source.route = {{endZone, RouteAction::Wait}};
  source.sets = sets();
  return source;
}

}  // namespace datakit
