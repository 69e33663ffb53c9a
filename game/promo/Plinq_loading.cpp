// Plinq: a screen's staged loading (one step per update), the text table, the font and its recolouring,
// the wrap of the texts shown in fixed boxes, and the release of what a screen loaded.
//
// Entry 1 holds one text block per language: u16 block length, u16 T, T bytes of text data, u16
// reserved, u16 M, M - 1 u16 ends (text M - 1 ends at T). Entry 2: the font PNG (u16 length and bytes),
// u16 S, u16 K, then S / (R + 2) glyph records (u16 code, R bytes; R is 4, or 6 for wide records).
// Entries 3 to 9 hold images (u16 length and PNG bytes each).
#include "classlib/lang/java_lang_System.h"
#include "classlib/lcdui/javax_microedition_lcdui_Command.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "game/GameArrays.h"
#include "game/promo/Plinq.h"
#include "game/promo/PlinqSupport.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/StringBuffer.h"

#include <zlib.h>

#include <algorithm>

using Image = javax_microedition_lcdui_Image;
using Command = javax_microedition_lcdui_Command;
using namespace plinq;

namespace {

constexpr int32_t INK_BLUE = 0x00B4EF;
constexpr int32_t INK_RED = 0xFF0000;
constexpr int32_t INK_PALETTE_ENTRY = 1;
constexpr int32_t TITLE_IMAGE = 10;
constexpr int32_t LAST_ROW_IMAGE = 11;

// The mask undoes sign extension: a stored 0xB4 reads as -76 in a signed byte and comes out as
// 180. There is no range check here, so callers prove the position first.
int32_t u8(ByteArray* a, int32_t at) { return a->data()[at] & 0xFF; }
int32_t u16At(ByteArray* a, int32_t at) { return u8(a, at) | u8(a, at + 1) << 8; }
uint32_t u32be(ByteArray* a, int32_t at) {
  return static_cast<uint32_t>(u8(a, at)) << 24 | static_cast<uint32_t>(u8(a, at + 1)) << 16 |
         static_cast<uint32_t>(u8(a, at + 2)) << 8 | static_cast<uint32_t>(u8(a, at + 3));
}
void putU32be(ByteArray* a, int32_t at, uint32_t v) {
  for (int32_t k = 0; k < 4; ++k) a->data()[at + k] = static_cast<int8_t>(v >> (24 - 8 * k));
}

// A negative Plinq_readPos marks a read that ran past its entry. Loaders do a run of reads and
// test the mark here, before they publish what they read.
bool overran(const char* where) {
  if (S().Plinq_readPos >= 0) return false;
  g_DebugLog("%s: the step's data passes the end of its entry", where);
  return true;
}

// The next image of an entry into slot k of images.
bool readImageInto(ByteArray* data, ObjectArray* images, int32_t k) {
  Image* image = Plinq::readImage(data);
  if (S().Plinq_readPos < 0) return false;
  setAt(images, k, image);
  return true;
}

Command* newCommand(int32_t text, int32_t type) {
  Command* c = newDefault<Command>(ID_javax_microedition_lcdui_Command);
  if (!c) return nullptr;
  c->initFields();
  c->initWithType(Plinq::getText(text), type, 1);
  if (failed("Plinq::loadStep")) return nullptr;
  return c;
}

// Every present text number i at or above first and at most last.
bool within(int32_t i, int32_t first, int32_t last) { return i >= first && i <= last; }

}  // namespace

// ---- steps ----

void Plinq::loadStep(int32_t step) {
  // update() calls this with the step counter, which enterPage starts at -1 and update raises by
  // one per frame. The order matters: step -1 makes the tables that later steps fill, step 0 opens
  // the data file, and the texts of step 1 give the command labels. A step number with no branch
  // does nothing.
  GameStatics& s = S();
  // Clears a negative mark left by an earlier step, so one bad entry does not stop the steps after
  // it.
  s.Plinq_readPos = 0;
  if (step == -1) {
    S().Plinq_uiImages = newObjectArray(UI_IMAGES, ID_javax_microedition_lcdui_Image);
    S().Plinq_itemImages = newObjectArray(S().Plinq_itemCount, ID_javax_microedition_lcdui_Image);
    ObjectArray* lists = newObjectArray(3);
    S().Plinq_listRowImages = lists;
    for (int32_t k = 0; k < lengthOf(lists); ++k)
      setAt(S().Plinq_listRowImages, k, newObjectArray(codeCount(k), ID_javax_microedition_lcdui_Image));
  } else if (step == 0) {
    openDataFile();
  } else if (step == 1) {
    loadTexts();
    if (S().Plinq_useCommands) {
      Command* ok = newCommand(S().Plinq_textOk, Command::OK);
      S().Plinq_okCommand = ok;
      Command* back = newCommand(S().Plinq_textBack, Command::BACK);
      S().Plinq_backCommand = back;
    }
  } else if (step == 2) {
    loadFont();
    shapeBannerText();
  } else if (step >= 3 && step <= 8) {
    loadImages(step);
  } else if (step == s.Plinq_extraItemStep) {
    loadImages(step);
  } else if (step == s.Plinq_closeStep) {
    closeIndex();
  }
}

void Plinq::loadTexts() {
  // Finds the current language's block, notes where its text data and its ends table lie, checks
  // the ends, and then decodes. Plinq_texts is set on the last line, so a return before it leaves
  // the old table in place.
  ByteArray* data = readEntry(1);
  if (!data) return;
  const int32_t language = S().Plinq_language;
  // Blocks are chained by their length: language 2 reads and skips two of them to stand at the
  // third. The loop stops as soon as a skip overruns.
  for (int32_t l = 0; l < language && S().Plinq_readPos >= 0; ++l) skipBytes(data, readU16(data));
  readU16(data);
  const int32_t size = readU16(data);
  const int32_t textStart = size < 0 ? -1 : S().Plinq_readPos;
  skipBytes(data, size);
  readU16(data);
  const int32_t count = readU16(data);
  const int32_t endsStart = S().Plinq_readPos;
  // Skipping the ends table proves that it lies inside the entry; the u16At calls below have no
  // check of their own.
  skipBytes(data, 2 * (count - 1));
  if (overran("Plinq::loadTexts")) return;
  for (int32_t i = 0, previous = 0; i < count - 1; ++i) {
    const int32_t end = u16At(data, endsStart + 2 * i);
    if (end < previous || end > size) {
      g_DebugLog("Plinq::loadTexts: text ends that fall or pass the text data, texts dropped");
      return;
    }
    previous = end;
  }
  // One slot per text even when the block names more texts than bytes.
  ObjectArray* texts = newObjectArray(std::max(count, size), ID_String);
  if (!texts) return;
  String* encoding = constant(TEXT_ENCODING_TEXT);
  for (int32_t i = 0; i < count; ++i) {
    // A text starts where the one before it ends. With size 10 and ends 4, 4, 9 the four texts are
    // bytes 0 to 3, none, 4 to 8, and 9.
    const int32_t from = i == 0 ? 0 : u16At(data, endsStart + 2 * (i - 1));
    const int32_t to = i < count - 1 ? u16At(data, endsStart + 2 * i) : size;
    // An empty text keeps a null slot, which finishLoading skips.
    if (to <= from) continue;
    String* text = newDefault<String>(ID_String);
    if (!text) return;
    text->initFromBytesRangeEncoding(data, textStart + from, to - from, encoding);
    if (failed("Plinq::loadTexts")) continue;
    texts->data()[i] = text;
  }
  S().Plinq_texts = texts;
}

void Plinq::loadFont() {
  ByteArray* data = readEntry(2);
  if (!data) return;
  // The palette edits work on a copy: the first image keeps the stored colours.
  ByteArray* copy = newArray<ByteArray>(data->m_length);
  if (!copy) return;
  std::copy_n(data->data(), data->m_length, copy->data());
  const int32_t pngLength = readU16(data);
  // recolourPng needs the PNG's length, but readImage reads that field itself, hence the rewind
  // after taking it.
  S().Plinq_readPos = 0;
  Image* stored = readImage(data);
  const int32_t glyphBytes = readU16(data);
  const int32_t lastCode = readU16(data);
  const int32_t recordSize = S().Plinq_wideGlyphs ? 6 : 4;
  // A part record at the end is ignored: 100 bytes of 4-byte glyphs with their 2-byte codes make
  // 16 records, and the last 4 bytes are left.
  const int32_t records = glyphBytes < 0 ? 0 : glyphBytes / (recordSize + 2);
  const int32_t recordsStart = S().Plinq_readPos;
  skipBytes(data, records * (recordSize + 2));
  if (overran("Plinq::loadFont")) return;
  // The table is indexed by character code, so code 65 with 4-byte records starts at byte 260. Its
  // size comes from the highest code, not from the number of records.
  ByteArray* table = newArray<ByteArray>(int64_t{recordSize} * (lastCode + 1));
  if (!table) return;
  int32_t dropped = 0;
  for (int32_t r = 0; r < records; ++r) {
    const int32_t at = recordsStart + r * (recordSize + 2);
    const int32_t code = u16At(data, at);
    if (code > lastCode) {
      ++dropped;
      continue;
    }
    std::copy_n(data->data() + at + 2, recordSize, table->data() + code * recordSize);
  }
  if (dropped) g_DebugLog("Plinq::loadFont: %d glyph records above the highest code dropped", dropped);
  // Both calls edit the same copy. The red one overwrites the blue entry and passes the CRC test
  // because the blue call stored a fresh CRC. The offset 2 steps over the length field.
  Image* blue = recolourPng(copy, 2, pngLength, INK_PALETTE_ENTRY, INK_BLUE);
  Image* red = recolourPng(copy, 2, pngLength, INK_PALETTE_ENTRY, INK_RED);
  ObjectArray* images = newObjectArray(3, ID_javax_microedition_lcdui_Image);
  if (!images) return;
  images->data()[0] = stored;
  images->data()[1] = blue;
  images->data()[2] = red;
  GameStatics& s = S();
  s.Plinq_fontImages = images;
  s.Plinq_glyphTable = table;
  // The line height is a field of the space glyph (code 32). A font whose highest code is lower
  // does not have one, and the height is then 0.
  const int32_t space = 32 * recordSize + s.Plinq_glyphFieldH;
  s.Plinq_lineHeight = space < table->m_length ? table->data()[space] : 0;
  s.Plinq_letterSpacing = s.Plinq_lineHeight == 13 ? 0 : -1;
}

void Plinq::loadImages(int32_t step) {
  // Works in three phases: read the step's images into a private table, test for an overrun, then
  // hand them to the shared tables. Steps 6 and 7 follow the same order in a branch of their own
  // and return from it.
  ByteArray* data = readEntry(step);
  if (!data) return;
  GameStatics& s = S();
  const int32_t g = s.Plinq_gameCount;
  const int32_t language = s.Plinq_language;
  // Read into a table of their own first: a step that overruns keeps nothing.
  ObjectArray* read = newObjectArray(std::max(UI_IMAGES, g) + 1, ID_javax_microedition_lcdui_Image);
  if (!read) return;
  int32_t count = 0;
  if (step == 3) {
    for (int32_t i = 0; i < UI_IMAGES; ++i) readImageInto(data, read, count++);
  } else if (step == 4) {
    for (int32_t i = 0; i < g; ++i) readImageInto(data, read, count++);
  } else if (step == 5) {
    readImageInto(data, read, count++);
    for (int32_t l = 0; l < language && S().Plinq_readPos >= 0; ++l) skipBytes(data, readU16(data));
    readImageInto(data, read, count++);
  } else if (step == 6 || step == 7) {
    // Step 6 fills list 0 and step 7 list 1. With 5 codes the entry gives images for codes 0 to 3,
    // and code 4 takes the shared last-row image, so step 3 must have loaded the UI images before.
    const int32_t n = codeCount(step - 6) - 1;
    ObjectArray* rows = newObjectArray(std::max(n, 0), ID_javax_microedition_lcdui_Image);
    if (!rows) return;
    for (int32_t i = 0; i < n; ++i) readImageInto(data, rows, i);
    if (overran("Plinq::loadImages")) return;
    ObjectArray* table = static_cast<ObjectArray*>(at(S().Plinq_listRowImages, step - 6));
    for (int32_t i = 0; i < n; ++i) setAt(table, i, rows->data()[i]);
    // A list without codes has no last row to give the image to.
    if (n >= 0) setAt(table, n, uiImage(LAST_ROW_IMAGE));
    // List 0 is shown by item g + 1 and list 1 by item g + 2; both get the same title image.
    setAt(S().Plinq_itemImages, g + 1 + (step - 6), uiImage(TITLE_IMAGE));
    return;
  } else if (step == 8) {
    readImageInto(data, read, count++);
    String* code = languageCode(language);
    const bool twoLanguages = sameConstant(code, BOXED_LANGUAGE_A_TEXT) || sameConstant(code, BOXED_LANGUAGE_B_TEXT);
    // The second image is optional: the entry may end after the first.
    if (twoLanguages && !S().Plinq_boxedLanguageImage && S().Plinq_readPos >= 0 &&
        S().Plinq_readPos < data->m_length)
      readImageInto(data, read, count++);
  } else {
    readImageInto(data, read, count++);
  }
  if (overran("Plinq::loadImages")) return;
  GameStatics& r = S();
  switch (step) {
    case 3:
      for (int32_t i = 0; i < UI_IMAGES; ++i) setAt(r.Plinq_uiImages, i, read->data()[i]);
      break;
    case 4:
      for (int32_t i = 0; i < g; ++i) setAt(r.Plinq_itemImages, i, read->data()[i]);
      break;
    case 5:
      setAt(r.Plinq_itemImages, r.Plinq_itemBanner, read->data()[0]);
      r.Plinq_languageImage = static_cast<Image*>(read->data()[1]);
      break;
    case 8:
      setAt(r.Plinq_itemImages, r.Plinq_itemBoxed, read->data()[0]);
      if (count > 1) r.Plinq_boxedLanguageImage = static_cast<Image*>(read->data()[1]);
      break;
    default:
      setAt(r.Plinq_itemImages, r.Plinq_itemExtra, read->data()[0]);
      break;
  }
}

// ---- the font's colours ----

Image* Plinq::recolourPng(ByteArray* png, int32_t offset, int32_t length, int32_t paletteIndex, int32_t rgb) {
  if (!png || offset < 0 || length < 0 || length > png->m_length - offset) return nullptr;
  const int32_t end = offset + length;
  int32_t p = -1;
  for (int32_t i = offset; i + 4 <= end && p < 0; ++i)
    if (u8(png, i) == 'P' && u8(png, i + 1) == 'L' && u8(png, i + 2) == 'T' && u8(png, i + 3) == 'E') p = i;
  // A well-formed palette: length field, data and CRC inside the PNG, the entry inside the palette,
  // the stored CRC right. Anything else keeps the stored colours.
  bool wellFormed = p >= offset + 4;
  const uint32_t dataLength = wellFormed ? u32be(png, p - 4) : 0;
  // The 8 is the chunk name plus the CRC. The sums are 64-bit since a damaged length near 4 GB
  // would wrap in 32 bits. Entry 1 occupies bytes 3 to 5 and so needs a palette of at least 6
  // bytes.
  wellFormed = wellFormed && int64_t{dataLength} + 8 <= int64_t{end} - p && paletteIndex >= 0 &&
               3 * int64_t{paletteIndex} + 3 <= int64_t{dataLength};
  if (wellFormed) {
    const uint8_t* chunk = reinterpret_cast<const uint8_t*>(png->data() + p);
    // A PNG chunk's CRC covers its name and data but not its length field, hence dataLength + 4
    // bytes from the name.
    wellFormed = crc32(0L, chunk, dataLength + 4) == u32be(png, p + 4 + static_cast<int32_t>(dataLength));
  }
  if (wellFormed) {
    const int32_t entry = p + 4 + 3 * paletteIndex;
    png->data()[entry] = static_cast<int8_t>(rgb >> 16);
    png->data()[entry + 1] = static_cast<int8_t>(rgb >> 8);
    png->data()[entry + 2] = static_cast<int8_t>(rgb);
    const uint8_t* chunk = reinterpret_cast<const uint8_t*>(png->data() + p);
    // A PNG decoder may refuse a chunk whose CRC does not match, so it is computed again over the
    // changed data.
    putU32be(png, p + 4 + static_cast<int32_t>(dataLength), static_cast<uint32_t>(crc32(0L, chunk, dataLength + 4)));
  } else {
    g_DebugLog("Plinq::recolourPng: no usable palette, the stored colours stay");
  }
  java_lang_System::gc();
  return createImage(png, offset, length);
}

// ---- after the last step ----

void Plinq::finishLoading() {
  // Runs once the loading steps are done, because the wrap widths come from the loaded images, and
  // before selectItem shows the page. Each wrapped text replaces its original in the table.
  GameStatics& s = S();
  const int32_t w = s.Plinq_screenWidth;
  const int32_t h = s.Plinq_screenHeight;
  const int32_t base = s.Plinq_textBase;
  const int32_t w5 = imageWidth(uiImage(5));
  // Equals the room paintListPage leaves for a row's text: its box less two margins and the row
  // image. On a 240 x 320 screen with a 10-pixel arrow and a 30-pixel row image it is 240 - 30 - 4
  // - 30 = 176. The two formulas must change together.
  const int32_t listWidth = w - 3 * w5 - (h < w ? w5 / 2 : 0) - 2 * (w / 100) -
                            imageWidth(listRowImage(s.Plinq_listIndex, 0));
  const int32_t buttonWidth = w - 2 * imageWidth(uiImage(12)) - 8;
  Image* boxed = itemImage(s.Plinq_itemBoxed);
  const int32_t boxedWidth = boxed ? imageWidth(boxed) / 2 : w;
  // A list with fewer than two codes does not count, and its text range falls through to the later
  // tests.
  const bool listA = codeCount(0) >= 2;
  const bool listB = codeCount(1) >= 2;
  for (int32_t i = 0; i < lengthOf(S().Plinq_texts); ++i) {
    String* text = stringAt(S().Plinq_texts, i);
    if (!text) continue;
    const GameStatics& r = S();
    int32_t width = 0, lines = 0;
    if ((listA && within(i, r.Plinq_textListAFirst, r.Plinq_textListALast)) ||
        (listB && within(i, r.Plinq_textListBFirst, r.Plinq_textListBLast)) || i == base + 2) {
      width = listWidth;
      lines = 3;
    } else if (i == base + 3 || i == base + 5 || i == base + 9) {
      width = buttonWidth;
      lines = 2;
    } else if (i == base) {
      width = boxedWidth;
      lines = 3;
    } else if (i < base + 1) {
      width = w;
      lines = 3;
    } else {
      continue;
    }
    String* wrapped = stripSoftBreaks(wrapText(text, width, lines, true));
    setAt(S().Plinq_texts, i, wrapped);
  }
}

void Plinq::releaseImages(bool all) {
  // Without all, the pictures of items, rows and languages go while the tables, UI images, font
  // and texts stay. With all, the screen must be loaded again from step -1, which makes new
  // tables.
  GameStatics& s = S();
  for (int32_t list = 0; list < lengthOf(s.Plinq_listRowImages); ++list) {
    ObjectArray* rows = static_cast<ObjectArray*>(at(s.Plinq_listRowImages, list));
    for (int32_t i = 0; i < lengthOf(rows); ++i) rows->data()[i] = nullptr;
  }
  for (int32_t i = 0; i < lengthOf(s.Plinq_itemImages); ++i) s.Plinq_itemImages->data()[i] = nullptr;
  s.Plinq_languageImage = nullptr;
  s.Plinq_boxedLanguageImage = nullptr;
  if (!all) return;
  closeIndex();
  GameStatics& r = S();
  r.Plinq_glyphTable = nullptr;
  r.Plinq_fontImages = nullptr;
  for (int32_t i = 0; i < lengthOf(r.Plinq_uiImages); ++i) r.Plinq_uiImages->data()[i] = nullptr;
  r.Plinq_uiImages = nullptr;
  r.Plinq_texts = nullptr;
  r.Plinq_statusText = nullptr;
  r.Plinq_itemImages = nullptr;
  r.Plinq_listRowImages = nullptr;
  java_lang_System::gc();
}

String* Plinq::getText(int32_t number) {
  // Hands out a string built anew on each call, not the table's own object. It gives null when the
  // buffer cannot be made.
  String* text = stringAt(S().Plinq_texts, number);
  StringBuffer* b = StringBuffer::create(16);
  if (!b) return nullptr;
  b->appendString(constant(EMPTY_TEXT));
  b->appendString(text);
  return b->toString();
}
