/*
 * Replaces the wave player's header and PCM steps so that Ogg data plays through the same
 * operations. The inherited realize calls parseHeader, which puts the bytes in a temporary file
 * and opens a decoder on it, then readSoundFilePcmData, which passes that decoder to a stream.
 * Until then this class owns the decoder, afterwards the stream does. A counter shared by the Ogg
 * players numbers the files.
 */
#include "runtime/host/sound/SoundPlayerOGG.h"

#include "platform/DeviceFiles.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

std::atomic<int32_t> g_liveCount{0};

}  // namespace

SoundPlayerOGG* SoundPlayerOGG::create(const int8_t* bytes, int32_t length) {
  SoundPlayerOGG* player = newDefault<SoundPlayerOGG>(ID_javax_microedition_media_Player);
  if (player) player->init(bytes, length);
  return player;
}

void SoundPlayerOGG::init(const int8_t* bytes, int32_t length) {
  SoundPlayerWAVE::init(bytes, length);
  tempFileName = nullptr;
  // Pairs with the decrement in close. The base init has just left CLOSED, without which close
  // would return before counting down.
  ++g_liveCount;
}

int32_t SoundPlayerOGG::liveCount() { return g_liveCount.load(); }

// The base destructor can no longer reach this override, so the file and counter are dealt with
// here; it then finds CLOSED and does nothing.
SoundPlayerOGG::~SoundPlayerOGG() { close(); }

int32_t SoundPlayerOGG::readHeader(uint8_t*) { return openDecoder(); }

int32_t SoundPlayerOGG::openDecoder() {
  if (!fileData) return 0;
  char name[64];
  std::snprintf(name, sizeof name, "\\temp\\sound%d.%s", g_liveCount.load(), "ogg");
  // A repeated attempt may find a name and decoder from the one before; both go before the file is
  // written again.
  dropTempFileName();
  closeDecoder();
  tempFileName = strdup(name);
  FILE* out = platform::deviceFopen(name, "wb");
  bool written = out && std::fwrite(fileData, 1, static_cast<size_t>(fileLength), out) == static_cast<size_t>(fileLength);
  // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write.
  if (out && std::fclose(out) != 0) written = false;
  // Tremor has no ov_fopen: the file is opened here and handed over.
  FILE* in = written ? platform::deviceFopen(name, "rb") : nullptr;
  std::unique_ptr<platform::media::PcmSource> opened = in ? platform::media::openOggFile(in, &streamInfo) : nullptr;
  if (opened) {
    decoder = opened.release();
    return 1;
  }
  // The file stays on disk; its name is dropped, so close does not delete it.
  dropTempFileName();
  return 0;
}

int32_t SoundPlayerOGG::parseHeader() {
  if (!openDecoder()) return 0;
  // The mixer plays one or two channels.
  if (streamInfo.channels < 1 || streamInfo.channels > 2) {
    // Only the decoder goes. The name stays, so close still deletes the file.
    closeDecoder();
    return 0;
  }
  format = WAVEFORMATEX{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(streamInfo.channels);
  format.nSamplesPerSec = static_cast<DWORD>(streamInfo.rate);
  format.wBitsPerSample = 16;
  // Two bytes per sample: stereo at 44100 Hz gives 4 bytes a frame and 176400 bytes a second.
  format.nBlockAlign = static_cast<WORD>(streamInfo.channels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  format.cbSize = 0;
  // Whole milliseconds, as the decoder's own total time gives them.
  duration = static_cast<int64_t>(decoder->frames() * 1000 / static_cast<uint64_t>(streamInfo.rate)) * 1000;
  return 1;
}

int32_t SoundPlayerOGG::readSoundFilePcmData(uint8_t** data) {
  *data = nullptr;
  if (!decoder) return -1;
  std::unique_ptr<platform::media::PcmStream> made =
      platform::media::PcmStream::create(std::unique_ptr<platform::media::PcmSource>(decoder));
  // The pointer was given away above, even if no stream came of it; clearing it keeps closeDecoder
  // from deleting it a second time.
  decoder = nullptr;
  uint64_t frames = made ? made->frames() : 0;
  if (frames == 0) return -1;
  uint64_t align = format.nBlockAlign;
  // The cap comes before the multiplication: with 4-byte frames at most 536870911 of them count,
  // giving 2147483644 bytes, which fits an int32.
  pcmLength = static_cast<int32_t>(std::min<uint64_t>(frames, INT32_MAX / align) * align);
  stream = made.release();
  return pcmLength;
}

void SoundPlayerOGG::close() {
  if (state.load() == CLOSED) return;
  --g_liveCount;
  closeDecoder();
  char* name = std::exchange(tempFileName, nullptr);
  // The stream, and with it the decoder reading the file, goes first.
  closeWave();
  if (name) platform::deviceRemove(name);
  std::free(name);
}

void SoundPlayerOGG::closeDecoder() {
  delete decoder;
  decoder = nullptr;
}

void SoundPlayerOGG::dropTempFileName() {
  std::free(tempFileName);
  tempFileName = nullptr;
}
