// PNG decoding figures, each against libpng alone measured in the same run on the same file.
//
// Ours is the decoder as createImage uses it: libpng brings every colour type to 8-bit RGB or RGBA,
// and the decoder turns that into the Image's 16-bit pixels (RGB565, ARGB4444, or the key colour for
// a transparent palette entry). The yardstick is libpng with the same transforms writing its 8-bit RGB
// or RGBA rows into one buffer (png_read_image): the same decoding without our conversion, so the
// ratio shows what the conversion costs (target: at least 0.9x).
//
// The files are written here by libpng at its default compression: an 800 x 480 RGB backdrop, a
// 256 x 256 RGBA sprite with runs of transparent, opaque and translucent pixels, and a 256 x 256
// palette sprite with a transparent entry. The ratios (yardstick time / our time: above 1 means ours
// is faster) are printed after the table.
#include "bench/RatioReporter.h"
#include "runtime/host/draw/PngDecoder.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <random>
#include <vector>

namespace {

// ---- the files ----

struct Written {
  std::vector<uint8_t> bytes;
};

void writeCallback(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Written*>(png_get_io_ptr(png));
  out->bytes.insert(out->bytes.end(), data, data + length);
}

// rows: height rows of width x channels bytes (1: palette indices).
bool writeRows(Written& out, int width, int height, int colourType, const std::vector<uint8_t>& rows, int channels,
               const std::vector<png_color>& palette, const std::vector<png_byte>& alphas) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, writeCallback, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rows.data() + static_cast<size_t>(y) * static_cast<size_t>(width * channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::vector<uint8_t> backdropPng() {
  constexpr int W = 800, H = 480;
  std::mt19937 rng(21);
  std::vector<uint8_t> rows(size_t{W} * H * 3);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &rows[(static_cast<size_t>(y) * W + x) * 3];
      const bool hill = y > 300 + (x / 7) % 40;
      p[0] = static_cast<uint8_t>(hill ? 40 + rng() % 24 : 90 + y / 5);
      p[1] = static_cast<uint8_t>(hill ? 110 + rng() % 32 : 140 + y / 6);
      p[2] = static_cast<uint8_t>(hill ? 30 + rng() % 16 : 220 - y / 8);
    }
  Written out;
  writeRows(out, W, H, PNG_COLOR_TYPE_RGB, rows, 3, {}, {});
  return out.bytes;
}

std::vector<uint8_t> spritePng() {
  constexpr int S = 256;
  std::mt19937 rng(22);
  std::vector<uint8_t> rows(size_t{S} * S * 4);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      uint8_t* p = &rows[(static_cast<size_t>(y) * S + x) * 4];
      const int dx = x - S / 2, dy = y - S / 2;
      const int r2 = dx * dx + dy * dy;
      p[0] = static_cast<uint8_t>(200 - y / 2);
      p[1] = static_cast<uint8_t>(60 + (x ^ y) % 64);
      p[2] = static_cast<uint8_t>(rng() % 32 + 100);
      p[3] = static_cast<uint8_t>(r2 > 120 * 120 ? 0 : r2 > 110 * 110 ? 128 + (r2 >> 9) % 100 : 255);
    }
  Written out;
  writeRows(out, S, S, PNG_COLOR_TYPE_RGB_ALPHA, rows, 4, {}, {});
  return out.bytes;
}

std::vector<uint8_t> palettePng() {
  constexpr int S = 256;
  std::vector<png_color> palette(64);
  for (int i = 0; i < 64; ++i)
    palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i * 4), static_cast<png_byte>(255 - i * 3),
                                       static_cast<png_byte>((i * 37) & 0xFF)};
  std::vector<uint8_t> rows(size_t{S} * S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      const int dx = x - S / 2, dy = y - S / 2;
      rows[static_cast<size_t>(y) * S + x] =
          static_cast<uint8_t>(dx * dx + dy * dy > 120 * 120 ? 0 : 1 + ((x / 8 + y / 8) % 63));
    }
  Written out;
  writeRows(out, S, S, PNG_COLOR_TYPE_PALETTE, rows, 1, palette, {0});
  return out.bytes;
}

const std::vector<uint8_t>& backdrop() {
  static const std::vector<uint8_t> bytes = backdropPng();
  return bytes;
}
const std::vector<uint8_t>& sprite() {
  static const std::vector<uint8_t> bytes = spritePng();
  return bytes;
}
const std::vector<uint8_t>& paletteSprite() {
  static const std::vector<uint8_t> bytes = palettePng();
  return bytes;
}

constexpr uint32_t MAX_SIDE = 4096;
constexpr uint64_t MAX_PIXELS = uint64_t{1} << 22;

// ---- ours ----

void decodeOurs(benchmark::State& state, const std::vector<uint8_t>& file) {
  std::vector<uint16_t> pixels;
  for (auto _ : state) {
    PngDecoder decoder(file.data(), file.size());
    if (!decoder.readInfo(MAX_SIDE, MAX_PIXELS)) {
      state.SkipWithError("the decoder refused the header");
      return;
    }
    pixels.resize(size_t{decoder.width()} * decoder.height());
    if (!decoder.decode(pixels.data(), decoder.width(), decoder.hasAlphaChannel())) {
      state.SkipWithError("the decoder failed");
      return;
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}

// ---- libpng alone ----

struct Cursor {
  const uint8_t* data;
  size_t length;
  size_t position;
};

void readCallback(png_structp png, png_bytep out, size_t count) {
  auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
  if (count > cursor->length - cursor->position) png_error(png, "Read Error");
  std::memcpy(out, cursor->data + cursor->position, count);
  cursor->position += count;
}

// Decodes into rows (resized to the 8-bit RGB or RGBA image); false on a libpng error.
bool decodeLibpng(const std::vector<uint8_t>& file, std::vector<uint8_t>& rows, std::vector<png_bytep>& pointers,
                  size_t& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Cursor cursor{file.data(), file.size(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &cursor, readCallback);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_strip_16(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  pixels = size_t{png_get_image_width(png, info)} * height;
  rows.resize(rowBytes * height);
  pointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) pointers[y] = rows.data() + y * rowBytes;
  png_read_image(png, pointers.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void decodeLibpngAlone(benchmark::State& state, const std::vector<uint8_t>& file) {
  std::vector<uint8_t> rows;
  std::vector<png_bytep> pointers;
  size_t pixels = 0;
  for (auto _ : state) {
    if (!decodeLibpng(file, rows, pointers, pixels)) {
      state.SkipWithError("libpng failed");
      return;
    }
    benchmark::DoNotOptimize(rows.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
}

void BM_PngBackdropOurs(benchmark::State& state) { decodeOurs(state, backdrop()); }
BENCHMARK(BM_PngBackdropOurs)->Unit(benchmark::kMicrosecond);
void BM_PngBackdropLibpng(benchmark::State& state) { decodeLibpngAlone(state, backdrop()); }
BENCHMARK(BM_PngBackdropLibpng)->Unit(benchmark::kMicrosecond);

void BM_PngSpriteOurs(benchmark::State& state) { decodeOurs(state, sprite()); }
BENCHMARK(BM_PngSpriteOurs)->Unit(benchmark::kMicrosecond);
void BM_PngSpriteLibpng(benchmark::State& state) { decodeLibpngAlone(state, sprite()); }
BENCHMARK(BM_PngSpriteLibpng)->Unit(benchmark::kMicrosecond);

void BM_PngPaletteOurs(benchmark::State& state) { decodeOurs(state, paletteSprite()); }
BENCHMARK(BM_PngPaletteOurs)->Unit(benchmark::kMicrosecond);
void BM_PngPaletteLibpng(benchmark::State& state) { decodeLibpngAlone(state, paletteSprite()); }
BENCHMARK(BM_PngPaletteLibpng)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return runBenchmarksWithRatios(
      argc, argv,
      {
          {"PNG 800x480 RGB backdrop vs libpng alone", "BM_PngBackdropOurs", "BM_PngBackdropLibpng", 0.9},
          {"PNG 256x256 RGBA sprite vs libpng alone", "BM_PngSpriteOurs", "BM_PngSpriteLibpng", 0.9},
          {"PNG 256x256 palette sprite vs libpng alone", "BM_PngPaletteOurs", "BM_PngPaletteLibpng", 0.9},
      });
}
