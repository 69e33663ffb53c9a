/*
 * Recognises sound data by its first bytes and turns it into PCM, in two ways. Wave data is
 * unpacked at once into a Decoded buffer, while AMR and Ogg Vorbis become sources that decode on
 * demand. The public read and seek of PcmSource keep the position and length in frames and hand
 * the work to the decode and seekTo of each source. Sources built from memory keep their own copy
 * of the bytes, and an Ogg source opened on a file owns that file.
 */
#include "platform/MediaDecoders.h"

#include <opencore-amrnb/interf_dec.h>
#include <tremor/ivorbisfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::media {
namespace {

// Built byte by byte, so the data needs no alignment. The top byte is widened to unsigned first,
// because shifting it by 24 as an int could reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void log(const char* text) { std::fprintf(stderr, "media: %s\n", text); }

// Appends bytes up to the cap; false once the cap is reached.
bool append(Decoded* out, const void* bytes, size_t count) {
  // Cannot wrap as long as the buffer only grows through here, since no more than the room left is
  // ever added.
  size_t room = MAX_DECODED_BYTES - out->pcm.size();
  bool fits = count <= room;
  const auto* p = static_cast<const uint8_t*>(bytes);
  out->pcm.insert(out->pcm.end(), p, p + std::min(count, room));
  if (!fits) log("decoded sound too long; the rest is dropped");
  return fits;
}

// Drops a trailing partial frame: 10 bytes with a block align of 4 become 8. A zero block align
// counts as 1, which avoids dividing by zero.
void wholeFrames(Decoded* out) {
  size_t align = out->format.nBlockAlign ? out->format.nBlockAlign : 1;
  out->pcm.resize(out->pcm.size() / align * align);
}

}  // namespace

// The derived fields follow from 16-bit samples: 2 channels at 44100 give a block align of 4 and
// 176400 bytes per second.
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

// Looks at the leading tag only, each size test guarding its compare. A RIFF file that is not a
// WAVE still counts as Wave here and is turned down by decodeWave.
MediaKind sniff(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return MediaKind::Wave;
  if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return MediaKind::Midi;
  if (size >= 6 && std::memcmp(data, "#!AMR\n", 6) == 0) return MediaKind::Amr;
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return MediaKind::Ogg;
  return MediaKind::Unknown;
}

// Walks the RIFF chunks, in whatever order they come, for the format and the samples. A later
// format chunk replaces an earlier one, but the first data chunk wins. On failure the output no
// longer holds its former contents.
bool decodeWave(const uint8_t* data, size_t size, Decoded* out) {
  *out = Decoded{};
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  const uint8_t* pcm = nullptr;
  size_t pcmSize = 0;
  size_t at = 12;
  // The offset never passes the size, so this subtraction cannot wrap.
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
    // A length near the 32-bit limit can wrap the sum where size_t is 32 bits, and going on from
    // there could loop forever. Normally a 5-byte chunk at 12 has its body at 20 and the next
    // chunk at 26.
    if (next <= at || next > size) break;
    at = next;
  }
  if (!haveFormat || !pcm) return false;
  // The query flag asks whether the format can be played without opening a device.
  if (waveOutOpen(nullptr, 0, &out->format, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) return false;
  // The rate in the header is replaced by one computed from the other fields, so the two always
  // agree.
  out->format.nAvgBytesPerSec = out->format.nSamplesPerSec * out->format.nBlockAlign;
  append(out, pcm, pcmSize);
  wholeFrames(out);
  return true;
}

// Returns the first of these files that can be read, or an empty string when there is none.
std::string soundFontPath() {
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
    if (access(path, R_OK) == 0) return path;
  }
  return {};
}

namespace {

// Bytes after an AMR frame's header byte, by mode (9 to 14 are not used in files).
constexpr int AMR_FRAME_BYTES[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};
constexpr size_t AMR_FRAME_SAMPLES = 160;

// AMR narrow-band: the frames are counted from their headers up to the first bad or cut one; a seek
// decodes again from the start (the decoder's state depends on every frame before).
class AmrSource final : public PcmSource {
 public:
  static std::unique_ptr<PcmSource> open(const uint8_t* data, size_t size) {
    if (size < 6 || std::memcmp(data, "#!AMR\n", 6) != 0) return nullptr;
    std::unique_ptr<AmrSource> source(new AmrSource(data, size));
    if (!source->m_decoder) return nullptr;
    return source;
  }
  ~AmrSource() override {
    if (m_decoder) Decoder_Interface_exit(m_decoder);
  }

 protected:
  // Copies samples out of the pending frame and decodes another when it is used up. Output is mono
  // 16-bit, hence two bytes per frame. A short count means the data ended.
  size_t decode(uint8_t* out, size_t count) override {
    size_t done = 0;
    while (done < count) {
      if (m_pendingAt == AMR_FRAME_SAMPLES && !decodeFrame()) break;
      size_t n = std::min(count - done, AMR_FRAME_SAMPLES - m_pendingAt);
      std::memcpy(out + done * 2, m_pending + m_pendingAt, n * 2);
      m_pendingAt += n;
      done += n;
    }
    return done;
  }

  // For frame 400, two AMR frames are decoded and dropped, then a third is decoded and reading
  // starts at its sample 80.
  bool seekTo(uint64_t frame) override {
    if (m_decoder) Decoder_Interface_exit(m_decoder);
    m_decoder = Decoder_Interface_init();
    m_at = 6;
    m_pendingAt = AMR_FRAME_SAMPLES;
    if (!m_decoder) return false;
    for (uint64_t skip = frame / AMR_FRAME_SAMPLES; skip > 0; --skip) {
      if (!decodeFrame()) return false;
    }
    // Each skipped frame was left pending from its first sample. Marking it used up keeps a seek
    // to 320 from replaying samples 160 to 319.
    m_pendingAt = AMR_FRAME_SAMPLES;
    if (frame % AMR_FRAME_SAMPLES != 0) {
      if (!decodeFrame()) return false;
      m_pendingAt = frame % AMR_FRAME_SAMPLES;
    }
    return true;
  }

 private:
  AmrSource(const uint8_t* data, size_t size) : m_bytes(data, data + size) {
    m_format = pcm16(1, 8000);
    uint64_t frames = 0;
    for (size_t at = 6; at < size && frames * AMR_FRAME_SAMPLES < MAX_SOURCE_FRAMES; ++frames) {
      size_t length = frameLength(at);
      if (length == 0) break;
      at += length;
    }
    m_frames = std::min(frames * AMR_FRAME_SAMPLES, MAX_SOURCE_FRAMES);
    m_decoder = Decoder_Interface_init();
  }

  // The whole frame at `at` (header byte included), or 0 when it is corrupt or cut.
  size_t frameLength(size_t at) const {
    // Needs an offset inside the data, or the size test below would wrap. A header byte of 0x3C
    // gives index 7, so 31 bytes follow and the frame is 32 long. Index 15 has no bytes after its
    // header but still counts as a frame of length 1.
    int bytes = AMR_FRAME_BYTES[(m_bytes[at] >> 3) & 0x0F];
    if (bytes < 0 || static_cast<size_t>(bytes) > m_bytes.size() - at - 1) return 0;
    return 1 + static_cast<size_t>(bytes);
  }

  // Decodes the next frame into m_pending; false at the end.
  bool decodeFrame() {
    if (!m_decoder || m_at >= m_bytes.size()) return false;
    size_t length = frameLength(m_at);
    if (length == 0) return false;
    Decoder_Interface_Decode(m_decoder, m_bytes.data() + m_at, m_pending, 0);
    m_at += length;
    m_pendingAt = 0;
    return true;
  }

  std::vector<uint8_t> m_bytes;
  void* m_decoder = nullptr;
  size_t m_at = 6;
  int16_t m_pending[AMR_FRAME_SAMPLES] = {};
  // Next sample of the pending frame to hand out. The full frame size means nothing is pending, so
  // the first read decodes a frame.
  size_t m_pendingAt = AMR_FRAME_SAMPLES;
};

struct MemorySource {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

// Follows fread: only whole items are copied and counted. With 10 bytes left and items of 4, it
// copies 8 and returns 2.
size_t memoryRead(void* ptr, size_t size, size_t count, void* source) {
  auto* s = static_cast<MemorySource*>(source);
  if (size == 0) return 0;
  size_t items = std::min(count, (s->bytes.size() - s->at) / size);
  std::memcpy(ptr, s->bytes.data() + s->at, items * size);
  s->at += items * size;
  return items;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemorySource*>(source);
  ogg_int64_t size = static_cast<ogg_int64_t>(s->bytes.size());
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->at) : size;
  // Bounding the offset first keeps the addition below from overflowing. Landing exactly on the
  // end is allowed.
  if (offset > size || offset < -size) return -1;
  ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  s->at = static_cast<size_t>(target);
  return 0;
}

// Nothing to close: the bytes belong to the source that holds them.
int memoryClose(void*) { return 0; }

long memoryTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

// Ogg Vorbis through Tremor, over bytes in memory or an open file. The length is the stream's last
// granule position; a later link of another channel count or rate ends the sound.
class OggSource final : public PcmSource {
 public:
  static std::unique_ptr<OggSource> openMemory(const uint8_t* data, size_t size) {
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0) return nullptr;
    std::unique_ptr<OggSource> source(new OggSource());
    source->m_memory.bytes.assign(data, data + size);
    ov_callbacks callbacks{memoryRead, memorySeek, memoryClose, memoryTell};
    if (ov_open_callbacks(&source->m_memory, &source->m_file, nullptr, 0, callbacks) != 0) return nullptr;
    source->m_open = true;
    if (!source->start()) return nullptr;
    return source;
  }

  // Takes over the file in every case: it is closed here if opening fails, and otherwise by the
  // destructor, even when start turns the stream down.
  static std::unique_ptr<OggSource> openFile(FILE* file) {
    if (!file) return nullptr;
    std::unique_ptr<OggSource> source(new OggSource());
    if (ov_open(file, &source->m_file, nullptr, 0) != 0) {
      std::fclose(file);
      return nullptr;
    }
    // From here ov_clear closes the file.
    source->m_open = true;
    if (!source->start()) return nullptr;
    return source;
  }

  ~OggSource() override {
    if (m_open) ov_clear(&m_file);
  }

  vorbis_info info() const { return m_info; }

 protected:
  size_t decode(uint8_t* out, size_t count) override {
    size_t align = m_format.nBlockAlign;
    size_t done = 0;
    while (done < count && !m_ended) {
      // ov_read hands out whole frames of the current link.
      size_t want = std::min<size_t>((count - done) * align, 1u << 20);
      int section = 0;
      long n = ov_read(&m_file, reinterpret_cast<char*>(out + done * align), static_cast<int>(want), &section);
      if (n < 1) {
        // The end, or a decoding error: what came before plays.
        m_ended = true;
        break;
      }
      vorbis_info* link = ov_info(&m_file, section);
      if (!link || link->channels != m_info.channels || link->rate != m_info.rate ||
          static_cast<size_t>(n) % align != 0) {
        // The count is not advanced, so the bytes just written from the unsuitable link are not
        // reported to the caller.
        m_ended = true;
        break;
      }
      done += static_cast<size_t>(n) / align;
    }
    return done;
  }

  // A successful seek also clears an earlier end, so a sound that has finished can play again.
  // After a failed one, decode returns nothing.
  bool seekTo(uint64_t frame) override {
    m_ended = ov_pcm_seek(&m_file, static_cast<ogg_int64_t>(frame)) != 0;
    return !m_ended;
  }

 private:
  OggSource() = default;

  // Takes the first link's format and the length; false when the stream has no usable link.
  bool start() {
    vorbis_info* first = ov_info(&m_file, -1);
    if (!first || first->channels < 1 || first->rate < 1) return false;
    m_info = *first;
    // The copied pointer refers to data owned by the open stream and would dangle in a copy that
    // outlives it.
    m_info.codec_setup = nullptr;
    m_format = pcm16(static_cast<WORD>(std::min(first->channels, 0xFFFF)), static_cast<DWORD>(first->rate));
    ogg_int64_t total = ov_pcm_total(&m_file, -1);
    // A negative total is an error code; the length is then 0 and read returns nothing.
    m_frames = total > 0 ? std::min<uint64_t>(static_cast<uint64_t>(total), MAX_SOURCE_FRAMES) : 0;
    return true;
  }

  // Tremor keeps a pointer to this member while the stream is open, so the source must stay at one
  // address.
  MemorySource m_memory;
  OggVorbis_File m_file{};
  vorbis_info m_info{};
  bool m_open = false;
  bool m_ended = false;
};

bool mixable(const WAVEFORMATEX& f) { return f.nChannels >= 1 && f.nChannels <= 2 && f.nSamplesPerSec <= 192000; }

}  // namespace

// The buffer must hold count frames. At 900 of 1000, a request for 200 is cut to 100; if only 40
// decode, position and length both become 940, and later seeks are clamped to that.
size_t PcmSource::read(uint8_t* out, size_t count) {
  if (m_position >= m_frames) return 0;
  count = static_cast<size_t>(std::min<uint64_t>(count, m_frames - m_position));
  size_t n = decode(out, count);
  m_position += n;
  if (n < count) m_frames = m_position;  // the data ended before its header said
  return n;
}

bool PcmSource::seek(uint64_t frame) {
  frame = std::min(frame, m_frames);
  if (seekTo(frame)) {
    m_position = frame;
    return true;
  }
  // Standing at the end makes read return 0 without touching a decoder left in an unknown place. A
  // later seek may still succeed.
  m_position = m_frames;
  return false;
}

std::unique_ptr<PcmSource> openAmr(const uint8_t* data, size_t size) { return AmrSource::open(data, size); }

std::unique_ptr<PcmSource> openOgg(const uint8_t* data, size_t size) {
  std::unique_ptr<OggSource> source = OggSource::openMemory(data, size);
  if (!source || !mixable(source->format())) return nullptr;
  return source;
}

// Unlike openOgg, sets no limit on channels or rate, so the caller must cope with what the stream
// has. The info is filled only on success.
std::unique_ptr<PcmSource> openOggFile(FILE* file, vorbis_info* info) {
  std::unique_ptr<OggSource> source = OggSource::openFile(file);
  if (source && info) *info = source->info();
  return source;
}

std::unique_ptr<PcmSource> openSource(const uint8_t* data, size_t size) {
  switch (sniff(data, size)) {
    case MediaKind::Midi:
      return openMidi(data, size);
    case MediaKind::Amr:
      return openAmr(data, size);
    case MediaKind::Ogg:
      return openOgg(data, size);
    // Wave data has no streaming source and gives null, as unknown data does; decodeWave handles
    // it instead.
    case MediaKind::Wave:
    case MediaKind::Unknown:
      break;
  }
  return nullptr;
}

}  // namespace platform::media
