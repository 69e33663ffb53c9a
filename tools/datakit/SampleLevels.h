// The sample game's levels: items 0-8 of the level pack, each written from its
// own source file (SampleLevelN.cpp), and item 9, the geometry sets they build.
// Level n owns geometry set ids SETS_PER_LEVEL * n and up; a set a level does
// not fill is written empty.
//
// Each level also carries its route: the level objects a player visits in order
// and what to do on each leg, which the playthrough's autopilot follows.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/LevelWriter.h"

namespace datakit {

enum class RouteAction {
  Walk,    // walk to the object (its position on the ground plane)
  Fire,    // fire at the lock-on target until the object is gone
  Jump,    // jump towards the object
  Lift,    // walk to the object and lift it
  Prompt,  // press the key the button prompt asks for
  Wait,    // stand until the level completes (a timer or a script ends it); at a
           // place (kind 6), until a scripted rise has dropped the player there; at
           // a zone switched off, until it is switched on
};

struct RouteLeg {
  int32_t object = -1;  // level object index; -1 where the leg names none
  RouteAction action = RouteAction::Walk;
};

struct SampleLevelSource {
  LevelModel model;
  std::vector<RouteLeg> route;
  std::vector<GeometrySet> sets;  // at most SETS_PER_LEVEL, placed at this level's first set id
};

struct SampleLevels {
  static constexpr int32_t COUNT = 9;
  static constexpr int32_t SETS_PER_LEVEL = 2;
  // Level n's source; throws DataError for an n outside 0..COUNT-1.
  static SampleLevelSource level(int32_t n);
  // Every level's sets at their ids.
  static GeometryModel geometry();
};

// One per file.
SampleLevelSource sampleLevel0();
SampleLevelSource sampleLevel1();
SampleLevelSource sampleLevel2();
SampleLevelSource sampleLevel3();
SampleLevelSource sampleLevel4();
SampleLevelSource sampleLevel5();
SampleLevelSource sampleLevel6();
SampleLevelSource sampleLevel7();
SampleLevelSource sampleLevel8();

}  // namespace datakit
