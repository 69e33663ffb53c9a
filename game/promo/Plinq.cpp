// Plinq: the object and its interface parts, start-up, init, the Commands mode and the forwarders.
#include "game/promo/Plinq.h"

#include "classlib/lcdui/javax_microedition_lcdui_Command.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/GameArrays.h"
#include "game/promo/PlinqSupport.h"
#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/DebugLog.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using MIDlet = javax_microedition_midlet_MIDlet;
using namespace plinq;

namespace plinq {

// Sets up the promotion module's static state and wraps the platform calls it uses. staticInit has
// to run first, since it resets every static listed in PlinqStatics.def; init then keeps midlet
// and canvas and has the item tables built. The wrappers for properties, resources and image
// creation pass through failed, which logs and clears a pending exception, so their callers see
// null instead of an exception. The drawing and measuring helpers accept a missing image.
bool failed(const char* where) {
  if (!Application::checkPending(0)) return false;
  g_DebugLog("%s: failure ignored", where);
  Application::clearPendingException();
  return true;
}

// A null text counts as empty, so the result is null only when both are.
String* join(String* a, String* b) {
  if (!a) return b;
  if (!b) return a;
  return a->concat(b);
}

String* join(String* a, String* b, String* c) { return join(join(a, b), c); }

}  // namespace plinq

// ---- the object ----

void* Plinq::getInterface(int classId) {
  // Each interface base has its own address inside the object. The cast has to be made here,
  // because the void pointer returned no longer carries the type needed to adjust it.
  if (classId == ID_java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
  if (classId == ID_javax_microedition_lcdui_CommandListener)
    return static_cast<javax_microedition_lcdui_CommandListener*>(this);
  return nullptr;
}

void Plinq::run() {}

void Plinq::commandAction(javax_microedition_lcdui_Command* command, javax_microedition_lcdui_Displayable*) {
  GameStatics& s = S();
  // Commands are matched by identity. The null test also matters after removeCommands: both stored
  // commands are null then, and a null command would match the first.
  if (!s.Plinq_useCommands || !command) return;
  if (command == s.Plinq_okCommand)
    update(ACTION_SELECT);
  else if (command == s.Plinq_backCommand)
    update(ACTION_BACK);
}

void Plinq::initFields() {}

void Plinq::init() { initFields(); }

// ---- start-up and init ----

void Plinq::staticInit() {
  GameStatics& s = S();
// Every entry of the included list becomes one assignment, null for references and the listed
// start value for the rest. This has to come before the assignments below, which it would
// otherwise wipe out.
#define GAME_REF(owner, name, Type) s.owner##_##name = nullptr;
#define GAME_VALUE(owner, name, ctype, initial) s.owner##_##name = static_cast<ctype>(initial);
#include "game/promo/PlinqStatics.def"
#undef GAME_REF
#undef GAME_VALUE
  String* path = join(constant(DATA_FOLDER_TEXT), constant(DATA_FILE_NAME_TEXT));
  S().Plinq_dataPath = path;
  ObjectArray* keys = newObjectArray(3, ID_String);
  S().Plinq_listPropertyKeys = keys;
  for (int32_t k = 0; k < lengthOf(keys); ++k) setAt(S().Plinq_listPropertyKeys, k, constant(LIST_PROPERTY_KEYS_TEXT + k));
  // One buffer of 1 + 2 * 24 + 1 = 50 elements, allocated at start-up.
  S().Plinq_lineBreaks = newArray<ShortArray>(1 + 2 * MAX_BREAK_LINES + 1);
}

void Plinq::setScreenValues(int32_t width, int32_t height) {
  GameStatics& s = S();
  s.Plinq_screenWidth = width;
  s.Plinq_screenHeight = height;
  s.Plinq_centreX = width / 2;
  s.Plinq_centreY = height / 2;
  // Multiplying before dividing keeps the integer result: a height of 480 gives 24 here and 446
  // for the low line, whereas 5 / 100 alone would be 0.
  s.Plinq_topY = height * 5 / 100;
  s.Plinq_middleY = height / 2;
  s.Plinq_lowY = height * 93 / 100;
}

void Plinq::init(MIDlet* midlet, Object* canvas, int32_t width, int32_t height, Object* commandTarget) {
  setScreenValues(width, height);
  // The stored midlet marks the set-up as done. A call without a canvas stores nothing but the
  // screen values, so a later call can still complete it.
  if (S().Plinq_midlet || !canvas) return;
  if (commandTarget) {
    S().Plinq_useCommands = 1;
    if (!S().Plinq_instance) {
      Plinq* instance = newDefault<Plinq>(ID_Plinq);
      if (instance) instance->init();
      S().Plinq_instance = instance;
    }
    S().Plinq_commandTarget = commandTarget;
  }
  // Stored before buildPages, because getAppProperty answers null as long as no midlet is set.
  S().Plinq_midlet = midlet;
  S().Plinq_canvas = canvas;
  buildPages();
}

void Plinq::initDefault(MIDlet* midlet, Object* canvas, int32_t width, int32_t height) {
  init(midlet, canvas, width, height, nullptr);
}

void Plinq::removeCommands() {
  S().Plinq_okCommand = nullptr;
  S().Plinq_backCommand = nullptr;
}

// ---- forwarders ----

String* Plinq::getAppProperty(String* key) {
  // A missing midlet, a missing key and a failed call all give null, so a caller cannot tell them
  // apart.
  MIDlet* midlet = S().Plinq_midlet;
  if (!midlet || !key) return nullptr;
  String* value = midlet->getAppProperty(key);
  if (failed("Plinq::getAppProperty")) return nullptr;
  return value;
}

java_io_InputStream* Plinq::openResource(String* name) {
  java_io_InputStream* in = Class::getResourceAsStream(name);
  if (failed("Plinq::openResource")) return nullptr;
  return in;
}

Image* Plinq::createImage(ByteArray* data, int32_t offset, int32_t length) {
  Image* image = Image::createImage(data, offset, length);
  if (failed("Plinq::createImage")) return nullptr;
  return image;
}

void Plinq::fillTriangle(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  Graphics::fillTriangle(g, x1, y1, x2, y2, x3, y3);
}

void Plinq::drawRegion(Graphics* g, Image* image, int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform,
                       int32_t dx, int32_t dy) {
  if (!image) return;
  // The anchor is fixed to top left, so dx and dy are the upper left corner of the drawn region.
  Graphics::drawRegion(g, image, x, y, w, h, transform, dx, dy, Graphics::TOP | Graphics::LEFT);
}

void Plinq::drawImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor) {
  if (!image) return;
  Graphics::drawImage(g, image, x, y, anchor);
}

int32_t Plinq::imageWidth(Image* image) { return image ? image->getWidth() : 0; }

int32_t Plinq::imageHeight(Image* image) { return image ? image->getHeight() : 0; }

Image* Plinq::uiImage(int32_t index) { return static_cast<Image*>(at(S().Plinq_uiImages, index)); }

Image* Plinq::itemImage(int32_t item) { return static_cast<Image*>(at(S().Plinq_itemImages, item)); }

Image* Plinq::listRowImage(int32_t list, int32_t code) {
  return static_cast<Image*>(at(static_cast<ObjectArray*>(at(S().Plinq_listRowImages, list)), code));
}
