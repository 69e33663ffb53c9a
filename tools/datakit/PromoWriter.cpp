/*
 * Builds the promotion file in two steps: header, texts, font and images each turn a model into
 * the bytes of one entry, and the caller hands those to entry, which keeps them by number until
 * bytes joins them behind an offset index. The builders write through Out, which applies the write
 * mode to each field. They store nothing in the writer, so they can be called in any order.
 */
#include "tools/datakit/PromoWriter.h"

#include "tools/datakit/DataError.h"
#include "tools/datakit/Utf8.h"

#include <algorithm>

namespace datakit {

namespace {

constexpr int64_t U16_MAX = 0xFFFF;

// Appends fields to a vector it only refers to, so that vector must outlive it. In strict mode a
// value outside its field throws before any of its bytes are added; otherwise the low bits are
// written, so 0x12345 as a u16 becomes 0x2345.
class Out {
 public:
  Out(std::vector<uint8_t>& bytes, WriteMode mode) : m_bytes(bytes), m_mode(mode) {}

  void u8(int64_t v, const char* what) {
    check(v, 0xFF, what);
    m_bytes.push_back(static_cast<uint8_t>(v));
  }
  void u16(int64_t v, const char* what) {
    check(v, U16_MAX, what);
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void text(const std::u16string& s, const char* what) {
    // The length counts UTF-16 units, which equals the bytes that follow because each unit is
    // written as one byte.
    u16(static_cast<int64_t>(s.size()), what);
    for (char16_t c : s) {
      if (c > 0xFF && m_mode == WriteMode::Strict)
        throw DataError(std::string("promotion file: ") + what + " holds a character above U+00FF");
      m_bytes.push_back(static_cast<uint8_t>(c));
    }
  }
  void textArray(const std::vector<std::u16string>& texts, const char* what) {
    u16(static_cast<int64_t>(texts.size()), what);
    for (const std::u16string& s : texts) text(s, what);
  }
  void bytes(const std::vector<uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }

 private:
  void check(int64_t v, int64_t max, const char* what) const {
    if (m_mode == WriteMode::Strict && (v < 0 || v > max))
      throw DataError(std::string("promotion file: ") + what + " does not fit its field");
  }
  std::vector<uint8_t>& m_bytes;
  WriteMode m_mode;
};

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}

}  // namespace

void PromoWriter::entry(int32_t k, std::vector<uint8_t> bytes) {
  // The index holds two more offsets than the highest entry number, so 0xFFFD is the last number
  // whose N, 0xFFFF, still fits 16 bits. This is checked in both modes; giving an entry again
  // replaces it.
  if (k < 0 || k > 0xFFFD) throw DataError("promotion file: no entry " + std::to_string(k));
  m_entries[k] = std::move(bytes);
}

std::vector<uint8_t> PromoWriter::bytes() const {
  const int32_t last = m_entries.empty() ? -1 : m_entries.rbegin()->first;
  std::vector<uint32_t> offsets;
  std::vector<uint8_t> data;
  // Runs one past the last entry to record where it ends. Entry 0 of 5 bytes and entry 2 of 3
  // bytes give offsets 0, 5, 5, 8, which leaves entry 1 absent. With no entries the index is a
  // single 0.
  for (int32_t k = 0; k <= last + 1; ++k) {
    if (data.size() > 0xFFFFFFFFu) throw DataError("promotion file: an offset passes 32 bits");
    offsets.push_back(static_cast<uint32_t>(data.size()));
    auto it = m_entries.find(k);
    if (it != m_entries.end()) data.insert(data.end(), it->second.begin(), it->second.end());
  }
  return container(offsets, data);
}

std::vector<uint8_t> PromoWriter::container(const std::vector<uint32_t>& offsets, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  const size_t n = offsets.size();
  out.push_back(static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(n >> 8));
  for (uint32_t offset : offsets) put32(out, offset);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The order of the calls is the layout, as no field carries a tag or position; an empty list still
// takes two bytes for its count.
std::vector<uint8_t> PromoWriter::header(const PromoHeader& h) const {
  std::vector<uint8_t> bytes;
  Out out(bytes, m_mode);
  out.u16(h.reserved, "the reserved field");
  out.text(h.identification, "the identification");
  out.textArray(h.languages, "a language code");
  out.textArray(h.games, "a game code");
  out.textArray(h.listA, "a list A code");
  out.textArray(h.listB, "a list B code");
  out.textArray(h.listC, "a list C code");
  out.u16(h.extraMode, "the extra-mode flag");
  out.text(h.fontKind, "the font kind");
  return bytes;
}

// Each block is built in a body of its own because its length goes in front of it. Overrides are
// used in either mode; strict mode still checks that they fit their fields.
std::vector<uint8_t> PromoWriter::texts(const std::vector<PromoTextBlock>& blocks) const {
  std::vector<uint8_t> bytes;
  for (const PromoTextBlock& block : blocks) {
    std::vector<uint8_t> data;
    std::vector<int32_t> ends;
    for (const std::u16string& text : block.texts) {
      const std::string utf8 = utf8FromUtf16(text);
      data.insert(data.end(), utf8.begin(), utf8.end());
      // Ends count UTF-8 bytes from the start of the block's data. Texts "ab", "" and "c" give 2,
      // 2, 3; the last is dropped below, since T already says 3.
      ends.push_back(static_cast<int32_t>(data.size()));
    }
    if (!ends.empty()) ends.pop_back();  // the last text ends at T
    if (block.ends) ends = *block.ends;
    const int64_t size = block.size.value_or(static_cast<int32_t>(data.size()));
    const int64_t count = block.count.value_or(static_cast<int32_t>(block.texts.size()));
    std::vector<uint8_t> body;
    Out out(body, m_mode);
    out.u16(size, "the text data");
    out.bytes(data);
    out.u16(0, "the reserved field");
    out.u16(count, "the text count");
    for (int32_t end : ends) out.u16(end, "a text end");
    Out head(bytes, m_mode);
    // The length covers the two sizes, the reserved field and the ends as well as the text, so in
    // strict mode the text data must stay somewhat below 65535 bytes.
    head.u16(block.blockLength.value_or(static_cast<int32_t>(body.size())), "a text block");
    bytes.insert(bytes.end(), body.begin(), body.end());
  }
  return bytes;
}

std::vector<uint8_t> PromoWriter::font(const PromoFont& f) const {
  std::vector<uint8_t> bytes;
  Out out(bytes, m_mode);
  out.u16(static_cast<int64_t>(f.png.size()), "the font image");
  out.bytes(f.png);
  // Starting from 0 makes the highest code 0 for a font without glyphs.
  int32_t highest = 0;
  for (const PromoGlyph& g : f.glyphs) highest = std::max(highest, g.code);
  const int32_t recordSize = f.wide ? 6 : 4;
  // Each record also holds its two-byte code: 10 glyphs take 60 bytes, or 80 when wide.
  out.u16(f.recordBytes.value_or(static_cast<int32_t>(f.glyphs.size()) * (recordSize + 2)), "the glyph records");
  out.u16(f.lastCode.value_or(highest), "the highest code");
  for (const PromoGlyph& g : f.glyphs) {
    out.u16(g.code, "a glyph code");
    if (f.wide) {
      out.u16(g.x, "a glyph x");
      out.u16(g.y, "a glyph y");
    } else {
      out.u8(g.x, "a glyph x");
      out.u8(g.y, "a glyph y");
    }
    out.u8(g.width, "a glyph width");
    out.u8(g.height, "a glyph height");
  }
  return bytes;
}

// No image count is written, so the entry's length alone tells where the images end. An empty list
// gives no bytes, which in the index looks the same as an absent entry.
std::vector<uint8_t> PromoWriter::images(const std::vector<std::vector<uint8_t>>& pngs) const {
  std::vector<uint8_t> bytes;
  Out out(bytes, m_mode);
  for (const std::vector<uint8_t>& png : pngs) {
    out.u16(static_cast<int64_t>(png.size()), "an image");
    out.bytes(png);
  }
  return bytes;
}

}  // namespace datakit
