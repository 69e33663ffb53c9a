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

// The range decoder over the input copy; a read past its end is a failure.
struct Decoder {
  const uint8_t* in;
  int64_t pos;
  int64_t end;
  int16_t* probs;
  uint32_t range = 0xFFFFFFFFu;
  uint32_t code = 0;
  bool bad = false;

  uint32_t next() {
    if (pos >= end) {
      bad = true;
      return 0;
    }
    return in[pos++];
  }
  void init() {
    for (int i = 0; i < 5; ++i) code = code << 8 | next();
  }
  void normalize() {
    if (range < TOP) {
      range <<= 8;
      code = code << 8 | next();
    }
  }
  uint32_t bit(int32_t index) {
    int16_t& p = probs[index];
    const uint32_t bound = (range >> 11) * static_cast<uint32_t>(p);
    uint32_t b;
    if (code < bound) {
      range = bound;
      p = static_cast<int16_t>(p + ((2048 - p) >> 5));
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      p = static_cast<int16_t>(p - (p >> 5));
      b = 1;
    }
    normalize();
    return b;
  }
  uint32_t bitTree(int32_t base, int bits) {
    uint32_t m = 1;
    for (int i = 0; i < bits; ++i) m = m << 1 | bit(base + static_cast<int32_t>(m));
    return m - (1u << bits);
  }
  uint32_t reverseBitTree(int32_t base, int bits) {
    uint32_t m = 1, symbol = 0;
    for (int i = 0; i < bits; ++i) {
      const uint32_t b = bit(base + static_cast<int32_t>(m));
      m = m << 1 | b;
      symbol |= b << i;
    }
    return symbol;
  }
  uint32_t directBits(int count) {
    uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
      range >>= 1;
      uint32_t b = 0;
      if (code >= range) {
        code -= range;
        b = 1;
      }
      result = result << 1 | b;
      normalize();
    }
    return result;
  }
  uint32_t length(int32_t base, uint32_t posState) {
    if (!bit(base)) return bitTree(base + LEN_LOW + static_cast<int32_t>(posState << 3), 3);
    if (!bit(base + 1)) return 8 + bitTree(base + LEN_MID + static_cast<int32_t>(posState << 3), 3);
    return 16 + bitTree(base + LEN_HIGH, 8);
  }
  uint32_t literal(int32_t base) {
    uint32_t symbol = 1;
    while (symbol < 0x100) symbol = symbol << 1 | bit(base + static_cast<int32_t>(symbol));
    return symbol & 0xFF;
  }
  uint32_t matchedLiteral(int32_t base, uint32_t matchByte) {
    uint32_t symbol = 1;
    while (symbol < 0x100) {
      const uint32_t matchBit = (matchByte >> 7) & 1;
      matchByte <<= 1;
      const uint32_t b = bit(base + static_cast<int32_t>(((1 + matchBit) << 8) + symbol));
      symbol = symbol << 1 | b;
      if (matchBit != b) break;
    }
    while (symbol < 0x100) symbol = symbol << 1 | bit(base + static_cast<int32_t>(symbol));
    return symbol & 0xFF;
  }
};

// Decodes size bytes into out; false for bad data.
bool decodeStream(Decoder& d, uint8_t* out, uint32_t size, int lc, int lp, int pb) {
  const uint32_t posMask = (1u << pb) - 1, lpMask = (1u << lp) - 1;
  uint32_t state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  uint32_t pos = 0;
  d.init();
  while (pos < size && !d.bad) {
    const uint32_t posState = pos & posMask;
    if (!d.bit(IS_MATCH + static_cast<int32_t>((state << 4) + posState))) {
      const uint32_t prev = pos > 0 ? out[pos - 1] : 0;
      const int32_t base = LITERAL_BASE + static_cast<int32_t>(0x300 * (((pos & lpMask) << lc) + (prev >> (8 - lc))));
      if (state < 7) {
        out[pos] = static_cast<uint8_t>(d.literal(base));
      } else {
        if (rep0 >= pos) return false;
        out[pos] = static_cast<uint8_t>(d.matchedLiteral(base, out[pos - rep0 - 1]));
      }
      ++pos;
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    uint32_t len;
    if (d.bit(IS_REP + static_cast<int32_t>(state))) {
      if (pos == 0) return false;
      if (!d.bit(IS_REP_G0 + static_cast<int32_t>(state))) {
        if (!d.bit(IS_REP0_LONG + static_cast<int32_t>((state << 4) + posState))) {
          if (rep0 >= pos) return false;
          state = state < 7 ? 9 : 11;
          out[pos] = out[pos - rep0 - 1];
          ++pos;
          continue;
        }
      } else {
        uint32_t dist;
        if (!d.bit(IS_REP_G1 + static_cast<int32_t>(state))) {
          dist = rep1;
        } else {
          if (!d.bit(IS_REP_G2 + static_cast<int32_t>(state))) {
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
      len = d.length(REP_LEN_CODER, posState);
      state = state < 7 ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      len = d.length(LEN_CODER, posState);
      state = state < 7 ? 7 : 10;
      const uint32_t lenState = std::min<uint32_t>(len, 3);
      const uint32_t slot = d.bitTree(POS_SLOT + static_cast<int32_t>(lenState << 6), 6);
      if (slot < 4) {
        rep0 = slot;
      } else {
        const int direct = static_cast<int>(slot >> 1) - 1;
        uint32_t dist = (2 | (slot & 1)) << direct;
        if (slot < 14) {
          dist += d.reverseBitTree(SPEC_POS + static_cast<int32_t>(dist) - static_cast<int32_t>(slot) - 1, direct);
        } else {
          dist += d.directBits(direct - 4) << 4;
          dist += d.reverseBitTree(ALIGN, 4);
        }
        rep0 = dist;
        // The end marker before the size is reached: the data is short.
        if (rep0 == 0xFFFFFFFFu) return false;
      }
    }
    len += 2;
    if (rep0 >= pos) return false;
    const uint32_t n = std::min<uint32_t>(len, size - pos);
    for (uint32_t i = 0; i < n; ++i, ++pos) out[pos] = out[pos - rep0 - 1];
  }
  return !d.bad;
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
  // One byte longer than the item: the decoder may read a single 0xFF past the data.
  ByteArray* input = newArray<ByteArray>(length + 1);
  if (!input) return fail("no memory for the input");
  s.cGame_lzmaInput = input;
  std::copy(item->data() + offset, item->data() + offset + length, input->data());
  input->data()[length] = static_cast<int8_t>(0xFF);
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
    Decoder d{reinterpret_cast<const uint8_t*>(s.cGame_lzmaInput->data()), HEADER_SIZE, int64_t{length} + 1,
              probs->data()};
    const bool ok = decodeStream(d, reinterpret_cast<uint8_t*>(s.cGame_lzmaOutput->data()),
                                 static_cast<uint32_t>(size), lc, lp, pb);
    if (!ok) return fail("bad data");
  }
  s.cGame_lzmaInput = nullptr;
  s.cGame_lzmaProbabilities = nullptr;
  return s.cGame_lzmaOutput;
}
