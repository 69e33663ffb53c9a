/*
 * Turns level and geometry models into little-endian byte items, and builds small sample models.
 * Numbers go through Out, which holds the write mode and so decides whether a value that does not
 * fit is refused or cut. writeLevelPair writes both items first and then, in strict mode, judges
 * them: the level check reads the bytes, checkLevelRules the model. The add methods of LevelModel
 * share one append helper that ties an entry's number to its place in the list, so entries with
 * agreed numbers must be added in that order.
 */
#include "tools/datakit/LevelWriter.h"

#include "game/world/check/LevelCheck.h"
#include "tools/datakit/DataError.h"
#include "tools/datakit/LevelRules.h"

#include <string>

namespace datakit {

namespace {

// A growing byte buffer with range checks. It keeps only the pointer to its label, so the label
// must outlive it; the callers pass string literals.
class Out {
 public:
  Out(WriteMode mode, const char* what) : m_mode(mode), m_what(what) {}
  void u8(int64_t v) { fit(v, 0, 255); m_bytes.push_back(static_cast<uint8_t>(v)); }
  void u16(int64_t v) { fit(v, 0, 65535); put16(v); }
  void i16(int64_t v) { fit(v, -32768, 32767); put16(v); }
  // Takes no range check, since the parameter type already has the field's 32 bits.
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void bytes(const std::vector<uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
  // Hands out the buffer itself so that a writer can move it into its result without a copy. The
  // Out is not used after that.
  std::vector<uint8_t>& data() { return m_bytes; }

 private:
  // Keeps the low 16 bits, low byte first: -1 becomes FF FF, and in raw mode 65537 becomes 01 00.
  void put16(int64_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  // Takes 64-bit values so that a size or count is compared before it is narrowed.
  void fit(int64_t v, int64_t lo, int64_t hi) {
    if (m_mode == WriteMode::Strict && (v < lo || v > hi))
      throw DataError(std::string(m_what) + ": " + std::to_string(v) + " does not fit its field");
  }
  WriteMode m_mode;
  const char* m_what;
  std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> writeSet(const GeometrySet& set, WriteMode mode) {
  Out o(mode, "geometry set");
  o.u16(set.recordCount.value_or(static_cast<int32_t>(set.records.size())));
  for (const GeometryRecord& r : set.records) {
    // The header masks both numbers to four bits, so u8 would never see one that is too large.
    // Strict mode has to test them before the masking.
    if (mode == WriteMode::Strict && (r.type < 0 || r.type > 15 || r.flags < 0 || r.flags > 15))
      throw DataError("geometry record: type " + std::to_string(r.type) + ", flags " + std::to_string(r.flags));
    // Flags fill the upper half and the type the lower: flags 1 with type 0 give 0x10.
    o.u8(((r.flags & 15) << 4) | (r.type & 15));
    // A triangle takes 20 bytes with its header, a rectangle 13. Other types get no body.
    if (r.type == 0) {
      o.u8(r.colour);
      for (int32_t v : r.vertices) o.i16(v);
    } else if (r.type == 1) {
      // The image id is unsigned, the five coordinates after it are signed.
      o.u16(r.values[0]);
      for (int i = 1; i < 6; ++i) o.i16(r.values[i]);
    }
  }
  o.u16(set.colourCount.value_or(static_cast<int32_t>(set.colours.size())));
  for (uint32_t c : set.colours) o.u32(c);
  o.bytes(set.tail);
  return std::move(o.data());
}

void writeOperands(Out& o, const std::vector<int32_t>& operands) {
  o.u16(static_cast<int64_t>(operands.size()));
  for (int32_t v : operands) o.i16(v);
}

}  // namespace

// The size table stands before the sets, so each set is first written to a buffer of its own to
// learn its length.
std::vector<uint8_t> writeGeometry(const GeometryModel& model, WriteMode mode) {
  std::vector<std::vector<uint8_t>> sets;
  for (const GeometrySet& s : model.sets) sets.push_back(writeSet(s, mode));
  Out o(mode, "geometry item");
  o.u16(static_cast<int64_t>(model.sets.size()));
  // An override list may be shorter than the sets; those past its end get their real size. The set
  // of sampleGeometry takes 2 + 5 * 20 + 13 + 2 + 2 * 4 = 125 bytes.
  for (size_t k = 0; k < sets.size(); ++k)
    o.u16(model.sizes && k < model.sizes->size() ? (*model.sizes)[k] : static_cast<int64_t>(sets[k].size()));
  for (const auto& s : sets) o.bytes(s);
  return std::move(o.data());
}

std::vector<uint8_t> writeLevel(const LevelModel& model, WriteMode mode) {
  Out o(mode, "level item");
  o.u16(static_cast<int64_t>(model.sets.size()));
  for (int32_t id : model.sets) o.u16(id);
  // These three counts are signed, so strict mode stops at 32767. An override changes only the
  // number written: the loops below still write every entry in the model.
  o.i16(model.objectCount.value_or(static_cast<int32_t>(model.objects.size())));
  o.i16(model.scriptCount.value_or(static_cast<int32_t>(model.scripts.size())));
  o.i16(model.eventCount.value_or(static_cast<int32_t>(model.events.size())));
  for (const LevelObjectSpec& b : model.objects) {
    o.u8(b.kind);
    o.u8(b.byteParam);
    o.i16(b.shape);
    for (int32_t v : {b.x, b.y, b.z, b.flags, b.halfX, b.halfY}) o.i16(v);
    // Parameter and link counts are single bytes, so strict mode allows at most 255 of each.
    o.u8(static_cast<int64_t>(b.params.size()));
    for (int32_t v : b.params) o.i16(v);
    o.u8(static_cast<int64_t>(b.links.size()));
    for (int32_t v : b.links) o.i16(v);
  }
  for (const auto& script : model.scripts) {
    o.u16(static_cast<int64_t>(script.size()));
    for (const ScriptInstruction& i : script) {
      o.i16(i.opcode);
      writeOperands(o, i.operands);
    }
  }
  for (const LevelEvent& e : model.events) {
    // All three counts come before the first entry, and the lists must follow in the same order:
    // casts, conditions, actions.
    o.u16(static_cast<int64_t>(e.casts.size()));
    o.u16(static_cast<int64_t>(e.conditions.size()));
    o.u16(static_cast<int64_t>(e.actions.size()));
    for (const auto& c : e.casts)
      for (int32_t v : c) o.i16(v);
    for (const auto* steps : {&e.conditions, &e.actions})
      for (const EventStep& s : *steps) {
        for (int32_t v : s.values) o.i16(v);
        writeOperands(o, s.operands);
      }
  }
  return std::move(o.data());
}

namespace {

// A negative `named` means no number was agreed, and the entry goes in unchecked. Otherwise it
// must equal the list's present length: with two entries in the list, 2 is accepted and 3 throws.
// The test comes before the push, so a refused entry leaves the list unchanged.
template <typename T>
int32_t append(std::vector<T>& list, T entry, const char* what, int32_t named = -1) {
  const auto index = static_cast<int32_t>(list.size());
  if (named >= 0 && named != index)
    throw DataError(std::string("the level names ") + what + " " + std::to_string(named) + ", but it would be " +
                    what + " " + std::to_string(index));
  list.push_back(std::move(entry));
  return index;
}

}  // namespace

int32_t LevelModel::add(LevelObjectSpec object) { return append(objects, std::move(object), "object"); }
int32_t LevelModel::add(int32_t named, LevelObjectSpec object) {
  return append(objects, std::move(object), "object", named);
}
int32_t LevelModel::addScript(std::vector<ScriptInstruction> script) {
  return append(scripts, std::move(script), "script");
}
int32_t LevelModel::addScript(int32_t named, std::vector<ScriptInstruction> script) {
  return append(scripts, std::move(script), "script", named);
}
int32_t LevelModel::addEvent(LevelEvent event) { return append(events, std::move(event), "event"); }
int32_t LevelModel::addEvent(int32_t named, LevelEvent event) {
  return append(events, std::move(event), "event", named);
}

LevelPair writeLevelPair(const LevelModel& level, const GeometryModel& geometry, WriteMode mode) {
  LevelPair pair{writeLevel(level, mode), writeGeometry(geometry, mode)};
  // The level check has to come first, because checkLevelRules passes over links outside the
  // object list and counts on the check to refuse them. Raw mode skips both and returns the bytes
  // as written.
  if (mode == WriteMode::Strict) {
    const LevelCheckResult r =
        LevelCheck::check(pair.level.data(), pair.level.size(), pair.geometry.data(), pair.geometry.size());
    if (!r.ok()) throw DataError(std::string("level refused (") + LevelCheck::ruleName(r.rule) + "): " + r.reason);
    // The game loads such a level, but the builder writes none it would show wrongly.
    if (!r.warnings.empty()) throw DataError("level refused (the check warns): " + r.warnings.front());
    checkLevelRules(level);
  }
  return pair;
}

GeometryModel sampleGeometry() {
  GeometrySet set;
  // Colour entries: upper half a painter value, low byte the image's sprite id.
  set.colours = {0x00120007u, 0x00340021u};
  // A wall quad at y 100..200 (two halves), a floor quad at z 0, a face of constant y and a rectangle.
  set.records = {
      GeometryRecord::triangle(1, 0, {100, 200, 0, 300, 100, 0, 300, 100, 80}),
      GeometryRecord::triangle(1, 0, {100, 200, 0, 100, 200, 80, 300, 100, 80}),
      GeometryRecord::triangle(1, 1, {0, 0, 0, 400, 0, 0, 400, 300, 0}),
      GeometryRecord::triangle(1, 1, {0, 0, 0, 0, 300, 0, 400, 300, 0}),
      GeometryRecord::triangle(1, 0, {500, 600, 10, 700, 600, 10, 700, 600, 90}),
      GeometryRecord::rectangle(0, {33, -50, 700, 120, 50, 20}),
  };
  GeometryModel m;
  m.sets.push_back(set);
  return m;
}

LevelModel sampleLevel(int32_t playerType) {
  LevelModel m;
  m.sets = {0};
  LevelObjectSpec player{3, 0xFF, -1, 10, 20, 0, 0, 0, 0, {static_cast<int32_t>(playerType)}, {}};
  LevelObjectSpec prop{0, 0xFF, 0, 0, 0, 0, 0, 0, 0, {}, {}};
  LevelObjectSpec item{7, 2, -1, 40, 50, 5, 1, 8, 9, {29, 1, 0, 0}, {0, 1}};
  LevelObjectSpec zone{2, 0, -1, 60, 70, 0, 0, 30, 30, {}, {}};
  // The order matters, since objects are named by index: the item's links 0 and 1 are the player
  // and the prop, and the second cast of the event below names object 2, the item.
  m.objects = {player, prop, item, zone};
  m.scripts = {{{27, {3, 0, 1}}, {41, {0, 0, -1}}}};
  LevelEvent e;
  e.casts = {{1, 2, -1}, {3, 4, 2}};
  e.conditions = {{{1, 2, 3, 4}, {7}}};
  e.actions = {{{5, 6, 7, 8}, {1, 0}}};
  m.events = {e};
  return m;
}

}  // namespace datakit
