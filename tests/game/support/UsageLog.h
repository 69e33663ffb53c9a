// UsageLog: every distinct request a game run makes of its data, heard through the usage seam
// (game/support/UsageRecorder.h), the painter seam and the constant seam. A test installs one log for
// the run (or several runs, one after the other: the log keeps adding) and then reads the requests the
// data did not meet, or writes them all, one line per request, sorted.
//
// Sprite requests name the sprite by the pack item it was made from; the pack is the one its load came
// from (a sprite made before the log was installed has pack -1). What the log keeps lives in native
// memory: the seams hand it values, and it allocates no collected memory.
#pragma once

#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/support/UsageRecorder.h"
#include "runtime/Application.h"
#include "runtime/StaticClass.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace usagetest {

struct Request {
  int32_t kind = UsageRequest::PACK_ITEM;
  int32_t pack = -1;
  int32_t id = -1;
  int32_t index = -1;
  int32_t entry = -1;
  std::string painter;  // painter dispatch only
  bool met = true;

  auto key() const { return std::tie(kind, pack, id, index, entry, painter, met); }
  bool operator<(const Request& o) const { return key() < o.key(); }
};

// Painter dispatch, beside the kinds of UsageRequest.
constexpr int32_t PAINTER = UsageRequest::KIND_COUNT;

// The request as a line, without whether it was met: "frame pack=137 item=29 frame=4".
inline std::string describe(const Request& r) {
  auto field = [](const char* name, int32_t v) { return std::string(" ") + name + "=" + std::to_string(v); };
  std::string s;
  switch (r.kind) {
    case UsageRequest::PACK_ITEM: return "item" + field("pack", r.pack) + field("item", r.id);
    case UsageRequest::SPRITE_LOAD: return "sprite" + field("pack", r.pack) + field("item", r.id);
    case UsageRequest::SPRITE_SLOT: return "slot" + field("pack", r.pack) + field("item", r.id);
    case UsageRequest::FRAME: return "frame" + field("pack", r.pack) + field("item", r.id) + field("frame", r.index);
    case UsageRequest::ANIMATION:
      s = "animation" + field("pack", r.pack) + field("item", r.id) + field("animation", r.index);
      return r.entry >= 0 ? s + field("frame", r.entry) : s;
    case UsageRequest::PALETTE:
      return "palette" + field("pack", r.pack) + field("item", r.id) + field("palette", r.index);
    case UsageRequest::MODULE_MAP:
      return "module-map" + field("pack", r.pack) + field("item", r.id) + field("slot", r.index);
    case UsageRequest::CHARACTER:
      return "character" + field("pack", r.pack) + field("item", r.id) + field("code", r.index);
    case UsageRequest::TEXT: return "text" + field("id", r.id);
    case UsageRequest::PACK_STRING: return "string" + field("id", r.id);
    case UsageRequest::CONSTANT: return "constant" + field("id", r.id);
    case UsageRequest::SOUND_LOAD: return "sound-load" + field("id", r.id);
    case UsageRequest::SOUND_PLAY: return "sound-play" + field("id", r.id);
    case UsageRequest::ACTOR_INIT: return "actor-init" + field("type", r.id) + field("sprite", r.index);
    case UsageRequest::ACTOR_UPDATE: return "actor-update" + field("type", r.id);
    case UsageRequest::LOGIC_STEP:
      return r.index == UsageRequest::EVENT_STEP ? "event-step" + field("type", r.id) : "script-op" + field("op", r.id);
    case PAINTER: return "painter" + field("type", r.id) + " " + r.painter;
    default: return "kind" + field("kind", r.kind);
  }
}

inline std::string line(const Request& r) { return describe(r) + (r.met ? " met" : " UNMET"); }

class UsageLog {
 public:
  UsageLog() = default;
  UsageLog(const UsageLog&) = delete;
  UsageLog& operator=(const UsageLog&) = delete;
  ~UsageLog() { uninstall(); }

  // Installs the log on every seam; the painter seam passes its calls on to a recorder already there.
  void install() {
    if (s_current == this) return;
    s_current = this;
    s_previousPainter = cActor::s_testPainterRecorder;
    UsageRecorder::s_testRecorder = onRequest;
    StaticClass::s_testConstantRecorder = onConstant;
    cActor::s_testPainterRecorder = onPainter;
  }
  void uninstall() {
    if (s_current != this) return;
    UsageRecorder::s_testRecorder = nullptr;
    StaticClass::s_testConstantRecorder = nullptr;
    cActor::s_testPainterRecorder = s_previousPainter;
    s_previousPainter = nullptr;
    s_current = nullptr;
  }

  const std::set<Request>& requests() const { return m_requests; }
  std::vector<Request> unmet() const {
    std::vector<Request> out;
    for (const Request& r : m_requests)
      if (!r.met) out.push_back(r);
    return out;
  }
  // Every distinct request, one line each, sorted; false when the file cannot be written.
  bool write(const std::string& path) const {
    std::set<std::string> lines;
    for (const Request& r : m_requests) lines.insert(line(r));
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
    return static_cast<bool>(out);
  }

 private:
  static inline UsageLog* s_current = nullptr;
  static inline void (*s_previousPainter)(const char*, cActor*, int32_t, int32_t) = nullptr;

  // A request met once and unmet another time keeps both lines. Constants may be asked for on any
  // runtime thread.
  void add(Request r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.insert(std::move(r));
  }

  static void onRequest(const UsageRequest& u) {
    UsageLog* log = s_current;
    if (!log) return;
    Request r{u.kind, u.pack, u.id, u.index, u.entry, {}, u.met};
    std::unique_lock<std::mutex> lock(log->m_mutex);
    switch (u.kind) {
      case UsageRequest::SPRITE_LOAD: log->m_spritePack[u.sprite] = u.pack; break;
      case UsageRequest::FRAME:
      case UsageRequest::ANIMATION:
      case UsageRequest::PALETTE:
      case UsageRequest::MODULE_MAP:
      case UsageRequest::CHARACTER: {
        auto it = log->m_spritePack.find(u.sprite);
        r.pack = it == log->m_spritePack.end() ? -1 : it->second;
        break;
      }
      case UsageRequest::SOUND_PLAY: r.index = -1; break;  // the channel is no part of the request
      default: break;
    }
    lock.unlock();
    log->add(std::move(r));
  }
  static void onConstant(int n, bool found) {
    if (UsageLog* log = s_current) log->add(Request{UsageRequest::CONSTANT, -1, n, -1, -1, {}, found});
  }
  static void onPainter(const char* painter, cActor* a, int32_t partList, int32_t flag) {
    if (UsageLog* log = s_current) log->add(Request{PAINTER, -1, a ? a->m_type : -1, -1, -1, painter, true});
    if (s_previousPainter) s_previousPainter(painter, a, partList, flag);
  }

  std::mutex m_mutex;
  std::set<Request> m_requests;
  // The pack each sprite (by address) was made from.
  std::map<const void*, int32_t> m_spritePack;
};

// The sprite-table ids among `ids` that the level loader has no recipe for: asked to load one, it
// reads nothing of the sprite pack. Runs the loader on the game's own tables, so the game must be up;
// call it once the run is over. The log's seams are left as they were.
inline std::set<int32_t> slotsWithoutLoader(const std::set<int32_t>& ids) {
  static int32_t s_probed = -1;
  static bool s_read = false;
  auto* const kept = UsageRecorder::s_testRecorder;
  UsageRecorder::s_testRecorder = [](const UsageRequest& r) {
    if (r.kind == UsageRequest::PACK_ITEM && r.pack == cGame::SPRITE_PACK_TEXT && r.id == s_probed) s_read = true;
  };
  std::set<int32_t> out;
  for (int32_t id : ids) {
    s_probed = id;
    s_read = false;
    gameStatics().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
    cGame::openPack(StaticClass::getConstantString(cGame::SPRITE_PACK_TEXT), nullptr, 0);
    cGame::loadLevelSprites(id);
    if (Application::getPendingException()) Application::clearPendingException();
    if (!s_read) out.insert(id);
  }
  UsageRecorder::s_testRecorder = kept;
  return out;
}

// What a run's log says of the data: each request it cannot meet (as its line, without the known
// gaps), the known gaps the run made, and the sprite-table slots a painter found empty that no recipe
// loads (listed apart: no data can fill them). Probes the loader, so the game must still be up.
struct Verdict {
  std::vector<std::string> unmet;
  std::set<std::string> gapsSeen;
  std::set<int32_t> neverLoaded;
};

inline Verdict judge(const UsageLog& log, const std::set<std::string>& knownGaps) {
  Verdict v;
  std::set<int32_t> emptySlots;
  for (const Request& r : log.unmet())
    if (r.kind == UsageRequest::SPRITE_SLOT) emptySlots.insert(r.id);
  v.neverLoaded = slotsWithoutLoader(emptySlots);
  for (const Request& r : log.unmet()) {
    if (r.kind == UsageRequest::SPRITE_SLOT && v.neverLoaded.count(r.id)) continue;
    const std::string what = describe(r);
    if (knownGaps.count(what))
      v.gapsSeen.insert(what);
    else
      v.unmet.push_back(what);
  }
  return v;
}

}  // namespace usagetest
