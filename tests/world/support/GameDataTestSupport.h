// Texts and saved data over a running runtime: the pack fixture with the constants these readers use
// (pad texts, separators, the encoding name, the store names and the record-store paths), the text
// and save statics initialised, and helpers for the store files in the install folder.
#pragma once

#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/world/IMenus.h"
#include "tests/world/support/WorldTestSupport.h"
#include "tools/datakit/DeviceFolder.h"
#include "tools/datakit/RecordStoreWriter.h"
#include "tools/datakit/SaveRecordWriter.h"
#include "tools/datakit/TextWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace gamedatatest {

namespace fs = std::filesystem;

inline datakit::RecordStoreNames storeNames() { return {u"\\", u"rms_", u".dat", u"_"}; }

class GameDataTest : public worldtest::PackTest {
 protected:
  GameDataTest() {
    m_constants[21] = "";
    m_constants[33] = "0";
    m_constants[239] = "00";
    m_constants[68] = "UTF-8";
    m_constants[238] = ",";
    m_constants[168] = "progress";
    m_constants[169] = "scores";
    m_constants[170] = "settings";
    m_constants[116] = "Record store full";
    m_constants[117] = "\\";
    m_constants[118] = "rms_";
    m_constants[119] = ".dat";
    m_constants[120] = "Record store not written";
    m_constants[121] = "_";
  }
  void SetUp() override {
    PackTest::SetUp();
    fs::create_directories(install());
    IMenus::staticInit();
    cGame::staticInitTexts();
    cGame::staticInitSaves();
  }

  fs::path install() const { return m_device.root() / "program files" / "corvanet" / "skarnfell"; }

  // Every file of the install folder with its bytes, once the saves handed to the stores' writer are
  // on disk.
  std::map<std::string, std::string> files() const {
    javax_microedition_rms_RecordStore::finishSaves();
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(install())) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
  // The bytes of a store's record file, "<missing>" when there is none.
  std::string record(const std::string& store, int32_t id = 1) const {
    auto all = files();
    auto it = all.find("rms_" + store + ".dat_" + std::to_string(id) + ".dat");
    return it == all.end() ? "<missing>" : it->second;
  }
  // Laid down after the saves still on their way, which would write over it.
  void writeStore(const std::u16string& store, const std::vector<std::vector<uint8_t>>& records) const {
    javax_microedition_rms_RecordStore::finishSaves();
    datakit::RecordStoreWriter writer;
    for (const auto& r : records) writer.addRecord(r);
    writer.write(datakit::DeviceFolder(m_device.root()), storeNames(), store);
  }
};

inline std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}  // namespace gamedatatest
