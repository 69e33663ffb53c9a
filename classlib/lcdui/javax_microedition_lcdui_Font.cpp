/*
 * Creates Font objects and shares them through two statics: one default Font and a table of Fonts
 * keyed by the requested attributes. Both are filled on first use and reused by later calls.
 * Measuring is left to initNative, which runs once for each new Font before it is stored; the
 * accessors then just return the fields.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"

#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/util/java_util_Hashtable.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

using Font = javax_microedition_lcdui_Font;

void Font::initFields() {
  m_face = 0;
  m_style = 0;
  m_size = 0;
  m_baseline = 0;
  m_height = 0;
}

void Font::init(int32_t face, int32_t style, int32_t size) {
  initFields();
  m_face = face;
  m_style = style;
  m_size = size;
  // The metrics were cleared by initFields, so baseline and height stay 0 if the native finds no
  // device context.
  initNative(this, face, style, size);
}

int32_t Font::getSize() { return m_size; }
int32_t Font::getHeight() { return m_height; }
int32_t Font::getFace() { return m_face; }
int32_t Font::getStyle() { return m_style; }
int32_t Font::getBaselinePosition() { return m_baseline; }
// Plain is the absence of style bits, so it needs a comparison; the other styles test their own
// bit, and style 3 is both bold and italic.
bool Font::isPlain() { return m_style == STYLE_PLAIN; }
bool Font::isBold() { return (m_style & STYLE_BOLD) != 0; }
bool Font::isItalic() { return (m_style & STYLE_ITALIC) != 0; }
bool Font::isUnderlined() { return (m_style & STYLE_UNDERLINED) != 0; }

Font* Font::defaultFont() {
  Font* font = g_GetStaticClass()->javax_microedition_lcdui_Font_defaultFont;
  if (font) return font;
  font = newDefault<Font>(ID_javax_microedition_lcdui_Font);
  if (!font) return nullptr;
  font->initFields();
  initNative(font, FACE_SYSTEM, STYLE_PLAIN, SIZE_MEDIUM);
  // Stored only once complete; after a failed allocation the static is still null and the next
  // call tries again.
  g_GetStaticClass()->javax_microedition_lcdui_Font_defaultFont = font;
  return font;
}

Font* Font::getDefaultFont() { return defaultFont(); }

Font* Font::getFontBySpecifier(int32_t specifier) {
  CallTraceGuard trace("javax_microedition_lcdui_Font::getFont");
  if (specifier == FONT_STATIC_TEXT || specifier == FONT_INPUT_TEXT) return defaultFont();
  Application::throwException(java_lang_Throwable::create(ID_java_lang_IllegalArgumentException));
  return nullptr;
}

Font* Font::getFont(int32_t face, int32_t style, int32_t size) {
  CallTraceGuard trace("javax_microedition_lcdui_Font::getFont");
  if (!g_GetStaticClass()->javax_microedition_lcdui_Font_fontCache) {
    java_util_Hashtable* cache = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
    if (!cache) return nullptr;
    cache->initWithCapacity(FONT_CACHE_CAPACITY);
    if (Application::checkPending(0)) return nullptr;
    // The table becomes shared only after its constructor ended without an exception, so a failed
    // attempt is repeated by the next call.
    g_GetStaticClass()->javax_microedition_lcdui_Font_fontCache = cache;
  }
  java_lang_Integer* key = newDefault<java_lang_Integer>(ID_java_lang_Integer);
  if (!key) return nullptr;
  // Face, style and size use distinct bits, so the OR keeps them apart: monospace 32, bold 1 and
  // large 16 give key 49. Even key 0 gets its own Font here, separate from the default one.
  key->init(face | style | size);
  Object* cached = g_GetStaticClass()->javax_microedition_lcdui_Font_fontCache->get(key);
  if (Application::checkPending(1)) return nullptr;
  if (cached) return static_cast<Font*>(cached);
  Font* font = newDefault<Font>(ID_javax_microedition_lcdui_Font);
  if (!font) return nullptr;
  font->init(face, style, size);
  g_GetStaticClass()->javax_microedition_lcdui_Font_fontCache->put(key, font);
  if (Application::checkPending(2)) return nullptr;
  return font;
}
