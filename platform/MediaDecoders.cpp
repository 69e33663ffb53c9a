#include "platform/MediaDecoders.h"

#include <fluidsynth.h>
#include <opencore-amrnb/interf_dec.h>
#include <tremor/ivorbisfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace platform::media {
namespace {

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t be32(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void log(const char* text) { std::fprintf(stderr, "media: %s\n", text); }

WAVEFORMATEX pcm16(WORD channels, DWORD rate) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = static_cast<WORD>(channels * 2);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Appends bytes up to the cap; false once the cap is reached.
bool append(Decoded* out, const void* bytes, size_t count) {
  size_t room = MAX_DECODED_BYTES - out->pcm.size();
  bool fits = count <= room;
  const auto* p = static_cast<const uint8_t*>(bytes);
  out->pcm.insert(out->pcm.end(), p, p + std::min(count, room));
  if (!fits) log("decoded sound too long; the rest is dropped");
  return fits;
}

void wholeFrames(Decoded* out) {
  size_t align = out->format.nBlockAlign ? out->format.nBlockAlign : 1;
  out->pcm.resize(out->pcm.size() / align * align);
}

}  // namespace

MediaKind sniff(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return MediaKind::Wave;
  if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return MediaKind::Midi;
  if (size >= 6 && std::memcmp(data, "#!AMR\n", 6) == 0) return MediaKind::Amr;
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return MediaKind::Ogg;
  return MediaKind::Unknown;
}

bool decodeWave(const uint8_t* data, size_t size, Decoded* out) {
  *out = Decoded{};
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  const uint8_t* pcm = nullptr;
  size_t pcmSize = 0;
  size_t at = 12;
  while (size - at >= 8) {
    uint32_t length = le32(data + at + 4);
    size_t body = at + 8;
    size_t available = std::min<size_t>(length, size - body);
    if (std::memcmp(data + at, "fmt ", 4) == 0 && available >= 16) {
      WAVEFORMATEX& f = out->format;
      f.wFormatTag = le16(data + body);
      f.nChannels = le16(data + body + 2);
      f.nSamplesPerSec = le32(data + body + 4);
      f.nAvgBytesPerSec = le32(data + body + 8);
      f.nBlockAlign = le16(data + body + 12);
      f.wBitsPerSample = le16(data + body + 14);
      f.cbSize = 0;
      haveFormat = true;
    } else if (std::memcmp(data + at, "data", 4) == 0 && !pcm) {
      pcm = data + body;
      pcmSize = available;  // a cut file plays what it holds
    }
    if (available < length) break;
    // Chunks are padded to even lengths.
    size_t next = body + length + (length & 1);
    if (next <= at || next > size) break;
    at = next;
  }
  if (!haveFormat || !pcm) return false;
  if (waveOutOpen(nullptr, 0, &out->format, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) return false;
  out->format.nAvgBytesPerSec = out->format.nSamplesPerSec * out->format.nBlockAlign;
  append(out, pcm, pcmSize);
  wholeFrames(out);
  return true;
}

namespace {

// Checks the MIDI file's structure: the header chunk and every track chunk lie within the data.
bool midiStructureOk(const uint8_t* data, size_t size) {
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
  uint32_t headerLength = be32(data + 4);
  if (headerLength < 6 || headerLength > size - 8) return false;
  uint16_t format = be16(data + 8);
  uint16_t tracks = be16(data + 10);
  uint16_t division = be16(data + 12);
  if (format > 2 || tracks == 0 || division == 0) return false;
  size_t at = 8 + headerLength;
  for (uint16_t t = 0; t < tracks; ++t) {
    if (size - at < 8 || std::memcmp(data + at, "MTrk", 4) != 0) return false;
    uint32_t length = be32(data + at + 4);
    if (length > size - at - 8) return false;
    at += 8 + length;
  }
  return true;
}

std::once_flag g_quietFluid;

}  // namespace

std::string soundFontPath() {
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
    if (access(path, R_OK) == 0) return path;
  }
  return {};
}

bool decodeMidi(const uint8_t* data, size_t size, Decoded* out) {
  *out = Decoded{};
  if (!midiStructureOk(data, size)) return false;
  std::string font = soundFontPath();
  if (font.empty()) {
    log("no MIDI sound font installed");
    return false;
  }
  std::call_once(g_quietFluid, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
  constexpr int RATE = 44100;
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return false;
  fluid_settings_setnum(settings, "synth.sample-rate", RATE);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = synth ? new_fluid_player(synth) : nullptr;
  bool ok = player && fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED &&
            fluid_player_add_mem(player, data, size) == FLUID_OK && fluid_player_play(player) == FLUID_OK;
  if (ok) {
    out->format = pcm16(2, RATE);
    constexpr int BLOCK = 1024;
    int16_t block[BLOCK * 2];
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
      if (fluid_synth_write_s16(synth, BLOCK, block, 0, 2, block, 1, 2) != FLUID_OK) break;
      if (!append(out, block, sizeof block)) break;
    }
    fluid_player_stop(player);
  }
  if (player) delete_fluid_player(player);
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return ok;
}

bool decodeAmr(const uint8_t* data, size_t size, Decoded* out) {
  // Bytes after the frame's header byte, by mode (9 to 14 are not used in files).
  static const int FRAME_BYTES[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};
  *out = Decoded{};
  if (size < 6 || std::memcmp(data, "#!AMR\n", 6) != 0) return false;
  void* decoder = Decoder_Interface_init();
  if (!decoder) return false;
  out->format = pcm16(1, 8000);
  size_t at = 6;
  int16_t samples[160];
  while (at < size) {
    int mode = (data[at] >> 3) & 0x0F;
    int bytes = FRAME_BYTES[mode];
    if (bytes < 0 || static_cast<size_t>(bytes) > size - at - 1) break;  // corrupt or cut: stop here
    Decoder_Interface_Decode(decoder, data + at, samples, 0);
    if (!append(out, samples, sizeof samples)) break;
    at += 1 + static_cast<size_t>(bytes);
  }
  Decoder_Interface_exit(decoder);
  return true;
}

namespace {

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t at;
};

size_t memoryRead(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<MemorySource*>(source);
  if (size == 0) return 0;
  size_t items = std::min(count, (s->size - s->at) / size);
  std::memcpy(ptr, s->data + s->at, items * size);
  s->at += items * size;
  return items;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemorySource*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->at)
                                                                  : static_cast<ogg_int64_t>(s->size);
  ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(s->size)) return -1;
  s->at = static_cast<size_t>(target);
  return 0;
}

int memoryClose(void*) { return 0; }

long memoryTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

}  // namespace

bool decodeOgg(const uint8_t* data, size_t size, Decoded* out) {
  *out = Decoded{};
  if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return false;
  MemorySource source{data, size, 0};
  ov_callbacks callbacks{memoryRead, memorySeek, memoryClose, memoryTell};
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return false;
  vorbis_info* info = ov_info(&file, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || info->rate > 192000) {
    ov_clear(&file);
    return false;
  }
  out->format = pcm16(static_cast<WORD>(info->channels), static_cast<DWORD>(info->rate));
  char block[4096];
  int section = 0;
  for (;;) {
    long n = ov_read(&file, block, sizeof block, &section);
    if (n < 1) break;  // the end, or an error: what was decoded plays
    if (!append(out, block, static_cast<size_t>(n))) break;
  }
  ov_clear(&file);
  wholeFrames(out);
  return true;
}

bool decode(const uint8_t* data, size_t size, Decoded* out) {
  switch (sniff(data, size)) {
    case MediaKind::Wave:
      return decodeWave(data, size, out);
    case MediaKind::Midi:
      return decodeMidi(data, size, out);
    case MediaKind::Amr:
      return decodeAmr(data, size, out);
    case MediaKind::Ogg:
      return decodeOgg(data, size, out);
    case MediaKind::Unknown:
      break;
  }
  *out = Decoded{};
  return false;
}

}  // namespace platform::media
