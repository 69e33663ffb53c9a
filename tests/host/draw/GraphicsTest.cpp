#include "runtime/host/draw/PixelFormat.h"
#include "tests/host/support/DrawingTestSupport.h"

#include <climits>

namespace {
constexpr uint16_t WHITE = 0xFFFF;
}

class GraphicsTest : public DrawingTest {
 protected:
  // A mutable image of the size and an opaque white Graphics on it.
  Graphics* whiteGraphics(int width, int height) {
    Image* image = Image::createMutableImage(width, height);
    Graphics* g = image->getGraphics();
    Graphics::setColor(g, 0xFFFFFF);
    return g;
  }
  std::vector<std::string> picture(Graphics* g) { return DrawingTest::picture(g->m_target, WHITE); }
  static int countInk(const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& row : rows)
      for (char c : row) n += c == '#';
    return n;
  }
};

TEST_F(GraphicsTest, NewGraphicsClipsToTheImageAndDrawsNothingBeforeAColourIsSet) {
  Image* image = Image::createMutableImage(6, 4);
  Graphics* g = image->getGraphics();
  EXPECT_EQ(Graphics::getColor(g), 0);
  EXPECT_EQ(Graphics::getClipX(g), 0);
  EXPECT_EQ(Graphics::getClipY(g), 0);
  EXPECT_EQ(Graphics::getClipWidth(g), 6);
  EXPECT_EQ(Graphics::getClipHeight(g), 4);
  EXPECT_EQ(Graphics::getTranslateX(g), 0);
  Graphics::fillRect(g, 0, 0, 6, 4);
  Graphics::drawLine(g, 0, 0, 5, 3);
  Graphics::fillTriangle(g, 0, 0, 5, 0, 0, 3);
  Graphics::fillArc(g, 0, 0, 6, 4, 0, 360);
  for (const std::string& row : DrawingTest::picture(image, WHITE)) EXPECT_EQ(row, "......");
}

TEST_F(GraphicsTest, ColourAlwaysOpaque) {
  Graphics* g = whiteGraphics(1, 1);
  const struct {
    int32_t given;
    uint32_t stored;
  } cases[] = {{0x123456, 0xFF123456}, {0, 0xFF000000}, {0x7FABCDEF, 0xFFABCDEF}, {-1, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    Graphics::setColor(g, c.given);
    EXPECT_EQ(static_cast<uint32_t>(Graphics::getColor(g)), c.stored);
  }
  Graphics::setColor(g, 0x123456);
  EXPECT_EQ(Graphics::getRedComponent(g), 0x12);
  EXPECT_EQ(Graphics::getGreenComponent(g), 0x34);
  EXPECT_EQ(Graphics::getBlueComponent(g), 0x56);
  EXPECT_EQ(Graphics::setGrayScale(g, 77), 77);
  EXPECT_EQ(static_cast<uint32_t>(Graphics::getColor(g)), 0xFF123456u);
}

TEST_F(GraphicsTest, ColourFromComponentsLogsAndSpillsOutOfRangeValues) {
  Graphics* g = whiteGraphics(1, 1);
  const struct {
    int32_t r, gr, b;
    uint32_t stored;
    const char* logged;
  } cases[] = {
      {1, 2, 3, 0xFF010203, nullptr},
      {0, 256, 0, 0xFF010000, "setColor g"},
      {300, 0, 0, 0xFF2C0000, "setColor r"},
      {0, 0, -1, 0xFFFFFFFF, "setColor b"},
  };
  for (const auto& c : cases) {
    m_log.clear();
    Graphics::setColorRGB(g, c.r, c.gr, c.b);
    EXPECT_EQ(static_cast<uint32_t>(Graphics::getColor(g)), c.stored);
    if (c.logged) {
      EXPECT_TRUE(m_log.contains(c.logged));
      EXPECT_TRUE(m_log.contains("stacktrace:"));
    } else {
      EXPECT_TRUE(m_log.lines().empty());
    }
  }
}

TEST_F(GraphicsTest, ClipIsClampedToTheTargetAndKeptInTargetPixels) {
  struct Case {
    int32_t tx, ty;        // translation before the call
    int32_t x, y, w, h;    // setClip
    int32_t cx, cy, cw, ch;
  };
  const Case cases[] = {
      {0, 0, -10, -10, 50, 50, 0, 0, 40, 40},    // far corner computed before the near one is clamped
      {0, 0, 90, 70, 50, 50, 90, 70, 10, 10},    // cut to 100 x 80
      {0, 0, 10, 10, -5, 5, 10, 10, -5, 5},        // an empty clip stays empty (far corner not raised)
      {5, 5, 0, 0, 10, 10, 0, 0, 10, 10},        // getClipX/Y answer in the caller's coordinates
      {5, 5, -10, -10, 20, 20, -5, -5, 15, 15},
      // A translated corner beyond the int range neither wraps nor makes a clip.
      {-10, 0, INT_MIN, 0, INT_MAX, 10, 10, 0, -11, 10},
  };
  for (const Case& c : cases) {
    Graphics* g = whiteGraphics(100, 80);
    Graphics::translate(g, c.tx, c.ty);
    Graphics::setClip(g, c.x, c.y, c.w, c.h);
    EXPECT_EQ(Graphics::getClipX(g), c.cx) << c.x << "," << c.w;
    EXPECT_EQ(Graphics::getClipY(g), c.cy);
    EXPECT_EQ(Graphics::getClipWidth(g), c.cw);
    EXPECT_EQ(Graphics::getClipHeight(g), c.ch);
    EXPECT_GE(g->m_clipX1, 0);
    EXPECT_LE(g->m_clipX2, 100);
  }

  Graphics* g = whiteGraphics(100, 80);
  Graphics::setClip(g, 10, 10, 50, 50);
  Graphics::translate(g, 20, 0);
  Graphics::clipRect(g, 0, 30, 100, 100);  // target x 20.., y 30..
  EXPECT_EQ(Graphics::getClipX(g), 0);
  EXPECT_EQ(g->m_clipX1, 20);
  EXPECT_EQ(g->m_clipY1, 30);
  EXPECT_EQ(g->m_clipX2, 60);
  EXPECT_EQ(g->m_clipY2, 60);
  Graphics::translate(g, -20, 0);
  EXPECT_EQ(Graphics::getTranslateX(g), 0);
}

TEST_F(GraphicsTest, FillRectIsTranslatedAndClipped) {
  Graphics* g = whiteGraphics(6, 5);
  Graphics::setClip(g, 1, 1, 4, 3);
  Graphics::translate(g, 2, 1);
  Graphics::fillRect(g, -5, -5, 7, 7);  // target -3..3: cut to columns 1..3, rows 1..2
  Graphics::fillRect(g, 0, 0, 0, 3);    // nothing for a width of 0
  Graphics::fillRect(g, 2, 1, 9, -1);   // nor for a negative height
  EXPECT_EQ(picture(g), (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
}

TEST_F(GraphicsTest, FillRect16FillsExactlyTheRectangleOnEveryAlignment) {
  struct Case {
    int first, width;
  };
  // Odd starts and odd widths go pixel by pixel; aligned even widths take the paired stores, with a
  // remainder of pairs after the runs of eight pixels.
  const Case cases[] = {{1, 4}, {2, 4}, {2, 10}, {0, 3}, {3, 1}, {0, 16}, {2, 2}};
  for (const Case& c : cases) {
    alignas(4) uint16_t rows[2][20] = {};
    Graphics::fillRect16(&rows[0][c.first], c.width, 2, sizeof rows[0], 0x1234);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 20; ++x)
        EXPECT_EQ(rows[y][x], x >= c.first && x < c.first + c.width ? 0x1234 : 0) << c.first << "+" << c.width;
  }
  m_log.clear();
  uint16_t p = 0;
  Graphics::fillRect16(&p, 1, 0, 2, 0x1234);
  EXPECT_TRUE(m_log.contains("FillRect16 h > 0"));
  EXPECT_EQ(p, 0);
}

TEST_F(GraphicsTest, BlendWorkersMixByAlpha) {
  // Half red over black and over white, per field (field x (256 - a)) >> 8 plus the colour's share.
  uint16_t pixels[2] = {0x0000, 0xFFFF};
  Graphics::fillRectBlend(pixels, 2, 1, 4, 0x80FF0000);
  EXPECT_EQ(pixels[0], 0x7800);
  EXPECT_EQ(pixels[1], (30 << 11) | (31 << 5) | 15);
  uint16_t unchanged = 0x1234;
  Graphics::fillRectBlend(&unchanged, 1, 1, 2, 0x00FFFFFF);
  EXPECT_EQ(unchanged, 0x1234);

  // Lines blend each field in place: d + floor((s - d) x a / 256).
  uint16_t line[3] = {0x0000, 0xFFFF, 0xF800};
  Graphics::drawLineBlend(line, 2, 0, 6, 0xF800, 128);
  EXPECT_EQ(line[0], 15 << 11);
  EXPECT_EQ(line[1], (31 << 11) | (31 << 5) | 15);
  EXPECT_EQ(line[2], 0xF800);
}

TEST_F(GraphicsTest, LinesFollowBresenhamWithBothEnds) {
  Graphics* g = whiteGraphics(6, 3);
  Graphics::drawLine(g, 0, 0, 5, 2);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"##....", "..##..", "....##"}));

  g = whiteGraphics(6, 3);
  Graphics::drawLine(g, 5, 2, 0, 0);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"##....", "..##..", "....##"}));

  g = whiteGraphics(2, 5);
  Graphics::drawLine(g, 0, 0, 1, 4);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"#.", "#.", ".#", ".#", ".#"}));

  g = whiteGraphics(3, 3);
  Graphics::drawLine(g, 1, 1, 1, 1);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"...", ".#.", "..."}));
}

TEST_F(GraphicsTest, LinesAreClippedByCohenSutherland) {
  // Left end moved to x 0: y = 1 - (-4) x 5 / 15 = 2; the right end, below and right, first to row 5,
  // then to x 7: y = 2 + 8 x 3 / 11 = 4 (all truncated); then Bresenham from (0, 2) to (7, 4).
  Graphics* g = whiteGraphics(8, 6);
  Graphics::drawLine(g, -4, 1, 11, 6);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"........", "........", "##......", "..####..", "......##",
                                                  "........"}));

  // A diagonal through a clip keeps to the clip's diagonal.
  g = whiteGraphics(10, 10);
  Graphics::setClip(g, 2, 2, 6, 6);
  Graphics::drawLine(g, 0, 0, 9, 9);
  std::vector<std::string> rows = picture(g);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(rows[y][x], x == y && x >= 2 && x <= 7 ? '#' : '.') << x << "," << y;

  // Wholly outside, or through an empty clip: nothing.
  g = whiteGraphics(4, 4);
  Graphics::drawLine(g, -5, -1, 10, -1);
  Graphics::drawLine(g, 5, -3, 9, 9);
  Graphics::setClip(g, 2, 2, 0, 5);
  Graphics::drawLine(g, 0, 0, 3, 3);
  EXPECT_EQ(countInk(picture(g)), 0);

  // Products beyond 64 bits.
  int64_t x0 = -1'000'000'000'000, y0 = x0, x1 = -x0, y1 = -x0;
  EXPECT_TRUE(Graphics::clipLine(x0, y0, x1, y1, 100, 100));
  EXPECT_EQ((std::vector<int64_t>{x0, y0, x1, y1}), (std::vector<int64_t>{0, 0, 99, 99}));
}

TEST_F(GraphicsTest, RectanglesAndRoundRectangles) {
  Graphics* g = whiteGraphics(12, 12);
  Graphics::drawRect(g, 0, 0, 10, 10);
  std::vector<std::string> rows = picture(g);
  EXPECT_EQ(countInk(rows), 40);  // the outline of 11 x 11 pixels
  EXPECT_EQ(rows[10], "###########.");
  EXPECT_EQ(rows[11], "............");

  const std::vector<std::string> outline = {".########.", "#........#", "#........#", "#........#",
                                            "#........#", "#........#", "#........#", "#........#",
                                            "#........#", ".########."};
  g = whiteGraphics(10, 10);
  Graphics::drawRoundRect(g, 0, 0, 10, 10, 6, 6);  // radius 2, inside 10 x 10
  EXPECT_EQ(picture(g), outline);

  g = whiteGraphics(10, 10);
  Graphics::fillRoundRect(g, 0, 0, 10, 10, 6, 6);
  std::vector<std::string> filled = outline;
  for (int y = 1; y < 9; ++y) filled[y] = "##########";
  EXPECT_EQ(picture(g), filled);

  // Radius 0 is a plain w x h rectangle; arcHeight plays no part.
  g = whiteGraphics(5, 4);
  Graphics::drawRoundRect(g, 0, 0, 5, 4, 1, 99);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"#####", "#...#", "#...#", "#####"}));
}

TEST_F(GraphicsTest, ArcsAreDrawnInWholeQuadrants) {
  auto arc = [&](int start, int angle, bool fill) {
    Graphics* g = whiteGraphics(21, 21);
    if (fill)
      Graphics::fillArc(g, 0, 0, 20, 20, start, angle);
    else
      Graphics::drawArc(g, 0, 0, 20, 20, start, angle);
    return picture(g);
  };
  std::vector<std::string> whole = arc(0, 360, false);
  EXPECT_EQ(whole[0][10], '#');
  EXPECT_EQ(whole[20][10], '#');
  EXPECT_EQ(whole[10][0], '#');
  EXPECT_EQ(whole[10][20], '#');
  EXPECT_EQ(whole[10][10], '.');
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) EXPECT_EQ(whole[y][x], whole[20 - y][20 - x]);

  EXPECT_EQ(countInk(arc(45, 90, false)), 0);  // partial quadrants are not drawn
  std::vector<std::string> upper = arc(0, 180, false);
  for (int y = 0; y < 21; ++y) EXPECT_EQ(upper[y], y <= 10 ? whole[y] : std::string(21, '.'));
  // 450 is reduced to 90: the upper-left quadrant alone.
  std::vector<std::string> upperLeft = arc(450, 90, false);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) EXPECT_EQ(upperLeft[y][x], y <= 10 && x <= 10 ? whole[y][x] : '.');

  std::vector<std::string> disc = arc(0, 360, true);
  EXPECT_EQ(disc[10], std::string(21, '#'));
  for (int y = 0; y < 21; ++y) {
    size_t first = whole[y].find('#');
    EXPECT_EQ(disc[y].find('#'), first);
    EXPECT_EQ(disc[y].rfind('#'), whole[y].rfind('#'));
  }
}

TEST_F(GraphicsTest, TrianglesFillRowsWithoutTheirRightEnd) {
  Graphics* g = whiteGraphics(5, 5);
  Graphics::fillTriangle(g, 0, 0, 4, 4, 0, 4);
  EXPECT_EQ(picture(g), (std::vector<std::string>{".....", "#....", "##...", "###..", "####."}));

  // All corners on one row: from the smaller to one short of the larger x of the first two corners.
  g = whiteGraphics(10, 2);
  Graphics::fillTriangle(g, 6, 1, 2, 1, 9, 1);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"..........", "..####...."}));

  g = whiteGraphics(6, 3);
  Graphics::translate(g, 1, 1);
  Graphics::fillTriangle(g, 0, 0, 3, 0, 0, 0);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"......", ".###..", "......"}));
}

TEST_F(GraphicsTest, AnImageWhosePixelsDoNotFitItsSizeIsNotDrawnInto) {
  Image* image = Image::createMutableImage(4, 4);
  Graphics* g = image->getGraphics();
  Graphics::setColor(g, 0xFFFFFF);
  image->m_width = 1000;  // the array still holds 4 x 4
  g->m_clipX2 = 1000;
  m_log.clear();
  Graphics::fillRect(g, 0, 0, 1000, 4);
  Graphics::drawLine(g, 0, 0, 999, 3);
  EXPECT_TRUE(m_log.contains("Image: pixels do not fit"));
  image->m_width = 4;
  for (const std::string& row : DrawingTest::picture(image, WHITE)) EXPECT_EQ(row, "....");
}
