// Seeds of the fuzz targets of the runtime's own readers and of the game's sound loading (see
// FuzzSeeds.h for the folders).
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/ConstantsWriter.h"
#include "tools/datakit/FuzzSeeds.h"
#include "tools/datakit/JadWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/RecordStoreWriter.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SamplePromoData.h"

#include <algorithm>
#include <string>
#include <vector>

namespace datakit {

namespace {

std::vector<uint8_t> constantsFile(const std::vector<std::u16string>& texts) {
  ConstantsWriter out;
  for (const std::u16string& text : texts) out.add(text);
  return out.bytes();
}

std::vector<uint8_t> utf16le(std::u16string_view text) {
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

std::vector<uint8_t> latin1(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// An AMR narrow-band file of `frames` frames of 12.2 kbit/s (frame type 7: a header byte and 31 bytes
// of speech bits), a silence descriptor and a frame without data.
std::vector<uint8_t> amrFile(int32_t frames) {
  std::vector<uint8_t> out = latin1("#!AMR\n");
  for (int32_t f = 0; f < frames; ++f) {
    out.push_back(7 << 3 | 0x04);
    for (int32_t i = 0; i < 31; ++i) out.push_back(static_cast<uint8_t>((f * 37 + i * 11) & 0xFF));
  }
  out.push_back(8 << 3 | 0x04);
  for (int32_t i = 0; i < 5; ++i) out.push_back(0);
  out.push_back(15 << 3 | 0x04);
  return out;
}

// A sound_load_fuzz input: the content type, the play byte, the sound.
std::vector<uint8_t> soundSeed(uint8_t type, uint8_t play, const std::vector<uint8_t>& sound) {
  std::vector<uint8_t> out(2 + sound.size());
  out[0] = type;
  out[1] = play;
  std::copy(sound.begin(), sound.end(), out.begin() + 2);
  return out;
}

}  // namespace

void writeHostFuzzSeeds(const std::filesystem::path& folder) {
  writeSeed(folder / "constants", "sample", constantsFile(SampleDevice::constants()));
  writeSeed(folder / "constants", "small", constantsFile({u"", u"UTF-8", u"line one\nline two", u"\u00e9\u20ac\U0001F600"}));
  writeSeed(folder / "constants", "none", constantsFile({}));

  writeSeed(folder / "jad", "sample", SampleDevice::appDescriptor());
  writeSeed(folder / "jad", "odd", latin1("MIDlet-Name:Skarnfell\r\n  key :  value : more  \nno colon\n:empty key\n\nlast: \xff"));

  RecordStoreWriter store;
  store.addRecord({1, 2, 3});
  store.addRecord({});
  store.addRecord({4});
  writeSeed(folder / "recordstore", "three", store.indexBytes());
  store.setLastId(40);
  writeSeed(folder / "recordstore", "gap", store.indexBytes());
  writeSeed(folder / "recordstore", "empty", {});

  const std::u16string urls[] = {u"http://example.com:8080/path/page?q=1&r=2", u"https://example.com/",
                                 u"socket://127.0.0.1:5000", u"sms://+15551234", u"http://[::1]:65535/x?",
                                 u"file:///temp/a.txt", u"http://host:99999/", u"http://user@host/a#b"};
  int32_t n = 0;
  for (const std::u16string& url : urls) writeSeed(folder / "url", "url" + std::to_string(n++), utf16le(url));

  writeSeed(folder / "headers", "ok",
            latin1("HTTP/1.1 200 OK\r\nContent-Length: 12\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"));
  writeSeed(folder / "headers", "redirect",
            latin1("HTTP/1.0 302 Found\r\nLocation: http://example.com/\r\nX-Long:   spaced   value  \r\n"
                   "content-type:text/plain\r\n\r\n"));
  writeSeed(folder / "headers", "bare", latin1("HTTP/1.1 404\nContent-Length:\n\n"));

  // A small archive: the constants, the descriptor, a pack and names that differ only in case.
  ArchiveWriter archive;
  archive.add(u"constants.bin", constantsFile({u"a", u"", u"sprites"}));
  archive.add(u"app.jad", SampleDevice::appDescriptor({}));
  PackWriter pack;
  pack.addPlain(0, {1, 2, 3, 4});
  pack.addEmpty();
  pack.addPlain(1, latin1("item"));
  archive.add(u"sprites", pack.parts()[0]);
  archive.add(u"A", {0x41});
  archive.add(u"a", {});
  writeSeed(folder / "archive", "small", archive.bytes());

  // Sounds as the sample pack holds them, AMR frames, and a type that names no player.
  const std::vector<uint8_t> wave = SampleGameData::waveTone(440, 40);
  const std::vector<uint8_t> midi = SampleGameData::midiLoop({60, 64, 67});
  writeSeed(folder / "sound", "wave", soundSeed(0, 1 | 8 << 2, wave));
  writeSeed(folder / "sound", "wave-endless", soundSeed(0, 0 | 12 << 2, wave));
  writeSeed(folder / "sound", "midi", soundSeed(2, 2 | 10 << 2, midi));
  writeSeed(folder / "sound", "amr", soundSeed(3, 1 | 12 << 2, amrFile(12)));
  writeSeed(folder / "sound", "wave-sniffed", soundSeed(4, 1 | 4 << 2, wave));
  writeSeed(folder / "sound", "midi-sniffed", soundSeed(4, 1 | 4 << 2, midi));
  writeSeed(folder / "sound", "no-player", soundSeed(5, 1 | 2 << 2, wave));
  writeSeed(folder / "sound", "midi-as-wave", soundSeed(0, 1 | 2 << 2, midi));
}

}  // namespace datakit
