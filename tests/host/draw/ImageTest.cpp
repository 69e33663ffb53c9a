/*
 * Exercises Image and ScreenImage from allocation through colour conversion to drawing, mostly by
 * comparing stored pixels with the ARGB values read back. Bad arguments are detected through text
 * in m_log, so the tests clear the log just before a call whose message matters. Geometry recurs
 * throughout: a 16-bit row is padded to an even number of pixels, m_stride counts bytes, and array
 * lengths and indices count elements. Later tests cover memory the image does not own and streams
 * that end early or raise an exception.
 */
#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_InputStream.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/host/draw/PixelFormat.h"
#include "runtime/host/display/ScreenImage.h"
#include "tests/host/support/DrawingTestSupport.h"

#include <climits>

class ImageTest : public DrawingTest {
 protected:
  // Takes the pixel type and the mutable flag in one integer. For the indexed types, extra adds
  // that many bytes to the pixel array; the 16-bit cases pass 0.
  static Image* allocated(int32_t width, int32_t height, int32_t typeAndFlags, int32_t extra = 0) {
    Image* image = newDefault<Image>(ID_javax_microedition_lcdui_Image);
    image->initWithSurface(width, height, typeAndFlags, extra);
    return image;
  }
  // Takes unsigned values so that ARGB literals with a high alpha byte, such as 0xFFFF0000, can
  // stand in a braced list without a narrowing error; the cast keeps their bits.
  static IntArray* ints(std::initializer_list<uint32_t> values) {
    IntArray* array = IntArray::create(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (uint32_t v : values) IntArray::set(array, i++, static_cast<int32_t>(v));
    return array;
  }
};

TEST_F(ImageTest, StorageByPixelType) {
  struct Case {
    int32_t width, height, type, extra;
    int32_t stride;
    int classId;
    int32_t length;
  };
  // The stride is in bytes, the length in elements. A 3 pixel RGB565 row is padded to 4 shorts, so
  // 8 bytes, and two rows make 8 elements. INDEXED8 has no padding: 5 extra, 3 x 2 pixels and 1
  // more byte. INDEXED4 packs two pixels a byte, so 3 pixels round up to 2 bytes a row.
  const Case cases[] = {
      {3, 2, PIXEL_RGB565, 0, 8, ID_ShortArray, 8},  // odd widths get a padding pixel
      {4, 2, PIXEL_RGB565_KEYED, 0, 8, ID_ShortArray, 8},
      {3, 2, PIXEL_ARGB4444, 0, 8, ID_ShortArray, 8},
      {3, 2, PIXEL_INDEXED8, 5, 3, ID_ByteArray, 5 + 6 + 1},
      {3, 2, PIXEL_INDEXED4, 0, 2, ID_ByteArray, 4 + 1},
      {4, 2, PIXEL_INDEXED4, 2, 2, ID_ByteArray, 2 + 4 + 1},
  };
  for (const Case& c : cases) {
    Image* image = allocated(c.width, c.height, c.type, c.extra);
    EXPECT_EQ(image->m_stride, c.stride) << c.type;
    EXPECT_EQ(image->m_pixels->m_classId, c.classId);
    EXPECT_EQ(image->m_pixels->m_length, c.length);
    EXPECT_EQ(image->getWidth(), c.width);
    EXPECT_EQ(image->getHeight(), c.height);
    EXPECT_EQ(image->m_pixelType, c.type);
    EXPECT_FALSE(image->isMutable());
  }

  m_log.clear();
  // Asking for a mutable image of this type is logged but still honoured. The flag must not remain
  // in m_pixelType, which is compared with the bare type below.
  Image* mutableArgb = allocated(2, 2, Image::MUTABLE_FLAG | PIXEL_ARGB4444);
  EXPECT_TRUE(m_log.contains("imagetype"));
  EXPECT_TRUE(mutableArgb->isMutable());
  EXPECT_EQ(mutableArgb->m_pixelType, PIXEL_ARGB4444);

  Image* black = Image::createMutableImage(10, 10);
  EXPECT_TRUE(black->isMutable());
  EXPECT_EQ(black->m_pixelType, PIXEL_RGB565);
  EXPECT_EQ(argbAt(black, 9, 9), 0xFF000000u);
}

TEST_F(ImageTest, SizesBeyondTheCapsLeaveAnEmptyImage) {
  // Covers a side over the cap, an area over the cap with both sides allowed, and negative sides.
  // 4096 x 4097 is one row more than the 4096 x 4096 accepted at the end of the test, and INT_MIN
  // x 2 does not fit in 32 bits.
  const int32_t sizes[][2] = {{Image::MAX_DIMENSION + 1, 1}, {1, INT_MAX}, {4096, 4097}, {-9000, 1}, {INT_MIN, 2}};
  for (const auto& size : sizes) {
    m_log.clear();
    Image* image = Image::createMutableImage(size[0], size[1]);
    EXPECT_TRUE(m_log.contains("pixels refused")) << size[0] << " x " << size[1];
    EXPECT_EQ(image->m_pixels, nullptr);
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getHeight(), 0);
    // A refused image still hands out a Graphics. Nothing is asserted here: the calls just have to
    // return although there is no pixel array to draw into.
    Graphics* g = image->getGraphics();
    Graphics::setColor(g, 0xFFFFFF);
    Graphics::fillRect(g, 0, 0, size[0], size[1]);
  }
  Image* largest = Image::createMutableImage(4096, 4096);
  EXPECT_EQ(largest->m_pixels->m_length, 4096 * 4096);
}

TEST_F(ImageTest, GetRGBReadsRowsAtTheStrideAndExpandsEachType) {
  // A 3 x 2 image: stride 8 bytes, row 1 starts at element 4.
  Image* image = allocated(3, 2, PIXEL_RGB565);
  ShortArray* pixels = Image::shortPixels(image);
  ShortArray::set(pixels, 4, 0xF800);
  ShortArray::set(pixels, 5, 0x8410);
  ShortArray::set(pixels, 6, 0xFFFF);
  ShortArray::set(pixels, 3, 0x1234);  // padding: never read
  IntArray* out = IntArray::create(9);
  // Reads row 1 only, three pixels from x 0, into out[2] to out[4]. The scan length of 4 has no
  // effect with a single row.
  Image::getRGB(image, out, 2, 4, 0, 1, 3, 1);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 2)), 0xFFFF0000u);
  // 0x8410 holds red 16, green 32 and blue 16. 16 x 255 / 31 gives 131 (0x83) and 32 x 255 / 63
  // gives 129 (0x81), both rounded down.
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 3)), 0xFF838183u);  // floor(v x 255 / 31 or 63)
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 4)), 0xFFFFFFFFu);

  // scanLength moves each output row; the key reads as 0 in a type-1 image.
  image->m_pixelType = PIXEL_RGB565_KEYED;
  ShortArray::set(pixels, 0, KEY_COLOUR_565);
  // One pixel from each of two rows: element 0, the key, goes to out[0], and element 4, still
  // 0xF800, goes to out[5].
  Image::getRGB(image, out, 0, 5, 0, 0, 1, 2);
  EXPECT_EQ(IntArray::get(out, 0), 0);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 5)), 0xFFFF0000u);

  // ARGB4444: every component times 17.
  image->m_pixelType = PIXEL_ARGB4444;
  // The nibbles are alpha 7, red F, green 3 and blue C; times 17 each is doubled, giving 77, FF,
  // 33 and CC.
  ShortArray::set(pixels, 0, 0x7F3C);
  EXPECT_EQ(argbAt(image, 0, 0), 0x77FF33CCu);
}

TEST_F(ImageTest, GetRGBChecksEverythingBeforeWriting) {
  Image* image = allocated(4, 3, PIXEL_RGB565);
  // Exactly 4 x 3 elements, so a full read fits only at offset 0 with scan length 4.
  IntArray* out = IntArray::create(12);
  struct Case {
    IntArray* array;
    int32_t offset, scan, x, y, w, h;
    const char* logged;
  };
  // The length test needs offset + width x height to be at most 12, and each row must also lie
  // inside. Offset 1 gives 13. Offset 8 with scan -4 gives 20, although its rows start at 8, 4 and
  // 0. Scan 9 puts the second row at 9 to 12, one past the last index.
  const Case cases[] = {
      {nullptr, 0, 4, 0, 0, 4, 3, "getRGB argb null"},
      {out, 1, 4, 0, 0, 4, 3, "getRGB length"},        // offset + width x height
      {out, 8, -4, 0, 0, 4, 3, "getRGB length"},       // likewise, though the rows would fit
      {out, 0, -4, 0, 0, 4, 2, "getRGB length"},       // the second row before the array
      {out, 0, 9, 0, 0, 4, 2, "getRGB length"},        // the second row past its end
      {out, 0, 4, -1, 0, 2, 2, "getRGB x,y outside"},
      {out, 0, 4, 0, -1, 2, 2, "getRGB x,y outside"},
      {out, 0, 4, 1, 0, 4, 1, "getRGB width,height outside"},
      {out, 0, 4, 0, 2, 1, 2, "getRGB width,height outside"},
      {out, 0, 5, 0, 0, 4, 2, nullptr},                // rows 0 and 5: inside
  };
  for (const Case& c : cases) {
    // 7 has a zero alpha byte, so it cannot be mistaken for a pixel of this opaque image.
    // Refilling for each case shows that a refused call wrote nothing, not even a first row that
    // would have fitted.
    for (int i = 0; i < 12; ++i) IntArray::set(out, i, 7);
    m_log.clear();
    Image::getRGB(image, c.array, c.offset, c.scan, c.x, c.y, c.w, c.h);
    if (!c.logged) {
      EXPECT_TRUE(m_log.lines().empty());
      // out[5] is the first pixel of the second row, opaque black from the untouched image.
      EXPECT_EQ(static_cast<uint32_t>(IntArray::get(out, 5)), 0xFF000000u);
      continue;
    }
    EXPECT_TRUE(m_log.contains(c.logged)) << c.offset << " " << c.scan << " " << c.x << " " << c.y;
    EXPECT_TRUE(m_log.contains("stacktrace:"));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(IntArray::get(out, i), 7);
  }

  Image* indexed = allocated(2, 2, PIXEL_INDEXED8);
  IntArray::set(out, 0, 7);
  m_log.clear();
  // The arguments are valid for a 2 x 2 image, so the refusal comes from the indexed type alone.
  Image::getRGB(indexed, out, 0, 2, 0, 0, 2, 2);
  EXPECT_TRUE(m_log.contains("m_pixelType"));
  EXPECT_EQ(IntArray::get(out, 0), 7);
}

TEST_F(ImageTest, CreateRGBImagePicksTheTypeFromTheAlphaValues) {
  // Alpha 0 and 255 only: type 1, the transparent pixels read back as 0.
  Image* keyed = Image::createRGBImage(ints({0xFFFF0000, 0x00123456, 0xFF0000FF}), 3, 1, true);
  EXPECT_EQ(keyed->m_pixelType, PIXEL_RGB565_KEYED);
  EXPECT_FALSE(keyed->isMutable());
  EXPECT_EQ(argbAt(keyed, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(argbAt(keyed, 1, 0), 0u);
  EXPECT_EQ(argbAt(keyed, 2, 0), 0xFF0000FFu);

  // One pixel of alpha 128: type 2, alpha 0x88 (8 x 17) read back.
  Image* blended = Image::createRGBImage(ints({0x80FF0000, 0xFF00FF00}), 2, 1, true);
  EXPECT_EQ(blended->m_pixelType, PIXEL_ARGB4444);
  EXPECT_EQ(argbAt(blended, 0, 0), 0x88FF0000u);
  EXPECT_EQ(argbAt(blended, 1, 0), 0xFF00FF00u);

  // Partial alpha on the key colour does not count; opaque pixels only: type 0.
  Image* keyColour = Image::createRGBImage(ints({0x80FF00FF, 0xFF00FF00}), 2, 1, true);
  EXPECT_EQ(keyColour->m_pixelType, PIXEL_RGB565_KEYED);
  EXPECT_EQ(argbAt(keyColour, 0, 0), 0u);
  Image* opaque = Image::createRGBImage(ints({0xFF00FF00, 0xFFFFFFFF}), 2, 1, true);
  EXPECT_EQ(opaque->m_pixelType, PIXEL_RGB565);

  // Without processAlpha the alpha byte is ignored.
  Image* plain = Image::createRGBImage(ints({0x00FF0000, 0x80FFFFFF}), 1, 2, false);
  EXPECT_EQ(plain->m_pixelType, PIXEL_RGB565);
  EXPECT_EQ(argbAt(plain, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(argbAt(plain, 0, 1), 0xFFFFFFFFu);

  // An image from pixels is immutable, but a Graphics on it still works after "!mutable".
  m_log.clear();
  Graphics* g = plain->getGraphics();
  EXPECT_TRUE(m_log.contains("!mutable"));
  Graphics::setColor(g, 0x0000FF);
  Graphics::fillRect(g, 0, 0, 1, 1);
  EXPECT_EQ(argbAt(plain, 0, 0), 0xFF0000FFu);
}

TEST_F(ImageTest, CreateRGBImageChecksBeforeReading) {
  // The array comes from a function so that it is created when its case runs. The first lambda
  // spells out its return type because a bare nullptr would not deduce IntArray*. 3 x 2 needs 6
  // elements but gets 5, and 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would then
  // pass a length check.
  const struct {
    IntArray* (*array)();
    int32_t width, height;
    const char* logged;
  } cases[] = {
      {[]() -> IntArray* { return nullptr; }, 1, 1, "createRGBImage rgbData"},
      {[] { return IntArray::create(4); }, 0, 4, "createRGBImage width, height"},
      {[] { return IntArray::create(4); }, 2, -2, "createRGBImage width, height"},
      {[] { return IntArray::create(5); }, 3, 2, "createRGBImage length"},
      {[] { return IntArray::create(4); }, 65536, 65536, "createRGBImage length"},
  };
  for (const auto& c : cases) {
    m_log.clear();
    // Bad arguments give a null image here, unlike createMutableImage, which returns an empty one
    // when it refuses a size.
    EXPECT_EQ(Image::createRGBImage(c.array(), c.width, c.height, true), nullptr);
    EXPECT_TRUE(m_log.contains(c.logged)) << c.logged;
  }
}

TEST_F(ImageTest, ColorKeyScanIncludesRowPadding) {
  Image* image = allocated(3, 1, PIXEL_RGB565);
  Image::detectColorKey(image);
  EXPECT_EQ(image->m_pixelType, PIXEL_RGB565);
  // Element 3 is the padding after a 3 pixel row. The scan covers the whole array, so a key value
  // there switches the type although no visible pixel has it.
  ShortArray::set(Image::shortPixels(image), 3, KEY_COLOUR_565);
  Image::detectColorKey(image);
  EXPECT_EQ(image->m_pixelType, PIXEL_RGB565_KEYED);
}

TEST_F(ImageTest, PixelArraysOfTheOtherClassAreNotHandedOut) {
  Image* indexed = allocated(2, 2, PIXEL_INDEXED8);
  Image* rgb = allocated(2, 2, PIXEL_RGB565);
  m_log.clear();
  // The accessors check the class of the array before casting. On a mismatch they return null and
  // log a stack trace; on a match they return m_pixels itself.
  EXPECT_EQ(Image::shortPixels(indexed), nullptr);
  EXPECT_TRUE(m_log.contains("stacktrace:"));
  EXPECT_EQ(Image::bytePixels(rgb), nullptr);
  EXPECT_EQ(Image::bytePixels(indexed), indexed->m_pixels);
  EXPECT_EQ(Image::shortPixels(rgb), rgb->m_pixels);
}

TEST_F(ImageTest, ScreenImageWrapsTheFrameBufferWhichTheCollectorNeverTouches) {
  // The test owns this memory and it outlives the wrapping image, so its contents can still be
  // checked after collection.
  std::vector<uint16_t> frame(4 * 3, 0);
  {
    ScreenImage* screen = ScreenImage::create(3, 3, frame.data());  // odd width: 4 pixels a row
    EXPECT_EQ(screen->m_classId, ID_javax_microedition_lcdui_Image);
    EXPECT_EQ(screen->m_stride, 8);
    EXPECT_EQ(screen->m_pixels->m_length, 12);
    EXPECT_TRUE(screen->isMutable());
    EXPECT_EQ(screen->m_pixelType, PIXEL_RGB565);
    Graphics* g = screen->getGraphics();
    Graphics::setColor(g, 0xFF0000);
    Graphics::fillRect(g, 1, 2, 2, 1);
    Image* other = Image::createMutableImage(64, 64);  // something movable in the data heap
    collect();
    app()->m_dataHeap->compact();
    // Compaction may move blocks of the data heap, but the elements pointer must still be the
    // address passed to create.
    EXPECT_EQ(screen->m_pixels->m_elements, frame.data());
    EXPECT_FALSE(app()->m_dataHeap->contains(screen->m_pixels->m_elements));
    EXPECT_EQ(other->getWidth(), 64);
  }
  // Row 2 starts at index 2 x 4, the padded width, so the rectangle from x 1, two pixels wide,
  // lands on indices 9 and 10.
  EXPECT_EQ(frame[2 * 4 + 1], 0xF800);
  EXPECT_EQ(frame[2 * 4 + 2], 0xF800);
  // The image and its array become garbage: the frame buffer is neither freed nor overwritten.
  for (int i = 0; i < 3; ++i) collect();
  EXPECT_EQ(frame[2 * 4 + 1], 0xF800);

  // With no buffer the array has length 0 despite the 800 x 480 size, and the surface made from
  // the image is empty, so there is nothing to draw into.
  ScreenImage* unbacked = ScreenImage::create(800, 480, nullptr);
  EXPECT_EQ(unbacked->m_pixels->m_length, 0);
  EXPECT_TRUE(PixelSurface::of(unbacked).empty());
}

namespace {

// A stream that reports bytes it never delivers, and one whose available() fails.
class LyingStream : public java_io_InputStream {
 public:
  // Promises 100 bytes while readRange reports the end at once, so a reader that loops until the
  // promised count arrives would never finish.
  int32_t available() override { return 100; }
  int32_t readRange(ByteArray*, int32_t, int32_t) override { return -1; }
};
class FailingStream : public java_io_InputStream {
 public:
  int32_t available() override {
    // This records a pending exception instead of unwinding the C++ stack, so execution continues
    // to the return and the caller has to look for the exception itself.
    Application::throwException(java_lang_Throwable::create(ID_java_io_IOException));
    return 0;
  }
};

}  // namespace

TEST_F(ImageTest, ImagesFromStreamsDecodeWhatTheStreamDelivers) {
  ByteArray* bytes = byteArrayOf(fixture("rgb.png"));
  java_io_ByteArrayInputStream* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  in->init(bytes);
  Image* image = Image::createImageFromStream(in);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 3);
  EXPECT_EQ(argbAt(image, 1, 0), 0xFFFF0000u);

  // The object is created under the class id of the base stream; the overrides are reached through
  // C++ virtual calls.
  LyingStream* lying = newDefault<LyingStream>(ID_java_io_InputStream);
  lying->init();
  Image* none = Image::createImageFromStream(lying);  // ends instead of spinning
  // A stream without data still yields an image object, with width 0. A pending exception yields
  // null, as the next stream shows.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getWidth(), 0);

  FailingStream* failing = newDefault<FailingStream>(ID_java_io_InputStream);
  failing->init();
  EXPECT_EQ(Image::createImageFromStream(failing), nullptr);
  Object* pending = Application::getPendingException();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->m_classId, ID_java_io_IOException);
  // The exception is still pending after createImageFromStream returns, so the test clears it once
  // its class has been checked.
  Application::clearPendingException();
}
