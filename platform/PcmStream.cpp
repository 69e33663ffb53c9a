/*
 * Plays PCM through a wave output, either as one buffer or as a ring refilled from the source.
 * After openDevice, play writes the first buffers; from then on each WOM_DONE reaches finished,
 * which refills that same block or, once nothing is queued, ends the play. m_pending counts
 * written buffers until their callback is about to leave, which is what play and settle wait for.
 */
#include "platform/PcmStream.h"

#include <algorithm>
#include <cstring>

namespace platform::media {

std::unique_ptr<PcmStream> PcmStream::create(std::unique_ptr<PcmSource> source) {
  if (!source) return nullptr;
  std::unique_ptr<PcmStream> stream(new PcmStream(source->format()));
  uint64_t ring = static_cast<uint64_t>(stream->m_blockFrames) * RING_BLOCKS;
  // At 44100 Hz a block is 22050 frames and the ring 88200: a sound of exactly 88200 frames is
  // still held whole, one of 88201 is streamed.
  if (source->frames() > ring) {
    stream->m_source = std::move(source);
    return stream;
  }
  size_t align = stream->m_format.nBlockAlign;
  stream->m_whole.resize(static_cast<size_t>(source->frames()) * align);
  size_t frames = source->seek(0) ? source->read(stream->m_whole.data(), static_cast<size_t>(source->frames())) : 0;
  // A failed seek or a short read gives fewer frames than announced; the cut keeps the zeros after
  // them out of the sound's length.
  stream->m_whole.resize(frames * align);
  return stream;
}

std::unique_ptr<PcmStream> PcmStream::create(const WAVEFORMATEX& format, std::vector<uint8_t> pcm) {
  std::unique_ptr<PcmStream> stream(new PcmStream(format));
  size_t align = std::max<size_t>(1, format.nBlockAlign);
  pcm.resize(pcm.size() / align * align);
  stream->m_whole = std::move(pcm);
  return stream;
}

PcmStream::PcmStream(const WAVEFORMATEX& format) : m_format(format) {
  m_format.cbSize = 0;
  m_blockFrames = std::max<size_t>(1, m_format.nSamplesPerSec / BLOCKS_PER_SECOND);
}

PcmStream::~PcmStream() {
  if (!m_device) return;
  halt();
  for (Block& block : m_blocks) {
    if (block.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_device, &block.header, sizeof block.header);
  }
  waveOutClose(m_device);
}

bool PcmStream::openDevice(EndCallback onEnd, DWORD_PTR instance) {
  if (m_device) return true;
  m_onEnd = onEnd;
  m_instance = instance;
  HWAVEOUT device = nullptr;
  if (waveOutOpen(&device, 0, &m_format, reinterpret_cast<DWORD_PTR>(&PcmStream::callback),
                  reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    return false;
  }
  m_device = device;
  return true;
}

uint64_t PcmStream::frames() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return framesLocked();
}

uint64_t PcmStream::framesLocked() const {
  return m_source ? m_source->frames() : m_whole.size() / std::max<size_t>(1, m_format.nBlockAlign);
}

bool PcmStream::play(uint64_t from, uint64_t to, uint32_t plays) {
  std::unique_lock<std::mutex> lock(m_lock);
  // The callbacks of what played before come first.
  m_settled.wait(lock, [this] { return m_pending == 0; });
  if (!m_device || m_playing) return false;
  m_to = std::min(to, framesLocked());
  m_from = std::min(from, m_to);
  m_playsLeft = std::max<uint32_t>(plays, 1);
  m_playing = true;
  size_t align = m_format.nBlockAlign;
  if (!m_source) {
    Block& block = m_blocks[0];
    block.header.lpData = reinterpret_cast<char*>(m_whole.data() + m_from * align);
    block.header.dwBufferLength = static_cast<DWORD>((m_to - m_from) * align);
    // Keeps the prepared mark and drops the done mark of an earlier play; with both loop flags on
    // this one buffer the output repeats it dwLoops times.
    block.header.dwFlags = (block.header.dwFlags & WHDR_PREPARED) | WHDR_BEGINLOOP | WHDR_ENDLOOP;
    block.header.dwLoops = m_playsLeft;
    m_playsLeft = 1;
    if (write(block)) return true;
    m_playing = false;
    return false;
  }
  if (!m_source->seek(m_from)) m_to = m_from;
  size_t written = 0;
  for (Block& block : m_blocks) {
    if (!block.data) block.data.reset(new uint8_t[m_blockFrames * align]);
    if (fill(block) == 0 && written > 0) break;
    // Even an empty first buffer is written: the end then comes through its callback as any other.
    if (!write(block)) break;
    ++written;
    if (block.header.dwBufferLength == 0) break;
  }
  // With nothing written no callback will come to end the play, so its state is undone here.
  if (written == 0) {
    m_playing = false;
    freeRing();
    return false;
  }
  return true;
}

// Runs from the end of one pass into the start of the next within a block. With blocks of 22050
// frames, a range of 0 to 30000 and two plays, the second block takes the last 7950 frames and
// then 14100 from the start again. Returns the frames placed, 0 once the plays are used up.
size_t PcmStream::fill(Block& block) {
  size_t align = m_format.nBlockAlign;
  size_t got = 0;
  while (got < m_blockFrames) {
    if (m_source->position() >= m_to) {
      // An empty range stops here, since rewinding it would only count down the plays without
      // yielding a frame.
      if (m_playsLeft <= 1 || m_to <= m_from) break;
      --m_playsLeft;
      if (!m_source->seek(m_from)) {
        m_playsLeft = 1;
        break;
      }
      continue;
    }
    size_t want = static_cast<size_t>(std::min<uint64_t>(m_blockFrames - got, m_to - m_source->position()));
    size_t n = m_source->read(block.data.get() + got * align, want);
    if (n < want) {
      // The data ended early: every later play ends there too.
      m_to = m_source->position();
      if (m_to <= m_from) m_playsLeft = 1;
    }
    got += n;
  }
  block.header.lpData = reinterpret_cast<char*>(block.data.get());
  block.header.dwBufferLength = static_cast<DWORD>(got * align);
  block.header.dwFlags &= WHDR_PREPARED;
  block.header.dwLoops = 0;
  return got;
}

// The header is prepared once and stays so through refills until freeRing. The caller's lock keeps
// the buffer's callback from lowering m_pending before it is raised here.
bool PcmStream::write(Block& block) {
  if (!(block.header.dwFlags & WHDR_PREPARED) &&
      waveOutPrepareHeader(m_device, &block.header, sizeof block.header) != MMSYSERR_NOERROR) {
    return false;
  }
  if (waveOutWrite(m_device, &block.header, sizeof block.header) != MMSYSERR_NOERROR) return false;
  block.queued = true;
  ++m_pending;
  return true;
}

void PcmStream::freeRing() {
  for (Block& block : m_blocks) {
    if (block.queued || !block.data) continue;
    if (block.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(m_device, &block.header, sizeof block.header);
    block.header = WAVEHDR{};
    block.data.reset();
  }
}

void PcmStream::callback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  if (message != WOM_DONE) return;
  reinterpret_cast<PcmStream*>(instance)->finished(reinterpret_cast<WAVEHDR*>(param1));
}

// Also runs for buffers that halt takes back. A block that could not be refilled ends the play
// only if no other is still queued, so the last one out reports the end.
void PcmStream::finished(WAVEHDR* header) {
  bool ended = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    Block* block = nullptr;
    for (Block& b : m_blocks) {
      if (&b.header == header) block = &b;
    }
    if (block) block->queued = false;
    if (m_playing && !m_halting) {
      bool refilled = m_source && block && fill(*block) > 0 && write(*block);
      bool queued = std::any_of(m_blocks.begin(), m_blocks.end(), [](const Block& b) { return b.queued; });
      if (!refilled && !queued) {
        m_playing = false;
        ended = true;
        if (m_source) freeRing();
      }
    }
  }
  // Called before m_pending goes down, so settle cannot return while the end callback is still
  // running.
  if (ended && m_onEnd) m_onEnd(m_instance);
  std::lock_guard<std::mutex> guard(m_lock);
  --m_pending;
  m_settled.notify_all();
}

void PcmStream::halt() {
  if (!m_device) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Set before the reset so that the callbacks it causes neither refill nor report an end. The
    // lock is let go in between because finished takes it.
    m_halting = true;
  }
  // Marks every queued buffer done and returns once their callbacks ran.
  waveOutReset(m_device);
  std::lock_guard<std::mutex> guard(m_lock);
  m_halting = false;
  m_playing = false;
  if (m_source) freeRing();
}

void PcmStream::settle() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_settled.wait(lock, [this] { return m_pending == 0; });
}

void PcmStream::rest() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_playing && m_source) m_source->rest();
}

size_t PcmStream::bufferedBytes() const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_source) return m_whole.size();
  size_t held = 0;
  for (const Block& block : m_blocks) {
    if (block.data) held += m_blockFrames * m_format.nBlockAlign;
  }
  return held;
}

}  // namespace platform::media
