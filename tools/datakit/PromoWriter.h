// The promotion module's data file, written from the format. All numbers little-endian.
//
//   container  u16 N, N x u32 offsets, the entries' data; entry k runs from offset k to offset k + 1,
//              counted from the end of the index; equal offsets: the entry is absent
//   entry 0    the header: u16 reserved, identification, language codes, game codes, list A, B and
//              C codes, u16 extra-mode flag (1: on), font kind. A text is u16 length and Latin-1
//              bytes; a text array u16 count and texts
//   entry 1    one text block per language: u16 block length (the bytes after it), u16 T, T bytes of
//              UTF-8 text data, u16 reserved, u16 M, M - 1 u16 ends (text M - 1 ends at T)
//   entry 2    the font: u16 PNG length and the PNG (palette entry 1 the ink), u16 S (bytes of glyph
//              records), u16 K (the highest code), S / (R + 2) records of u16 code and R bytes: x, y,
//              width, height as bytes (R = 4), or with wide records x and y as u16 (R = 6)
//   entries 3-9  images: u16 length and PNG bytes each, as many as the entry holds
//
// Strict mode refuses (DataError) what the format cannot hold: a text longer than 65535 bytes or a
// character above U+00FF in a Latin-1 text, more than 65535 texts, glyph values beyond their fields, a
// file whose offsets pass 32 bits. Raw mode writes every value cut to its field and the overrides given,
// so tests can make bad files on purpose.
#pragma once

#include "tools/datakit/SpriteWriter.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datakit {

struct PromoHeader {
  int32_t reserved = 0;
  std::u16string identification;
  std::vector<std::u16string> languages;
  std::vector<std::u16string> games;
  std::vector<std::u16string> listA, listB, listC;
  int32_t extraMode = 0;
  std::u16string fontKind;
};

struct PromoTextBlock {
  std::vector<std::u16string> texts;  // written as UTF-8; an empty text is an empty span
  // Raw mode: written in place of what the texts give.
  std::optional<int32_t> blockLength, size, count;
  std::optional<std::vector<int32_t>> ends;
};

struct PromoGlyph {
  int32_t code = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct PromoFont {
  std::vector<uint8_t> png;
  std::vector<PromoGlyph> glyphs;
  bool wide = false;
  std::optional<int32_t> lastCode;    // K; the highest glyph code when not given
  std::optional<int32_t> recordBytes;  // raw mode: S in place of the records' size
};

class PromoWriter {
 public:
  explicit PromoWriter(WriteMode mode = WriteMode::Strict) : m_mode(mode) {}

  // Entry k's bytes; entries never given are absent. Entries are laid out in number order.
  void entry(int32_t k, std::vector<uint8_t> bytes);
  // The whole file: N is the highest entry given + 2.
  std::vector<uint8_t> bytes() const;
  // A container of the offsets given over the data given (raw: any offsets, any N).
  static std::vector<uint8_t> container(const std::vector<uint32_t>& offsets, const std::vector<uint8_t>& data);

  std::vector<uint8_t> header(const PromoHeader& header) const;
  std::vector<uint8_t> texts(const std::vector<PromoTextBlock>& blocks) const;
  std::vector<uint8_t> font(const PromoFont& font) const;
  std::vector<uint8_t> images(const std::vector<std::vector<uint8_t>>& pngs) const;

 private:
  WriteMode m_mode;
  std::map<int32_t, std::vector<uint8_t>> m_entries;
};

}  // namespace datakit
