// Level-object tables written straight into the actor core's copies, as the level loader leaves
// them, for tests that build actors without loading a level.
#pragma once

#include "game/GameArrays.h"
#include "game/GameStatics.h"

#include <cstdint>
#include <vector>

namespace worldtest {

// Values are held as int32_t but stored narrower: script goes into 8 bits, kind, shape, flags,
// both half sizes, params and links into 16, while x, y and z keep all 32. A script of 255
// therefore ends up the same as the default -1.
struct LevelObject {
  int32_t kind = 4;
  int32_t script = -1;
  int32_t shape = -1;
  int32_t x = 0, y = 0, z = 0;
  int32_t flags = 0;
  int32_t halfX = 0, halfY = 0;
  std::vector<int32_t> params = {};
  std::vector<int32_t> links = {};
};

// Keeps the low 16 bits of each value, so 40000 is stored as -25536. An empty list asks for an
// array of length 0.
inline ShortArray* shortArray(const std::vector<int32_t>& values) {
  ShortArray* a = newArray<ShortArray>(static_cast<int64_t>(values.size()));
  for (size_t k = 0; k < values.size(); ++k) a->data()[k] = static_cast<int16_t>(values[k]);
  return a;
}

// Fills parallel tables in which index i of each one describes objects[i]. All of them are
// replaced together with the count, so a second call discards the earlier objects instead of
// adding to them.
inline void setLevelObjects(const std::vector<LevelObject>& objects) {
  const auto n = static_cast<int32_t>(objects.size());
  GameStatics& s = gameStatics();
  s.cActor_objectKinds = newArray<ShortArray>(n);
  s.cActor_objectScripts = newArray<ByteArray>(n);
  s.cActor_objectShapes = newArray<ShortArray>(n);
  s.cActor_objectX = newArray<IntArray>(n);
  s.cActor_objectY = newArray<IntArray>(n);
  s.cActor_objectZ = newArray<IntArray>(n);
  s.cActor_objectFlags = newArray<ShortArray>(n);
  s.cActor_objectHalfX = newArray<ShortArray>(n);
  s.cActor_objectHalfY = newArray<ShortArray>(n);
  s.cActor_objectParams = newObjectArray(n);
  s.cActor_objectLinks = newObjectArray(n);
  s.cActor_objectCount = n;
  for (int32_t i = 0; i < n; ++i) {
    const LevelObject& o = objects[static_cast<size_t>(i)];
    GameStatics& t = gameStatics();
    t.cActor_objectKinds->data()[i] = static_cast<int16_t>(o.kind);
    t.cActor_objectScripts->data()[i] = static_cast<int8_t>(o.script);
    t.cActor_objectShapes->data()[i] = static_cast<int16_t>(o.shape);
    t.cActor_objectX->data()[i] = o.x;
    t.cActor_objectY->data()[i] = o.y;
    t.cActor_objectZ->data()[i] = o.z;
    t.cActor_objectFlags->data()[i] = static_cast<int16_t>(o.flags);
    t.cActor_objectHalfX->data()[i] = static_cast<int16_t>(o.halfX);
    t.cActor_objectHalfY->data()[i] = static_cast<int16_t>(o.halfY);
    // The array is made before the table's data pointer is taken, so no pointer into the table is
    // held across an allocation. Keep the two statements apart.
    ShortArray* params = shortArray(o.params);
    gameStatics().cActor_objectParams->data()[i] = params;
    ShortArray* links = shortArray(o.links);
    gameStatics().cActor_objectLinks->data()[i] = links;
  }
}

}  // namespace worldtest
