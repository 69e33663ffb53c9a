/*
 * Provides the Win32 waveOut functions on top of a software mixer that resamples the open devices
 * into one 16-bit stream. waveOutWrite queues the caller's buffer on its Device; a sink (SDL, a
 * WAV file or a null loop) or the virtual clock pulls frames through Mixer::mix, which marks
 * buffers done as they run out and queues an event for each. A single dispatcher thread takes the
 * events in order and runs the callbacks without holding the mixer lock. m_lock guards devices,
 * queues, events and records. The sink is chosen once, by the first waveOutOpen that passes its
 * argument checks.
 */
#include "platform/WaveOut.h"

#include "platform/Backend.h"
#include "platform/Threads.h"
#include "platform/headless/Headless.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform::audio::detail {
bool setHandleVolume(HWAVEOUT device, DWORD volume);
bool handleVolume(HWAVEOUT device, DWORD* volume);
}  // namespace platform::audio::detail

namespace {

using platform::audio::MIX_CHANNELS;
using platform::audio::MIX_RATE;
using platform::audio::SinkKind;

// The null sink keeps at most this much mixed output for tests.
constexpr size_t RECORD_LIMIT_FRAMES = static_cast<size_t>(MIX_RATE) * 60;
// Together with the rate limit below this caps the source frames passed per output frame at 192000
// * 8 / MIX_RATE, about 35 for a MIX_RATE of 44100.
constexpr DWORD MAX_SAMPLE_RATE = 192000;
// 8.0: bounds the work of one mixed frame.
constexpr DWORD MAX_PLAYBACK_RATE = 0x80000;

// One open handle, guarded by Mixer::m_lock. The queue holds pointers to the caller's headers,
// which must stay valid with their data until they are marked done.
struct Device {
  WAVEFORMATEX format{};
  WAVEOUTPROC callback = nullptr;
  DWORD_PTR instance = 0;
  std::deque<WAVEHDR*> queue;
  DWORD loopsLeft = 0;      // plays left of the buffer at the queue's head, this one included
  // The high half is the whole frame and the low half the fraction: frame 1.5 is 0x180000000.
  uint64_t sourcePos = 0;   // 32.32 frames into the head buffer
  bool paused = false;
  DWORD volume = 0xFFFFFFFFu;
  DWORD rate = 0x10000;     // 16.16
  uint64_t position = 0;    // frames since open or the last reset
  // Number of this device's newest event; close and reset wait until it has been delivered.
  uint64_t lastEventSeq = 0;
};

// A finished buffer on its way to the callback. It carries the device's id instead of a pointer,
// so a device closed in the meantime is simply not found.
struct Event {
  uintptr_t id;
  WAVEHDR* header;
  uint64_t seq;
};

// The state shared by the API functions, the sink threads and the dispatcher. Where both locks are
// needed, m_virtualLock is taken before m_lock, as virtualAdvance does when it mixes.
class Mixer {
 public:
  std::mutex m_lock;
  std::condition_variable m_eventsChanged;
  std::map<uintptr_t, Device> m_devices;
  // Source frames played per handle. Unlike Device::position, a reset does not set it back, and
  // the entry outlives the close.
  std::map<uintptr_t, uint64_t> m_framesPlayed;
  // Handles are these numbers cast to HWAVEOUT. Starting at 1 keeps a handle from being null, and
  // counting on keeps a closed handle from naming a newer device.
  uintptr_t m_nextId = 1;
  std::deque<Event> m_events;
  // Events are numbered as they are queued and delivered in that order, so one comparison with
  // m_deliveredSeq tells whether an event and those before it are through.
  uint64_t m_queuedSeq = 0;
  uint64_t m_deliveredSeq = 0;
  // The id whose callback is running now, 0 when there is none.
  uintptr_t m_dispatching = 0;
  std::thread::id m_dispatcherId;
  uint64_t m_outputFrames = 0;
  uint64_t m_finishFrame = 0;  // the output frame at which the buffer being finished ended
  std::vector<int16_t> m_record;
  std::vector<platform::audio::DoneRecord> m_doneRecord;
  bool m_recording = false;  // the mix under way is the virtual clock's

  std::once_flag m_sinkOnce;
  std::atomic<SinkKind> m_sink{SinkKind::None};
  std::mutex m_virtualLock;
  uint64_t m_virtualMs = 0;
  uint64_t m_virtualFrames = 0;

  Mixer() {
    std::thread dispatcher([this] { dispatch(); });
    m_dispatcherId = dispatcher.get_id();
    dispatcher.detach();
  }

  Device* find(HWAVEOUT handle) {
    auto it = m_devices.find(reinterpret_cast<uintptr_t>(handle));
    return it == m_devices.end() ? nullptr : &it->second;
  }

  bool onDispatcher() const { return std::this_thread::get_id() == m_dispatcherId; }

  // With m_lock held: the buffer at the head of the queue is done.
  void finishHead(uintptr_t id, Device& device) {
    WAVEHDR* header = device.queue.front();
    device.queue.pop_front();
    // The flags change before the event is queued, so the callback may write the same header again
    // at once.
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    device.loopsLeft = device.queue.empty() ? 0 : loopsOf(device.queue.front());
    queueEvent(id, device, header);
  }

  void queueEvent(uintptr_t id, Device& device, WAVEHDR* header) {
    device.lastEventSeq = ++m_queuedSeq;
    m_events.push_back({id, header, device.lastEventSeq});
    if (platform::headless::virtualClockInUse()) {
      m_doneRecord.push_back({reinterpret_cast<HWAVEOUT>(id), header, m_finishFrame});
    }
    // The dispatcher and the threads waiting for delivery share this condition variable; waking
    // just one could pick a thread that cannot go on.
    m_eventsChanged.notify_all();
  }

  // How often a buffer plays in total: with both loop flags on the one header and dwLoops 3, three
  // times. A buffer with just one of the flags, or a count of 0, plays once.
  static DWORD loopsOf(const WAVEHDR* header) {
    bool looped = (header->dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) == (WHDR_BEGINLOOP | WHDR_ENDLOOP);
    return looped && header->dwLoops > 1 ? header->dwLoops : 1;
  }

  // Returns one sample scaled to signed 16 bits; a mono source gives the same sample for every
  // channel. 8-bit data is unsigned around 128, so byte 0 becomes -32768 and byte 255 becomes
  // 32512.
  static int32_t sampleAt(const Device& device, const WAVEHDR* header, uint64_t frame, int channel) {
    const WAVEFORMATEX& f = device.format;
    int c = f.nChannels == 2 ? channel : 0;
    size_t offset = static_cast<size_t>(frame) * f.nBlockAlign;
    if (f.wBitsPerSample == 8) {
      return (static_cast<int32_t>(static_cast<uint8_t>(header->lpData[offset + c])) - 128) << 8;
    }
    // Put together byte by byte as little-endian, so the caller's data needs no alignment.
    const auto* bytes = reinterpret_cast<const uint8_t*>(header->lpData + offset + c * 2);
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
  }

  // With m_lock held: adds one device's next `frames` output frames into acc.
  void mixDevice(uintptr_t id, Device& device, int32_t* acc, int frames, uint32_t gain) {
    const WAVEFORMATEX& f = device.format;
    // Rounded up, so that a whole number of source frames is reached exactly when it is due.
    unsigned __int128 step128 =
        ((static_cast<unsigned __int128>(f.nSamplesPerSec) * device.rate << 16) + MIX_RATE - 1) /
        static_cast<unsigned>(MIX_RATE);
    // Source frames per output frame in 32.32. For 22050 Hz at rate 1.0 and a MIX_RATE of 44100 it
    // is 0x80000000, half a frame.
    uint64_t step = static_cast<uint64_t>(std::min<unsigned __int128>(step128, UINT64_MAX / 4));
    for (int i = 0; i < frames && !device.queue.empty(); ++i) {
      WAVEHDR* header = device.queue.front();
      // Counts whole frames; bytes of an incomplete frame at the end are not played.
      uint64_t length = header->dwBufferLength / f.nBlockAlign;
      // An empty buffer satisfies the loop below without moving sourcePos, so whatever its loop
      // count it is cut to one play and finishes at once.
      if (length == 0) device.loopsLeft = 1;
      m_finishFrame = m_outputFrames + static_cast<uint64_t>(i);
      uint64_t whole = device.sourcePos >> 32;
      // One step can pass more than one short play. A 10-frame buffer with three plays left and
      // sourcePos at frame 25 loses two plays and goes on at frame 5.
      while (whole >= length) {
        // The head buffer has played through once more.
        device.sourcePos -= length << 32;
        if (device.loopsLeft > 1) {
          --device.loopsLeft;
        } else {
          finishHead(id, device);
          if (device.queue.empty()) {
            device.sourcePos = 0;
            return;
          }
          // sourcePos keeps the part that went past the old buffer, so the next one is entered at
          // that offset and the join has no gap.
          header = device.queue.front();
          length = header->dwBufferLength / f.nBlockAlign;
          if (length == 0) device.loopsLeft = 1;
        }
        whole = device.sourcePos >> 32;
      }
      // The last frame is blended with itself, because the one after it would lie outside the
      // buffer.
      uint64_t next = whole + 1 < length ? whole + 1 : whole;
      int64_t fraction = static_cast<int64_t>((device.sourcePos >> 16) & 0xFFFF);
      for (int c = 0; c < MIX_CHANNELS; ++c) {
        int64_t a = sampleAt(device, header, whole, c);
        int64_t b = sampleAt(device, header, next, c);
        // Linear interpolation: a = 100, b = 200 and a fraction of 0x8000 give 150.
        int64_t value = a + (((b - a) * fraction) >> 16);
        // A gain of 65535 leaves the sample unchanged. The sum over the devices may leave the
        // 16-bit range; mix clamps it at the end.
        acc[i * MIX_CHANNELS + c] += static_cast<int32_t>(value * gain / 65535);
      }
      uint64_t before = device.sourcePos >> 32;
      device.sourcePos += step;
      // Counts source frames, not output frames: with a step of half a frame the position grows at
      // every second output frame.
      uint64_t advanced = (device.sourcePos >> 32) - before;
      device.position += advanced;
      m_framesPlayed[id] += advanced;
    }
    // A buffer that ended exactly on the last frame is done now, not at the next mix.
    m_finishFrame = m_outputFrames + static_cast<uint64_t>(frames);
    while (!device.queue.empty()) {
      uint64_t length = device.queue.front()->dwBufferLength / f.nBlockAlign;
      if ((device.sourcePos >> 32) < length) break;
      if (length == 0) device.loopsLeft = 1;
      device.sourcePos -= length << 32;
      if (device.loopsLeft > 1) {
        --device.loopsLeft;
      } else {
        finishHead(id, device);
      }
    }
    // With nothing queued the leftover offset is dropped, so a buffer written later starts at its
    // first frame.
    if (device.queue.empty()) device.sourcePos = 0;
  }

  // realClock: a sink's own real-time mixing, which stands still (silence) while the virtual clock
  // drives the mixer. Checked under the lock, so a buffer written after the virtual clock was taken
  // is never mixed in real time. What the virtual clock mixes is recorded for tests.
  void mix(int16_t* out, int frames, bool realClock = false) {
    std::vector<int32_t> acc(static_cast<size_t>(frames) * MIX_CHANNELS, 0);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_recording = !realClock;
      if (realClock && platform::headless::virtualClockInUse()) {
        std::fill(out, out + acc.size(), 0);
        // Returning here leaves m_outputFrames and the devices' positions where they are.
        return;
      }
      uint32_t master = platform::masterVolume() & 0xFFFF;
      for (auto& [id, device] : m_devices) {
        // A paused device keeps its queue and sourcePos, so a restart goes on at the same frame.
        if (device.paused || device.queue.empty()) continue;
        // Both factors are 0..65535, so their product still fits 32 bits. The low half of the
        // device volume applies to every channel.
        uint32_t gain = (device.volume & 0xFFFF) * master / 65535;
        mixDevice(id, device, acc.data(), frames, gain);
      }
      m_outputFrames += static_cast<uint64_t>(frames);
      for (size_t i = 0; i < acc.size(); ++i) {
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
      }
      if (m_recording && m_record.size() < RECORD_LIMIT_FRAMES * MIX_CHANNELS) {
        // The block that reaches the limit is cut to the room left; later output is mixed but not
        // kept.
        size_t room = RECORD_LIMIT_FRAMES * MIX_CHANNELS - m_record.size();
        m_record.insert(m_record.end(), out, out + std::min(room, acc.size()));
      }
    }
  }

  void dispatch() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_eventsChanged.wait(lock, [this] { return !m_events.empty(); });
      Event event = m_events.front();
      m_events.pop_front();
      auto it = m_devices.find(event.id);
      if (it != m_devices.end() && it->second.callback) {
        // Copied under the lock, since the device may be erased once it is released. The callback
        // itself runs unlocked, because the waveOut functions it may call take m_lock.
        WAVEOUTPROC callback = it->second.callback;
        DWORD_PTR instance = it->second.instance;
        m_dispatching = event.id;
        lock.unlock();
        callback(reinterpret_cast<HWAVEOUT>(event.id), WOM_DONE, instance, reinterpret_cast<DWORD_PTR>(event.header),
                 0);
        lock.lock();
        m_dispatching = 0;
      }
      // Advanced for events without a device or callback too, or threads waiting for their number
      // would never wake.
      m_deliveredSeq = event.seq;
      m_eventsChanged.notify_all();
    }
  }

  // With the lock held (through `lock`): waits until the callbacks up to seq ran.
  void waitDelivered(std::unique_lock<std::mutex>& lock, uint64_t seq) {
    // The dispatcher cannot wait for its own progress: a callback that resets its device would
    // block forever.
    if (onDispatcher()) return;
    m_eventsChanged.wait(lock, [&] { return m_deliveredSeq >= seq; });
  }

  void chooseSink();
  void startNullSink();
  bool startSdlSink();
  bool startWavSink(const std::string& path);
  void virtualAdvance(uint64_t milliseconds);
};

// Lets virtualClockAdvanced see whether a mixer exists without creating one.
std::atomic<Mixer*> g_mixer{nullptr};

Mixer& mixer() {
  // Never destroyed: the dispatcher and the sink threads may still run while the process ends.
  static Mixer* instance = [] {
    auto* made = new Mixer();
    g_mixer.store(made);
    return made;
  }();
  return *instance;
}

void sdlCallback(void*, Uint8* stream, int length) {
  // SDL gives the length in bytes, and a frame takes two for each channel.
  mixer().mix(reinterpret_cast<int16_t*>(stream), length / (2 * MIX_CHANNELS), true);
}

bool Mixer::startSdlSink() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "skarnfell: no SDL audio (%s); sound goes to the null sink\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = MIX_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = MIX_CHANNELS;
  want.samples = 1024;
  want.callback = sdlCallback;
  // With no place given for an obtained format, SDL converts from the wanted one itself, so the
  // callback can count on MIX_RATE and 16-bit samples.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    std::fprintf(stderr, "skarnfell: SDL audio did not open (%s); sound goes to the null sink\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens a device paused; this starts the callbacks.
  SDL_PauseAudioDevice(device, 0);
  return true;
}

// Mixes in real time, in 10 ms steps, handing each block to `consume`; idle while the virtual clock
// drives the null sink.
template <class Consume>
void realClockLoop(Consume consume) {
  uint64_t mixed = 0;
  auto start = std::chrono::steady_clock::now();
  std::vector<int16_t> block;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Taken from the whole time since the start, so late wakeups and rounding do not add up.
    uint64_t due = static_cast<uint64_t>(elapsed.count()) * MIX_RATE / 1000;
    if (platform::headless::virtualClockInUse()) {
      // Time under the virtual clock counts as mixed, or its length would be caught up in a burst
      // once the real clock is back.
      mixed = due;
      continue;
    }
    if (due <= mixed) continue;
    // A block holds at most one second. After a longer stall the rest is skipped, since mixed then
    // jumps to due.
    int frames = static_cast<int>(std::min<uint64_t>(due - mixed, MIX_RATE));
    block.assign(static_cast<size_t>(frames) * MIX_CHANNELS, 0);
    mixer().mix(block.data(), frames, true);
    consume(block);
    mixed = due;
  }
}

void Mixer::startNullSink() {
  // The blocks are thrown away, but mixing them still finishes buffers and brings their callbacks.
  std::thread([] { realClockLoop([](const std::vector<int16_t>&) {}); }).detach();
}

void putLe32(FILE* file, uint32_t value) {
  uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 24)};
  std::fwrite(b, 1, 4, file);
}

bool Mixer::startWavSink(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "skarnfell: cannot write %s; sound goes to the null sink\n", path.c_str());
    return false;
  }
  static const uint8_t HEADER[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                     16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0,
                                     'd', 'a', 't', 'a', 0, 0, 0, 0};
  std::fwrite(HEADER, 1, sizeof HEADER, file);
  std::fflush(file);
  std::thread([file] {
    uint32_t dataBytes = 0;
    realClockLoop([&](const std::vector<int16_t>& block) {
      for (int16_t s : block) {
        uint8_t b[2] = {static_cast<uint8_t>(s), static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8)};
        std::fwrite(b, 1, 2, file);
      }
      dataBytes += static_cast<uint32_t>(block.size() * 2);
      // Keep the header right after every block, so the file is whole whenever the program ends.
      std::fseek(file, 4, SEEK_SET);
      // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36: with 1764 data
      // bytes it is 1800.
      putLe32(file, 36 + dataBytes);
      std::fseek(file, 40, SEEK_SET);
      putLe32(file, dataBytes);
      // The next samples belong after the data written so far, not after the size field just
      // patched.
      std::fseek(file, 0, SEEK_END);
      std::fflush(file);
    });
  }).detach();
  return true;
}

// The sink SKARNFELL_AUDIO and the backend ask for (`wav` holds the file of a WAV sink); Null for an
// unknown setting too, which `unknown` then holds.
SinkKind wantedSink(std::string* wav, std::string* unknown) {
  const char* wanted = std::getenv("SKARNFELL_AUDIO");
  const std::string choice = wanted ? wanted : "";
  // A bare "wav:" names no file and falls through to `unknown`.
  if (choice.rfind("wav:", 0) == 0 && choice.size() > 4) {
    *wav = choice.substr(4);
    return SinkKind::WavFile;
  }
  // An explicit "sdl" holds whatever the backend; without a setting SDL is used just when an SDL
  // backend is open.
  if (choice == "sdl" ||
      (choice.empty() && platform::backendOpen() && platform::backendKind() == platform::BackendKind::Sdl))
    return SinkKind::Sdl;
  if (!choice.empty() && choice != "null") *unknown = choice;
  return SinkKind::Null;
}

void Mixer::chooseSink() {
  // Devices opened at the same time get one common sink, and later changes of the environment have
  // no effect on it. A sink that fails to start leaves kind at Null, so something still consumes
  // the queues.
  std::call_once(m_sinkOnce, [this] {
    std::string wav, unknown;
    SinkKind kind = SinkKind::Null;
    switch (wantedSink(&wav, &unknown)) {
      case SinkKind::WavFile:
        if (startWavSink(wav)) kind = SinkKind::WavFile;
        break;
      case SinkKind::Sdl:
        if (startSdlSink()) kind = SinkKind::Sdl;
        break;
      default:
        if (!unknown.empty())
          std::fprintf(stderr, "SKARNFELL_AUDIO: unknown sink \"%s\" (sdl, null or wav:<file>)\n", unknown.c_str());
        break;
    }
    if (kind == SinkKind::Null) startNullSink();
    m_sink.store(kind);
  });
}

void Mixer::virtualAdvance(uint64_t milliseconds) {
  {
    std::lock_guard<std::mutex> guard(m_virtualLock);
    m_virtualMs += milliseconds;
    // Taken from the total time, so fractions are not lost: ten steps of 1 ms at a MIX_RATE of
    // 44100 give nine times 44 frames and once 45, together 441.
    uint64_t due = m_virtualMs * MIX_RATE / 1000;
    std::vector<int16_t> block;
    while (m_virtualFrames < due) {
      int frames = static_cast<int>(std::min<uint64_t>(due - m_virtualFrames, MIX_RATE));
      block.assign(static_cast<size_t>(frames) * MIX_CHANNELS, 0);
      mix(block.data(), frames);
      m_virtualFrames += static_cast<uint64_t>(frames);
    }
  }
  // Lets the callbacks of the finished buffers run before the advance returns. m_virtualLock is
  // released by now, so a callback may advance the clock itself.
  platform::audio::drainCallbacks();
}

bool validFormat(const WAVEFORMATEX* f) {
  if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f->nChannels < 1 || f->nChannels > 2) return false;
  if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
  if (f->nSamplesPerSec < 1 || f->nSamplesPerSec > MAX_SAMPLE_RATE) return false;
  // The mixer divides by nBlockAlign and uses it to find samples, so it must agree with the other
  // fields: 4 for 16-bit stereo.
  return f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

}  // namespace

UINT waveOutGetNumDevs() { return 1; }

MMRESULT waveOutGetDevCaps(UINT_PTR deviceId, WAVEOUTCAPSW* caps, UINT size) {
  if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (!caps || size < sizeof(WAVEOUTCAPSW)) return MMSYSERR_INVALPARAM;
  std::memset(caps, 0, sizeof *caps);
  const char* name = "Skarnfell wave output";
  // Copies at most 31 characters; the memset above has already put the terminator behind them.
  for (size_t i = 0; name[i] && i + 1 < 32; ++i) caps->szPname[i] = static_cast<WCHAR>(name[i]);
  caps->dwFormats = 0xFFF;
  caps->wChannels = 2;
  caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_PLAYBACKRATE;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
  if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (!validFormat(format)) return WAVERR_BADFORMAT;
  // A query ends before the mixer or a sink is started, and needs no place for a handle.
  if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  if (!device) return MMSYSERR_INVALPARAM;
  Mixer& m = mixer();
  // Called before m_lock is taken, because a started sink mixes on its own thread and needs that
  // lock.
  m.chooseSink();
  std::lock_guard<std::mutex> guard(m.m_lock);
  uintptr_t id = m.m_nextId++;
  Device& d = m.m_devices[id];
  d.format = *format;
  d.format.cbSize = 0;
  // With any other callback kind the caller learns of a finished buffer from WHDR_DONE alone.
  if ((flags & CALLBACK_FUNCTION) == CALLBACK_FUNCTION) {
    d.callback = reinterpret_cast<WAVEOUTPROC>(callback);
    d.instance = instance;
  }
  m.m_framesPlayed[id] = 0;
  *device = reinterpret_cast<HWAVEOUT>(id);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
  Mixer& m = mixer();
  std::unique_lock<std::mutex> lock(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  // Buffers still queued are not dropped; the caller has to reset the device or let them play out
  // first.
  if (!d->queue.empty()) return WAVERR_STILLPLAYING;
  uintptr_t id = reinterpret_cast<uintptr_t>(handle);
  if (m.onDispatcher()) {
    // Inside a callback: the callbacks still queued for this handle are dropped.
    m.m_devices.erase(id);
    return MMSYSERR_NOERROR;
  }
  m.waitDelivered(lock, m.m_devices[id].lastEventSeq);
  // A callback of this handle may still be running; after this wait the device's `instance` is no
  // longer used.
  m.m_eventsChanged.wait(lock, [&] { return m.m_dispatching != id; });
  m.m_devices.erase(id);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  if (!m.find(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength)) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  if (!m.find(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  // The mixer still reads a queued buffer, so it cannot be given back yet.
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Clearing WHDR_DONE lets a caller that polls the flag tell this play from the previous one.
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  // An idle device starts afresh. With other buffers ahead, finishHead sets the loop count when
  // this one's turn comes.
  if (d->queue.empty()) {
    d->loopsLeft = Mixer::loopsOf(header);
    d->sourcePos = 0;
  }
  d->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT handle) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  d->paused = true;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT handle) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  d->paused = false;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle) {
  Mixer& m = mixer();
  std::unique_lock<std::mutex> lock(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  uintptr_t id = reinterpret_cast<uintptr_t>(handle);
  // Buffers ended by the reset are recorded as done at the current output frame.
  m.m_finishFrame = m.m_outputFrames;
  while (!d->queue.empty()) m.finishHead(id, *d);
  d->sourcePos = 0;
  d->position = 0;
  d->paused = false;
  // Once this returns, the callbacks for the dropped buffers have run and the caller may reuse
  // them. Called from inside a callback it returns without waiting.
  m.waitDelivered(lock, d->lastEventSeq);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, MMTIME* time, UINT size) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  switch (time->wType) {
    case TIME_MS:
      // position counts source frames, so 22050 of them at 22050 Hz read as 1000 ms at any
      // playback rate.
      time->u.ms = static_cast<DWORD>(d->position * 1000 / d->format.nSamplesPerSec);
      break;
    case TIME_SAMPLES:
      time->u.sample = static_cast<DWORD>(d->position);
      break;
    default:
      // Other units are not supported; wType is rewritten so that the caller sees it got bytes.
      time->wType = TIME_BYTES;
      time->u.cb = static_cast<DWORD>(d->position * d->format.nBlockAlign);
      break;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPlaybackRate(HWAVEOUT handle, DWORD* rate) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!rate) return MMSYSERR_INVALPARAM;
  *rate = d->rate;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetPlaybackRate(HWAVEOUT handle, DWORD rate) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  // The rate is 16.16, so 0x8000 is half speed and 0x20000 double speed.
  if (rate == 0 || rate > MAX_PLAYBACK_RATE) return MMSYSERR_INVALPARAM;
  d->rate = rate;
  return MMSYSERR_NOERROR;
}

namespace platform::audio {

namespace detail {

bool setHandleVolume(HWAVEOUT handle, DWORD volume) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return false;
  d->volume = volume;
  return true;
}

bool handleVolume(HWAVEOUT handle, DWORD* volume) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  Device* d = m.find(handle);
  if (!d) return false;
  *volume = d->volume;
  return true;
}

}  // namespace detail

SinkKind sinkKind() { return mixer().m_sink.load(); }

std::string sinkDescription() {
  switch (sinkKind()) {
    case SinkKind::Sdl: return "SDL audio";
    case SinkKind::WavFile: return "a WAV file (SKARNFELL_AUDIO)";
    case SinkKind::Null: return "none (silent)";
    case SinkKind::None: break;
  }
  // No sink has been chosen yet, so this names the one chooseSink would try, from the settings as
  // they are now.
  std::string wav, unknown;
  switch (wantedSink(&wav, &unknown)) {
    case SinkKind::Sdl: return "SDL audio, opened at the first sound";
    case SinkKind::WavFile: return "the WAV file " + wav + ", written from the first sound";
    default: return unknown.empty() ? "none (silent)" : "none (silent; SKARNFELL_AUDIO \"" + unknown + "\" is unknown)";
  }
}

void mix(int16_t* out, int frames) {
  // Mixes on the caller's demand as the virtual clock does, so the output is recorded. Zero or
  // negative counts do nothing.
  if (frames > 0) mixer().mix(out, frames);
}

std::vector<int16_t> recordedOutput() {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  return m.m_record;
}

uint64_t framesPlayed(HWAVEOUT device) {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  auto it = m.m_framesPlayed.find(reinterpret_cast<uintptr_t>(device));
  return it == m.m_framesPlayed.end() ? 0 : it->second;
}

std::vector<DoneRecord> doneRecord() {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  return m.m_doneRecord;
}

uint64_t outputFrames() {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  return m.m_outputFrames;
}

void clearRecord() {
  Mixer& m = mixer();
  std::lock_guard<std::mutex> guard(m.m_lock);
  m.m_record.clear();
  m.m_doneRecord.clear();
}

void virtualClockAdvanced(uint64_t milliseconds) {
  // Nothing to mix before the first device opened.
  if (Mixer* m = g_mixer.load()) m->virtualAdvance(milliseconds);
}

void drainCallbacks() {
  Mixer& m = mixer();
  std::unique_lock<std::mutex> lock(m.m_lock);
  // The newest number is taken once, so events queued during the wait are not waited for.
  m.waitDelivered(lock, m.m_queuedSeq);
}

}  // namespace platform::audio
