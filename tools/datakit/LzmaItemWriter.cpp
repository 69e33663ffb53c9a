/*
 * Builds the header by hand and lets liblzma append the raw body. The same options feed both, so a
 * decoder reading the header finds the settings the body was made with.
 */
#include "tools/datakit/LzmaItemWriter.h"

#include "tools/datakit/DataError.h"

#include <lzma.h>

namespace datakit {

std::vector<uint8_t> lzmaItem(const std::vector<uint8_t>& data, const LzmaOptions& o) {
  lzma_options_lzma opt{};
  // The preset fills in every option, so it must come before the single settings that replace some
  // of them.
  if (lzma_lzma_preset(&opt, o.preset)) throw DataError("lzma: bad preset");
  opt.lc = static_cast<uint32_t>(o.lc);
  opt.lp = static_cast<uint32_t>(o.lp);
  opt.pb = static_cast<uint32_t>(o.pb);
  opt.dict_size = o.dictionarySize;
  opt.ext_flags = o.endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw DataError("lzma: the encoder refused the options");
  std::vector<uint8_t> out(13);
  // The defaults give 3 + 9 * 0 + 45 * 2 = 93.
  out[0] = static_cast<uint8_t>(o.lc + 9 * o.lp + 45 * o.pb);
  for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<uint8_t>(o.dictionarySize >> (8 * i));
  const uint64_t size = data.size();
  for (int i = 0; i < 8; ++i) out[5 + i] = static_cast<uint8_t>(size >> (8 * i));
  strm.next_in = data.data();
  strm.avail_in = data.size();
  uint8_t buffer[4096];
  lzma_ret ret;
  // All input is supplied at once; LZMA_OK means only that more output is due.
  do {
    strm.next_out = buffer;
    strm.avail_out = sizeof buffer;
    ret = lzma_code(&strm, LZMA_FINISH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - strm.avail_out));
  } while (ret == LZMA_OK);
  // Frees the encoder before the throw below can leave the function.
  lzma_end(&strm);
  if (ret != LZMA_STREAM_END) throw DataError("lzma: encoding failed");
  return out;
}

}  // namespace datakit
