// MIDI through FluidSynth's synthesizer, sequenced here rather than by its file player, so that:
// - events reach the synthesizer at their own frames, on its rendering blocks (a stretch in which no
//   voice sounds is passed over without rendering);
// - the sound ends once the last event has played and no voice sounds: release tails are kept,
//   silence after them is dropped. FluidSynth's player runs on for seconds after its last event, which
//   made every loop of a tune pause;
// - the length is known before the sound plays: a first pass at open finds where the last event falls,
//   renders the last minute before it and the tail after it, and keeps nothing but the frame where the
//   sound ends. Its work does not grow with the tune's length; only a note held for more than that
//   minute into the end could ring longer than measured, and is cut there;
// - a sound font (narrowed to the presets of the program numbers the file selects (SoundFontSubset.h):
//   the whole GM font's structures would take about 8 MB; and the samples of the instruments the sound
//   selects, which load as it selects them) is held only while the sound plays; while another plays,
//   one resting font is kept for the next MIDI sound whose programs it holds, which then starts
//   without loading a font. Once none is held, their memory goes back to the system;
// - every pass (each seek, the first included) plays on a synthesizer made for it over the held font.
//   One that has played keeps state that none of its resets clears (its voices carry what they last
//   played into their next notes), so a rewound or reused one sounded different from a fresh one: every
//   loop of a tune drifted from its first pass. A synthesizer is cheap; the font is what takes time.
#include "platform/MediaDecoders.h"
#include "platform/SoundFontSubset.h"

#include <fluidsynth.h>
#include <malloc.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <queue>
#include <string>
#include <utility>
#include <vector>

namespace platform::media {
namespace {

constexpr int RATE = 44100;
// FluidSynth's default gain (0.2) put a full-velocity note of the GM font near -26 dBFS, far below the
// sound effects (-12 dBFS). 1.0 brings a full-velocity piano note at middle C to about -12 dBFS.
constexpr double SYNTH_GAIN = 1.0;
// After the last event: notes that never end sound this long at most.
constexpr uint64_t TAIL_LIMIT_FRAMES = 3 * RATE;
// The first pass renders from this long before the last event.
constexpr uint64_t MEASURE_WINDOW_FRAMES = 60 * RATE;
// Output below this (about -60 dBFS) after the last event is dropped as silence.
constexpr int SILENCE_LEVEL = 32;
// FluidSynth's default number of voices.
constexpr int PLAYING_POLYPHONY = 256;

uint32_t be32(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// The file's tracks, checked: the header chunk and every track chunk lie within the data.
struct MidiFile {
  std::vector<uint8_t> bytes;
  struct Track {
    size_t begin;
    size_t end;
  };
  std::vector<Track> tracks;
  // Frames = (sum of tick deltas x tempo) x RATE / divisor. Metrical time: tempo in microseconds a
  // quarter note, divisor = ticks a quarter x 1000000. SMPTE time: tempo fixed at 100, divisor = frames
  // a second x 100 x ticks a frame.
  bool smpte = false;
  uint64_t divisor = 0;

  bool load(const uint8_t* data, size_t size) {
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
    uint32_t headerLength = be32(data + 4);
    if (headerLength < 6 || headerLength > size - 8) return false;
    uint16_t format = be16(data + 8);
    uint16_t count = be16(data + 10);
    uint16_t division = be16(data + 12);
    if (format > 2 || count == 0 || division == 0) return false;
    if (division & 0x8000) {
      int fps = -static_cast<int8_t>(division >> 8);
      uint32_t ticksPerFrame = division & 0xFF;
      if (fps <= 0 || ticksPerFrame == 0) return false;
      smpte = true;
      divisor = (fps == 29 ? 2997u : static_cast<uint64_t>(fps) * 100) * ticksPerFrame;
    } else {
      divisor = static_cast<uint64_t>(division) * 1000000;
    }
    size_t at = 8 + headerLength;
    for (uint16_t t = 0; t < count; ++t) {
      if (size - at < 8 || std::memcmp(data + at, "MTrk", 4) != 0) return false;
      uint32_t length = be32(data + at + 4);
      if (length > size - at - 8) return false;
      tracks.push_back({at + 8, at + 8 + length});
      at += 8 + length;
    }
    bytes.assign(data, data + size);
    return true;
  }
};

struct MidiEvent {
  uint64_t frame = 0;
  uint8_t status = 0;  // a channel message's status, 0xF0 or 0xF7 (system exclusive), 0xFF (meta)
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  const uint8_t* body = nullptr;  // system exclusive or meta data
  uint32_t length = 0;
};

// The events of every track merged in time order (ties: the earlier track first), with their frames.
// A track ends at its end-of-track event, its chunk's end, or the first byte that makes no event.
class MidiSequence {
 public:
  explicit MidiSequence(const MidiFile* file) : m_file(file) { restart(); }

  void restart() {
    m_queue = Queue();
    m_cursors.clear();
    for (size_t i = 0; i < m_file->tracks.size(); ++i) {
      Cursor cursor{m_file->tracks[i].begin, m_file->tracks[i].end, 0, 0, static_cast<uint32_t>(i)};
      if (readDelta(cursor)) push(cursor);
    }
    m_baseTick = 0;
    m_baseTime = 0;
    m_tempo = m_file->smpte ? 100 : 500000;
  }

  bool next(MidiEvent* event) {
    while (!m_queue.empty()) {
      uint32_t index = m_queue.top().second;
      m_queue.pop();
      Cursor& cursor = m_cursors[index];
      bool made = parseEvent(cursor, event);
      if (made && readDelta(cursor)) push(cursor);
      if (made) return true;
    }
    return false;
  }

 private:
  struct Cursor {
    size_t at;
    size_t end;
    uint64_t tick;
    uint8_t running;
    uint32_t index;
  };
  using Entry = std::pair<uint64_t, uint32_t>;  // tick, track
  using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

  void push(const Cursor& cursor) {
    if (cursor.index >= m_cursors.size()) m_cursors.resize(cursor.index + 1);
    m_cursors[cursor.index] = cursor;
    m_queue.push({cursor.tick, cursor.index});
  }

  // A variable-length quantity of at most four bytes.
  bool readNumber(Cursor& cursor, uint32_t* value) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      if (cursor.at >= cursor.end) return false;
      uint8_t b = m_file->bytes[cursor.at++];
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) {
        *value = v;
        return true;
      }
    }
    return false;
  }

  bool readDelta(Cursor& cursor) const {
    uint32_t delta = 0;
    if (cursor.at >= cursor.end || !readNumber(cursor, &delta)) return false;
    cursor.tick += delta;
    return true;
  }

  uint64_t frameAt(uint64_t tick) const {
    unsigned __int128 time = m_baseTime + static_cast<unsigned __int128>(tick - m_baseTick) * m_tempo;
    unsigned __int128 frame = time * RATE / m_file->divisor;
    return frame > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(frame);
  }

  void setTempo(uint64_t tick, uint32_t tempo) {
    m_baseTime += static_cast<unsigned __int128>(tick - m_baseTick) * m_tempo;
    m_baseTick = tick;
    m_tempo = tempo;
  }

  // The event at the cursor (its delta already read); false when the track ends here.
  bool parseEvent(Cursor& cursor, MidiEvent* event) {
    const std::vector<uint8_t>& b = m_file->bytes;
    if (cursor.at >= cursor.end) return false;
    uint8_t status = b[cursor.at];
    if (status & 0x80) {
      ++cursor.at;
      cursor.running = status < 0xF0 ? status : 0;
    } else if (cursor.running) {
      status = cursor.running;
    } else {
      return false;
    }
    *event = MidiEvent{};
    event->frame = frameAt(cursor.tick);
    event->status = status;
    if (status < 0xF0) {
      size_t size = (status & 0xE0) == 0xC0 ? 1 : 2;
      if (cursor.end - cursor.at < size) return false;
      event->data1 = b[cursor.at] & 0x7F;
      if (size == 2) event->data2 = b[cursor.at + 1] & 0x7F;
      cursor.at += size;
      return true;
    }
    if (status == 0xFF) {
      if (cursor.at >= cursor.end) return false;
      event->data1 = b[cursor.at++];
    } else if (status != 0xF0 && status != 0xF7) {
      return false;
    }
    uint32_t length = 0;
    if (!readNumber(cursor, &length) || length > cursor.end - cursor.at) return false;
    event->body = b.data() + cursor.at;
    event->length = length;
    cursor.at += length;
    if (status == 0xFF && event->data1 == 0x51 && length == 3 && !m_file->smpte) {
      setTempo(cursor.tick, (static_cast<uint32_t>(event->body[0]) << 16) | (event->body[1] << 8) | event->body[2]);
    }
    // End of track: nothing after it is read.
    if (status == 0xFF && event->data1 == 0x2F) cursor.at = cursor.end;
    return true;
  }

  const MidiFile* m_file;
  std::vector<Cursor> m_cursors;
  Queue m_queue;
  uint64_t m_baseTick = 0;
  unsigned __int128 m_baseTime = 0;
  uint64_t m_tempo = 500000;
};

std::once_flag g_quietFluid;

}  // namespace

#if SKARNFELL_TSAN
// FluidSynth loads a sound font's samples in OpenMP tasks. libgomp is not built for ThreadSanitizer, so
// memory its pool threads hand to each other looks raced; nothing of ours runs in those threads.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libgomp.so.1\nrace:libgomp.so.1\n"; }
#endif

namespace {

// The program numbers a file's program changes select, and 0: what every channel starts with and what
// the synthesizer falls back to.
std::bitset<128> programsOf(const MidiFile& file) {
  std::bitset<128> programs;
  programs.set(0);
  MidiSequence sequence(&file);
  MidiEvent event;
  while (sequence.next(&event)) {
    if ((event.status & 0xF0) == 0xC0) programs.set(event.data1);
  }
  return programs;
}

// Narrowed fonts by the name a synthesizer loads them under; the file callbacks below read them.
struct SubsetFonts {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<const SoundFontSubset>> byName;
  uint64_t made = 0;
};

SubsetFonts& subsetFonts() {
  // Never destroyed: synthesizers may still load samples while the process ends.
  static SubsetFonts* fonts = new SubsetFonts();
  return *fonts;
}

struct SubsetFile {
  std::shared_ptr<const SoundFontSubset> font;
  std::FILE* file;
  uint64_t at;
};

void* openSubsetFile(const char* name) {
  std::shared_ptr<const SoundFontSubset> font;
  {
    SubsetFonts& fonts = subsetFonts();
    std::lock_guard<std::mutex> guard(fonts.lock);
    auto found = fonts.byName.find(name);
    if (found == fonts.byName.end()) return nullptr;
    font = found->second;
  }
  std::FILE* file = std::fopen(font->path().c_str(), "rb");
  if (!file) return nullptr;
  return new SubsetFile{std::move(font), file, 0};
}

int readSubsetFile(void* buffer, fluid_long_long_t count, void* handle) {
  auto* f = static_cast<SubsetFile*>(handle);
  if (count < 0 || !f->font->read(f->file, f->at, buffer, static_cast<uint64_t>(count))) return FLUID_FAILED;
  f->at += static_cast<uint64_t>(count);
  return FLUID_OK;
}

int seekSubsetFile(void* handle, fluid_long_long_t offset, int origin) {
  auto* f = static_cast<SubsetFile*>(handle);
  const auto size = static_cast<fluid_long_long_t>(f->font->size());
  fluid_long_long_t base = 0;
  if (origin == SEEK_CUR) {
    base = static_cast<fluid_long_long_t>(f->at);
  } else if (origin == SEEK_END) {
    base = size;
  } else if (origin != SEEK_SET) {
    return FLUID_FAILED;
  }
  if (offset < -base || offset > size - base) return FLUID_FAILED;
  f->at = static_cast<uint64_t>(base + offset);
  return FLUID_OK;
}

fluid_long_long_t tellSubsetFile(void* handle) {
  return static_cast<fluid_long_long_t>(static_cast<SubsetFile*>(handle)->at);
}

int closeSubsetFile(void* handle) {
  auto* f = static_cast<SubsetFile*>(handle);
  std::fclose(f->file);
  delete f;
  return FLUID_OK;
}

// A loaded sound font and the synthesizer of the pass that plays now. The font belongs to a synthesizer
// of its own that never plays (it owns the loader the font reads its samples through); each pass gets a
// new synthesizer over the same font.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_settings_t* holderSettings = nullptr;
  fluid_synth_t* holder = nullptr;  // loaded the font, keeps it
  fluid_sfont_t* font = nullptr;
  fluid_synth_t* synth = nullptr;  // the pass's synthesizer, or null between passes
  std::bitset<128> programs;       // the program numbers its font holds
  std::string subsetName;          // the narrowed font's name, or empty
};

// The pass's synthesizer goes; the font stays.
void endPass(Synth& s) {
  if (!s.synth) return;
  fluid_synth_remove_sfont(s.synth, s.font);
  delete_fluid_synth(s.synth);
  s.synth = nullptr;
}

// A synthesizer that has not played, over the font: what the pass about to start plays on.
bool newPass(Synth& s) {
  endPass(s);
  s.synth = new_fluid_synth(s.settings);
  if (!s.synth) return false;
  if (fluid_synth_add_sfont(s.synth, s.font) == FLUID_FAILED) {
    delete_fluid_synth(s.synth);
    s.synth = nullptr;
    return false;
  }
  return true;
}

// Loaded sound fonts. A source takes one while it plays (or measures) and gives it back when it rests.
// While another is in use, one given back is kept for the next sound whose programs it holds, which then
// starts without loading a font; once none is in use, none is kept.
class SynthPool {
 public:
  Synth take(const std::bitset<128>& programs) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      ++m_inUse;
      if (!m_idle.empty() && (m_idle.back().programs & programs) == programs) {
        Synth synth = m_idle.back();
        m_idle.pop_back();
        return synth;
      }
    }
    Synth made = make(programs);
    if (!made.font) {
      std::lock_guard<std::mutex> guard(m_lock);
      --m_inUse;
    }
    return made;
  }

  // Kept, without its pass's synthesizer, only while another is in use.
  void give(Synth synth) {
    if (!synth.font) return;
    endPass(synth);
    std::vector<Synth> gone;
    bool last = false;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      --m_inUse;
      if (m_idle.empty() && m_inUse > 0) {
        m_idle.push_back(synth);
        return;
      }
      if (m_inUse == 0) {
        gone.swap(m_idle);
        last = true;
      }
    }
    destroy(synth);
    for (Synth& idle : gone) destroy(idle);
    // The font's structures are some hundred thousand small blocks; freed, their pages would stay
    // resident in the arena of the thread that loaded them.
    if (last) malloc_trim(0);
  }

 private:
  static fluid_settings_t* newSettings(int polyphony) {
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", RATE);
    fluid_settings_setnum(settings, "synth.gain", SYNTH_GAIN);
    fluid_settings_setint(settings, "synth.polyphony", polyphony);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // Only the samples of the instruments a sound selects (a few hundred KB), not the whole font's 6 MB.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    return settings;
  }

  static Synth make(const std::bitset<128>& programs) {
    std::string font = soundFontPath();
    if (font.empty()) {
      std::fprintf(stderr, "media: no MIDI sound font installed\n");
      return {};
    }
    std::call_once(g_quietFluid, [] {
      for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        fluid_set_log_function(level, nullptr, nullptr);
      }
    });
    Synth made;
    made.settings = newSettings(PLAYING_POLYPHONY);
    // The holder plays nothing: one voice is all it is given.
    made.holderSettings = newSettings(1);
    if (made.settings && made.holderSettings) made.holder = new_fluid_synth(made.holderSettings);
    if (!made.holder) {
      destroy(made);
      return {};
    }
    if (!loadSubset(made, font, programs)) {
      // A font this cannot narrow, or whose narrowed form does not load, loads whole (a loader added for
      // the narrowed one passes other names on to the built-in one).
      if (fluid_synth_sfload(made.holder, font.c_str(), 1) == FLUID_FAILED) {
        destroy(made);
        return {};
      }
      made.programs.set();
    }
    made.font = fluid_synth_get_sfont(made.holder, 0);
    if (!made.font) destroy(made);
    return made;
  }

  static bool loadSubset(Synth& made, const std::string& font, const std::bitset<128>& programs) {
    std::shared_ptr<const SoundFontSubset> subset = SoundFontSubset::make(font, programs);
    fluid_sfloader_t* loader = subset ? new_fluid_defsfloader(made.holderSettings) : nullptr;
    if (!loader) return false;
    fluid_sfloader_set_callbacks(loader, openSubsetFile, readSubsetFile, seekSubsetFile, tellSubsetFile,
                                 closeSubsetFile);
    fluid_synth_add_sfloader(made.holder, loader);  // the holder owns it
    {
      SubsetFonts& fonts = subsetFonts();
      std::lock_guard<std::mutex> guard(fonts.lock);
      made.subsetName = font + "#programs-" + std::to_string(++fonts.made);
      fonts.byName[made.subsetName] = std::move(subset);
    }
    if (fluid_synth_sfload(made.holder, made.subsetName.c_str(), 1) != FLUID_FAILED) {
      made.programs = programs;
      return true;
    }
    forget(made);
    return false;
  }

  static void forget(Synth& synth) {
    if (synth.subsetName.empty()) return;
    SubsetFonts& fonts = subsetFonts();
    std::lock_guard<std::mutex> guard(fonts.lock);
    fonts.byName.erase(synth.subsetName);
    synth.subsetName.clear();
  }

  // The holder goes last: it owns the font and the loader its samples come through.
  static void destroy(Synth& synth) {
    endPass(synth);
    if (synth.holder) delete_fluid_synth(synth.holder);
    if (synth.settings) delete_fluid_settings(synth.settings);
    if (synth.holderSettings) delete_fluid_settings(synth.holderSettings);
    forget(synth);
    synth = {};
  }

  std::mutex m_lock;
  std::vector<Synth> m_idle;
  int m_inUse = 0;
};

SynthPool& pool() {
  // Never destroyed: sources may still be released while the process ends.
  static SynthPool* instance = new SynthPool();
  return *instance;
}

class MidiSource final : public PcmSource {
 public:
  static std::unique_ptr<PcmSource> open(const uint8_t* data, size_t size) {
    MidiFile file;
    if (!file.load(data, size)) return nullptr;
    std::unique_ptr<MidiSource> source(new MidiSource(std::move(file)));
    if (!source->measure()) return nullptr;
    return source;
  }

  ~MidiSource() override { rest(); }

  void rest() override { pool().give(std::exchange(m_synth, Synth{})); }

 protected:
  // A read with no pass under way (none yet, or after a rest) starts one where the source stands.
  size_t decode(uint8_t* out, size_t count) override {
    if (!m_synth.synth && !seekTo(m_position)) return 0;
    return produce(out, count);
  }

  // Every pass starts on a synthesizer that has not played, and the sequence from its start.
  bool seekTo(uint64_t frame) override {
    if (!m_synth.font) m_synth = pool().take(m_programs);
    if (!m_synth.font || !newPass(m_synth)) {
      rest();
      return false;
    }
    m_block = static_cast<size_t>(std::max(1, fluid_synth_get_internal_bufsize(m_synth.synth)));
    m_float.assign(m_block * 2, 0.0f);
    m_rendered.assign(m_block * 2, 0);
    m_renderedAt = m_renderedCount = 0;
    m_sequence.restart();
    m_haveEvent = m_sequence.next(&m_event);
    // Up to the frame: everything but the notes.
    while (m_haveEvent && m_event.frame < frame) {
      if ((m_event.status & 0xE0) != 0x80) dispatch(m_event);
      m_haveEvent = m_sequence.next(&m_event);
    }
    m_renderFrame = frame;
    return true;
  }

 private:
  explicit MidiSource(MidiFile file) : m_file(std::move(file)), m_sequence(&m_file), m_programs(programsOf(m_file)) {
    m_format = pcm16(2, RATE);
  }

  // The first pass: where the last event falls, then the last minute before it and the tail after it
  // rendered until no voice sounds. Keeps nothing of the sound; the synthesizer rests afterwards.
  bool measure() {
    uint64_t lastEvent = 0;
    MidiEvent event;
    for (m_sequence.restart(); m_sequence.next(&event);) lastEvent = std::max(lastEvent, event.frame);
    if (lastEvent >= MAX_SOURCE_FRAMES) {
      m_frames = MAX_SOURCE_FRAMES;
      return true;
    }
    m_frames = MAX_SOURCE_FRAMES;
    uint64_t from = lastEvent > MEASURE_WINDOW_FRAMES ? lastEvent - MEASURE_WINDOW_FRAMES : 0;
    if (!seekTo(from)) return false;
    // Without reverberation and chorus, which take half the time and decide nothing here: voices end
    // alike, and what is dropped as silence is the dry sound's end.
    setEffects(false);
    produce(nullptr, static_cast<size_t>(lastEvent - from));
    uint64_t at = lastEvent;
    uint64_t end = lastEvent;
    int16_t tail[2048];
    while (at - lastEvent < TAIL_LIMIT_FRAMES) {
      size_t n = produce(reinterpret_cast<uint8_t*>(tail), std::size(tail) / 2);
      for (size_t i = 0; i < n * 2; ++i) {
        if (std::abs(tail[i]) >= SILENCE_LEVEL) end = std::max(end, at + i / 2 + 1);
      }
      at += n;
      if (!m_haveEvent && fluid_synth_get_active_voice_count(m_synth.synth) == 0 && m_renderedAt == m_renderedCount) {
        break;
      }
    }
    m_frames = end;
    rest();
    return true;
  }

  void setEffects(bool on) {
    fluid_synth_reverb_on(m_synth.synth, -1, on);
    fluid_synth_chorus_on(m_synth.synth, -1, on);
  }

  // Hands out `count` frames (into out, or nowhere when out is null): rendered blocks, and silence
  // while no voice sounds until the next event.
  size_t produce(uint8_t* out, size_t count) {
    if (!m_synth.synth) return 0;
    size_t done = 0;
    while (done < count) {
      if (m_renderedAt < m_renderedCount) {
        size_t n = std::min(count - done, m_renderedCount - m_renderedAt);
        if (out) std::memcpy(out + done * 4, m_rendered.data() + m_renderedAt * 2, n * 4);
        m_renderedAt += n;
        done += n;
        continue;
      }
      while (m_haveEvent && m_event.frame <= m_renderFrame) {
        dispatch(m_event);
        m_haveEvent = m_sequence.next(&m_event);
      }
      if (fluid_synth_get_active_voice_count(m_synth.synth) == 0) {
        uint64_t until = m_haveEvent ? m_event.frame : UINT64_MAX;
        size_t n = static_cast<size_t>(std::min<uint64_t>(count - done, until - m_renderFrame));
        if (out) std::memset(out + done * 4, 0, n * 4);
        m_renderFrame += n;
        done += n;
        continue;
      }
      renderBlock();
    }
    return done;
  }

  void renderBlock() {
    float* f = m_float.data();
    fluid_synth_write_float(m_synth.synth, static_cast<int>(m_block), f, 0, 2, f, 1, 2);
    for (size_t i = 0; i < m_block * 2; ++i) {
      long s = std::lrint(f[i] * 32767.0f);
      m_rendered[i] = static_cast<int16_t>(std::clamp<long>(s, -32768, 32767));
    }
    m_renderedAt = 0;
    m_renderedCount = m_block;
    m_renderFrame += m_block;
  }

  void dispatch(const MidiEvent& e) {
    fluid_synth_t* s = m_synth.synth;
    int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(s, channel, e.data1);
        break;
      case 0x90:
        if (e.data2) {
          fluid_synth_noteon(s, channel, e.data1, e.data2);
        } else {
          fluid_synth_noteoff(s, channel, e.data1);
        }
        break;
      case 0xA0:
        fluid_synth_key_pressure(s, channel, e.data1, e.data2);
        break;
      case 0xB0:
        fluid_synth_cc(s, channel, e.data1, e.data2);
        break;
      case 0xC0:
        fluid_synth_program_change(s, channel, e.data1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(s, channel, e.data1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(s, channel, e.data1 | (e.data2 << 7));
        break;
      default:
        if (e.status == 0xF0 && e.length > 0) {
          // The message without its closing 0xF7.
          uint32_t length = e.body[e.length - 1] == 0xF7 ? e.length - 1 : e.length;
          if (length > 0) {
            fluid_synth_sysex(s, reinterpret_cast<const char*>(e.body), static_cast<int>(length), nullptr, nullptr,
                              nullptr, 0);
          }
        }
        break;
    }
  }

  MidiFile m_file;
  MidiSequence m_sequence;
  std::bitset<128> m_programs;
  Synth m_synth;
  size_t m_block = 64;
  std::vector<float> m_float;
  std::vector<int16_t> m_rendered;  // the last block rendered, stereo
  size_t m_renderedAt = 0;
  size_t m_renderedCount = 0;
  uint64_t m_renderFrame = 0;  // the synthesizer's time: frames rendered or passed over
  MidiEvent m_event;
  bool m_haveEvent = false;
};

}  // namespace

std::unique_ptr<PcmSource> openMidi(const uint8_t* data, size_t size) { return MidiSource::open(data, size); }

}  // namespace platform::media
