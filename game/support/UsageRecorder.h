// UsageRecorder: a test seam that hears every request the game makes of its data — pack items read,
// sprites made, frames, animations, palettes and module maps asked of a sprite, sprite-table slots a
// painter looks up, texts, string-table entries, sounds loaded and played — what the game does with its
// actors (made, updated) and the level logic it performs (script instructions, event steps). Each
// request says whether the data met it, so a test can run the game and name what its data lacks.
//
// The game has no separate test build: the recorder is null in the program and every reporting site
// costs one pointer test. Reports are values handed over on the game thread; a recorder keeps what it
// needs in native memory and must neither allocate collected memory nor run compiled code. Reporting
// sites work out `met` only when a recorder is installed, and never allocate to do it.
//
// Painter dispatch is heard through cActor::s_testPainterRecorder and constants through
// StaticClass::s_testConstantRecorder (the runtime sees no game header); a recorder installs those too.
#pragma once

#include <cstdint>

struct UsageRequest {
  enum Kind : int32_t {
    PACK_ITEM,     // item `id` of pack `pack`; met: read, with bytes
    SPRITE_LOAD,   // item `id` of pack `pack` made into the sprite at `sprite`; met: it has frames
    SPRITE_SLOT,   // entry `id` of the actor sprite table, looked up by a painter; met: loaded
    FRAME,         // frame `index` of sprite `id`; met: the sprite has it
    ANIMATION,     // animation `index` of sprite `id`, at its frame `entry` (-1: the whole); met: it has it
    PALETTE,       // palette `index` of sprite `id`, chosen or named by a load's mask; met: it has it
    MODULE_MAP,    // module-map slot `index` of sprite `id` selected (-1: none); met: the slot holds a map
    CHARACTER,     // character `index` of font sprite `id`; met: the font maps it to a frame
    TEXT,          // text `id`; met: not empty
    PACK_STRING,   // string-table entry `id`; met: not empty
    CONSTANT,      // constant `id`; met: the table has it
    SOUND_LOAD,    // sound `id` loaded from the sound pack; met: loaded
    SOUND_PLAY,    // sound `id` played on channel `index`; met: loaded
    ACTOR_INIT,    // an actor of type `id` made, with sprite `index`
    ACTOR_UPDATE,  // an actor of type `id` ran its update in the actor pass
    LOGIC_STEP,    // level logic performed: `index` SCRIPT_OPCODE (`id` the opcode) or EVENT_STEP (`id` its type)
    KIND_COUNT
  };
  enum Logic : int32_t { SCRIPT_OPCODE, EVENT_STEP };
  int32_t kind = PACK_ITEM;
  // The pack's name constant (137 the sprites, 139 the sounds, ...), -1 where it does not apply or the
  // open pack is no named one.
  int32_t pack = -1;
  int32_t id = -1;
  int32_t index = -1;
  int32_t entry = -1;
  bool met = true;
  // Sprite requests: the sprite's address, so that a recorder can tell which load it came from (a
  // key only, never to be followed).
  const void* sprite = nullptr;
};

struct UsageRecorder {
  static inline void (*s_testRecorder)(const UsageRequest& request) = nullptr;
  static bool on() { return s_testRecorder != nullptr; }
  static void report(const UsageRequest& request) {
    if (s_testRecorder) s_testRecorder(request);
  }
  // Holds reports back for its scope: what the sprite engine does on its own while it makes a sprite
  // (measuring every frame, building every palette's images) is no request of the game's.
  class Quiet {
   public:
    Quiet() : m_kept(s_testRecorder) { s_testRecorder = nullptr; }
    ~Quiet() { s_testRecorder = m_kept; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    void (*m_kept)(const UsageRequest&);
  };
};
