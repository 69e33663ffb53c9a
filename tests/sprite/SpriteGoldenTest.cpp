// Every module kind, and an image module in every transform, painted into one canvas and compared with
// the committed picture tests/sprite/fixtures/module_kinds.txt (one character per pixel; "?" is any other
// colour, here the translucent white fill blended over black).
#include "tests/sprite/support/SpriteTestSupport.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <map>
#include <sstream>

using namespace spritetest;
using datakit::SpriteModel;

namespace {

// The canvas and picture() share this size; changing it changes the shape of the text and so needs
// a new fixture.
constexpr int32_t W = 64, H = 40;

class SpriteGoldenTest : public SpriteTest {};

// Writes the pixels row by row, one character each and a newline after every row, the last
// included. The fixture has to end its last row the same way.
std::string picture(const std::vector<int32_t>& px) {
  const std::map<uint32_t, char> names = {{0xFF000000u, '.'}, {0xFFFF0000u, 'R'}, {0xFF00FF00u, 'G'},
                                          {0xFF0000FFu, 'B'}, {0xFFFFFF00u, 'Y'}, {0xFF00FFFFu, 'C'},
                                          {0xFFFFFFFFu, 'W'}};
  std::string out;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      auto it = names.find(static_cast<uint32_t>(px[static_cast<size_t>(y * W + x)]));
      out += it == names.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

TEST_F(SpriteGoldenTest, ModuleKindsAndTransforms) {
  SpriteModel m = framePerModule(
      {shapeModule(0xFF, 0xFFFF0000u, 7, 5), shapeModule(0xFE, 0xFF00FF00u, 6, 4), shapeModule(0xFE, 0x80FFFFFFu, 6, 4),
       shapeModule(0xFC, 0xFF0000FFu, 10, 10, {0, 180}), shapeModule(0xFB, 0xFFFFFF00u, 10, 10, {90, 180}),
       shapeModule(0xFD, 0xFFFFFFFFu, 4, 4), shapeModule(0xFA, 0xFF00FFFFu, 0, 0, {7, 0, 0, 6}),
       shapeModule(0xF9, 0xFFFFFFFFu, 0, 0, {7, 0, 3, 6}), imageModule(4, 3, {1, 1, 2, 0, 3, 0, 0, 0, 3, 3, 3, 3})},
      {{0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}});
  ASpriteEx* s = load(m);
  Graphics* g = canvas(W, H);
  // The game's graphics is the same canvas, so whatever is painted through it lands in the picture
  // too.
  statics().cGame_graphics = g;
  // Top left positions for the eight shapes, spaced by their sizes: the 10 wide arc at x 26 ends
  // before the next at 38.
  const int32_t at[8][2] = {{1, 1}, {10, 1}, {18, 1}, {26, 1}, {38, 1}, {50, 1}, {1, 12}, {10, 12}};
  for (int32_t f = 0; f < 8; ++f) s->paintFrame(g, f, at[f][0], at[f][1], 0, 0, 0);
  // Frame 8 is the image. Flags 0 to 7 run through the combinations of three transform bits, at x
  // 5, 12 and so on up to 54.
  for (int32_t flags = 0; flags < 8; ++flags) s->paintFrame(g, 8, 5 + flags * 7, 30, flags, 0, 0);
  const std::string got = picture(pixels(g));
  std::ifstream in(testpaths::sourceDir() + "/tests/sprite/fixtures/module_kinds.txt");
  std::stringstream golden;
  golden << in.rdbuf();
  // A fixture that cannot be opened reads as empty text and fails here, since the picture has 40
  // rows. The failure prints the painted picture.
  EXPECT_EQ(got, golden.str()) << got;
}

}  // namespace
