// The level check over hand-made bytes: one small pair per rule, each refused for that rule.
#include "game/world/check/LevelCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Builds the little-endian byte streams the check reads. Each method returns the object itself, so
// a record can be written as one chain in field order. Values are cut to their width without a
// range check, which lets a fixture encode numbers a real count or index could not be.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(int x) { v.push_back(static_cast<uint8_t>(x)); return *this; }
  // Low byte first, and only the low 16 bits survive: 511 becomes FF 01 and -1 becomes FF FF. That
  // is how the fixtures write negative shapes, links and counts.
  Bytes& u16(int x) { return u8(x).u8(x >> 8); }
  // Low half first, so 0x00120007 is stored as 07 00 12 00.
  Bytes& u32(uint32_t x) { return u16(static_cast<int>(x & 0xFFFF)).u16(static_cast<int>(x >> 16)); }
  Bytes& add(const Bytes& b) { v.insert(v.end(), b.v.begin(), b.v.end()); return *this; }
};

// A geometry set: records (already encoded), K and the colour table.
Bytes set(int records, const Bytes& body, std::vector<uint32_t> colours) {
  // The record count is written as given and not compared with the body. The fixture that asks for
  // two records but passes one triangle depends on this: the reader runs out of bytes on the
  // second.
  Bytes s;
  s.u16(records).add(body).u16(static_cast<int>(colours.size()));
  for (uint32_t c : colours) s.u32(c);
  return s;
}

// A triangle record of the given vertices (x, y, z three times).
Bytes face(int flags, std::vector<int> v) {
  Bytes b;
  // The first byte packs the flags in its high four bits and the record type in the low four. A
  // triangle is type 0, so nothing is added; the rectangles elsewhere start with 1, and 0x12 is a
  // record of type 2. The second byte is the colour index, here the first entry.
  b.u8(flags << 4).u8(0);
  for (int k : v) b.u16(k);
  return b;
}

// A triangle of 20 bytes whose nine coordinates run 0, 10, ... 80. The colour index must be below
// the K of the set around it, so triangle(1) needs at least two colours.
Bytes triangle(int colour, int flags = 0) {
  Bytes b;
  b.u8(flags << 4).u8(colour);
  for (int k = 0; k < 9; ++k) b.u16(k * 10);
  return b;
}

// Writes the set count, then all the sizes, then all the bodies. Sizes come from the bytes each
// set really has, so a byte added to a set is covered by its size and shows up as excess after the
// colour table, while a byte added to the finished geometry makes the sizes fall short of the
// item.
Bytes geometryOf(std::vector<Bytes> sets) {
  Bytes g;
  g.u16(static_cast<int>(sets.size()));
  for (const Bytes& s : sets) g.u16(static_cast<int>(s.v.size()));
  for (const Bytes& s : sets) g.add(s);
  return g;
}

// One object record: kind, shape, flags, parameters, links.
Bytes object(int kind, std::vector<int> params = {}, std::vector<int> links = {}, int shape = -1, int flags = 0) {
  // The fixed part is 16 bytes, followed by two lists that each have a one-byte count. The second
  // byte is the object's script, with 0xFF for none; the zone script fixture overwrites it by
  // position, so it must stay at index 1. The positions and other fixed words are arbitrary
  // fillers.
  Bytes b;
  b.u8(kind).u8(0xFF).u16(shape).u16(1).u16(2).u16(3).u16(flags).u16(4).u16(5);
  b.u8(static_cast<int>(params.size()));
  for (int p : params) b.u16(p);
  b.u8(static_cast<int>(links.size()));
  for (int l : links) b.u16(l);
  return b;
}

// A player start is kind 3 with the player's type as its first parameter. Type 20 is accepted; the
// fixtures pass 21 to get a refusal.
Bytes playerStart(int type = 20) { return object(3, {type}); }

// The defaults form the smallest level that passes: geometry set 0 and one player start. A fixture
// changes one thing from there, so a refusal can be traced to that change. The player start is
// object 0, and objects pushed after it are numbered from 1, which is what links and casts refer
// to.
struct Level {
  std::vector<int> sets{0};
  std::vector<Bytes> objects{playerStart()};
  std::vector<Bytes> scripts;
  std::vector<Bytes> events;
  // When set, this is written in place of the true object count, so a fixture can make the header
  // disagree with the records that follow.
  std::optional<int> objectCount;
  // Set ids come first, then the object, script and event counts together, then the records in the
  // same order. The default level takes 30 bytes: 10 of header and 20 for the player start. Its
  // last byte is the start's link count, which is what the cut-short fixture removes.
  Bytes bytes() const {
    Bytes b;
    b.u16(static_cast<int>(sets.size()));
    for (int s : sets) b.u16(s);
    b.u16(objectCount.value_or(static_cast<int>(objects.size())));
    b.u16(static_cast<int>(scripts.size())).u16(static_cast<int>(events.size()));
    for (const Bytes& o : objects) b.add(o);
    for (const Bytes& s : scripts) b.add(s);
    for (const Bytes& e : events) b.add(e);
    return b;
  }
};

// A script of instructions {opcode, operands...}.
Bytes script(std::vector<std::vector<int>> instructions) {
  Bytes b;
  b.u16(static_cast<int>(instructions.size()));
  for (const auto& i : instructions) {
    // The operand count leaves out the opcode: {41, 0, 0, 1} is written as 41, 3, 0, 0, 1, and {0}
    // as an opcode with no operands. An instruction must therefore hold at least its opcode.
    b.u16(i[0]).u16(static_cast<int>(i.size() - 1));
    for (size_t k = 1; k < i.size(); ++k) b.u16(i[k]);
  }
  return b;
}

// Each cast member is three words, the last being the object it stands for, with -1 for the
// player. Each step is six words: the fifth is the number of operands and the sixth the single
// operand.
Bytes event(std::vector<int> castObjects, int steps = 1) {
  Bytes b;
  b.u16(static_cast<int>(castObjects.size())).u16(steps).u16(0);
  for (int o : castObjects) b.u16(7).u16(8).u16(o);
  for (int k = 0; k < steps; ++k) b.u16(1).u16(2).u16(3).u16(4).u16(1).u16(9);
  return b;
}

// One set of one triangle and one colour, 32 bytes in all. It leaves 0 as the only valid set id,
// shape and colour index, so the fixtures use 1 as the first value out of range.
Bytes goodGeometry() { return geometryOf({set(1, triangle(0), {0x00010002u})}); }

LevelCheckResult check(const Bytes& level, const Bytes& geometry) {
  return LevelCheck::check(level.v.data(), level.v.size(), geometry.v.data(), geometry.v.size());
}

// The level keeps its default player start, which counts as an actor too. So many(1, 1299) holds
// 1300 actors and passes, and many(1, 1300) holds 1301 and is refused.
Level many(int kind, int n, int flags = 0) {
  Level l;
  // Props without a shape read three parameters.
  const std::vector<int> params = kind == 0 ? std::vector<int>{0, 0, 0} : std::vector<int>{};
  for (int i = 0; i < n; ++i) l.objects.push_back(object(kind, params, {}, -1, flags));
  return l;
}

}  // namespace

TEST(LevelCheckTest, AcceptsAWholeLevel) {
  // The objects pushed below get the numbers 1 to 5 after the player start, so the links {1, 0}
  // and the cast {-1, 0, 2} all point at existing objects.
  Level l;
  l.objects.push_back(object(0, {}, {0}, 0));
  l.objects.push_back(object(4, {106}, {1, 0}, -1, 4));
  // Trigger zones with the parameters their variants read: none, a timer, a type and a height band.
  l.objects.push_back(object(2, {}, {}, -1, 0x10));
  // The flags select the variant and with it how many parameters are required: 0x20 needs two
  // here, and bit 0x02 of the next zone's 0x82 needs three. The refusal table holds both with one
  // parameter fewer.
  l.objects.push_back(object(2, {50, 0}, {}, -1, 0x20));
  l.objects.push_back(object(2, {0, 13, 0}, {}, -1, 0x82));
  // Script 0 calls script 1, whose own call has -1 for its target and so leads nowhere. The chain
  // ends, unlike the ring among the refusals.
  l.scripts = {script({{41, 0, 0, 1}, {27, 3, 0, 1}}), script({{41, 0, 0, -1}})};
  l.events = {event({-1, 0, 2}, 2)};
  // Set 0 mixes both record types, a triangle using the second of two colours and a rectangle of
  // image 33, so the reader must step over records of different lengths. Set 1 shows that a set
  // without records or colours is allowed.
  const Bytes g = geometryOf({set(2, Bytes().add(triangle(1, 1)).u8(1).u16(33).u16(0).u16(0).u16(0).u16(0).u16(0),
                                  {0x1u, 0x00120007u}),
                              set(0, Bytes(), {})});
  const LevelCheckResult r = check(l.bytes(), g);
  EXPECT_TRUE(r.ok()) << r.reason;
  EXPECT_TRUE(check(Level().bytes(), goodGeometry()).ok());
}

TEST(LevelCheckTest, EachRuleRefusesItsFixture) {
  // Level and geometry are given as functions, so each fixture is built only when its row is run
  // and goodGeometry can be named directly where the geometry is not at fault.
  struct Case {
    const char* what;
    std::function<Bytes()> level;
    std::function<Bytes()> geometry;
    LevelRule rule;
  } cases[] = {
      {"level item cut short", [] { Bytes b = Level().bytes(); b.v.pop_back(); return b; }, goodGeometry,
       LevelRule::ReadOutside},
      {"no level bytes", [] { return Bytes(); }, goodGeometry, LevelRule::ReadOutside},
      {"a set's records run past its size", [] { return Level().bytes(); },
       [] { return geometryOf({set(2, triangle(0), {1})}); }, LevelRule::ReadOutside},
      {"negative object count", [] { Level l; l.objectCount = -1; return l.bytes(); }, goodGeometry,
       LevelRule::NegativeCount},
      {"sizes short of the item", [] { return Level().bytes(); }, [] { Bytes g = goodGeometry(); g.u8(0); return g; },
       LevelRule::SetSizes},
      {"a set with bytes past its colour table", [] { return Level().bytes(); },
       [] { return geometryOf({set(1, triangle(0), {1}).u8(0)}); }, LevelRule::SetSizes},
      {"record of type 2", [] { return Level().bytes(); }, [] { return geometryOf({set(1, Bytes().u8(0x12), {})}); },
       LevelRule::RecordType},
      {"colour index K", [] { return Level().bytes(); }, [] { return geometryOf({set(1, triangle(1), {1})}); },
       LevelRule::ColourIndex},
      {"triangle image 255", [] { return Level().bytes(); },
       [] { return geometryOf({set(1, triangle(0), {0x123401FFu})}); }, LevelRule::ImageId},
      {"rectangle image 511", [] { return Level().bytes(); },
       [] { return geometryOf({set(1, Bytes().u8(1).u16(511).u16(0).u16(0).u16(0).u16(0).u16(0), {})}); },
       LevelRule::ImageId},
      {"set id N", [] { Level l; l.sets = {0, 1}; return l.bytes(); }, goodGeometry, LevelRule::SetId},
      {"shape N", [] { Level l; l.objects.push_back(object(0, {}, {}, 1)); return l.bytes(); }, goodGeometry,
       LevelRule::Shape},
      {"shape -2", [] { Level l; l.objects.push_back(object(10, {}, {}, -2)); return l.bytes(); }, goodGeometry,
       LevelRule::Shape},
      {"link O", [] { Level l; l.objects.push_back(object(1, {}, {2})); return l.bytes(); }, goodGeometry,
       LevelRule::Link},
      {"link -1", [] { Level l; l.objects.push_back(object(1, {}, {-1})); return l.bytes(); }, goodGeometry,
       LevelRule::Link},
      {"kind 4 without parameters", [] { Level l; l.objects.push_back(object(4)); return l.bytes(); }, goodGeometry,
       LevelRule::KindParameters},
      {"player start without its type", [] { Level l; l.objects = {object(3)}; return l.bytes(); }, goodGeometry,
       LevelRule::KindParameters},
      {"player start of type 21", [] { Level l; l.objects = {playerStart(21)}; return l.bytes(); }, goodGeometry,
       LevelRule::PlayerStart},
      {"no player start", [] { Level l; l.objects = {object(1)}; return l.bytes(); }, goodGeometry,
       LevelRule::PlayerStart},
      {"two player starts", [] { Level l; l.objects.push_back(playerStart(25)); return l.bytes(); }, goodGeometry,
       LevelRule::PlayerStart},
      {"401 props", [] { return many(0, 401).bytes(); }, goodGeometry, LevelRule::PropCapacity},
      {"1300 actors and the player", [] { return many(1, 1300).bytes(); }, goodGeometry, LevelRule::ActorCapacity},
      {"1300 children and the player", [] { return many(6, 1300, 0x400).bytes(); }, goodGeometry,
       LevelRule::ActorCapacity},
      {"400 props and 1201 actors", [] {
         // Each kind stays within its own limit: 400 props pass, and 1200 actors plus the player
         // make 1201 of the 1300 allowed. Only the sum, 1601, is too many, so the refusal has to
         // come from the draw capacity.
         Level l = many(0, 400);
         for (int i = 0; i < 1200; ++i) l.objects.push_back(object(7));
         return l.bytes();
       }, goodGeometry, LevelRule::DrawCapacity},
      {"301 trigger zones", [] { return many(2, 301).bytes(); }, goodGeometry, LevelRule::ZoneCapacity},
      {"401 level boxes", [] { return many(5, 401).bytes(); }, goodGeometry, LevelRule::BoxCapacity},
      {"cast object O", [] { Level l; l.events = {event({1})}; return l.bytes(); }, goodGeometry,
       LevelRule::CastObject},
      {"cast object -2", [] { Level l; l.events = {event({-2})}; return l.bytes(); }, goodGeometry,
       LevelRule::CastObject},
      {"script call with two operands", [] { Level l; l.scripts = {script({{41, 0, 0}})}; return l.bytes(); },
       goodGeometry, LevelRule::OperandCount},
      {"script call past S", [] { Level l; l.scripts = {script({{41, 0, 0, 1}})}; return l.bytes(); }, goodGeometry,
       LevelRule::OperandRange},
      {"disable without its object", [] { Level l; l.scripts = {script({{0}})}; return l.bytes(); }, goodGeometry,
       LevelRule::OperandCount},
      {"disable object O", [] { Level l; l.scripts = {script({{0, 1}})}; return l.bytes(); }, goodGeometry,
       LevelRule::OperandRange},
      {"begin event E", [] { Level l; l.scripts = {script({{33, 0, 1}})}; return l.bytes(); }, goodGeometry,
       LevelRule::OperandRange},
      {"event step on a member past the cast", [] {
         // Written by hand because event() gives its steps a single operand. The step here is 5,
         // 0, -1, 0, then the count 2 and the operands 1 and 0. With one cast member only member 0
         // exists, while object 0 is valid, so the member alone is out of range.
         Level l;
         // One cast member (the player), one step of type 5 placing member 1 on object 0.
         l.events = {Bytes().u16(1).u16(1).u16(0).u16(7).u16(8).u16(-1).u16(5).u16(0).u16(-1).u16(0).u16(2).u16(1).u16(0)};
         return l.bytes();
       }, goodGeometry, LevelRule::OperandRange},
      {"player-enter zone without its height band", [] {
         Level l;
         l.objects.push_back(object(2, {0, 0}, {}, -1, 2));
         return l.bytes();
       }, goodGeometry, LevelRule::KindParameters},
      {"timer zone without its counter", [] {
         Level l;
         l.objects.push_back(object(2, {5}, {}, -1, 0x20));
         return l.bytes();
       }, goodGeometry, LevelRule::KindParameters},
      {"zone script S", [] {
         Level l;
         Bytes zone = object(2);
         // Replaces the 0xFF of no script with script 0. The level has no scripts, so S is 0 and
         // even the first index is past the end.
         zone.v[1] = 0;
         l.objects.push_back(zone);
         return l.bytes();
       }, goodGeometry, LevelRule::OperandRange},
      {"play mode 26, no form of the player", [] { Level l; l.scripts = {script({{58, 26}})}; return l.bytes(); },
       goodGeometry, LevelRule::OperandRange},
      {"a script calling itself", [] { Level l; l.scripts = {script({{41, 0, 0, 0}})}; return l.bytes(); },
       goodGeometry, LevelRule::ScriptCycle},
      {"three scripts in a ring", [] {
         Level l;
         // Script 0 calls 1, 1 calls 2 and 2 calls 0. Every target is below S = 3, so the range
         // rule has nothing to refuse and only following the calls finds the ring.
         l.scripts = {script({{41, 0, 0, 1}}), script({{27, 3, 0, 1}, {41, 0, 0, 2}}), script({{41, 0, 0, 0}})};
         return l.bytes();
       }, goodGeometry, LevelRule::ScriptCycle},
  };
  for (const Case& c : cases) {
    const LevelCheckResult r = check(c.level(), c.geometry());
    // Comparing the exact rule, not just the refusal, catches a fixture that is turned down for
    // some other reason than the one it was made for.
    EXPECT_EQ(r.rule, c.rule) << c.what << ": " << LevelCheck::ruleName(r.rule) << " " << r.reason;
    EXPECT_FALSE(r.reason.empty()) << c.what;
  }
}

// Checks the order of objects and the parameters that building them depends on. Flag 0x400 marks a
// child: a linked kind-6 object without a type is refused with the flag and accepted without it.
TEST(LevelCheckTest, WhatConstructionReads) {
  const Bytes start = playerStart();
  // Eight parameters, the fewest a block passes with; the row that drops the last one is refused.
  const Bytes block = object(8, {1, 0, 8, 0, 0, 0, -1, 0});
  const LevelRule ok = LevelRule::Accepted, params = LevelRule::KindParameters, nested = LevelRule::NestedHolder;
  struct Case {
    const char* what;
    // The complete object list, replacing the default one, so each row supplies its own player
    // start. Links count positions in this list: with the start first, {1} means the object listed
    // second.
    std::vector<Bytes> objects;
    LevelRule rule;
  } cases[] = {
      // The player start comes before the actors that look at its form when they are built.
      {"a block after the player start", {start, block}, ok},
      {"a player start after a block", {block, start}, LevelRule::PlayerStart},
      {"after a structure", {object(12, {1, 0, 0, 0, 0, 0}), start}, LevelRule::PlayerStart},
      {"after a walking holder's object", {object(4, {127}), start}, LevelRule::PlayerStart},
      {"after a standing holder's object", {object(4, {121}), start}, ok},
      // Each constructor's parameters.
      {"a block with seven parameters: the effect's animation is the eighth", {start, object(8, {1, 0, 8, 0, 0, 0, -1})},
       params},
      {"a structure with five: the ruin is the sixth", {start, object(12, {1, 0, 0, 0, 0})}, params},
      {"an item without parameters", {start, object(7)}, ok},
      {"an item with two", {start, object(7, {29, 1})}, params},
      {"a shapeless prop with two", {start, object(0, {0, 0})}, params},
      {"a flat prop without", {start, object(0, {}, {}, -1, 1)}, ok},
      {"a shaped prop without", {start, object(0, {}, {}, 0)}, ok},
      {"beam hazard 3 with three", {start, object(9, {3, 10, 1})}, params},
      {"hazard 2 with two", {start, object(9, {2, 10})}, params},
      {"hazard 2 with three: the flame's dark time is the fourth", {start, object(9, {2, 10, 5})}, params},
      {"hazard 2 with four", {start, object(9, {2, 10, 5, 5})}, ok},
      {"hazard 8 with one", {start, object(9, {8})}, ok},
      {"a hazard without its variant", {start, object(9)}, params},
      {"a node model with one", {start, object(10, {5}, {}, 0)}, params},
      {"a node object without a shape builds nothing", {start, object(10)}, ok},
      {"a kind-4 walker of type 13 with one: four with the loader's three", {start, object(4, {13})}, params},
      {"with two", {start, object(4, {13, 0})}, ok},
      // Children and segment members: their type, and no holder among them.
      {"a holder's child without its type", {start, object(6, {}, {}, -1, 0x400), object(4, {121}, {1})}, params},
      {"a holder's child that holds", {start, object(6, {127}, {}, -1, 0x400), object(4, {121}, {1})}, nested},
      {"a linked object that is no child", {start, object(6), object(4, {121}, {1})}, ok},
      {"a segment member that clusters",
       {start, object(6, {128}), object(6, {161}, {1}, -1, 0x400), object(4, {128}, {2})}, nested},
      {"a segment's item", {start, object(7), object(6, {161}, {1}, -1, 0x400), object(4, {128}, {2})}, ok},
      // A cluster of clusters: segments of type 128 whose members are the root's to build.
      {"a cluster's segment of its own type, with items",
       {start, object(7), object(6, {128}, {1}, -1, 0x400), object(4, {128}, {2})}, ok},
      {"a cluster's segment that flags a child of its own",
       {start, object(6, {161}, {}, -1, 0x400), object(6, {128}, {1}, -1, 0x400), object(4, {128}, {2})}, nested},
      {"a standing holder's child of the cluster type", {start, object(6, {128}, {}, -1, 0x400), object(4, {121}, {1})},
       nested},
  };
  for (const Case& c : cases) {
    Level l;
    l.objects = c.objects;
    const LevelCheckResult r = check(l.bytes(), goodGeometry());
    EXPECT_EQ(r.rule, c.rule) << c.what << ": " << r.reason;
  }
}

// The counterpart of the capacity refusals: each limit is filled exactly, so a comparison that is
// off by one fails either here or there.
TEST(LevelCheckTest, EdgesOfTheLimitsPass) {
  struct Case {
    const char* what;
    Level level;
  } cases[] = {
      {"400 props", many(0, 400)},
      {"1299 actors and the player", many(1, 1299)},
      {"300 trigger zones", many(2, 300)},
      {"400 level boxes", many(5, 400)},
      {"kind-4 objects without the present flag", many(4, 0)},
  };
  // The last row is only a placeholder in the table and gets its objects here, so the index must
  // follow if rows are added or moved.
  cases[4].level.objects.clear();
  cases[4].level.objects.push_back(playerStart(24));
  // 1400 is more than the 1300 actors allowed. The level passes only because kind-4 objects
  // without the flag are left out of that count.
  for (int i = 0; i < 1400; ++i) cases[4].level.objects.push_back(object(4, {106}));
  for (const Case& c : cases) {
    const LevelCheckResult r = check(c.level.bytes(), goodGeometry());
    EXPECT_TRUE(r.ok()) << c.what << ": " << r.reason;
  }
}

// Faces the wall painter can draw nothing of: the level is accepted, each such face named in a warning.
// The painter takes a wall's first two corners for its texture's top edge and the third for the bottom
// below the second; the loader rewrites walls flagged 1 that way, but keeps a slanted wall (constant x,
// three heights; or flagged 4 alone) as listed.
TEST(LevelCheckTest, WarnsAboutWallFacesThatCannotDraw) {
  const struct {
    const char* what;
    int flags;
    // Three corners as x, y, z, with z the height. In the first row the heights are 0, 40 and 20:
    // the third corner lies below the second, so the face can draw. In the second they are 0, 20
    // and 40, the third is above, and a warning is due.
    std::vector<int> vertices;
    bool warned;
  } cases[] = {
      {"slanted, upper edge first", 1, {50, 0, 0, 50, 200, 40, 50, 100, 20}, false},
      {"slanted, lower edge first", 1, {50, 0, 0, 50, 100, 20, 50, 200, 40}, true},
      {"slanted, third corner level with the second", 4, {50, 0, 10, 50, 100, 40, 50, 200, 40}, true},
      {"flagged 4 alone, upper edge first", 4, {0, 0, 40, 60, 100, 40, 60, 100, 0}, false},
      {"slanted, first two corners one above the other", 1, {50, 100, 0, 50, 100, 40, 50, 0, 20}, true},
      {"wall listed lower edge first (the loader turns it)", 1, {0, 100, 0, 100, 100, 0, 100, 100, 50}, false},
      {"wall standing on one point", 1, {20, 30, 0, 20, 30, 10, 20, 30, 50}, true},
      {"floor", 1, {0, 0, 5, 10, 0, 5, 10, 10, 5}, false},
      {"flat triangle, any order", 0, {50, 0, 0, 50, 100, 20, 50, 200, 40}, false},
  };
  for (const auto& c : cases) {
    // The face under test is the second record, after a plain triangle that raises no warning
    // itself. This makes the expected number 1 and shows that the warning names the record's
    // position, not just the set.
    const LevelCheckResult r =
        check(Level().bytes(), geometryOf({set(2, Bytes().add(triangle(0, 1)).add(face(c.flags, c.vertices)),
                                               {0x00010002u})}));
    EXPECT_TRUE(r.ok()) << c.what << ": " << r.reason;
    // An assertion that stops the test, since the next check reads warnings[0] and that entry must
    // exist.
    ASSERT_EQ(r.warnings.size(), c.warned ? 1u : 0u) << c.what;
    if (c.warned) {
      // Searching backwards from position 0 can match only at the very start, so this tests the
      // prefix and leaves the rest of the wording free.
      EXPECT_EQ(r.warnings[0].rfind("geometry set 0 record 1: ", 0), 0u) << c.what << ": " << r.warnings[0];
    }
  }
}
