// Promotion data for the game's tests: the sample device with another promotion file and other link
// properties, written either before the game starts (a fixture's writeDevice) or under a running game,
// which then reads the archive and "app.jad" afresh and restarts the module on them.
#pragma once

#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/promo/Plinq.h"
#include "runtime/StaticClass.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tests/support/SampleDeviceCopy.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SamplePromoData.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace promotest {

using Properties = datakit::SampleDevice::Properties;
using Bytes = std::vector<uint8_t>;

inline void replaceEntry(datakit::ArchiveEntries& entries, const std::u16string& name, Bytes bytes) {
  for (auto& [n, b] : entries)
    if (n == name) {
      b = std::move(bytes);
      return;
    }
  entries.push_back({name, std::move(bytes)});
}

inline void removeEntry(datakit::ArchiveEntries& entries, const std::u16string& name) {
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; }),
                entries.end());
}

// The sample device's archive with this promotion file (none when empty) and these link properties.
inline Bytes archive(const Bytes& file, const Properties& properties) {
  static const datakit::ArchiveEntries sample = testpaths::sampleEntries();
  datakit::ArchiveEntries entries = sample;
  if (file.empty())
    removeEntry(entries, datakit::SamplePromoData::FILE_NAME);
  else
    replaceEntry(entries, datakit::SamplePromoData::FILE_NAME, file);
  replaceEntry(entries, u"app.jad", datakit::SampleDevice::appDescriptor(properties));
  return datakit::SampleDevice::archive(entries);
}

// Under a running game: the device's archive rewritten, the archive index and the application
// properties read again, the module's statics back to their start and, with init, the module
// prepared as the loader prepares it.
inline void reload(const devicetest::ScratchDevice& device, const Bytes& file, const Properties& properties,
                   bool init = true) {
  device.writeArchive(archive(file, properties));
  StaticClass* record = g_GetStaticClass();
  record->javax_microedition_io_ResourceInputStream_archiveFile = nullptr;
  record->javax_microedition_io_ResourceInputStream_entryNames = nullptr;
  record->javax_microedition_io_ResourceInputStream_entryOffsets = nullptr;
  record->javax_microedition_io_ResourceInputStream_entrySizes = nullptr;
  GameStatics& s = gameStatics();
  if (javax_microedition_midlet_MIDlet* midlet = s.cGame_midlet) midlet->javax_microedition_midlet_MIDlet::init();
  Plinq::staticInit();
  if (init) Plinq::init(gameStatics().cGame_midlet, gameStatics().cGame_game, 800, 480, nullptr);
}

inline Properties sampleProperties() { return datakit::SamplePromoData::properties(); }
inline Bytes sampleFile() { return datakit::SamplePromoData::file(); }

// The sample's properties with these added or changed.
inline Properties with(Properties base, const Properties& changes) {
  for (const auto& [key, value] : changes) {
    auto it = std::find_if(base.begin(), base.end(), [&](const auto& p) { return p.first == key; });
    if (it != base.end())
      it->second = value;
    else
      base.push_back({key, value});
  }
  return base;
}

// A sample file whose language codes are these (the texts block repeated for each).
inline Bytes fileWithLanguages(const std::vector<std::u16string>& languages) {
  datakit::PromoWriter w = datakit::SamplePromoData::writer();
  datakit::PromoHeader h = datakit::SamplePromoData::header();
  h.languages = languages;
  w.entry(0, w.header(h));
  datakit::PromoTextBlock block;
  block.texts = datakit::SamplePromoData::texts();
  w.entry(1, w.texts(std::vector<datakit::PromoTextBlock>(languages.size(), block)));
  return w.bytes();
}

}  // namespace promotest
