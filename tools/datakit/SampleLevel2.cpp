#include "tools/datakit/SampleLevelParts.h"
#include "tools/datakit/SampleLevels.h"

namespace datakit {

// The bridge: the player sets out on foot and takes to the air (play mode 24)
// in the first zone; it flies on by itself over a drone's walk, a fast
// vehicle's track, a segment cluster carrying two items and two gun
// emplacements by the far edge, answers a mash prompt on the way and lands in
// the end zone, which switches to the boost mode (22) as the level completes. A
// zone watching for the drone begins a short event; another fires once no
// emplacement stands in an empty spot; a third only counts walkers.

namespace {

using namespace samplelevel;

// Level 2 owns sets 4 and 5.
constexpr int32_t PLATFORM_SET = 4, BOX_SET = 5;

// Level objects named before they are added (a link to a later object).
constexpr int32_t DRONE_FAR = 9, TRACK_FAR = 12;

// Scripts, named by the zones before they are added.
enum : int32_t {
  START_SCRIPT,
  FLIGHT_SCRIPT,
  PROMPT_SCRIPT,
  DRONE_SCRIPT,
  EMPTY_SCRIPT,
  PROMPT_WON_SCRIPT,
  END_SCRIPT,
};

} // namespace

SampleLevelSource sampleLevel2() {
  SampleLevelSource source;
  LevelModel &m = source.model;
  m.sets = {PLATFORM_SET, BOX_SET};
  m.objects = startAndProps(20, 5000,
                            {{{-1300, 900},
                              {1100, 1500},
                              {0, 4600},
                              {-1300, 2200},
                              {1300, 2600}}}); // 0-6
  m.add(shapedProp(BOX_SET, -1200, 1600)); // a crate from the box set
  // The drone's walk and the drone.
  const int32_t droneNear = m.add(node(-1500, 1000, {DRONE_FAR}));
  m.add(DRONE_FAR, node(-1500, 2000, {droneNear}));
  const int32_t drone = m.add(actor(102, -1500, 1000, 0, {DRONE_FAR}));
  // The vehicle's track and the fast vehicle.
  const int32_t trackNear = m.add(node(2000, 1000, {TRACK_FAR}));
  m.add(TRACK_FAR, node(2000, 3500, {trackNear}));
  m.add(actor(112, 2000, 1000, 0, {TRACK_FAR}));
  m.add(actor(116, -1200, 3800)); // the emplacements
  m.add(actor(117, 1200, 3800));
  // The items the segment carries, the cluster's segment, and its root, built
  // after what it links.
  const int32_t itemA = m.add(item(1450, 2900));
  const int32_t itemB = m.add(item(1550, 2900));
  const int32_t segment = m.add(
      {6, NO_SCRIPT, -1, 1500, 2800, 0, CHILD, 0, 0, {150}, {itemA, itemB}});
  m.add(actor(128, 1500, 2600, 0, {segment}));
  m.add(actor(70, 0, 200)); // streaks
  const int32_t startZone = m.add(timer(START_SCRIPT, 5)); // opening
  const int32_t flightZone =
      m.add(zone(ZONE_ENTER, FLIGHT_SCRIPT, 0, 600, 400, 150)); // take off
  const int32_t promptZone =
      m.add(zone(ZONE_ENTER, PROMPT_SCRIPT, 0, 1800, 800, 200)); // the prompt
  const int32_t droneZone =
      m.add(zone(ZONE_TYPE_INSIDE, DRONE_SCRIPT, -1500, 1500, 200, 600,
                 {0, 102, 0})); // the drone seen
  const int32_t emptyZone =
      m.add(zone(ZONE_TYPE_CLEARED, EMPTY_SCRIPT, 0, 4200, 100, 100,
                 {0, 116})); // no emplacement
  m.add(zone(ZONE_COUNTS, NO_SCRIPT, 0, 2000, 400, 400,
             {0, 13})); // counts walkers
  const int32_t endZone =
      m.add(zone(ZONE_ENTER, END_SCRIPT, 0, 3200, 800, 200)); // the end
  LevelEvent e;
  e.casts = {{0, 0, -1}, {0, 0, drone}};
  e.conditions = {
      step(STEP_PLACE, 0, {1, DRONE_FAR}), // the drone put on its far node
      step(STEP_DISABLE, 0, {itemB}),      // an item switched off
      step(STEP_ENABLE, 0, {itemB}, 1),    // and on again after that
  };
  e.actions = {step(STEP_SCRIPT, 0, {EMPTY_SCRIPT})}; // closing: the heal script
  const int32_t droneEvent = m.addEvent(e);
  // A fired zone runs its script on every tick until it is disabled, so each
  // script disables its zone first.
  m.addScript(START_SCRIPT, {{OP_DISABLE, {startZone}},
                             {OP_MESSAGE, {101, 60}}, // the level's name
                             {OP_CAMERA_PRESET, {0}}, // the near camera
                             {OP_PAGE, {10, 0, 0}}}); // a page
  m.addScript(FLIGHT_SCRIPT,
              {{OP_DISABLE, {flightZone}},
               {OP_PLAY_MODE, {24}},             // take to the air
               {OP_CHECKPOINT, {1, flightZone}}, // checkpoint 1 here
               {OP_FORM_SPEED, {50}}});          // the flight's top speed
  // A timed mash prompt, whose 20 ticks run out before the flight reaches the end zone.
  m.addScript(PROMPT_SCRIPT, {{OP_DISABLE, {promptZone}},
                              {OP_PROMPT, {PROMPT_WON_SCRIPT, 1, 10, 20}}});
  m.addScript(DRONE_SCRIPT,
              {{OP_DISABLE, {droneZone}}, {OP_EVENT, {droneEvent, 0}}});
  m.addScript(EMPTY_SCRIPT, {{OP_DISABLE, {emptyZone}}, {OP_HEAL, {10}}});
  m.addScript(PROMPT_WON_SCRIPT, {{OP_FLASH, {}}, {OP_SHAKE, {8}}});
  m.addScript(END_SCRIPT, {{OP_DISABLE, {endZone}},
                           {OP_PLAY_MODE, {22}},
                           {OP_COMPLETE, {}}});
  source.route = {{flightZone, RouteAction::Walk},
                  {promptZone, RouteAction::Walk},
                  {promptZone, RouteAction::Prompt},
                  {endZone, RouteAction::Walk}};
  source.sets = {platform(-1100, 2800, 300, 200, 40),
                 boxShape(40, -80, 30, 40)};
  return source;
}

}  // namespace datakit
