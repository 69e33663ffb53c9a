/*
 * Plays one media file at a time through COM-shaped interfaces that are all parts of a single
 * reference-counted object. RenderFile reads the file, opens a stream and its output device, and
 * sets the range to the whole sound. Run then plays a segment from the position to the stop
 * position, and the stream's end callback closes the segment and queues the event GetEvent hands
 * out. Stopping and seeking halt the segment first, keeping the frame it had reached. Before
 * CoCreateInstance will make a graph, the calling thread must have called CoInitializeEx.
 */
#include "platform/MediaGraph.h"

#include "platform/DeviceFiles.h"
#include "platform/MediaDecoders.h"
#include "platform/PcmStream.h"
#include "platform/WaveOut.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

const CLSID CLSID_FilterGraph = {0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IGraphBuilder = {0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IMediaControl = {0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IMediaEvent = {0x56A868B6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const IID IID_IMediaSeeking = {0x36B73880, 0xC2C8, 0x11CF, {0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60}};
const IID IID_IBasicAudio = {0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

namespace {

// Bytes past this are dropped, not refused: a longer file reaches its decoder cut to its first 32
// MiB.
constexpr size_t MAX_FILE_BYTES = 32u << 20;
constexpr size_t MAX_QUEUED_EVENTS = 64;
constexpr LONGLONG UNITS_PER_SECOND = 10000000;

std::atomic<int> g_liveGraphs{0};
// Counted per thread: CoInitializeEx on one thread does not let another create a graph.
thread_local int t_comInitialised = 0;

struct GraphEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

// One graph object answers all five interfaces. Two locks: m_control orders the control calls (and is
// held across the waveOut calls that wait for the dispatcher); m_state guards what the waveOut callback
// touches and is never held across a call that waits.
class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEvent,
                          public IMediaSeeking,
                          public IBasicAudio {
 public:
  FilterGraph() { ++g_liveGraphs; }
  // The stream holds a raw pointer to this object for its end callback, so it must be closed
  // before the members go.
  ~FilterGraph() {
    closeDevice();
    --g_liveGraphs;
  }

  // IUnknown, through every part.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each of the five bases has its own IUnknown, so a direct cast would be ambiguous. Answering
    // with the IGraphBuilder part each time also gives the object one identity, as COM requires.
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
      *out = static_cast<IGraphBuilder*>(this);
    } else if (iid == IID_IMediaControl) {
      *out = static_cast<IMediaControl*>(this);
    } else if (iid == IID_IMediaEvent) {
      *out = static_cast<IMediaEvent*>(this);
    } else if (iid == IID_IMediaSeeking) {
      *out = static_cast<IMediaSeeking*>(this);
    } else if (iid == IID_IBasicAudio) {
      *out = static_cast<IBasicAudio*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_references; }
  // The count is kept in a local because the members are gone after the delete.
  ULONG Release() override {
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  // IGraphBuilder
  HRESULT RenderFile(const WCHAR* file, const WCHAR*) override {
    if (!file) return E_POINTER;
    std::u16string path(file);
    std::string narrow;
    for (char16_t c : path) {
      // Each UTF-16 unit becomes one byte, so 0x00E9 turns into the byte E9, and a path with a
      // unit above 0xFF cannot be expressed and counts as not found.
      if (c > 0xFF) return VFW_E_NOT_FOUND;
      narrow.push_back(static_cast<char>(c));
    }
    FILE* in = platform::deviceFopen(narrow, "rb");
    if (!in) return VFW_E_NOT_FOUND;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0 && bytes.size() < MAX_FILE_BYTES) {
      bytes.insert(bytes.end(), block, block + std::min(n, MAX_FILE_BYTES - bytes.size()));
    }
    std::fclose(in);
    // Opened before a lock is taken or the old sound touched: a file that does not open leaves
    // what is playing alone, and slow decoding holds up no other call.
    std::unique_ptr<platform::media::PcmStream> stream = makeStream(bytes);
    if (!stream) return VFW_E_UNSUPPORTED_STREAM;
    std::lock_guard<std::mutex> control(m_control);
    closeDevice();
    if (!stream->openDevice(&FilterGraph::streamEnded, reinterpret_cast<DWORD_PTR>(this))) return E_FAIL;
    // Device, format and length change together under m_state, so a position query never mixes two
    // files.
    std::lock_guard<std::mutex> state(m_state);
    m_stream = std::move(stream);
    m_format = m_stream->format();
    m_device = m_stream->device();
    m_frames = m_stream->frames();
    m_position = 0;
    m_stop = m_frames;
    m_graphState = State_Stopped;
    // The volume belongs to the graph, not the file: one set earlier, even before a file was
    // loaded, is carried to the new device.
    applyVolume();
    return S_OK;
  }

  // IMediaControl
  HRESULT Run() override {
    std::lock_guard<std::mutex> control(m_control);
    if (!m_device) return VFW_E_WRONG_STATE;
    {
      // The end callback changes both under m_state.
      std::lock_guard<std::mutex> guard(m_state);
      // Only a segment cut short by Pause can be restarted on the device. A paused graph with no
      // segment, as after Pause following Stop, falls through and starts one.
      if (m_playing && m_graphState == State_Paused) {
        waveOutRestart(m_device);
        m_graphState = State_Running;
        return S_OK;
      }
      // This also covers a graph that reached its end with default handling cancelled: Run does
      // nothing there, and SetPositions is what makes it play again.
      if (m_graphState == State_Running) return S_OK;
    }
    // startSegment locks m_state itself, and the mutex is not recursive, so the guard above must
    // be gone by now.
    startSegment();
    return S_OK;
  }

  HRESULT Pause() override {
    std::lock_guard<std::mutex> control(m_control);
    if (!m_device) return VFW_E_WRONG_STATE;
    std::lock_guard<std::mutex> guard(m_state);
    // With no segment playing only the state changes, and the next Run starts from m_position.
    if (m_playing) waveOutPause(m_device);
    m_graphState = State_Paused;
    return S_OK;
  }

  HRESULT Stop() override {
    std::lock_guard<std::mutex> control(m_control);
    if (!m_device) return VFW_E_WRONG_STATE;
    // Keeps the frame reached, so a Run after Stop goes on from there and not from the start.
    haltSegment();
    setState(State_Stopped);
    m_stream->rest();
    return S_OK;
  }

  HRESULT GetState(LONG, OAFilterState* state) override {
    if (!state) return E_POINTER;
    std::lock_guard<std::mutex> guard(m_state);
    *state = m_graphState;
    return S_OK;
  }

  // IMediaEvent
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override {
    if (!code || !param1 || !param2) return E_POINTER;
    std::unique_lock<std::mutex> lock(m_state);
    auto ready = [this] { return !m_events.empty() || m_waitCancelled; };
    // INFINITE is -1 as a LONG, so it must be told apart before the sign test. Zero and other
    // negative values do not wait at all.
    if (static_cast<DWORD>(msTimeout) == INFINITE) {
      m_eventsChanged.wait(lock, ready);
    } else if (msTimeout > 0) {
      m_eventsChanged.wait_for(lock, std::chrono::milliseconds(msTimeout), ready);
    }
    // Cancelling wins over queued events, which stay in the queue for a call made after the flag
    // is cleared.
    if (m_events.empty() || m_waitCancelled) return E_ABORT;
    GraphEvent event = m_events.front();
    m_events.pop_front();
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
  }

  HRESULT CancelDefaultHandling(LONG code) override {
    if (code != EC_COMPLETE) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(m_state);
    // Read when a segment ends, so it may be changed while one is playing.
    m_defaultCompletion = false;
    return S_OK;
  }

  HRESULT RestoreDefaultHandling(LONG code) override {
    if (code != EC_COMPLETE) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(m_state);
    m_defaultCompletion = true;
    return S_OK;
  }

  // The events queued here carry two zeros, so there is nothing to free.
  HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }

  size_t bufferedBytes() {
    std::lock_guard<std::mutex> control(m_control);
    return m_stream ? m_stream->bufferedBytes() : 0;
  }

  void setWaitCancelled(bool cancelled) {
    // Changed under the lock the waiters test it with, so one about to sleep cannot miss the wake.
    std::lock_guard<std::mutex> guard(m_state);
    m_waitCancelled = cancelled;
    m_eventsChanged.notify_all();
  }

  // IMediaSeeking
  HRESULT GetDuration(LONGLONG* duration) override {
    if (!duration) return E_POINTER;
    std::lock_guard<std::mutex> guard(m_state);
    if (!m_device) return VFW_E_WRONG_STATE;
    *duration = toUnits(m_frames);
    return S_OK;
  }

  HRESULT GetStopPosition(LONGLONG* stop) override {
    if (!stop) return E_POINTER;
    std::lock_guard<std::mutex> guard(m_state);
    if (!m_device) return VFW_E_WRONG_STATE;
    *stop = toUnits(m_stop);
    return S_OK;
  }

  HRESULT GetCurrentPosition(LONGLONG* current) override {
    if (!current) return E_POINTER;
    std::lock_guard<std::mutex> guard(m_state);
    if (!m_device) return VFW_E_WRONG_STATE;
    *current = toUnits(currentFrame());
    return S_OK;
  }

  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override {
    // The low two bits hold the kind of positioning. Any kind but absolute leaves that value
    // unchanged and is not an error.
    bool setCurrent = (currentFlags & 0x3) == AM_SEEKING_AbsolutePositioning;
    bool setStop = (stopFlags & 0x3) == AM_SEEKING_AbsolutePositioning;
    if ((setCurrent && !current) || (setStop && !stop)) return E_POINTER;
    if ((setCurrent && *current < 0) || (setStop && *stop < 0)) return E_INVALIDARG;
    std::lock_guard<std::mutex> control(m_control);
    if (!m_device) return VFW_E_WRONG_STATE;
    OAFilterState state;
    {
      std::lock_guard<std::mutex> guard(m_state);
      state = m_graphState;
    }
    // Read before the halt, while the device's count still belongs to this segment.
    uint64_t keep = currentFrameLocked();
    haltSegment();
    {
      std::lock_guard<std::mutex> guard(m_state);
      // A time past the end is cut to the last frame, whereas a negative one was refused above.
      m_position = setCurrent ? std::min(toFrames(*current), m_frames) : keep;
      if (setStop) m_stop = std::min(toFrames(*stop), m_frames);
      // Keeps the position at or before the stop. Seeking to 8 s with the stop at 5 s moves the
      // stop to 8 s too, and playing then ends at once.
      if (m_stop < m_position) m_stop = m_position;
      m_atEnd = false;
    }
    // A paused graph stays paused with no segment, so its next Run starts afresh from the new
    // position.
    if (state == State_Running) startSegment();
    return S_OK;
  }

  // IBasicAudio
  HRESULT put_Volume(LONG volume) override {
    if (volume < -10000 || volume > 0) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(m_state);
    m_volume = volume;
    applyVolume();
    return S_OK;
  }

  HRESULT get_Volume(LONG* volume) override {
    if (!volume) return E_POINTER;
    std::lock_guard<std::mutex> guard(m_state);
    *volume = m_volume;
    return S_OK;
  }

 private:
  // WAVE is played as loaded; the other kinds are decoded as they play.
  static std::unique_ptr<platform::media::PcmStream> makeStream(const std::vector<uint8_t>& bytes) {
    using namespace platform::media;
    if (sniff(bytes.data(), bytes.size()) != MediaKind::Wave) return PcmStream::create(openSource(bytes.data(), bytes.size()));
    Decoded decoded;
    if (!decodeWave(bytes.data(), bytes.size(), &decoded)) return nullptr;
    return PcmStream::create(decoded.format, std::move(decoded.pcm));
  }

  static void streamEnded(DWORD_PTR instance) { reinterpret_cast<FilterGraph*>(instance)->segmentDone(); }

  // On the dispatcher: the segment played to its end (a halted one never comes here). Stopped by the
  // default handling, the graph lets its decoder rest.
  void segmentDone() {
    std::lock_guard<std::mutex> guard(m_state);
    // An end that was waiting for m_state while haltSegment took it finds m_playing false and is
    // dropped, so a halted segment queues no EC_COMPLETE.
    if (m_halting || !m_playing) return;
    m_playing = false;
    // With m_playing off, currentFrame answers from m_position, so it must already hold the end.
    m_position = m_stop;
    m_atEnd = true;
    // Otherwise the state stays Running, which is what makes a later SetPositions start the next
    // segment by itself.
    if (m_defaultCompletion) {
      m_graphState = State_Stopped;
      m_stream->rest();
    }
    queueEvent({EC_COMPLETE, 0, 0});
  }

  // Needs m_state held. When the queue is full the oldest event gives way to the new one.
  void queueEvent(GraphEvent event) {
    if (m_events.size() >= MAX_QUEUED_EVENTS) m_events.pop_front();
    m_events.push_back(event);
    m_eventsChanged.notify_all();
  }

  LONGLONG toUnits(uint64_t frames) const {
    // Rounds down. At the source limit of 2^31 frames the product is about 2.1e16, well inside 64
    // bits; before a file is loaded the rate is 0 and so is the answer.
    return m_format.nSamplesPerSec ? static_cast<LONGLONG>(frames * UNITS_PER_SECOND / m_format.nSamplesPerSec) : 0;
  }
  uint64_t toFrames(LONGLONG units) const {
    // Rounds up to undo the rounding down in toUnits, so a reported position seeks back to the
    // same frame: at 44100 Hz frame 1 reads as 226 units, and 226 gives 1 again where rounding
    // down would give 0. The product is 128 bits wide because a caller may pass any LONGLONG.
    return static_cast<uint64_t>((static_cast<unsigned __int128>(units) * m_format.nSamplesPerSec + UNITS_PER_SECOND - 1) /
                                 UNITS_PER_SECOND);
  }

  // With m_state held.
  uint64_t currentFrame() {
    if (!m_playing) return m_position;
    // The device's count may wrap at 32 bits, and the DWORD difference below survives it: a base
    // of 4294967040 and a count of 256 give 512 frames.
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(m_device, &time, sizeof time) != MMSYSERR_NOERROR) return m_segmentStart;
    // The device counts from its open or last reset; a segment that ended by itself was not reset.
    return std::min<uint64_t>(m_segmentStart + static_cast<DWORD>(time.u.sample - m_segmentBase), m_stop);
  }
  uint64_t currentFrameLocked() {
    std::lock_guard<std::mutex> guard(m_state);
    return currentFrame();
  }

  void setState(OAFilterState state) {
    std::lock_guard<std::mutex> guard(m_state);
    m_graphState = state;
  }

  // Needs m_state held. Without a device the volume is only remembered.
  void applyVolume() {
    if (!m_device) return;
    // Hundredths of a decibel to amplitude is 10^(v/2000): -600 gives about 0.501, hence 32845 of
    // 65535, set in both the left (low) and right (high) word.
    double amplitude = std::pow(10.0, m_volume / 2000.0);
    // The bottom of the range is forced to 0, since the formula would round to 1 there and not be
    // silent.
    DWORD word = m_volume <= -10000 ? 0 : static_cast<DWORD>(std::lround(amplitude * 65535.0));
    waveOutSetVolume(m_device, word | (word << 16));
  }

  // With m_control held (not m_state): plays from the position to the stop position.
  void startSegment() {
    // The callbacks of the segment before have run: none can end this one.
    m_stream->settle();
    uint64_t from;
    uint64_t to;
    {
      std::lock_guard<std::mutex> guard(m_state);
      m_graphState = State_Running;
      if (m_position >= m_stop) {
        // Nothing left to play: the end comes at once.
        m_position = m_stop;
        m_atEnd = true;
        if (m_defaultCompletion) m_graphState = State_Stopped;
        queueEvent({EC_COMPLETE, 0, 0});
        return;
      }
      // Copied out because play runs without the lock.
      from = m_position;
      to = m_stop;
      m_segmentStart = m_position;
      MMTIME time{};
      time.wType = TIME_SAMPLES;
      m_segmentBase = waveOutGetPosition(m_device, &time, sizeof time) == MMSYSERR_NOERROR ? time.u.sample : 0;
      m_atEnd = false;
      // Set before play, since a very short segment may end before play returns and segmentDone
      // ignores an end while this is false.
      m_playing = true;
    }
    // Decodes the first buffers: without m_state, which the end callback takes.
    if (!m_stream->play(from, to, 1)) {
      std::lock_guard<std::mutex> guard(m_state);
      m_playing = false;
    }
  }

  // With m_control held (not m_state): ends the playing segment, keeping its position.
  void haltSegment() {
    {
      std::lock_guard<std::mutex> guard(m_state);
      if (!m_playing) return;
      // Must come before m_playing is cleared, or currentFrame would return the position the
      // segment started from.
      m_position = currentFrame();
      m_playing = false;
      m_halting = true;
    }
    // Called without m_state, because a callback in progress needs that lock to finish. m_halting
    // stays set meanwhile, so such a callback leaves without effect.
    m_stream->halt();
    std::lock_guard<std::mutex> guard(m_state);
    m_halting = false;
  }

  // Needs m_control held, except in the destructor, where no reference is left. Does nothing when
  // no file is loaded.
  void closeDevice() {
    if (!m_device) return;
    haltSegment();
    // Taken out under the lock but destroyed after it, since closing waits for callbacks that may
    // themselves be waiting for m_state.
    std::unique_ptr<platform::media::PcmStream> closing;
    {
      std::lock_guard<std::mutex> guard(m_state);
      closing = std::move(m_stream);
      m_device = nullptr;
    }
    // Closes the output (waiting out its callbacks) and frees the decoder.
    closing.reset();
  }

  std::atomic<ULONG> m_references{1};
  // Taken before m_state wherever both are held; the reverse order could deadlock.
  std::mutex m_control;
  std::mutex m_state;
  std::condition_variable m_eventsChanged;
  std::deque<GraphEvent> m_events;
  std::unique_ptr<platform::media::PcmStream> m_stream;
  WAVEFORMATEX m_format{};
  // The stream's device, kept here as the sign that a file is loaded: null makes the control and
  // position calls answer VFW_E_WRONG_STATE.
  HWAVEOUT m_device = nullptr;
  uint64_t m_frames = 0;
  uint64_t m_position = 0;      // frames; where the next Run starts while no segment plays
  // In frames, and kept so that m_position <= m_stop <= m_frames.
  uint64_t m_stop = 0;
  uint64_t m_segmentStart = 0;
  DWORD m_segmentBase = 0;      // the device's sample count when the segment was written
  bool m_playing = false;       // a segment is playing and not finished
  bool m_halting = false;
  bool m_atEnd = false;
  bool m_defaultCompletion = true;
  bool m_waitCancelled = false;
  OAFilterState m_graphState = State_Stopped;
  LONG m_volume = 0;
};

}  // namespace

HRESULT CoInitializeEx(void*, DWORD flags) {
  if (flags != COINIT_MULTITHREADED) return E_INVALIDARG;
  // Repeat calls on a thread succeed with S_FALSE and still count, so each needs its own
  // CoUninitialize.
  return t_comInitialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  // A surplus call is ignored: a count below zero would pass the test for zero in
  // CoCreateInstance.
  if (t_comInitialised > 0) --t_comInitialised;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (t_comInitialised == 0) return CO_E_NOTINITIALIZED;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!(clsid == CLSID_FilterGraph)) return REGDB_E_CLASSNOTREG;
  auto* graph = new FilterGraph();
  HRESULT hr = graph->QueryInterface(iid, out);
  // Drops the reference the graph was born with. On success the count goes 1, 2, 1 and the caller
  // holds the last; for an unknown interface it goes from 1 to 0 and the graph is deleted.
  graph->Release();
  return hr;
}

namespace platform::media {

void setEventWaitCancelled(IMediaEvent* events, bool cancelled) {
  // The downcast is unchecked, so the pointer must come from a graph made by CoCreateInstance
  // here.
  if (events) static_cast<FilterGraph*>(events)->setWaitCancelled(cancelled);
}

int liveGraphs() { return g_liveGraphs.load(); }

size_t bufferedBytes(IGraphBuilder* graph) { return graph ? static_cast<FilterGraph*>(graph)->bufferedBytes() : 0; }

}  // namespace platform::media
