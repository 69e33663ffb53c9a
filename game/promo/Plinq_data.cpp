// Plinq: the data file and its readers, the link rules and the item tables.
//
// The file (string constant 20): u16 N, N u32 offsets, then the entries; entry k runs from offset k to
// offset k + 1, counted from the end of the index; all numbers little-endian. Entry 0 is the header:
// u16 reserved, identification, language codes, game codes, list A, B and C codes (text arrays: u16
// count and texts of u16 length and Latin-1 bytes), u16 extra-mode flag, font kind.
#include "classlib/io/java_io_InputStream.h"
#include "classlib/lang/java_lang_System.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/promo/Plinq.h"
#include "game/promo/PlinqSupport.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/StringBuffer.h"

#include <algorithm>

using Image = javax_microedition_lcdui_Image;
using namespace plinq;

namespace {

// Takes any exception that close leaves pending, so a later failed() check isn't blamed for it. A
// null stream is accepted.
void closeStream(java_io_InputStream* in) {
  if (!in) return;
  in->close();
  failed("Plinq: close");
}

// Fails the parse: every later read fails too.
void overrun() { S().Plinq_readPos = -1; }

// The read position when count more bytes are inside data, else -1 (and the parse failed).
int32_t take(ByteArray* data, int32_t count) {
  const int32_t pos = S().Plinq_readPos;
  // Comparing count with the bytes left, rather than adding it to pos, keeps a large count from
  // overflowing. Reading zero bytes at the exact end still succeeds.
  if (!data || pos < 0 || count < 0 || count > data->m_length - pos) {
    overrun();
    return -1;
  }
  S().Plinq_readPos = pos + count;
  return pos;
}

// A text: u16 length and that many Latin-1 bytes.
String* readText(ByteArray* data) {
  const int32_t length = Plinq::readU16(data);
  // A length of -1 means readU16 has already failed the parse, so take is not asked again. A
  // length of 0 is valid and gives an empty text.
  const int32_t pos = length < 0 ? -1 : take(data, length);
  if (pos < 0) return nullptr;
  String* text = newDefault<String>(ID_String);
  if (!text) return nullptr;
  text->initFromLatin1(data, pos, length);
  if (failed("Plinq::readText")) return nullptr;
  return text;
}

// The key followed by constant 34, found at the start of params or right after constant 35 (a key
// inside another key's name is not that key); -1 when not there.
int32_t findKey(String* params, String* key) {
  String* needle = join(key, constant(Plinq::KEY_VALUE_TEXT));
  // With nothing to search for, the start of params counts as the match.
  if (isEmpty(needle)) return 0;
  String* separator = constant(Plinq::PARAMETER_SEPARATOR_TEXT);
  const int32_t a = separator ? separator->length() : 0;
  // The search resumes one character further on, not past the whole match, so overlapping
  // candidates are tried too.
  for (int32_t i = params->indexOfString(needle, 0); i >= 0; i = params->indexOfString(needle, i + 1)) {
    // The test i >= a keeps i - a from going negative. Without a separator text, the first match
    // is accepted wherever it stands.
    if (i == 0 || a == 0 || (i >= a && params->startsWithAt(separator, i - a))) return i;
  }
  return -1;
}

// The property constant(n) followed by suffix.
String* property(int32_t n, String* suffix = nullptr) {
  return Plinq::getAppProperty(suffix ? join(constant(n), suffix) : constant(n));
}

}  // namespace

// ---- the file ----

bool Plinq::openDataFile() {
  // Drops any index from an earlier call, so the early failures below leave an entry count of 0
  // and no offsets.
  closeIndex();
  java_io_InputStream* in = openResource(constant(DATA_FILE_TEXT));
  if (!in) return false;
  const int32_t size = in->available();
  const int32_t lo = in->read();
  const int32_t hi = in->read();
  if (failed("Plinq::openDataFile") || lo < 0 || hi < 0) {
    closeStream(in);
    return false;
  }
  // Low byte first: bytes 3 and 0 give n = 3, an index of 2 + 4 * 3 = 14 bytes. As n is at most
  // 65535, the 64-bit size test below cannot overflow.
  const int32_t n = lo | hi << 8;
  S().Plinq_entryCount = n;
  // The index has to fit in the resource before anything is made for it.
  IntArray* offsets = 2 + 4 * int64_t{n} <= size ? newArray<IntArray>(n) : nullptr;
  S().Plinq_entryOffsets = offsets;
  bool ok = offsets != nullptr;
  if (!ok) g_DebugLog("Plinq::openDataFile: an index of %d offsets does not fit", n);
  for (int32_t k = 0; ok && k < n; ++k) {
    uint32_t value = 0;
    for (int32_t b = 0; b < 4 && ok; ++b) {
      const int32_t v = in->read();
      ok = !failed("Plinq::openDataFile") && v >= 0;
      // At the end of the stream v is -1 and ok is already false, so the value spoiled here is
      // never stored.
      value |= static_cast<uint32_t>(v & 0xFF) << (8 * b);
    }
    if (ok) S().Plinq_entryOffsets->data()[k] = static_cast<int32_t>(value);
  }
  closeStream(in);
  return ok;
}

// Needs the index loaded by openDataFile. Opens the resource afresh for each entry and returns its
// bytes in a new array; null covers a bad number, an empty entry, bad offsets and a failed open or
// skip.
ByteArray* Plinq::readEntry(int32_t k) {
  const int32_t n = S().Plinq_entryCount;
  IntArray* offsets = S().Plinq_entryOffsets;
  // An entry needs its own offset and the next one, so n offsets describe n - 1 entries. The
  // second test also covers an index whose array could not be made while the count was already
  // set.
  if (k < 0 || k >= n - 1 || k + 1 >= lengthOf(offsets)) return nullptr;
  const uint32_t from = static_cast<uint32_t>(offsets->data()[k]);
  const uint32_t to = static_cast<uint32_t>(offsets->data()[k + 1]);
  if (to == from) return nullptr;
  if (to < from) {
    g_DebugLog("Plinq::readEntry: entry %d ends before it starts", k);
    return nullptr;
  }
  java_io_InputStream* in = openResource(constant(DATA_FILE_TEXT));
  if (!in) return nullptr;
  const int64_t index = 2 + 4 * int64_t{n};
  // Offsets count from the end of the index. With n = 3 and offsets 0, 10 and 25, entry 1 starts
  // at byte 14 + 10 = 24 and is 15 bytes long.
  int64_t skip = index + from;
  // Checked before the array is made, so damaged offsets cannot ask for a huge one. It also bounds
  // to - from by an int32_t value, which makes the cast of size below lossless.
  if (index + to > in->available()) {
    g_DebugLog("Plinq::readEntry: entry %d passes the end of the file", k);
    closeStream(in);
    return nullptr;
  }
  // skip may pass over fewer bytes than asked, so it is repeated for the rest. A result of 0 or
  // less ends the attempt, as the loop might otherwise never finish.
  while (skip > 0) {
    const int64_t skipped = in->skip(skip);
    if (failed("Plinq::readEntry") || skipped <= 0) {
      closeStream(in);
      return nullptr;
    }
    skip -= skipped;
  }
  const int32_t size = static_cast<int32_t>(to - from);
  ByteArray* data = newArray<ByteArray>(size);
  // readRange may deliver only part of the request, so each round continues at filled. If the
  // array could not be made the loop is passed over, and the stream is still closed.
  for (int32_t filled = 0; data && filled < size;) {
    const int32_t got = in->readRange(data, filled, size - filled);
    if (failed("Plinq::readEntry") || got <= 0) break;
    filled += got;
  }
  closeStream(in);
  return data;
}

// May be called repeatedly, and with nothing open. Arrays already returned by readEntry are
// separate and stay usable.
void Plinq::closeIndex() {
  S().Plinq_entryCount = 0;
  S().Plinq_entryOffsets = nullptr;
  java_lang_System::gc();
}

// ---- readers ----

int32_t Plinq::readU16(ByteArray* data) {
  // Yields 0 to 65535, so -1 is unambiguous as the failure value. Masking with 0xFF stops bytes of
  // 0x80 and above from being sign-extended into the upper bits.
  const int32_t pos = take(data, 2);
  if (pos < 0) return -1;
  return (data->data()[pos] & 0xFF) | (data->data()[pos + 1] & 0xFF) << 8;
}

bool Plinq::skipBytes(ByteArray* data, int32_t count) { return take(data, count) >= 0; }

// Reads a u16 length and copies that many bytes, so the result does not share storage with data.
// Length 0 gives an empty array; null means a failed parse or no memory.
ByteArray* Plinq::readBytes(ByteArray* data) {
  const int32_t length = readU16(data);
  const int32_t pos = length < 0 ? -1 : take(data, length);
  if (pos < 0) return nullptr;
  ByteArray* bytes = newArray<ByteArray>(length);
  if (!bytes) return nullptr;
  std::copy_n(data->data() + pos, length, bytes->data());
  return bytes;
}

Image* Plinq::readImage(ByteArray* data) {
  ByteArray* bytes = readBytes(data);
  if (!bytes) return nullptr;
  return createImage(bytes, 0, bytes->m_length);
}

ObjectArray* Plinq::readStrings(ByteArray* data) {
  const int32_t count = readU16(data);
  if (count < 0) return nullptr;
  // Every text takes at least its length field.
  if (2 * count > lengthOf(data) - S().Plinq_readPos) {
    overrun();
    return nullptr;
  }
  ObjectArray* texts = newObjectArray(count, ID_String);
  if (!texts) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    String* text = readText(data);
    if (!text) return nullptr;
    texts->data()[i] = text;
  }
  return texts;
}

// ---- links ----

bool Plinq::isUsableLink(String* s, int32_t mask) {
  if (!s) return (mask & 1) == 0;
  String* t = s->trim();
  if ((mask & 1) && t->length() == 0) return false;
  // Only the link is upper-cased, not the constants, so the comparison ignores case only for
  // constants that are themselves in upper case.
  String* upper = t->toUpperCase();
  if ((mask & 2) && sameConstant(upper, NO_LINK_TEXT)) return false;
  if ((mask & 4) && (sameConstant(upper, OFF_LINK_TEXT) || sameConstant(upper, ZERO_TEXT))) return false;
  return true;
}

// Finds the key's value in params and puts it into the template in place of the placeholder. A
// missing argument, key or value, or a blank template, gives EMPTY_TEXT rather than null.
String* Plinq::lookupLink(String* params, String* key, String* linkTemplate) {
  String* empty = constant(EMPTY_TEXT);
  if (!params || !key || !linkTemplate) return empty;
  const int32_t i = findKey(params, key);
  String* t = linkTemplate->trim();
  if (i < 0 || t->length() == 0) return empty;
  String* separator = constant(PARAMETER_SEPARATOR_TEXT);
  String* keyValue = constant(KEY_VALUE_TEXT);
  // The value starts after the key and KEY_VALUE_TEXT: a 2-character key at 5 with a 1-character
  // KEY_VALUE_TEXT gives 8. The minimum keeps substring within params.
  const int32_t from = std::min(params->length(), i + key->length() + (keyValue ? keyValue->length() : 0));
  int32_t end = isEmpty(separator) ? -1 : params->indexOfString(separator, from);
  // The last parameter has no separator after it and runs to the end of the text.
  if (end < 0) end = params->length();
  String* value = params->substring(from, end)->trim();
  String* upper = value->toUpperCase();
  if (value->length() == 0 || sameConstant(value, ZERO_TEXT) || sameConstant(upper, OFF_LINK_TEXT)) return empty;
  // These values bypass the template. NO_LINK_TEXT has to come back unchanged so that isUsableLink
  // can recognise it, and the site key's value is wanted as such by buildPages.
  if (sameConstant(upper, NO_LINK_TEXT) || sameConstant(key, SITE_KEY_TEXT)) return value;
  String* placeholder = constant(PLACEHOLDER_TEXT);
  const int32_t j = isEmpty(placeholder) ? -1 : t->indexOfStr(placeholder);
  // A template without the placeholder is a complete link for any key whose value is switched on.
  // Otherwise only the first placeholder is replaced.
  if (j < 0) return t;
  return join(t->substring(0, j), value, t->substringFrom(j + placeholder->length()));
}

// ---- the item tables ----

void Plinq::buildPages() {
  if (!openDataFile()) {
    g_DebugLog("Plinq::buildPages: no promotion data");
    // openDataFile can fail with the count or part of the offsets already stored, so they are
    // cleared here.
    closeIndex();
    return;
  }
  ByteArray* header = readEntry(0);
  const bool parsed = header && parseHeader(header);
  // Only entry 0 is needed here, so the index is released whether or not the header parsed.
  closeIndex();
  if (!parsed) {
    g_DebugLog("Plinq::buildPages: no usable header");
    return;
  }
  // Has to follow parseHeader, whose game and list counts it uses, and precede the buildList
  // calls, which receive its text numbers.
  computeTextNumbers();
  GameStatics& s = S();
  const int32_t g = s.Plinq_gameCount;
  const bool extra = s.Plinq_extraMode;
  // Items are numbered games first, then the fixed ones. With 5 games, the games are 0 to 4, the
  // banner 5, the lists 6 and 7, boxed 8 and extra 9. The count is 9, or 10 in extra mode, so
  // outside that mode the extra item's number lies past the tables.
  s.Plinq_itemBanner = g;
  s.Plinq_itemListA = g + 1;
  s.Plinq_itemListB = g + 2;
  s.Plinq_itemBoxed = g + 3;
  s.Plinq_itemExtra = g + 4;
  s.Plinq_itemCount = g + 4 + (extra ? 1 : 0);
  s.Plinq_extraItemStep = extra ? 9 : -2;
  s.Plinq_closeStep = extra ? 10 : 9;
  const int32_t count = s.Plinq_itemCount;
  S().Plinq_itemLinks = newObjectArray(count, ID_String);
  S().Plinq_itemTypes = newArray<IntArray>(count);
  // The code below only ever writes 1 here, so it relies on a new array starting out cleared.
  S().Plinq_itemAvailable = newArray<BoolArray>(count);
  S().Plinq_listLinks = newObjectArray(3);
  S().Plinq_listRowCodes = newObjectArray(3);
  S().Plinq_listRowTexts = newObjectArray(3);
  S().Plinq_listRowCounts = newArray<IntArray>(3);
  if (!S().Plinq_itemLinks || !S().Plinq_itemTypes || !S().Plinq_itemAvailable || !S().Plinq_listLinks ||
      !S().Plinq_listRowCodes || !S().Plinq_listRowTexts || !S().Plinq_listRowCounts)
    return;

  // The presence of this property selects template mode, which changes how addItem and buildList
  // find their links, so it must be settled before either is called.
  if (String* t = property(TEMPLATE_PROPERTY_TEXT)) {
    S().Plinq_templateMode = 1;
    String* trimmed = t->trim();
    S().Plinq_linkTemplate = trimmed;
    S().Plinq_linkParameters = contains(trimmed, constant(PARAMETER_MARK_TEXT));
  }
  for (int32_t i = 0; i < g; ++i)
    addItem(i, stringAt(S().Plinq_gameCodes, i), MASK_ALL, GAME_PARAMS_PROPERTY_TEXT, S().Plinq_linkTemplate);

  String* site = property(SITE_PROPERTY_TEXT);
  // The trim relies on MASK_ALL rejecting null. An unusable site becomes EMPTY_TEXT, so later code
  // can join or test it without a null check.
  S().Plinq_siteUrl = isUsableLink(site, MASK_ALL) ? site->trim() : constant(EMPTY_TEXT);
  S().Plinq_bannerText = property(BANNER_TEXT_PROPERTY_TEXT);
  // What follows the site link in template mode when links carry parameters.
  String* siteTemplate =
      S().Plinq_linkParameters ? join(S().Plinq_siteUrl, constant(SITE_PARAMETER_TEXT)) : S().Plinq_siteUrl;

  if (!extra) {
    if (!S().Plinq_templateMode) {
      String* p = property(BANNER_LINK_PROPERTY_TEXT);
      if (isUsableLink(p, MASK_ALL)) {
        setAt(S().Plinq_itemLinks, g, p->trim());
        S().Plinq_itemAvailable->data()[g] = 1;
        S().Plinq_itemTypes->data()[g] = TYPE_BANNER;
      }
    } else if (isUsableLink(S().Plinq_siteUrl, MASK_ALL)) {
      addItem(g, constant(BANNER_KEY_TEXT), MASK_ALL, SITE_PARAMS_PROPERTY_TEXT, siteTemplate);
    }
    buildList(0, S().Plinq_listCodesA, g + 1, S().Plinq_textListALast, LIST_A_PARAMS_PROPERTY_TEXT);
    buildList(1, S().Plinq_listCodesB, g + 2, S().Plinq_textListBLast, LIST_B_PARAMS_PROPERTY_TEXT);
    const bool siteUsable = isUsableLink(S().Plinq_siteUrl, MASK_ALL);
    bool boxed = false;
    if (!S().Plinq_templateMode) {
      boxed = siteUsable;
    } else {
      // For the site key lookupLink returns the parameter's value, not a link, so q serves only as
      // a switch. The link itself is built from the site address below.
      String* q = lookupLink(property(SITE_PARAMS_PROPERTY_TEXT), constant(SITE_KEY_TEXT), S().Plinq_siteUrl);
      boxed = isUsableLink(q, MASK_ALL) && siteUsable;
    }
    if (boxed) {
      String* link = S().Plinq_siteUrl;
      if (S().Plinq_linkParameters) link = join(link, constant(BOXED_PARAMETER_TEXT));
      setAt(S().Plinq_itemLinks, g + 3, link);
      S().Plinq_itemAvailable->data()[g + 3] = 1;
    }
  } else if (isUsableLink(S().Plinq_siteUrl, MASK_ALL)) {
    // In extra mode the banner, lists and boxed item are left out; besides the games, only this
    // item can become available.
    setAt(S().Plinq_itemLinks, g + 4, S().Plinq_siteUrl);
    S().Plinq_itemAvailable->data()[g + 4] = 1;
  }
  S().Plinq_availableCount = countAvailable();
  S().Plinq_enabled = S().Plinq_availableCount >= 1;
}

bool Plinq::parseHeader(ByteArray* header) {
  S().Plinq_readPos = 0;
  readU16(header);
  String* identification = readText(header);
  ObjectArray* languages = readStrings(header);
  ObjectArray* games = readStrings(header);
  ObjectArray* listA = readStrings(header);
  ObjectArray* listB = readStrings(header);
  ObjectArray* listC = readStrings(header);
  const int32_t extraFlag = readU16(header);
  String* fontKind = readText(header);
  // One check is enough for all the reads above, because after a failure the position stays at -1
  // and each later read fails as well.
  if (S().Plinq_readPos < 0) {
    g_DebugLog("Plinq::parseHeader: the header passes the end of its entry");
    return false;
  }
  if (lengthOf(languages) == 0) {
    g_DebugLog("Plinq::parseHeader: no language code");
    return false;
  }
  // The statics are written only after both checks, so a rejected header leaves their previous
  // values in place.
  GameStatics& s = S();
  s.Plinq_identification = identification;
  s.Plinq_languageCodes = languages;
  s.Plinq_gameCodes = games;
  s.Plinq_gameCount = lengthOf(games);
  s.Plinq_listCodesA = listA;
  s.Plinq_listCodesB = listB;
  s.Plinq_listCodesC = listC;
  s.Plinq_extraMode = extraFlag == 1;
  if (sameConstant(fontKind, WIDE_FONT_TEXT)) {
    s.Plinq_wideGlyphs = 1;
    s.Plinq_glyphFieldX = 0;
    s.Plinq_glyphFieldY = 2;
    s.Plinq_glyphFieldW = 4;
    s.Plinq_glyphFieldH = 5;
  }
  return true;
}

void Plinq::computeTextNumbers() {
  GameStatics& s = S();
  // No games and one game give the same base, 4; five games give 8.
  const int32_t base = std::max(s.Plinq_gameCount - 1, 0) + 4;
  const int32_t a = codeCount(0);
  const int32_t b = codeCount(1);
  s.Plinq_textBase = base;
  s.Plinq_textExtraItem = base + 1;
  s.Plinq_textExtraPage = base + 2;
  s.Plinq_textOk = base + 7;
  s.Plinq_textBack = base + 8;
  s.Plinq_textSelect = base + 9;
  s.Plinq_textSelectGame = base + 10;
  // Each list takes at least one number. With base 8 and 3 codes in list A, its numbers are 22 to
  // 24; a single code in list B then gets 25. A first number of 0 marks a list with fewer than two
  // codes.
  s.Plinq_textListALast = base + 13 + std::max(a, 1);
  s.Plinq_textListAFirst = a >= 2 ? base + 14 : 0;
  s.Plinq_textListBLast = s.Plinq_textListALast + std::max(b, 1);
  s.Plinq_textListBFirst = b >= 2 ? s.Plinq_textListALast + 1 : 0;
}

void Plinq::addItem(int32_t item, String* code, int32_t mask, int32_t paramsKey, String* linkTemplate) {
  String* link = S().Plinq_templateMode ? lookupLink(property(paramsKey), code, linkTemplate)
                                        : property(GAME_PROPERTY_PREFIX_TEXT, code);
  // An unusable link leaves the item's entries untouched and uses up no position number.
  if (!isUsableLink(link, mask)) return;
  // The banner, whose item number equals the game count, gets neither a type nor a position number
  // here. Games are numbered by usable links, not by item: if games 0 and 2 of three are usable,
  // they get 1 and 2.
  if (item != S().Plinq_gameCount) {
    const int32_t number = ++S().Plinq_gameLinkCount;
    setIntAt(S().Plinq_itemTypes, item, TYPE_GAME);
    if (S().Plinq_linkParameters) {
      StringBuffer* b = StringBuffer::create(link->length() + 16);
      if (!b) return;
      b->appendString(link);
      b->appendString(constant(POSITION_PARAMETER_TEXT));
      // Pads to two places: 7 is preceded by ZERO_TEXT, 12 is not.
      if (number < 10) b->appendString(constant(ZERO_TEXT));
      b->appendInt(number);
      link = b->toString();
    }
  }
  setAt(S().Plinq_itemLinks, item, link);
  BoolArray* available = S().Plinq_itemAvailable;
  if (available && item >= 0 && item < available->m_length) available->data()[item] = 1;
}

// The last code stands for the list as a whole and finds its link differently from the others.
// lastText is the text number of that code and the earlier ones count back from it: with 3 codes
// and lastText 24, they are 22, 23 and 24.
void Plinq::buildList(int32_t list, ObjectArray* codes, int32_t item, int32_t lastText, int32_t key) {
  if (S().Plinq_extraMode) return;
  const int32_t n = lengthOf(codes);
  ObjectArray* links = newObjectArray(n, ID_String);
  IntArray* rowCodes = newArray<IntArray>(n);
  IntArray* rowTexts = newArray<IntArray>(n);
  // All three arrays must exist before any is stored, so the list tables never receive an
  // incomplete set from this call.
  if (!links || !rowCodes || !rowTexts) return;
  setAt(S().Plinq_listLinks, list, links);
  setAt(S().Plinq_listRowCodes, list, rowCodes);
  setAt(S().Plinq_listRowTexts, list, rowTexts);
  const bool templateMode = S().Plinq_templateMode;
  String* fallback = templateMode ? S().Plinq_linkTemplate : constant(EMPTY_TEXT);
  String* params = templateMode ? property(key) : nullptr;
  String* listKey = stringAt(S().Plinq_listPropertyKeys, list);
  int32_t rows = 0;
  for (int32_t i = 0; i < n; ++i) {
    String* code = stringAt(codes, i);
    String* link = nullptr;
    if (i < n - 1) {
      if (!templateMode)
        link = getAppProperty(join(listKey, constant(LIST_KEY_SEPARATOR_TEXT), code));
      else if (sameConstant(code, LIST_TEMPLATE_CODE_TEXT))
        link = lookupLink(params, code, S().Plinq_linkTemplate);
      else if (sameConstant(code, LIST_SITE_CODE_TEXT))
        link = S().Plinq_siteUrl;
      else
        link = lookupLink(params, code, fallback);
    } else if (!templateMode) {
      link = getAppProperty(listKey);
    } else if (!isEmpty(S().Plinq_siteUrl)) {
      String* site = S().Plinq_linkParameters ? join(S().Plinq_siteUrl, constant(SITE_PARAMETER_TEXT))
                                              : S().Plinq_siteUrl;
      link = lookupLink(property(SITE_PARAMS_PROPERTY_TEXT), code, site);
    } else {
      link = constant(EMPTY_TEXT);
    }
    // Unusable codes take no row, so links and rowCodes are packed: if codes 0 and 2 are usable,
    // rows 0 and 1 hold them, and rowCodes leads back from the row to the code.
    if (!isUsableLink(link, MASK_ALL)) continue;
    links->data()[rows] = link;
    rowCodes->data()[rows] = i;
    rowTexts->data()[i] = lastText - n + 1 + i;
    ++rows;
  }
  // Without a usable row the item is not marked available, and the row count is not written.
  if (rows == 0) return;
  setIntAt(S().Plinq_listRowCounts, list, rows);
  BoolArray* available = S().Plinq_itemAvailable;
  if (available && item >= 0 && item < available->m_length) available->data()[item] = 1;
}

// ---- queries ----

int32_t Plinq::countAvailable() {
  BoolArray* available = S().Plinq_itemAvailable;
  int32_t n = 0;
  for (int32_t i = 0; i < lengthOf(available); ++i) n += available->data()[i] != 0;
  return n;
}

// Games have the lowest numbers, so an available game is preferred to the banner, lists and other
// items. The result is -1 when nothing is available.
int32_t Plinq::firstAvailable() {
  BoolArray* available = S().Plinq_itemAvailable;
  for (int32_t i = 0; i < lengthOf(available); ++i)
    if (available->data()[i]) return i;
  return -1;
}

// All games share step 4, and each fixed item has its own. The extra item's step is set by
// buildPages and is -2 outside extra mode, distinct from the -1 for an unknown item.
int32_t Plinq::itemLoadStep(int32_t item) {
  const GameStatics& s = S();
  const int32_t g = s.Plinq_gameCount;
  if (item >= 0 && item < g) return 4;
  if (item == g) return 5;
  if (item == g + 1) return 6;
  if (item == g + 2) return 7;
  if (item == g + 3) return 8;
  if (item == g + 4) return s.Plinq_extraItemStep;
  return -1;
}

// Not a truth value: 0 means available and -1 means not. The flags are counted afresh, so the
// answer follows changes made to them after buildPages.
int32_t Plinq::isAvailable() { return !S().Plinq_enabled || countAvailable() == 0 ? -1 : 0; }

bool Plinq::itemIsAvailable(int32_t item) {
  BoolArray* available = S().Plinq_itemAvailable;
  return available && item >= 0 && item < available->m_length && available->data()[item];
}

String* Plinq::itemLink(int32_t item) { return stringAt(S().Plinq_itemLinks, item); }

// An item outside the table gives 0, as intAt does for any missing element.
int32_t Plinq::itemType(int32_t item) { return intAt(S().Plinq_itemTypes, item); }

// Any list number other than 0 or 1 selects list C. Lists not yet loaded count as 0.
int32_t Plinq::codeCount(int32_t list) {
  const GameStatics& s = S();
  return lengthOf(list == 0 ? s.Plinq_listCodesA : list == 1 ? s.Plinq_listCodesB : s.Plinq_listCodesC);
}

String* Plinq::languageCode(int32_t language) { return stringAt(S().Plinq_languageCodes, language); }

int32_t Plinq::languageCount() { return lengthOf(S().Plinq_languageCodes); }
