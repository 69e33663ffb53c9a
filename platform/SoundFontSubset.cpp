/*
 * Presents a SoundFont file as if it held just the presets of chosen programs, without writing a
 * second font file. SoundFontSubset::make reads the preset data, picks the matching presets and
 * the instruments they name, and builds new tables in memory with the links between them
 * renumbered. The result is a list of adjoining pieces, some in memory and some still in the font
 * file, which read joins for a requested byte range. Broken links in the parts that are kept make
 * the whole call answer null.
 */
#include "platform/SoundFontSubset.h"

#include <algorithm>
#include <cstring>

namespace platform::media {
namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
  // The top byte is widened before its shift: as an int, a value from 0x80 up would reach the sign
  // bit.
  return static_cast<uint32_t>(p[0]) | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void append16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void append32(std::vector<uint8_t>& out, uint32_t v) {
  append16(out, v & 0xFFFF);
  append16(out, v >> 16);
}

bool readAt(std::FILE* file, uint64_t at, void* out, uint64_t count) {
  return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out, 1, count, file) == count;
}

// The sub-chunks of the preset data, in the order the format requires, and the size of their records.
enum Part { PHDR, PBAG, PMOD, PGEN, INST, IBAG, IMOD, IGEN, SHDR, PARTS };
// Indexed by Part, like RECORD_SIZES, and used both to recognise and to write the sub-chunks, so
// the three lists must stay in step.
constexpr const char* PART_NAMES[PARTS] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
constexpr size_t RECORD_SIZES[PARTS] = {38, 4, 10, 4, 22, 4, 10, 4, 46};
// Where a preset header keeps its program number and its first zone; where an instrument header keeps
// its first zone.
constexpr size_t PRESET_PROGRAM = 20, PRESET_BAG = 24, INSTRUMENT_BAG = 20;
// The generator that names a preset zone's instrument.
constexpr uint16_t INSTRUMENT_GENERATOR = 41;

// A view of one table inside the buffer that make has read, valid as long as that buffer.
// at(count) is the table's end, which appendRecords may use as its bound.
struct Records {
  const uint8_t* data = nullptr;
  size_t count = 0;  // with the terminal record
  size_t size = 0;
  const uint8_t* at(size_t i) const { return data + i * size; }
};

// The zones of header i ([first, last) of the bags), within the bags before the terminal one.
bool zonesOf(const Records& headers, size_t i, size_t bagField, const Records& bags, size_t* first, size_t* last) {
  *first = le16(headers.at(i) + bagField);
  *last = le16(headers.at(i + 1) + bagField);
  // last is exclusive, so it may be the terminal bag's own index: with 5 bags it goes up to 4.
  // Since header i + 1 is read, i must lie before the terminal header.
  return *first <= *last && *last < bags.count;
}

// The generators and modulators of bag b, each within the records before its terminal one.
bool itemsOf(const Records& bags, size_t b, const Records& gens, const Records& mods, size_t* g0, size_t* g1,
             size_t* m0, size_t* m1) {
  *g0 = le16(bags.at(b));
  *m0 = le16(bags.at(b) + 2);
  *g1 = le16(bags.at(b + 1));
  *m1 = le16(bags.at(b + 1) + 2);
  return *g0 <= *g1 && *g1 < gens.count && *m0 <= *m1 && *m1 < mods.count;
}

void appendRecords(std::vector<uint8_t>& out, const Records& r, size_t from, size_t to) {
  out.insert(out.end(), r.at(from), r.at(to));
}

}  // namespace

std::shared_ptr<const SoundFontSubset> SoundFontSubset::make(const std::string& path,
                                                             const std::bitset<128>& programs) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return nullptr;
  const off_t fileSize = ftello(file.get());
  uint8_t head[12];
  if (fileSize < 12 || !readAt(file.get(), 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "sfbk", 4) != 0) {
    return nullptr;
  }
  // The smaller of the real and the declared size: bytes after the RIFF chunk are ignored and a
  // truncated file is not read past its end.
  const uint64_t riffEnd = std::min<uint64_t>(static_cast<uint64_t>(fileSize), 8 + uint64_t{le32(head + 4)});

  // The preset data's list among the top-level chunks.
  uint64_t pdtaAt = 0, pdtaSize = 0;
  for (uint64_t at = 12; at + 12 <= riffEnd;) {
    uint8_t chunk[12];
    if (!readAt(file.get(), at, chunk, 12)) return nullptr;
    const uint32_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "pdta", 4) == 0) {
      pdtaAt = at;
      pdtaSize = size;
      break;
    }
    // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
    at += 8 + uint64_t{size} + (size & 1);
  }
  // 0 means not found, since the first chunk starts at 12.
  if (pdtaAt == 0 || pdtaSize < 4 || pdtaAt + 8 + pdtaSize > riffEnd) return nullptr;
  std::vector<uint8_t> pdta(pdtaSize);
  if (!readAt(file.get(), pdtaAt + 8, pdta.data(), pdtaSize)) return nullptr;

  Records parts[PARTS];
  for (size_t p = 4; p + 8 <= pdtaSize;) {
    const uint32_t size = le32(&pdta[p + 4]);
    if (size > pdtaSize - p - 8) return nullptr;
    for (int i = 0; i < PARTS; ++i) {
      if (std::memcmp(&pdta[p], PART_NAMES[i], 4) != 0) continue;
      // A table that comes twice, is empty or ends in a partial record is refused, so each table
      // has at least its terminal record.
      if (parts[i].data || size == 0 || size % RECORD_SIZES[i] != 0) return nullptr;
      parts[i] = {&pdta[p + 8], size / RECORD_SIZES[i], RECORD_SIZES[i]};
    }
    p += 8 + uint64_t{size} + (size & 1);
  }
  for (const Records& r : parts) {
    if (!r.data) return nullptr;
  }
  const Records &phdr = parts[PHDR], &pbag = parts[PBAG], &pmod = parts[PMOD], &pgen = parts[PGEN];
  const Records &inst = parts[INST], &ibag = parts[IBAG], &imod = parts[IMOD], &igen = parts[IGEN];

  // The presets kept, checked, and the instruments they use (numbered anew in their old order).
  std::vector<size_t> kept;
  std::vector<int32_t> instrumentIndex(inst.count, -1);
  for (size_t i = 0; i + 1 < phdr.count; ++i) {
    const uint16_t program = le16(phdr.at(i) + PRESET_PROGRAM);
    // The size test must come first, as indexing a bitset beyond its end is undefined. The
    // preset's bank plays no part.
    if (program >= programs.size() || !programs[program]) continue;
    size_t b0, b1, g0, g1, m0, m1;
    if (!zonesOf(phdr, i, PRESET_BAG, pbag, &b0, &b1)) return nullptr;
    for (size_t b = b0; b < b1; ++b) {
      if (!itemsOf(pbag, b, pgen, pmod, &g0, &g1, &m0, &m1)) return nullptr;
      for (size_t g = g0; g < g1; ++g) {
        if (le16(pgen.at(g)) != INSTRUMENT_GENERATOR) continue;
        const uint16_t instrument = le16(pgen.at(g) + 2);
        // The last instrument is the terminal one and cannot be named: of 3 records, just 0 and 1
        // are valid.
        if (instrument + size_t{1} >= inst.count) return nullptr;
        instrumentIndex[instrument] = 0;
      }
    }
    kept.push_back(i);
  }
  int32_t instruments = 0;
  for (int32_t& index : instrumentIndex) {
    // Until here -1 means unused and 0 used. With instruments 2 and 5 of 6 used, the list becomes
    // -1, -1, 0, -1, -1, 1. Each entry is visited once, so a new 0 is not taken for a mark.
    if (index == 0) index = instruments++;
  }

  std::vector<uint8_t> out[PARTS];
  for (size_t i : kept) {
    size_t b0, b1, g0, g1, m0, m1;
    // The result needs no test here: the first pass has checked the zones and items of each kept
    // preset.
    zonesOf(phdr, i, PRESET_BAG, pbag, &b0, &b1);
    out[PHDR].insert(out[PHDR].end(), phdr.at(i), phdr.at(i) + PRESET_BAG);
    // The new first zone is the number of bags written so far: 12 bytes of 4-byte records give 3.
    append16(out[PHDR], static_cast<uint32_t>(out[PBAG].size() / pbag.size));
    out[PHDR].insert(out[PHDR].end(), phdr.at(i) + PRESET_BAG + 2, phdr.at(i + 1));
    for (size_t b = b0; b < b1; ++b) {
      itemsOf(pbag, b, pgen, pmod, &g0, &g1, &m0, &m1);
      append16(out[PBAG], static_cast<uint32_t>(out[PGEN].size() / pgen.size));
      append16(out[PBAG], static_cast<uint32_t>(out[PMOD].size() / pmod.size));
      for (size_t g = g0; g < g1; ++g) {
        if (le16(pgen.at(g)) == INSTRUMENT_GENERATOR) {
          append16(out[PGEN], INSTRUMENT_GENERATOR);
          append16(out[PGEN], static_cast<uint32_t>(instrumentIndex[le16(pgen.at(g) + 2)]));
        } else {
          appendRecords(out[PGEN], pgen, g, g + 1);
        }
      }
      appendRecords(out[PMOD], pmod, m0, m1);
    }
  }
  // The old order matches the numbers given above. Zones of instruments are checked here for the
  // first time, and just for those kept.
  for (size_t i = 0; i + 1 < inst.count; ++i) {
    if (instrumentIndex[i] < 0) continue;
    size_t b0, b1, g0, g1, m0, m1;
    if (!zonesOf(inst, i, INSTRUMENT_BAG, ibag, &b0, &b1)) return nullptr;
    out[INST].insert(out[INST].end(), inst.at(i), inst.at(i) + INSTRUMENT_BAG);
    append16(out[INST], static_cast<uint32_t>(out[IBAG].size() / ibag.size));
    for (size_t b = b0; b < b1; ++b) {
      if (!itemsOf(ibag, b, igen, imod, &g0, &g1, &m0, &m1)) return nullptr;
      append16(out[IBAG], static_cast<uint32_t>(out[IGEN].size() / igen.size));
      append16(out[IBAG], static_cast<uint32_t>(out[IMOD].size() / imod.size));
      // Sample numbers in these generators stay right because the sample headers are copied whole
      // below.
      appendRecords(out[IGEN], igen, g0, g1);
      appendRecords(out[IMOD], imod, m0, m1);
    }
  }
  // The terminal records: a header whose zone index ends the last one's zones, a bag that ends the last
  // zone's items, and the original terminal generator and modulator.
  const uint8_t* lastPreset = phdr.at(phdr.count - 1);
  out[PHDR].insert(out[PHDR].end(), lastPreset, lastPreset + PRESET_BAG);
  append16(out[PHDR], static_cast<uint32_t>(out[PBAG].size() / pbag.size));
  out[PHDR].insert(out[PHDR].end(), lastPreset + PRESET_BAG + 2, lastPreset + phdr.size);
  // Taken before the terminal generator and modulator are appended, so that the two counts point
  // at them.
  append16(out[PBAG], static_cast<uint32_t>(out[PGEN].size() / pgen.size));
  append16(out[PBAG], static_cast<uint32_t>(out[PMOD].size() / pmod.size));
  appendRecords(out[PGEN], pgen, pgen.count - 1, pgen.count);
  appendRecords(out[PMOD], pmod, pmod.count - 1, pmod.count);
  const uint8_t* lastInstrument = inst.at(inst.count - 1);
  out[INST].insert(out[INST].end(), lastInstrument, lastInstrument + INSTRUMENT_BAG);
  append16(out[INST], static_cast<uint32_t>(out[IBAG].size() / ibag.size));
  append16(out[IBAG], static_cast<uint32_t>(out[IGEN].size() / igen.size));
  append16(out[IBAG], static_cast<uint32_t>(out[IMOD].size() / imod.size));
  appendRecords(out[IGEN], igen, igen.count - 1, igen.count);
  appendRecords(out[IMOD], imod, imod.count - 1, imod.count);
  appendRecords(out[SHDR], parts[SHDR], 0, parts[SHDR].count);

  // The virtual file: the RIFF header, the font file up to its preset data, the new preset data, the
  // font file after it.
  auto subset = std::make_shared<SoundFontSubset>();
  subset->m_path = path;
  std::vector<uint8_t>& memory = subset->m_memory;
  memory.insert(memory.end(), head, head + 12);
  memory.insert(memory.end(), {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'p', 'd', 't', 'a'});
  for (int i = 0; i < PARTS; ++i) {
    memory.insert(memory.end(), PART_NAMES[i], PART_NAMES[i] + 4);
    // The record sizes are all even, so no sub-chunk needs a padding byte.
    append32(memory, static_cast<uint32_t>(out[i].size()));
    memory.insert(memory.end(), out[i].begin(), out[i].end());
  }
  const uint64_t listSize = memory.size() - 12 - 8;
  for (int k = 0; k < 4; ++k) memory[12 + 4 + k] = static_cast<uint8_t>(listSize >> (8 * k));
  const uint64_t pdtaEnd = pdtaAt + 8 + pdtaSize + (pdtaSize & 1);
  const uint64_t tail = riffEnd > pdtaEnd ? riffEnd - pdtaEnd : 0;
  uint64_t at = 0;
  // Puts a piece right behind the previous one. A fileAt of -1 means the bytes come from m_memory
  // at memoryAt. Empty pieces are left out, as when the preset data is the first chunk.
  auto add = [&](uint64_t length, int64_t fileAt, size_t memoryAt) {
    if (length > 0) subset->m_pieces.push_back({at, length, fileAt, memoryAt});
    at += length;
  };
  add(12, -1, 0);
  add(pdtaAt - 12, 12, 0);
  add(memory.size() - 12, -1, 12);
  add(tail, static_cast<int64_t>(pdtaEnd), 0);
  subset->m_size = at;
  // The total is known only now. The pieces hold offsets into the memory, so they see the patched
  // size.
  for (int k = 0; k < 4; ++k) memory[4 + k] = static_cast<uint8_t>((at - 8) >> (8 * k));
  return subset;
}

// font must be an open stream of the font file that make read; its position is moved, so threads
// must not share one. Where a file piece follows the 12-byte header, 4 bytes at 10 come as 2 from
// memory and 2 from the file. On failure, out may be partly filled.
bool SoundFontSubset::read(std::FILE* font, uint64_t at, void* out, uint64_t count) const {
  // Compared by subtraction, as at + count could overflow.
  if (at > m_size || count > m_size - at) return false;
  auto* to = static_cast<uint8_t*>(out);
  for (const Piece& piece : m_pieces) {
    if (count == 0) break;
    if (at >= piece.at + piece.length) continue;
    const uint64_t offset = at - piece.at;
    const uint64_t n = std::min(count, piece.length - offset);
    if (piece.fileAt < 0) {
      std::memcpy(to, m_memory.data() + piece.memoryAt + offset, n);
    } else if (!readAt(font, static_cast<uint64_t>(piece.fileAt) + offset, to, n)) {
      return false;
    }
    to += n;
    at += n;
    count -= n;
  }
  return count == 0;
}

}  // namespace platform::media
