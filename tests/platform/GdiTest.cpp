/*
 * Checks the bitmap side of the GDI layer: stretching and copying between 16 and 32 bit bitmaps,
 * filling, selecting and deleting objects, and drawing on the shared screen. Most tests put known
 * pixels into small bitmaps, run one call and compare the result pixel by pixel, with a background
 * value showing what must stay untouched. The screen tests share a fixture that shrinks the screen
 * and records what the screen hook reports. Since the screen and its hook are global, that fixture
 * has to restore both.
 */
#include "platform/Gdi.h"

#include "tests/platform/support/GdiHelpers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

TEST(GdiTest, NearestStretchCopiesExactSourcePixels) {
  TestDib source(4, 2, 32);
  // Gives the eight source pixels eight different values, so a swapped or shifted coordinate
  // cannot go unnoticed.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) source.set(x, y, 0x010203u * static_cast<uint32_t>(1 + x + 4 * y));
  TestDib dest(8, 4, 32);
  // The call returns the previous mode, which for a new DC is BLACKONWHITE.
  EXPECT_EQ(SetStretchBltMode(dest.dc(), COLORONCOLOR), BLACKONWHITE);
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 8, 4, source.dc(), 0, 0, 4, 2, SRCCOPY));
  // Each source pixel covers a 2 x 2 block: destination (5, 3) comes from source (2, 1).
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dest.at(x, y), source.at(x / 2, y / 2)) << x << "," << y;
}

TEST(GdiTest, BilinearStretchBlendsNeighboursAndKeepsSameSizeCopiesExact) {
  TestDib source(2, 1, 32);
  source.set(0, 0, 0x000000);
  source.set(1, 0, 0xFFFFFF);
  TestDib dest(3, 1, 32);
  EXPECT_EQ(SetStretchBltMode(dest.dc(), BILINEAR), BLACKONWHITE);
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 3, 1, source.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dest.at(0, 0), 0x000000u);
  EXPECT_EQ(dest.at(2, 0), 0xFFFFFFu);
  const uint32_t mid = dest.at(1, 0);
  // The middle pixel lies halfway between 0 and 255, and 127.5 rounds up to 0x80.
  EXPECT_EQ(mid, 0x808080u) << std::hex << mid;

  // At equal size no pixel may mix with its neighbour, even in BILINEAR mode.
  TestDib copy(2, 1, 32);
  SetStretchBltMode(copy.dc(), BILINEAR);
  ASSERT_TRUE(StretchBlt(copy.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(copy.at(0, 0), 0x000000u);
  EXPECT_EQ(copy.at(1, 0), 0xFFFFFFu);
}

TEST(GdiTest, ConvertsBetween565And8888) {
  struct Case {
    uint32_t rgb565, rgb8888;
  };
  // Widening repeats a channel's top bits in the low ones, so full stays full. For 0x8410 red and
  // blue are 16, giving (16 << 3) | (16 >> 2) = 0x84, and green is 32, giving (32 << 2) | (32 >>
  // 4) = 0x82.
  const Case cases[] = {{0xF800, 0xFF0000}, {0x07E0, 0x00FF00}, {0x001F, 0x0000FF},
                        {0xFFFF, 0xFFFFFF}, {0x0000, 0x000000}, {0x8410, 0x848284}};
  for (const Case& c : cases) {
    TestDib in(1, 1, 16), out(1, 1, 32);
    in.set(0, 0, c.rgb565);
    ASSERT_TRUE(BitBlt(out.dc(), 0, 0, 1, 1, in.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(out.at(0, 0), c.rgb8888) << std::hex << c.rgb565;
  }
  // 8888 -> 565 keeps the top bits of each channel.
  TestDib wide(1, 1, 32), narrow(1, 1, 16);
  // Blue 0x47 is 71, and 71 >> 3 = 8; rounding to nearest would give 9, so this value tells
  // cutting from rounding.
  wide.set(0, 0, 0x00FF8047);
  ASSERT_TRUE(BitBlt(narrow.dc(), 0, 0, 1, 1, wide.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(narrow.at(0, 0), (31u << 11) | (32u << 5) | 8u);

  // Every 565 value survives a trip through 8888.
  TestDib all(256, 256, 16), through(256, 256, 32), back(256, 256, 16);
  // The 256 x 256 bitmap has one pixel for each 16 bit value: the low byte picks the column, the
  // high byte the row.
  for (int v = 0; v < 65536; ++v) all.set(v & 255, v >> 8, static_cast<uint32_t>(v));
  ASSERT_TRUE(BitBlt(through.dc(), 0, 0, 256, 256, all.dc(), 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 256, 256, through.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(std::memcmp(all.memory(), back.memory(), static_cast<size_t>(all.stride()) * 256), 0);
}

// A copy at 1:1 takes whole rows; it must give what the general stretch gives, pixel for pixel. The
// general stretch doubling the same area shows each source pixel at even positions, so the two are
// compared there: every pairing of the formats, both row orders, widths around the vector widths and
// the frame's, source areas partly outside the source (those pixels stay as they were in both).
TEST(GdiTest, OneToOneCopyEqualsTheGeneralStretchBitForBit) {
  constexpr uint32_t UNTOUCHED = 0x5A5A5A5A;
  const int widths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 800};
  struct Formats {
    int sourceBits, destBits;
  };
  const Formats formats[] = {{16, 32}, {16, 16}, {32, 16}, {32, 32}};
  struct Area {
    int sourceX, sourceY;
  };
  // The three areas start inside the source, start left of and above it, and run past its right
  // and bottom edges. For the narrowest widths the shifted areas miss the source entirely, and the
  // calls must still succeed.
  const Area areas[] = {{0, 0}, {-3, -1}, {2, 1}};
  // A fixed seed makes the pixels the same on each run, so a failure can be repeated.
  uint32_t seed = 58;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Drops the low bits, which vary least in this kind of generator, and leaves the 24 bits a 32
    // bit pixel needs.
    return seed >> 8;
  };
  for (const int width : widths) {
    for (const Formats f : formats) {
      for (const bool bottomUp : {false, true}) {
        constexpr int HEIGHT = 3;
        TestDib source(width, HEIGHT, f.sourceBits, bottomUp);
        for (int y = 0; y < HEIGHT; ++y)
          for (int x = 0; x < width; ++x) source.set(x, y, f.sourceBits == 16 ? next() & 0xFFFF : next() & 0xFFFFFF);
        for (const Area a : areas) {
          // Destination areas start at (1, 2), (2, 4) doubled, inside the destinations.
          TestDib once(width + 2, HEIGHT + 3, f.destBits), twice(2 * width + 4, 2 * HEIGHT + 6, f.destBits);
          // A 16 bit pixel reads back as 0x5A5A, so the expected value is cut to the same width.
          const uint32_t untouched = f.destBits == 16 ? UNTOUCHED & 0xFFFF : UNTOUCHED;
          once.fillAll(untouched);
          twice.fillAll(untouched);
          ASSERT_TRUE(StretchBlt(once.dc(), 1, 2, width, HEIGHT, source.dc(), a.sourceX, a.sourceY, width, HEIGHT, SRCCOPY));
          ASSERT_TRUE(StretchBlt(twice.dc(), 2, 4, 2 * width, 2 * HEIGHT, source.dc(), a.sourceX, a.sourceY, width,
                                 HEIGHT, SRCCOPY));
          int differing = 0;
          // Counts mismatches so that a bad combination gives one message instead of hundreds.
          // Pixel (3, 1) of the area is at (4, 3) in the single copy and at (8, 6) in the doubled
          // one.
          for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < width; ++x) differing += once.at(1 + x, 2 + y) != twice.at(2 + 2 * x, 4 + 2 * y);
          EXPECT_EQ(differing, 0) << width << " wide, " << f.sourceBits << " to " << f.destBits << " bits, "
                                  << (bottomUp ? "bottom-up" : "top-down") << ", from " << a.sourceX << ","
                                  << a.sourceY;
          // These two corners lie in the margin around the copied area and catch writes outside
          // it.
          EXPECT_EQ(once.at(0, 0), untouched);
          EXPECT_EQ(once.at(width + 1, HEIGHT + 2), untouched);
        }
      }
    }
  }
}

// The widening at 1:1 in rows of every length around the vector width: each channel repeats its top
// bits, at every position of the row.
TEST(GdiTest, OneToOneWideningGivesTheExactColoursAtEveryPosition) {
  struct Case {
    uint32_t rgb565, rgb8888;
  };
  // Values such as 0x0821, with 1 in each channel, show that small amounts gain no low bits (8, 4,
  // 8), while 0x2417 has a different amount in each channel and so exposes swapped ones.
  const Case cases[] = {{0xF800, 0xFF0000}, {0x07E0, 0x00FF00}, {0x001F, 0x0000FF}, {0xFFFF, 0xFFFFFF},
                        {0x0000, 0x000000}, {0x8410, 0x848284}, {0x0821, 0x080408}, {0x2417, 0x2182BD},
                        {0x7BEF, 0x7B7D7B}};
  for (int width = 1; width <= 19; ++width) {
    TestDib in(width, 1, 16), out(width, 1, 32);
    // Each pass starts the colour list one entry later, so over nine passes each colour appears at
    // each position of the row.
    for (size_t c = 0; c < std::size(cases); ++c) {
      for (int x = 0; x < width; ++x) in.set(x, 0, cases[(c + static_cast<size_t>(x)) % std::size(cases)].rgb565);
      ASSERT_TRUE(BitBlt(out.dc(), 0, 0, width, 1, in.dc(), 0, 0, SRCCOPY));
      for (int x = 0; x < width; ++x) {
        const Case& expected = cases[(c + static_cast<size_t>(x)) % std::size(cases)];
        EXPECT_EQ(out.at(x, 0), expected.rgb8888) << std::hex << expected.rgb565 << std::dec << " at " << x << " of "
                                                  << width;
      }
    }
  }
}

TEST(GdiTest, StretchClipsAtDestinationAndSourceBounds) {
  TestDib source(4, 4, 16);
  source.fillAll(0x07E0);
  TestDib dest(6, 6, 16);
  dest.fillAll(0x1234);
  // Destination starts 2 pixels left of the bitmap; the source area reaches 2 pixels past its bottom.
  ASSERT_TRUE(StretchBlt(dest.dc(), -2, 1, 4, 4, source.dc(), 0, 2, 4, 4, SRCCOPY));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool written = x < 2 && y >= 1 && y < 3;  // source rows 2..3 are the only ones inside it
      EXPECT_EQ(dest.at(x, y), written ? 0x07E0u : 0x1234u) << x << "," << y;
    }
  }
  EXPECT_TRUE(StretchBlt(dest.dc(), 10, 10, 4, 4, source.dc(), 0, 0, 4, 4, SRCCOPY));  // nothing inside: no-op
  // A raster operation other than SRCCOPY is refused.
  EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 4, 4, 0x00EE0086));
  // An empty destination is an error, unlike the area above that merely lies off the bitmap.
  EXPECT_FALSE(StretchBlt(dest.dc(), 0, 0, 0, 4, source.dc(), 0, 0, 4, 4, SRCCOPY));
}

TEST(GdiTest, OverlappingCopyWithinOneBitmapReadsTheOriginal) {
  TestDib dib(4, 1, 32);
  for (int x = 0; x < 4; ++x) dib.set(x, 0, static_cast<uint32_t>(x + 1));
  // The row 1, 2, 3, 4 must become 1, 1, 2, 3. Copying left to right in place would read pixels
  // already overwritten and spread the 1 along the row.
  ASSERT_TRUE(BitBlt(dib.dc(), 1, 0, 3, 1, dib.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dib.at(1, 0), 1u);
  EXPECT_EQ(dib.at(2, 0), 2u);
  EXPECT_EQ(dib.at(3, 0), 3u);
}

TEST(GdiTest, FillRectClipsAtTheBitmapBounds) {
  struct Case {
    RECT rect;
    RECT inside;  // what should be filled
  };
  // Right and bottom are exclusive. A rectangle wholly outside, or one with its edges reversed,
  // fills nothing, yet FillRect still reports success.
  const Case cases[] = {
      {{1, 1, 3, 3}, {1, 1, 3, 3}},       {{-5, -5, 2, 2}, {0, 0, 2, 2}}, {{2, 3, 100, 100}, {2, 3, 4, 4}},
      {{-10, -10, -1, -1}, {0, 0, 0, 0}}, {{3, 3, 1, 1}, {0, 0, 0, 0}},
  };
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  for (const Case& c : cases) {
    TestDib dib(4, 4, 16);
    EXPECT_EQ(FillRect(dib.dc(), &c.rect, red), 1);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const bool in = x >= c.inside.left && x < c.inside.right && y >= c.inside.top && y < c.inside.bottom;
        EXPECT_EQ(dib.at(x, y), in ? 0xF800u : 0u) << x << "," << y;
      }
    }
  }
  TestDib dib(2, 2, 32);
  const RECT all{0, 0, 2, 2};
  // The null brush counts as success but leaves the pixels alone.
  EXPECT_EQ(FillRect(dib.dc(), &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_EQ(dib.at(0, 0), 0u);
  EXPECT_EQ(FillRect(dib.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_EQ(dib.at(1, 1), 0xFFFFFFu);
  EXPECT_TRUE(DeleteObject(red));
  // The handle of a deleted brush is recognised as such, and the fill reports failure.
  EXPECT_EQ(FillRect(dib.dc(), &all, red), 0);
}

TEST(GdiTest, BottomUpBitmapsStoreTheTopRowLast) {
  TestDib dib(2, 3, 32, /*bottomUp=*/true);
  const RECT topRow{0, 0, 2, 1};
  FillRect(dib.dc(), &topRow, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The helper addresses rows in the order they are stored, so the top row of a three-row
  // bottom-up bitmap is found at row 2.
  EXPECT_EQ(dib.at(0, 2), 0xFFFFFFu);
  EXPECT_EQ(dib.at(0, 0), 0u);
}

TEST(GdiTest, SelectObjectReturnsThePreviousObjectOfItsKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // A new DC starts with the white brush, black pen and system font, and each kind has its own
  // slot: selecting one returns the former object of that kind alone.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));

  TestDib dib(2, 2, 16);
  // A bitmap lives in one DC at a time and cannot be deleted while selected.
  EXPECT_EQ(SelectObject(dc, dib.bitmap()), nullptr);
  HDC other = CreateCompatibleDC(dc);
  TestDib second(2, 2, 16);
  SelectObject(second.dc(), GetStockObject(SYSTEM_FONT));
  // The header is followed by room for three colour masks, the layout a BITMAPINFO pointer is
  // expected to lead to. The height of -1 asks for a top-down bitmap.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{{sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
  void* bits = nullptr;
  HBITMAP loose = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(loose, nullptr);
  ASSERT_NE(bits, nullptr);
  // The default bitmap is kept because selecting it again is what frees the loose one for
  // deletion.
  HGDIOBJ defaultBitmap = SelectObject(other, loose);
  EXPECT_NE(defaultBitmap, nullptr);
  EXPECT_FALSE(DeleteObject(loose));
  EXPECT_EQ(SelectObject(other, defaultBitmap), loose);
  EXPECT_TRUE(DeleteObject(loose));

  // A refused selection returns null and changes nothing: the black brush selected earlier is
  // still there when it is swapped out below.
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(dc, other), nullptr);  // a DC is not selectable
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(dc));
  // A second delete of the same DC must fail cleanly and set the error code.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(GdiTest, CreateDIBSectionAcceptsOnlyTheTwoFormats) {
  struct Case {
    LONG width, height;
    WORD bits;
    DWORD compression;
    DWORD red;
    bool ok;
  };
  // The accepted formats are 16 bits with explicit 565 masks and 32 bits plain; the sign of the
  // height picks the row order. The large case would need 100000 * 4 * 100000 = 40,000,000,000
  // bytes, more than 32 bits can count, and INT32_MIN has no positive counterpart to serve as a
  // height.
  const Case cases[] = {
      {4, -4, 16, BI_BITFIELDS, 0xF800, true}, {4, -4, 32, BI_RGB, 0, true},       {4, 4, 32, BI_RGB, 0, true},
      {4, -4, 16, BI_BITFIELDS, 0x7C00, false}, {4, -4, 16, BI_RGB, 0, false},     {4, -4, 24, BI_RGB, 0, false},
      {0, -4, 32, BI_RGB, 0, false},            {4, 0, 32, BI_RGB, 0, false},      {-4, 4, 32, BI_RGB, 0, false},
      {100000, -100000, 32, BI_RGB, 0, false},  {4, INT32_MIN, 32, BI_RGB, 0, false},
  };
  for (const Case& c : cases) {
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, c.compression, 0, 0, 0, 0, 0},
           {c.red, 0x07E0, 0x001F}};
    // Starts as a non-null value so that a failed call has to clear it for the check below to
    // pass.
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(b != nullptr, c.ok) << c.width << "x" << c.height << " " << c.bits;
    EXPECT_EQ(bits != nullptr, c.ok);
    if (b) DeleteObject(b);
  }
}

// Shrinks the screen to 8 x 4 and records each change the hook reports. The hook captures this
// fixture, so it must be removed before the fixture goes away, and the usual screen size is put
// back for the tests that follow.
class GdiScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::setScreenSize(8, 4));
    // Set after the resize, so the list holds what the test itself draws.
    platform::setScreenHook([this](const platform::ScreenPixels& screen, const RECT& changed) {
      changes.push_back(changed);
      firstPixel = screen.rgb(0, 0);
    });
  }
  void TearDown() override {
    platform::setScreenHook({});
    platform::setScreenSize(800, 480);
  }
  // The pixels are reached through the callback, so the value is copied out before it returns.
  uint32_t pixel(int x, int y) {
    uint32_t p = 0;
    platform::readScreen([&](const platform::ScreenPixels& s) { p = s.rgb(x, y); });
    return p;
  }
  std::vector<RECT> changes;
  // Taken inside the hook, which lets a test tell whether the drawing was already on the screen
  // when the hook ran.
  uint32_t firstPixel = 0;
};

// The screen is 16 bits deep, as the device's: a colour drawn on it keeps the top bits of each
// channel, and reads back widened.
TEST_F(GdiScreenTest, TheScreenKeepsSixteenBitsOfWhatIsDrawn) {
  HDC screen = GetDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  const RECT all{0, 0, 8, 4};
  ASSERT_EQ(FillRect(screen, &all, brush), 1);
  DeleteObject(brush);
  // Red 0x12 keeps 2 of 31, green 0x34 keeps 13 of 63 and blue 0x56 keeps 10 of 31; widened again
  // they are 0x10, 0x34 and 0x52.
  EXPECT_EQ(pixel(3, 2), 0x103452u);
  // The same colour as stored: (2 << 11) | (13 << 5) | 10 = 0x11AA. The stride counts pixels here,
  // not bytes.
  platform::readScreen([](const platform::ScreenPixels& s) { EXPECT_EQ(s.pixels[2 * s.stride + 3], 0x11AAu); });
  ReleaseDC(nullptr, screen);
}

TEST_F(GdiScreenTest, WindowDcDrawsOnTheScreenAndTellsTheHook) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  // Reaches past the top left corner: the hook must be told the clipped area, from 0, not the
  // rectangle as passed.
  const RECT r{-1, -1, 2, 3};
  ASSERT_EQ(FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(2, 0), 0u);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].left, 0);
  EXPECT_EQ(changes[0].bottom, 3);
  EXPECT_EQ(firstPixel, 0xFFFFFFu);

  // The GDI display's present: a 565 frame stretched onto the screen.
  TestDib frame(4, 2, 16);
  // Doubled in both directions, this last pixel covers screen columns 6 and 7 of rows 2 and 3.
  frame.set(3, 1, 0xF800);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, frame.bitmap());
  EXPECT_EQ(old, nullptr);  // already selected in the helper's DC
  SetStretchBltMode(screen, COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(screen, 0, 0, 8, 4, frame.dc(), 0, 0, 4, 2, SRCCOPY));
  EXPECT_EQ(pixel(7, 3), 0xFF0000u);
  EXPECT_EQ(pixel(6, 2), 0xFF0000u);
  EXPECT_EQ(pixel(5, 3), 0u);
  EXPECT_EQ(pixel(0, 0), 0u);
  // The whole stretch is reported as one change, not one per row.
  EXPECT_EQ(changes.size(), 2u);

  HDC window = GetDC(reinterpret_cast<HWND>(0x1000));
  EXPECT_EQ(SelectObject(window, frame.bitmap()), nullptr);  // window DCs hold no bitmap
  // A window DC ends with ReleaseDC and a memory DC with DeleteDC. The wrong call fails and leaves
  // the DC usable, as the right call succeeds afterwards.
  EXPECT_FALSE(DeleteDC(window));
  EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(0x1000), window), 1);
  EXPECT_EQ(ReleaseDC(nullptr, memory), 0);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
