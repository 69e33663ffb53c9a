// cGame: the LZMA item decoder.
//
// An item is the 13-byte LZMA-Alone header (properties byte, dictionary size, unpacked size of which
// the low 32 bits count) and the range-coded data. The whole item is decoded in memory into an output
// array of the final size; matches copy from the output itself, so no dictionary exists. Decoding stops
// at the unpacked size: an end marker after it is never read. Against bad data: properties of 225 or
// more, an item under 13 bytes, a negative size or one the data heap cannot hold, running out of input
// (past the one 0xFF byte after it) and a distance before the start all give null.
#include "classlib/io/java_io_InputStream.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t HEADER_SIZE = 13;
constexpr int32_t MAX_PROPERTIES = 225;
constexpr int32_t LITERAL_BASE = 1846;
constexpr int32_t IS_MATCH = 0;
constexpr int32_t IS_REP = 192;
constexpr int32_t IS_REP_G0 = 204;
constexpr int32_t IS_REP_G1 = 216;
constexpr int32_t IS_REP_G2 = 228;
constexpr int32_t IS_REP0_LONG = 240;
constexpr int32_t POS_SLOT = 432;
constexpr int32_t SPEC_POS = 688;
constexpr int32_t ALIGN = 802;
constexpr int32_t LEN_CODER = 818;
constexpr int32_t REP_LEN_CODER = 1332;
constexpr int32_t LEN_LOW = 2, LEN_MID = 130, LEN_HIGH = 258;
constexpr uint32_t TOP = 1u << 24;

// Every operation reads at most 48 bytes: a match's flags and length take 12 bits, its distance slot
// 6 and the distance at most 26 direct and 4 aligned bits, and each bit reads at most one byte. The
// input copy has INPUT_SLACK zero bytes after its end, so that the decoder checks the input once per
// operation, not once per byte.
constexpr int32_t INPUT_SLACK = 64;

// Decodes size bytes into out from the range-coded data at in; false for bad data. The input ends at
// limit (its one 0xFF byte included): an operation that reads beyond it fails the item, as reading
// stops there. Range and code are locals and every bit is decoded inline, so they stay in registers.
bool decodeStream(const uint8_t* in, const uint8_t* limit, uint16_t* probs, uint8_t* out, uint32_t size, int lc,
                  int lp, int pb) {
  uint32_t range = 0xFFFFFFFFu;
  uint32_t code = 0;
  for (int i = 0; i < 5; ++i) code = code << 8 | *in++;

  // One bit with the probability at p, which learns from it; then a byte more when the range has
  // become too small.
  auto bit = [&](uint16_t* p) -> uint32_t {
    const uint32_t probability = *p;
    const uint32_t bound = (range >> 11) * probability;
    uint32_t b;
    if (code < bound) {
      range = bound;
      *p = static_cast<uint16_t>(probability + ((2048 - probability) >> 5));
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      *p = static_cast<uint16_t>(probability - (probability >> 5));
      b = 1;
    }
    if (range < TOP) {
      range <<= 8;
      code = code << 8 | *in++;
    }
    return b;
  };
  // The same without a branch on the bit: where the bit only picks the next probability (the trees),
  // a mispredicted branch would cost more than working out both outcomes.
  auto treeBit = [&](uint16_t* p) -> uint32_t {
    const uint32_t probability = *p;
    const uint32_t bound = (range >> 11) * probability;
    const uint32_t b = code >= bound ? 1 : 0;
    const uint32_t mask = 0u - b;
    const uint32_t ifZero = probability + ((2048 - probability) >> 5);
    const uint32_t ifOne = probability - (probability >> 5);
    *p = static_cast<uint16_t>(ifZero ^ ((ifZero ^ ifOne) & mask));
    range = bound ^ ((bound ^ (range - bound)) & mask);
    code -= bound & mask;
    if (range < TOP) {
      range <<= 8;
      code = code << 8 | *in++;
    }
    return b;
  };
  // Trees of a fixed depth, unrolled.
  auto bitTree = [&]<int BITS>(uint16_t* p) -> uint32_t {
    uint32_t m = 1;
#pragma GCC unroll 8
    for (int i = 0; i < BITS; ++i) m = m << 1 | treeBit(p + m);
    return m - (1u << BITS);
  };
  auto reverseBitTree = [&](uint16_t* p, int bits) -> uint32_t {
    uint32_t m = 1;
    uint32_t symbol = 0;
    for (int i = 0; i < bits; ++i) {
      const uint32_t b = treeBit(p + m);
      m = m << 1 | b;
      symbol |= b << i;
    }
    return symbol;
  };
  auto alignBits = [&](uint16_t* p) -> uint32_t {
    uint32_t m = 1;
    uint32_t symbol = 0;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      const uint32_t b = treeBit(p + m);
      m = m << 1 | b;
      symbol |= b << i;
    }
    return symbol;
  };
  auto directBits = [&](int count) -> uint32_t {
    uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
      range >>= 1;
      const uint32_t b = code >= range ? 1 : 0;
      code -= range & (0u - b);
      result = result << 1 | b;
      if (range < TOP) {
        range <<= 8;
        code = code << 8 | *in++;
      }
    }
    return result;
  };
  auto length = [&](uint16_t* p, uint32_t posState) -> uint32_t {
    if (!bit(p)) return bitTree.template operator()<3>(p + LEN_LOW + (posState << 3));
    if (!bit(p + 1)) return 8 + bitTree.template operator()<3>(p + LEN_MID + (posState << 3));
    return 16 + bitTree.template operator()<8>(p + LEN_HIGH);
  };

  const uint32_t posMask = (1u << pb) - 1;
  const uint32_t lpMask = (1u << lp) - 1;
  uint32_t state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  uint32_t pos = 0;
  uint32_t previous = 0;  // the last byte written
  while (pos < size) {
    if (in > limit) return false;
    const uint32_t posState = pos & posMask;
    if (!bit(probs + IS_MATCH + (state << 4) + posState)) {
      uint16_t* literal = probs + LITERAL_BASE + 0x300 * (((pos & lpMask) << lc) + (previous >> (8 - lc)));
      uint32_t symbol = 1;
      if (state < 7) {
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) symbol = symbol << 1 | treeBit(literal + symbol);
      } else {
        if (rep0 >= pos) return false;
        // The byte at the last distance guides the probabilities while the bits agree with it:
        // offset is 0x100 as long as they do, 0 from the first bit that differs.
        uint32_t matchByte = out[pos - rep0 - 1];
        uint32_t offset = 0x100;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
          matchByte <<= 1;
          const uint32_t matchBit = matchByte & offset;
          const uint32_t b = treeBit(literal + offset + matchBit + symbol);
          symbol = symbol << 1 | b;
          offset &= (0u - b) ^ ~matchBit;  // keeps matchBit when b is 1, clears it when b is 0
        }
      }
      previous = symbol & 0xFF;
      out[pos++] = static_cast<uint8_t>(previous);
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    uint32_t len;
    if (bit(probs + IS_REP + state)) {
      if (pos == 0) return false;
      if (!bit(probs + IS_REP_G0 + state)) {
        if (!bit(probs + IS_REP0_LONG + (state << 4) + posState)) {
          if (rep0 >= pos) return false;
          state = state < 7 ? 9 : 11;
          previous = out[pos - rep0 - 1];
          out[pos++] = static_cast<uint8_t>(previous);
          continue;
        }
      } else {
        uint32_t dist;
        if (!bit(probs + IS_REP_G1 + state)) {
          dist = rep1;
        } else {
          if (!bit(probs + IS_REP_G2 + state)) {
            dist = rep2;
          } else {
            dist = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = dist;
      }
      len = length(probs + REP_LEN_CODER, posState);
      state = state < 7 ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      len = length(probs + LEN_CODER, posState);
      state = state < 7 ? 7 : 10;
      const uint32_t lenState = std::min<uint32_t>(len, 3);
      const uint32_t slot = bitTree.template operator()<6>(probs + POS_SLOT + (lenState << 6));
      if (slot < 4) {
        rep0 = slot;
      } else {
        const int direct = static_cast<int>(slot >> 1) - 1;
        uint32_t dist = (2 | (slot & 1)) << direct;
        if (slot < 14) {
          dist += reverseBitTree(probs + SPEC_POS + dist - slot - 1, direct);
        } else {
          dist += directBits(direct - 4) << 4;
          dist += alignBits(probs + ALIGN);
        }
        rep0 = dist;
        // The end marker before the size is reached: the data is short.
        if (rep0 == 0xFFFFFFFFu) return false;
      }
    }
    // One check for the whole copy: the distance lies inside what is written, the length is cut to
    // the size. A source at least 8 bytes back moves 8 bytes at a time where the output has room for
    // the last block's overshoot (bytes not yet decoded); a nearer one overlaps the bytes being
    // written (a run) and goes byte by byte.
    if (rep0 >= pos) return false;
    const uint32_t n = std::min<uint32_t>(len + 2, size - pos);
    uint8_t* to = out + pos;
    const uint8_t* from = to - rep0 - 1;
    if (rep0 >= 7 && size - pos >= n + 8) {
      for (uint32_t i = 0; i < n; i += 8) std::memcpy(to + i, from + i, 8);
    } else {
      for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
    }
    pos += n;
    previous = out[pos - 1];
  }
  return in <= limit;
}

int32_t readAll(java_io_InputStream* in, ByteArray* buf, int32_t len) {
  int32_t done = 0;
  while (in && done < len) {
    const int32_t n = in->readRange(buf, done, len - done);
    if (Application::checkPending(0)) {
      Application::clearPendingException();
      break;
    }
    if (n <= 0) break;
    done += n;
  }
  return done;
}

ByteArray* fail(const char* why) {
  g_DebugLog("cGame::lzmaDecode: %s", why);
  GameStatics& s = gameStatics();
  s.cGame_lzmaInput = nullptr;
  s.cGame_lzmaProbabilities = nullptr;
  s.cGame_lzmaOutput = nullptr;
  return nullptr;
}

}  // namespace

bool cGame::lzmaDecode(java_io_InputStream* in, int32_t length) {
  gameStatics().cGame_lzmaOutput = nullptr;
  if (length < 0) return fail("negative length");
  ByteArray* input = newArray<ByteArray>(length + 1);
  if (!input) return fail("no memory for the input");
  gameStatics().cGame_lzmaInput = input;
  const int32_t got = readAll(in, input, length);
  gameStatics().cGame_streamBytesRead += got;
  if (got < length) return fail("item cut short");
  return lzmaDecodeBytes(input, 0, length) != nullptr;
}

ByteArray* cGame::lzmaDecodeBytes(ByteArray* item, int32_t offset, int32_t length) {
  GameStatics& s = gameStatics();
  s.cGame_lzmaOutput = nullptr;
  if (!item || offset < 0 || length < 0 || int64_t{offset} + length > item->m_length) return fail("no item");
  if (length < HEADER_SIZE) return fail("item shorter than its header");
  // One byte longer than the item: the decoder may read a single 0xFF past the data. The zeros after
  // it let an operation that runs past the end finish before the decoder sees it.
  ByteArray* input = newArray<ByteArray>(length + 1 + INPUT_SLACK);
  if (!input) return fail("no memory for the input");
  s.cGame_lzmaInput = input;
  std::copy(item->data() + offset, item->data() + offset + length, input->data());
  input->data()[length] = static_cast<int8_t>(0xFF);
  std::fill(input->data() + length + 1, input->data() + input->m_length, static_cast<int8_t>(0));
  const uint8_t* header = reinterpret_cast<const uint8_t*>(input->data());
  const int32_t props = header[0];
  if (props >= MAX_PROPERTIES) return fail("bad properties");
  const int lc = props % 9, lp = (props / 9) % 5, pb = props / 45;
  const int32_t size = static_cast<int32_t>(static_cast<uint32_t>(header[5]) | static_cast<uint32_t>(header[6]) << 8 |
                                            static_cast<uint32_t>(header[7]) << 16 |
                                            static_cast<uint32_t>(header[8]) << 24);
  if (size < 0 || static_cast<size_t>(size) > Application::DATA_HEAP_SIZE) return fail("bad unpacked size");
  ByteArray* output = newArray<ByteArray>(size);
  if (!output) return fail("no memory for the output");
  s.cGame_lzmaOutput = output;
  if (size > 0) {
    ShortArray* probs = newArray<ShortArray>(LITERAL_BASE + (0x300 << (lc + lp)));
    if (!probs) return fail("no memory for the model");
    s.cGame_lzmaProbabilities = probs;
    std::fill(probs->data(), probs->data() + probs->m_length, static_cast<int16_t>(1024));
    // No allocation from here on: the payload pointers stay valid.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(s.cGame_lzmaInput->data());
    const bool ok = decodeStream(data + HEADER_SIZE, data + length + 1, reinterpret_cast<uint16_t*>(probs->data()),
                                 reinterpret_cast<uint8_t*>(s.cGame_lzmaOutput->data()), static_cast<uint32_t>(size), lc,
                                 lp, pb);
    if (!ok) return fail("bad data");
  }
  s.cGame_lzmaInput = nullptr;
  s.cGame_lzmaProbabilities = nullptr;
  return s.cGame_lzmaOutput;
}
