// Natives of javax_microedition_lcdui_Image: pixel storage, the key-colour scan, images from ARGB
// arrays and from PNG data, and reading pixels back as ARGB.
//
// Image creation allocates between reading its input array and using it: the input's elements (and
// the new image's pixels) are read again after every allocation, never kept across one.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/draw/PixelSurface.h"
#include "runtime/host/draw/PngDecoder.h"

#include <algorithm>
#include <cstdint>

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

void logWithTrace(const char* text) {
  g_DebugLog("%s", text);
  Application::printCurrentStackTrace();
}

// A non-null pointer is not enough: an object can also carry FREED_CLASS_ID, so both cases count
// as dead. The null test has to come first because the second test reads the object.
bool isLive(const Object* object) { return object && object->m_classId != FREED_CLASS_ID; }

// Types 0 to 2 live in a ShortArray and everything else in a ByteArray. The range test relies on
// the three 16-bit types being consecutive in PixelType.
bool isShortType(int32_t type) { return type >= PIXEL_RGB565 && type <= PIXEL_ARGB4444; }

}  // namespace

// Limits magnitudes only: the sign is dropped and zero passes, so callers that need a positive
// size must test for it themselves. The product is formed only after both sides are within
// MAX_DIMENSION.
bool Image::sizeAllowed(int64_t width, int64_t height) {
  width = width < 0 ? -width : width;
  height = height < 0 ? -height : height;
  return width <= MAX_DIMENSION && height <= MAX_DIMENSION && width * height <= MAX_PIXELS;
}

// ---- the pixel view ----

PixelSurface PixelSurface::of(javax_microedition_lcdui_Image* image) {
  // Starts out empty, and every failing path returns it that way, so callers need only test
  // empty().
  PixelSurface surface;
  if (!isLive(image) || !isLive(image->m_pixels) || image->m_width <= 0 || image->m_height <= 0) return surface;
  JavaArray* pixels = image->m_pixels;
  const int64_t width = image->m_width;
  const int64_t height = image->m_height;
  const int64_t stride = image->m_stride;
  const int32_t type = image->m_pixelType;
  const bool shortType = isShortType(type);
  // The least a row can occupy: for a width of 5 that is 10 bytes in 16-bit types, 5 bytes in
  // PIXEL_INDEXED8 and 3 bytes at two pixels per byte.
  const int64_t rowBytes = shortType ? 2 * width : type == PIXEL_INDEXED8 ? width : (width + 1) / 2;
  // m_length counts elements, so a ShortArray holds twice that many bytes.
  const int64_t arrayBytes = int64_t{pixels->m_length} * (shortType ? 2 : 1);
  // The class must match the type because the length in bytes was worked out from it. Requiring
  // stride to reach rowBytes also rules out zero and negative strides, which would otherwise pass
  // the size test. Evenness matters because pixel16 reads rows through a uint16_t pointer.
  const bool fits = pixels->m_classId == (shortType ? ID_ShortArray : ID_ByteArray) && pixels->m_elements &&
                    stride >= rowBytes && stride * height <= arrayBytes &&
                    (!shortType || (stride % 2 == 0 && reinterpret_cast<uintptr_t>(pixels->m_elements) % 2 == 0));
  if (!fits) {
    g_DebugLog("Image: pixels do not fit %d x %d, stride %d, type %d", image->m_width, image->m_height,
               image->m_stride, type);
    return surface;
  }
  surface.m_pixels = static_cast<uint8_t*>(pixels->m_elements);
  surface.m_width = image->m_width;
  surface.m_height = image->m_height;
  surface.m_stride = stride;
  surface.m_pixelType = type;
  return surface;
}

// ---- storage ----

void Image::allocatePixels(Image* image, int32_t width, int32_t height, int32_t typeAndFlags, int32_t extra) {
  if (!Application::nullCheck(image)) return;
  // The flag shares an integer with the type, so it is masked off before any comparison and looked
  // at again only at the end.
  const int32_t type = typeAndFlags & ~MUTABLE_FLAG;
  image->m_pixelType = type;
  if (!sizeAllowed(width, height) || extra > MAX_PIXELS) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("Image: %d x %d pixels refused", width, height);
    Application::printCurrentStackTrace();
    // A refused image is left with no pixels and a zero size, which PixelSurface::of reports as
    // empty. The null pointer also keeps the size assignment further down from running.
    image->m_pixels = nullptr;
    image->m_width = 0;
    image->m_height = 0;
    image->m_stride = 0;
  } else if (isShortType(type)) {
    // Odd widths get one padding pixel, so each row is a multiple of 4 bytes. Width 5 gives 2 * (5
    // + 1) = 12 bytes, and at height 3 the array has 12 / 2 * 3 = 18 shorts. Code walking the rows
    // must therefore use the stride, not the width.
    const int64_t stride = 2 * (int64_t{width} + (width & 1));
    // Zero: black, or transparent black for ARGB4444.
    ShortArray* pixels = ShortArray::create(static_cast<int32_t>(stride / 2 * height));
    image->m_stride = static_cast<int32_t>(stride);
    image->m_pixels = pixels;
  } else if (type == PIXEL_INDEXED8) {
    // One byte per pixel with no row padding, plus the requested extra bytes and one more.
    ByteArray* pixels = ByteArray::create(static_cast<int32_t>(int64_t{extra} + int64_t{width} * height + 1));
    image->m_stride = width;
    image->m_pixels = pixels;
  } else {
    // Two pixels share a byte and an odd last pixel takes a whole one, so width 5 gives a stride
    // of 3.
    const int64_t stride = (width & 1) ? (int64_t{width} + 1) / 2 : width / 2;
    ByteArray* pixels = ByteArray::create(static_cast<int32_t>(extra + stride * height + 1));
    image->m_stride = static_cast<int32_t>(stride);
    image->m_pixels = pixels;
  }
  // The size is set only once there is an array behind it.
  if (image->m_pixels) {
    image->m_width = width;
    image->m_height = height;
  }
  // A mutable image of another type is logged but still marked mutable. This block also runs after
  // a refused size.
  if (typeAndFlags & MUTABLE_FLAG) {
    if (type != PIXEL_RGB565) logWithTrace("imagetype");
    image->m_mutable = 1;
  }
}

Graphics* Image::getGraphics() {
  Image* self = this;
  // Only logged: an immutable image still gets its Graphics.
  if (!self->m_mutable) logWithTrace("!mutable");
  Graphics* g = newDefault<Graphics>(ID_javax_microedition_lcdui_Graphics);
  if (!g) return nullptr;
  g->init(self);
  return g;
}

// An image without pixels gives null silently, while one holding another array class gives null
// and a log entry. Callers must handle null in both cases.
ShortArray* Image::shortPixels(Image* image) {
  if (!Application::nullCheck(image) || !image->m_pixels) return nullptr;
  if (image->m_pixels->m_classId != ID_ShortArray) {
    // A byte array read as shorts would be indexed past its end: the caller gets no array.
    logWithTrace("");
    return nullptr;
  }
  return static_cast<ShortArray*>(image->m_pixels);
}

ByteArray* Image::bytePixels(Image* image) {
  if (!Application::nullCheck(image) || !image->m_pixels) return nullptr;
  if (image->m_pixels->m_classId != ID_ByteArray) {
    logWithTrace("");
    return nullptr;
  }
  return static_cast<ByteArray*>(image->m_pixels);
}

// Settles whether a 16-bit image is keyed, by looking for the first key-coloured pixel. It
// overwrites the type whatever it was, so it must not be run on an ARGB4444 image; the callers
// here check that first. It has to follow the writing of the pixels.
void Image::detectColorKey(Image* image) {
  if (!Application::nullCheck(image)) return;
  JavaArray* pixels = image->m_pixels;
  if (!isLive(pixels) || pixels->m_classId != ID_ShortArray) return;
  image->m_pixelType = PIXEL_RGB565;
  // Counts whole rows including the padding pixel of odd widths. Padding is zero from allocation,
  // so it cannot be mistaken for the key.
  const int64_t entries = int64_t{image->m_stride / 2} * image->m_height;
  const int64_t count = std::clamp<int64_t>(entries, 0, pixels->m_length);
  const int16_t* p = static_cast<ShortArray*>(pixels)->data();
  for (int64_t i = 0; i < count; ++i) {
    // The cast is essential: as int16_t, 0xF81F is -2017 and would never equal the unsigned
    // constant 63519.
    if (static_cast<uint16_t>(p[i]) == KEY_COLOUR_565) {
      image->m_pixelType = PIXEL_RGB565_KEYED;
      return;
    }
  }
}

// ---- ARGB arrays ----

namespace {

bool hasPartialAlpha(const int32_t* argb, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t p = static_cast<uint32_t>(argb[i]);
    const uint32_t alpha = p >> 24;
    // Alpha 0 and 255 can be expressed with a key colour, so only values between them call for
    // ARGB4444. Key-coloured pixels are exempt: 0x80FF00FF does not count, 0x80FF0000 does.
    if (alpha >= 1 && alpha <= 254 && (p & 0xFFFFFF) != KEY_COLOUR_RGB) return true;
  }
  return false;
}

}  // namespace

// Picks one of three storages: ARGB4444 if alpha is wanted and some pixel is partly transparent,
// keyed RGB565 if transparency is all or nothing, and plain RGB565 otherwise.
Image* Image::createRGBImage(IntArray* rgb, int32_t width, int32_t height, bool processAlpha) {
  if (!isLive(rgb)) {
    logWithTrace("createRGBImage rgbData");
    return nullptr;
  }
  if (width <= 0 || height <= 0) {
    logWithTrace("createRGBImage width, height");
    return nullptr;
  }
  // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the length
  // test. That test is what lets the alpha scan read count entries.
  const int64_t count = int64_t{width} * height;
  if (rgb->m_length < count) {
    logWithTrace("createRGBImage length");
    return nullptr;
  }
  if (!sizeAllowed(width, height)) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("Image: %d x %d pixels refused", width, height);
    Application::printCurrentStackTrace();
    return nullptr;
  }
  const bool partialAlpha = processAlpha && hasPartialAlpha(rgb->data(), count);
  const int32_t type = partialAlpha ? PIXEL_ARGB4444 : PIXEL_RGB565;

  Image* image = newDefault<Image>(ID_javax_microedition_lcdui_Image);
  if (!image) return nullptr;
  image->initWithSurface(width, height, type, 0);
  // The allocations above may have moved the ARGB array: read it now.
  const PixelSurface surface = PixelSurface::of(image);
  // Without usable pixels the caller still gets the image object, just unfilled.
  if (surface.empty()) return image;
  const int32_t* source = rgb->data();
  for (int32_t y = 0; y < height; ++y) {
    uint16_t* out = surface.pixel16(0, y);
    // The source is packed at exactly width entries per row, whereas the destination row follows
    // the padded stride.
    const int32_t* row = source + int64_t{y} * width;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = static_cast<uint32_t>(row[x]);
      if (partialAlpha)
        out[x] = g_ARGB8888To4444(p);
      else if (!processAlpha)
        out[x] = g_RGB888To565(p);
      else
        // On a key-coloured ground: opaque pixels are stored, the others leave the key (the only
        // partly transparent ones left here are key-coloured themselves).
        out[x] = (p >> 24) == 0xFF ? g_RGB888To565(p) : KEY_COLOUR_565;
    }
  }
  // Skipped when alpha is ignored, so magenta stays an opaque colour there. When it runs, opaque
  // pixels that truncate to the key turn transparent too, for instance 0xFFF800F8, which becomes
  // 0xF81F.
  if (processAlpha && !partialAlpha) detectColorKey(image);
  return image;
}

void Image::getRGB(Image* image, IntArray* argb, int32_t offset, int32_t scanLength, int32_t x, int32_t y,
                   int32_t width, int32_t height) {
  if (!Application::nullCheck(image)) return;
  if (!isLive(argb)) {
    logWithTrace("getRGB argb null");
    return;
  }
  if (width <= 0 || height <= 0) return;
  // Every output row must lie inside the array: the first and the last row bound them all.
  const int64_t lastRow = int64_t{offset} + int64_t{height - 1} * scanLength;
  // With a negative scan length the last row is the lowest. Offset 20, width 10, height 3 and scan
  // length -10 give lastRow 0, lowest 0 and highest 30.
  const int64_t lowest = std::min<int64_t>(offset, lastRow);
  const int64_t highest = std::max<int64_t>(offset, lastRow) + width;
  // Besides the rows themselves, width * height entries counted from offset must fit. The example
  // above therefore needs 50 entries although its rows end at 30. Nothing is written when either
  // test fails.
  if (int64_t{offset} + int64_t{width} * height > argb->m_length || lowest < 0 || highest > argb->m_length) {
    logWithTrace("getRGB length");
    return;
  }
  if (x < 0 || y < 0) {
    logWithTrace("getRGB x,y outside");
    return;
  }
  if (int64_t{x} + width > image->m_width || int64_t{y} + height > image->m_height) {
    logWithTrace("getRGB width,height outside");
    return;
  }
  if (!isShortType(image->m_pixelType)) {
    logWithTrace("m_pixelType");
    return;
  }
  const PixelSurface surface = PixelSurface::of(image);
  if (surface.empty()) return;
  // Taken after the last check, with no allocation between here and the end of the loops, so both
  // pixel pointers stay valid.
  int32_t* out = argb->data();
  for (int32_t r = 0; r < height; ++r) {
    const uint16_t* row = surface.pixel16(x, int64_t{y} + r);
    int32_t* target = out + offset + int64_t{r} * scanLength;
    for (int32_t c = 0; c < width; ++c) {
      // The image type decides what 0xF81F means: 0 in a keyed image, but opaque 0xFFFF00FF in a
      // plain RGB565 one.
      const uint16_t p = row[c];
      uint32_t value;
      if (surface.m_pixelType == PIXEL_ARGB4444)
        value = g_ARGB4444ToARGB(p);
      else if (surface.m_pixelType == PIXEL_RGB565_KEYED && p == KEY_COLOUR_565)
        value = 0;
      else
        value = g_RGB565ToARGB(p);
      target[c] = static_cast<int32_t>(value);
    }
  }
}

// ---- PNG ----

namespace {

// The range's first byte; null for an empty range. Valid until the next allocation.
const uint8_t* rangeStart(ByteArray* data, int32_t offset) {
  return data->m_elements ? reinterpret_cast<const uint8_t*>(data->data()) + offset : nullptr;
}

// Must succeed before rangeStart is used, which adds the offset without checking it. The text in
// what only labels the log entry.
bool checkRange(ByteArray* data, int32_t offset, int32_t length, const char* what) {
  if (!isLive(data)) {
    g_DebugLog("%s: no data", what);
    Application::printCurrentStackTrace();
    return false;
  }
  if (!data->holdsRange(offset, length)) {
    g_DebugLog("%s: range %d + %d outside %d bytes", what, offset, length, data->m_length);
    Application::printCurrentStackTrace();
    return false;
  }
  return true;
}

}  // namespace

// Returns 1 for a missing header or a bad range, and otherwise passes on the decoder's result. The
// header is reset before the range check, so a failure there leaves default values, not old ones.
int32_t Image::readPngHeader(ByteArray* data, int32_t offset, int32_t length, PngHeader* header) {
  if (!header) return 1;
  *header = PngHeader{};
  if (!checkRange(data, offset, length, "readPngHeader")) return 1;
  return PngDecoder::readPngHeader(rangeStart(data, offset), static_cast<size_t>(length), header);
}

// Fills pixels that already exist and allocates none, so the image must have been created at the
// PNG's size and with a 16-bit type. A mismatch leaves the pixels as they were.
void Image::decodePng(Image* image, const uint8_t* data, size_t length) {
  if (!Application::nullCheck(image)) return;
  const PixelSurface surface = PixelSurface::of(image);
  if (surface.empty() || !surface.hasShortPixels()) return;
  PngDecoder decoder(data, length);
  if (!decoder.readInfo(MAX_DIMENSION, MAX_PIXELS)) return;
  if (decoder.width() != static_cast<uint32_t>(surface.m_width) ||
      decoder.height() != static_cast<uint32_t>(surface.m_height)) {
    g_DebugLog("decodePng: %u x %u data for a %d x %d image", decoder.width(), decoder.height(), surface.m_width,
               surface.m_height);
    return;
  }
  // The row distance is passed in 16-bit pixels, not bytes: a stride of 12 becomes 6. The last
  // argument tells the decoder which of the two 16-bit layouts to write.
  if (!decoder.decode(surface.pixel16(0, 0), static_cast<size_t>(surface.m_stride / 2),
                      surface.m_pixelType == PIXEL_ARGB4444))
    g_DebugLog("decodePng: libpng error");
}

Image* Image::createPngImage(ByteArray* data, int32_t offset, int32_t length) {
  if (!checkRange(data, offset, length, "createImage")) return nullptr;
  // The image takes libpng's size and colour type, never a later chunk's.
  bool readable;
  uint32_t width = 0;
  uint32_t height = 0;
  bool alpha = false;
  {
    // This decoder only learns the size and alpha. It is confined to its own block so that it is
    // gone before the image is allocated, as it points into data that may move; decodePng builds a
    // second one from a fresh pointer.
    PngDecoder decoder(rangeStart(data, offset), static_cast<size_t>(length));
    readable = decoder.readInfo(MAX_DIMENSION, MAX_PIXELS);
    if (readable) {
      width = decoder.width();
      height = decoder.height();
      alpha = decoder.hasAlphaChannel();
    }
  }
  // Refusal does not end the call: width and height are still 0, so the caller receives an image
  // requested at 0 x 0, not null.
  if (!readable) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("createImage: PNG header refused");
  }
  Image* image = newDefault<Image>(ID_javax_microedition_lcdui_Image);
  if (!image) return nullptr;
  image->initWithSurface(static_cast<int32_t>(width), static_cast<int32_t>(height),
                         alpha ? PIXEL_ARGB4444 : PIXEL_RGB565, 0);
  // The data may have moved while the image was allocated.
  if (readable) decodePng(image, rangeStart(data, offset), static_cast<size_t>(length));
  // Runs after decoding because it inspects the final pixels. ARGB4444 images are left out, since
  // they carry their own alpha and the scan would reset their type.
  if (image->m_pixelType == PIXEL_RGB565) detectColorKey(image);
  return image;
}

Image* Image::createImage(ByteArray* data, int32_t offset, int32_t length) {
  return createPngImage(data, offset, length);
}
