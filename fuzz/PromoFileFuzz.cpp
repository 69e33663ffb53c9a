// libFuzzer target for the promotion module's data: the input is a flags byte, a u16 little-endian
// length n, n bytes of "app.jad" (the properties that give the links) and then the promotion file
// ("/plinq.dat" in the archive). The module is started on them as the loader does, a screen is opened
// in a language the flags pick and loaded step by step, every page is painted once (on an 800 x 480
// or, with flag bit 0, a 176 x 208 screen), a few taps and list moves are made, and the screen is left
// by its back key; with flag bit 3 the direct-link mode is tried as well. Nothing may stay pending,
// and no link is ever opened (a pending link is dropped before a paint). How to build and run it:
// fuzz/CMakeLists.txt; seeds: `datakit fuzz-seeds <folder>` writes "promo/".
//
// The runtime's string constants are the sample's (tools/datakit/sample/constants.txt).
#include "fuzz/FuzzGame.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "classlib/util/java_util_Hashtable.h"
#include "game/GameStatics.h"
#include "game/promo/Plinq.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/host/files/AppDescriptor.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/ConstantsWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

class FuzzMidlet : public javax_microedition_midlet_MIDlet {
 public:
  void startApp() override {}
  void pauseApp() override {}
  void destroyApp(bool) override {}
};

bool installSampleConstants() {
  std::ifstream in(std::string(SKARNFELL_SOURCE_DIR) + "/tools/datakit/sample/constants.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::u16string> constants = datakit::ConstantsWriter::parseTexts(text);
  ObjectArray* table = g_GetStaticClass()->m_constants;
  for (size_t n = 0; n < constants.size() && static_cast<int32_t>(n) < table->m_length; ++n)
    table->data()[n] = String::fromUtf16(constants[n]);
  return constants.size() > Plinq::LIST_PROPERTY_KEYS_TEXT + 2;
}

void writeArchive(const uint8_t* file, size_t size) {
  datakit::ArchiveWriter archive;
  archive.add(u"plinq.dat", std::vector<uint8_t>(file, file + size));
  const std::vector<uint8_t> bytes = archive.bytes();
  fuzzruntime::writeArchive(bytes.data(), bytes.size());
  StaticClass* statics = g_GetStaticClass();
  statics->javax_microedition_io_ResourceInputStream_archiveFile = nullptr;
  statics->javax_microedition_io_ResourceInputStream_entryNames = nullptr;
  statics->javax_microedition_io_ResourceInputStream_entryOffsets = nullptr;
  statics->javax_microedition_io_ResourceInputStream_entrySizes = nullptr;
}

javax_microedition_midlet_MIDlet* midletWith(const uint8_t* jad, size_t size) {
  auto* midlet = newDefault<FuzzMidlet>(ID_javax_microedition_midlet_MIDlet);
  midlet->initFields();
  java_util_Hashtable* properties = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  midlet->properties = properties;
  properties->init();
  ByteArray* bytes = fuzzgame::bytes(jad, size);
  String* text = newDefault<String>(ID_String);
  text->initFromLatin1(bytes, 0, static_cast<int32_t>(size));
  AppDescriptor::parse(text, properties);
  return midlet;
}

void check() {
  if (Application::getPendingException()) __builtin_trap();
}

// One paint of the current page, without ever opening a link.
void paint(Graphics* g) {
  gameStatics().Plinq_pendingUrl = nullptr;
  Plinq::paint(g);
  check();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzzgame::runtime().started() && installSampleConstants();
  if (!ready || size < 3 || size > 1 << 18) return 0;
  const uint8_t flags = data[0];
  const size_t jadSize = std::min<size_t>(data[1] | data[2] << 8, size - 3);
  writeArchive(data + 3 + jadSize, size - 3 - jadSize);
  javax_microedition_midlet_MIDlet* midlet = midletWith(data + 3, jadSize);
  const bool small = flags & 1;
  const int32_t width = small ? 176 : 800, height = small ? 208 : 480;

  Plinq::staticInit();
  Plinq::init(midlet, midlet, width, height, nullptr);
  check();
  GameStatics& s = gameStatics();
  if (s.Plinq_enabled != (Plinq::countAvailable() > 0)) __builtin_trap();
  Image* image = Image::createMutableImage(width, height);
  Graphics* g = image->getGraphics();

  Plinq::openEntry(String::fromCString("LOADING"), (flags >> 1) & 3);
  // Loading ends after the step count plus two updates; the later steps do nothing.
  for (int32_t i = 0; i < s.Plinq_loadStepCount + 2 && s.Plinq_pageState == Plinq::PAGE_LOADING; ++i) {
    Plinq::update(0);
    check();
    if (i < 16) paint(g);
  }
  if (s.Plinq_enabled && s.Plinq_pageState != Plinq::PAGE_SHOWN) __builtin_trap();
  const int32_t pages = std::min(s.Plinq_itemCount, 16);
  for (int32_t page = 0; page <= pages && s.Plinq_pageState == Plinq::PAGE_SHOWN; ++page) {
    paint(g);
    Plinq::pointerPressed(width / 2, height / 2 + page);
    Plinq::pointerDragged(width / 2, height / 3);
    Plinq::pointerReleased(width / 2, height / 3);
    Plinq::update(Plinq::ACTION_DOWN);
    Plinq::update(Plinq::ACTION_DOWN);
    Plinq::update(Plinq::ACTION_UP);
    paint(g);
    if (s.Plinq_pageState == Plinq::PAGE_LINK_CHOSEN) {
      Plinq::update(0);
      s.Plinq_pendingUrl = nullptr;
      s.Plinq_pageState = Plinq::PAGE_SHOWN;
    }
    Plinq::update(Plinq::ACTION_RIGHT);
    check();
  }
  Plinq::update(Plinq::ACTION_BACK);
  Plinq::update(0);
  check();
  if (flags & 8) {
    Plinq::openLinkDirect();
    Plinq::update(0);
    paint(g);
  }
  Plinq::shapeBannerText();
  check();
  return 0;
}
