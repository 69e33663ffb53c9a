#include "runtime/host/sound/SoundPlayerOGG.h"

#include "platform/DeviceFiles.h"
#include "runtime/DebugLog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int32_t> g_liveCount{0};

constexpr int32_t CHUNK = 4096;

}  // namespace

SoundPlayerOGG* SoundPlayerOGG::create(const int8_t* bytes, int32_t length) {
  SoundPlayerOGG* player = newDefault<SoundPlayerOGG>(ID_javax_microedition_media_Player);
  if (player) player->init(bytes, length);
  return player;
}

void SoundPlayerOGG::init(const int8_t* bytes, int32_t length) {
  SoundPlayerWAVE::init(bytes, length);
  tempFileName = nullptr;
  ++g_liveCount;
}

int32_t SoundPlayerOGG::liveCount() { return g_liveCount.load(); }

SoundPlayerOGG::~SoundPlayerOGG() { close(); }

int32_t SoundPlayerOGG::readHeader(uint8_t*) { return openDecoder(); }

int32_t SoundPlayerOGG::openDecoder() {
  if (!fileData) return 0;
  char name[64];
  std::snprintf(name, sizeof name, "\\temp\\sound%d.%s", g_liveCount.load(), "ogg");
  dropTempFileName();
  tempFileName = strdup(name);
  FILE* out = platform::deviceFopen(name, "wb");
  bool written = out && std::fwrite(fileData, 1, static_cast<size_t>(fileLength), out) == static_cast<size_t>(fileLength);
  if (out && std::fclose(out) != 0) written = false;
  // Tremor has no ov_fopen: open the file ourselves and hand it over (ov_clear closes it).
  FILE* in = written ? platform::deviceFopen(name, "rb") : nullptr;
  if (in && ov_open(in, &decoder, nullptr, 0) == 0) {
    decoderOpen = 1;
    streamInfo = *ov_info(&decoder, -1);
    return 1;
  }
  if (in) std::fclose(in);
  // The file stays on disk; its name is dropped, so close does not delete it.
  std::memset(&decoder, 0, sizeof decoder);
  dropTempFileName();
  return 0;
}

int32_t SoundPlayerOGG::parseHeader() {
  if (!openDecoder()) return 0;
  // The mixer plays one or two channels.
  if (streamInfo.channels < 1 || streamInfo.channels > 2) {
    closeDecoder();
    return 0;
  }
  format = WAVEFORMATEX{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(streamInfo.channels);
  format.nSamplesPerSec = static_cast<DWORD>(streamInfo.rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(streamInfo.channels * 2);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  format.cbSize = 0;
  duration = static_cast<int64_t>(ov_time_total(&decoder, -1)) * 1000;
  return 1;
}

int32_t SoundPlayerOGG::readSoundFilePcmData(uint8_t** data) {
  int32_t capacity = CHUNK;
  int32_t count = 0;
  auto* work = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
  if (!work) {
    g_DebugLog("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to malloc %d bytes", CHUNK);
    return -1;
  }
  char chunk[CHUNK];
  int section = 0;
  for (;;) {
    long n = ov_read(&decoder, chunk, CHUNK, &section);
    if (n < 1) break;  // the end, or a decoding error: what came before plays
    if (count > INT32_MAX - CHUNK - static_cast<int32_t>(n)) break;  // the PCM stays within int32
    if (count + n > capacity) {
      capacity += CHUNK;
      auto* grown = static_cast<uint8_t*>(std::realloc(work, static_cast<size_t>(capacity)));
      if (!grown) {
        g_DebugLog("SoundPlayerOGG::readSoundFilePcmData(): decodedDataBuffer == NULL\n  tried to realloc %d bytes",
                   capacity);
        std::free(work);
        closeDecoder();
        dropTempFileName();
        return -1;
      }
      work = grown;
    }
    std::memcpy(work + count, chunk, static_cast<size_t>(n));
    count += static_cast<int32_t>(n);
  }
  // Whole frames only.
  if (format.nBlockAlign) count -= count % format.nBlockAlign;
  pcmLength = count;
  *data = static_cast<uint8_t*>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1, 1));
  if (!*data) {
    g_DebugLog("SoundPlayerOGG::readSoundFilePcmData(): *ppData == NULL\n  tried to calloc %d bytes", count);
    closeDecoder();
    dropTempFileName();
    std::free(work);
    return -1;
  }
  std::memcpy(*data, work, static_cast<size_t>(count));
  closeDecoder();
  std::free(work);
  if (count == 0) {
    std::free(*data);
    *data = nullptr;
    return -1;
  }
  return count;
}

void SoundPlayerOGG::close() {
  if (state.load() != CLOSED) {
    --g_liveCount;
    closeDecoder();
    if (tempFileName) {
      platform::deviceRemove(tempFileName);
      dropTempFileName();
    }
  }
  closeWave();
}

void SoundPlayerOGG::closeDecoder() {
  if (!decoderOpen) return;
  ov_clear(&decoder);
  decoderOpen = 0;
}

void SoundPlayerOGG::dropTempFileName() {
  std::free(tempFileName);
  tempFileName = nullptr;
}
