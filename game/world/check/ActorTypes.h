// The actor types: the values of cActor::m_type. Plain data, shared with the
// level checks and the sample-data builder, which must know which types a level
// object may name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

// The values of cActor::m_type.
struct ActorType {
  enum : int32_t {
    SCENERY = 0,  // ground, walls and ramps; the world painter draws them itself
    SCENERY_TIMED = 1,
    MARKER = 4,  // only marks its level object occupied
    ITEM = 7,
    BLOCK = 8,
    HAZARD = 9,
    NODE_MODEL = 10,
    CYCLING_MODEL = 11,
    SINKING_STRUCTURE = 12,
    IDLE_WALKER = 13,
    NEAR_FAR_MODEL = 14,
    PLAYER = 20,
    PLAYER_FLIGHT = 24,
    PLAYER_SIDE_FLIGHT = 25,
    // 60..69 live in the secondary list.
    PROJECTILE = 60,
    EFFECT = 61,
    SPARK = 62,
    QUADS = 67,
    LINES = 68,
    POLYLINE = 69,
    STREAKS = 70,
    DRONE = 102,
    MODEL_VEHICLE = 104,
    HEAVY_ENEMY = 105,
    ENEMY_106 = 106,
    ENEMY_107 = 107,
    JUNCTION_WALKER = 108,
    ARTILLERY = 109,
    ENEMY_110 = 110,
    RIDER = 111,
    FAST_VEHICLE = 112,
    MINION = 113,
    TWIN_GUN = 116,
    TURNING_GUN = 117,
    LARGE_ENEMY = 118,
    TWO_PART_BOSS = 119,
    STANDING_HOLDER = 121,
    ENEMY_122 = 122,
    ENEMY_123 = 123,
    AMBUSHER = 124,
    ENEMY_125 = 125,
    ENEMY_126 = 126,
    WALKING_HOLDER = 127,
    SEGMENT_CLUSTER = 128,
    ENEMY_129 = 129,
    SPEED_ONLY = 150,
    NODE_WALKER = 151,
    LIFTABLE_152 = 152,
    SLOT_ONLY_153 = 153,
    LIFTABLE_154 = 154,
    SLOT_ONLY_155 = 155,
    LIFTABLE_160 = 160,
    LARGE_ENEMY_PART = 161,
  };
};

// Every type above that a level object can build (as a kind-4 object's type, a
// holder's child, a cluster's member): all but the player's forms, whose start
// is an object of its own, and the second list's projectiles and effects, which
// only the game makes.
constexpr int32_t LEVEL_OBJECT_TYPES[] = {
    ActorType::SCENERY,
    ActorType::SCENERY_TIMED,
    ActorType::MARKER,
    ActorType::ITEM,
    ActorType::BLOCK,
    ActorType::HAZARD,
    ActorType::NODE_MODEL,
    ActorType::CYCLING_MODEL,
    ActorType::SINKING_STRUCTURE,
    ActorType::IDLE_WALKER,
    ActorType::NEAR_FAR_MODEL,
    ActorType::STREAKS,
    ActorType::DRONE,
    ActorType::MODEL_VEHICLE,
    ActorType::HEAVY_ENEMY,
    ActorType::ENEMY_106,
    ActorType::ENEMY_107,
    ActorType::JUNCTION_WALKER,
    ActorType::ARTILLERY,
    ActorType::ENEMY_110,
    ActorType::RIDER,
    ActorType::FAST_VEHICLE,
    ActorType::MINION,
    ActorType::TWIN_GUN,
    ActorType::TURNING_GUN,
    ActorType::LARGE_ENEMY,
    ActorType::TWO_PART_BOSS,
    ActorType::STANDING_HOLDER,
    ActorType::ENEMY_122,
    ActorType::ENEMY_123,
    ActorType::AMBUSHER,
    ActorType::ENEMY_125,
    ActorType::ENEMY_126,
    ActorType::WALKING_HOLDER,
    ActorType::SEGMENT_CLUSTER,
    ActorType::ENEMY_129,
    ActorType::SPEED_ONLY,
    ActorType::NODE_WALKER,
    ActorType::LIFTABLE_152,
    ActorType::SLOT_ONLY_153,
    ActorType::LIFTABLE_154,
    ActorType::SLOT_ONLY_155,
    ActorType::LIFTABLE_160,
    ActorType::LARGE_ENEMY_PART,
};

constexpr bool isLevelObjectType(int32_t type) {
  return std::find(std::begin(LEVEL_OBJECT_TYPES), std::end(LEVEL_OBJECT_TYPES), type) != std::end(LEVEL_OBJECT_TYPES);
}
