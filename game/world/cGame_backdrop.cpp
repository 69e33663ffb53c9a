// cGame: the backdrop of the world frame. The sky is a gradient of one-pixel rows rising from the
// ground line over the height of the level's sky image, with that image standing on the line and an
// optional far layer that drifts against the camera; the ground is a base colour with 6-row bands.
// Everything is driven by per-level tables; nothing here allocates while painting.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStates.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"

#include <algorithm>
#include <initializer_list>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Paints what lies behind the world's actors: paintSky covers the area above the ground line and
// paintBackground the ground below it. staticInitBackdrop has to run first, since both painters
// take their colours and percentage stops from the tables it builds, one row per level. In each
// frame paintSky finds the ground line from the props on the draw list and stores it in
// cGame_groundTopY, which paintBackground then reads, so the sky has to come first for the two to
// meet. Gradients are drawn as filled strips whose colours come from blendColor, with weights from
// 0 to 256.
GameStatics& S() { return gameStatics(); }

constexpr int32_t W = cGame::SCREEN_WIDTH;
constexpr int32_t H = cGame::SCREEN_HEIGHT;
constexpr int32_t GROUND_BAND = 6;
constexpr int32_t BLACK = 0x000000;

// With alpha FF these hex literals are unsigned and above INT32_MAX, which a braced list of
// int32_t does not accept; the cast makes them fit.
constexpr int32_t c(uint32_t argb) { return static_cast<int32_t>(argb); }

IntArray* intsOf(std::initializer_list<int32_t> values) {
  IntArray* a = newArray<IntArray>(static_cast<int64_t>(values.size()));
  if (a) std::copy(values.begin(), values.end(), a->data());
  return a;
}

// The rows of a table that its static already holds (a root while the rows are made).
void fillRows(ObjectArray* table, std::initializer_list<std::initializer_list<int32_t>> rows) {
  int32_t i = 0;
  for (const auto& values : rows) {
    IntArray* row = intsOf(values);
    if (table && i < table->m_length) ObjectArray::set(table, i, row);
    ++i;
  }
}

IntArray* rowOf(ObjectArray* table, int32_t i) {
  if (!table || i < 0 || i >= table->m_length) return nullptr;
  return static_cast<IntArray*>(table->data()[i]);
}

int32_t length(IntArray* a) { return a ? a->m_length : 0; }

// A missing table or an index outside it reads as 0, which as a colour is black, so the painters
// need no tests of their own.
int32_t at(IntArray* a, int32_t i) { return a && i >= 0 && i < a->m_length ? a->data()[i] : 0; }

// An id of -1 gives null just as an unloaded sprite does, so callers only test the pointer.
ASprite* surfaceSprite(int32_t id) {
  ObjectArray* sprites = S().cGame_surfaceSprites;
  if (!sprites || id < 0 || id >= sprites->m_length) return nullptr;
  return static_cast<ASprite*>(sprites->data()[id]);
}

// The top weight is 256, not 255, because blendColor shifts by 8: 256 gives the second colour
// exactly, and a weight outside the range could spill into the neighbouring colour bytes.
int32_t clampWeight(int64_t t) { return static_cast<int32_t>(std::clamp<int64_t>(t, 0, 256)); }

void fillRow(Graphics* g, int32_t colour, int64_t y, int32_t h) {
  // y is 64 bits wide and is tested before it is narrowed, so a ground line far off the screen
  // cannot wrap back onto it.
  if (y + h <= 0 || y >= H) return;
  Graphics::setColor(g, colour);
  Graphics::fillRect(g, 0, static_cast<int32_t>(y), W, h);
}

// A level outside the table falls back to profile 0.
int32_t flatSkyColor(int32_t level) {
  const int32_t profile = level >= 0 && level < cGame::LEVEL_COUNT ? cGame::LEVEL_PROFILE[level] : 0;
  return at(S().cGame_PROFILE_SKY_COLOR, profile);
}

int32_t lastColor(IntArray* colours) { return at(colours, length(colours) - 1); }

// Rows from the ground line upwards: stop i to stop i + 1 of the gradient, over H rows.
void paintSkyGradient(Graphics* g, IntArray* colours, IntArray* stops, int32_t skyHeight, int32_t groundTop) {
  const int32_t n = std::min(length(colours), length(stops));
  for (int32_t i = 0; i + 1 < n; ++i) {
    // Stops are percentages of the sky height. With stops 0, 20, 40, 60, 100 and a height of 200,
    // the bands start at 0, 40, 80 and 120 rows above the line.
    const int32_t y0 = static_cast<int32_t>(static_cast<int64_t>(at(stops, i)) * skyHeight / 100);
    const int32_t y1 = static_cast<int32_t>(static_cast<int64_t>(at(stops, i + 1)) * skyHeight / 100);
    for (int32_t y = y0; y < y1; ++y) {
      // Two equal stops give an empty loop, so the division never sees zero. In a band of 40 rows,
      // row 10 gets weight 64, a quarter of the way to the next colour.
      const int32_t t = clampWeight((static_cast<int64_t>(y - y0) << 8) / (y1 - y0));
      fillRow(g, cGame::blendColor(at(colours, i), at(colours, i + 1), t), static_cast<int64_t>(groundTop) - y - 1, 1);
    }
  }
}

// While the player is in the changing state a band of the new top colour grows upwards from the top
// of the gradient. Rows above the screen are not visited.
void paintChangeBand(Graphics* g, cActor* player, int32_t from, int32_t to, int32_t skyHeight, int32_t groundTop) {
  const int64_t top = static_cast<int64_t>(groundTop) - skyHeight;
  // The band is as tall as the free space above the gradient when the timer is 48, and 10 rows
  // shorter or taller per timer unit. With groundTop 200 and skyHeight 120, timer 42 gives 20 rows
  // and timer 48 gives 80. Beyond that only the visible rows are painted, but the blend still
  // stretches over all n.
  const int64_t n = (static_cast<int64_t>(player->m_timer) - 48) * 10 - skyHeight + groundTop;
  if (top <= 0 || n <= 0) return;
  const int64_t rows = std::min(n, top);
  for (int64_t s = 0; s < rows; ++s) fillRow(g, cGame::blendColor(from, to, clampWeight((s << 8) / n)), top - s - 1, 1);
}

void paintSkyImage(Graphics* g, int32_t sky, int32_t level, bool openSupport, int32_t groundTop) {
  // With open support the image goes straight over the gradient. Otherwise the whole area above
  // the line is first painted over, hiding the gradient.
  if (openSupport) {
    if (ASprite* image = surfaceSprite(sky)) image->paintFrame(g, 0, W / 2, groundTop, 0, 0, 0);
    return;
  }
  if (sky == cGame::COVER_SKY_SPRITE) {
    Graphics::setColor(g, flatSkyColor(level));
    cGame::fillRect(0, 0, W, groundTop, g);
    // A missing cover sprite leaves the flat colour.
    if (ASprite* image = surfaceSprite(sky)) image->paintFrame(g, 0, W / 2, groundTop, 0, 0, 0);
    return;
  }
  Graphics::setColor(g, BLACK);
  cGame::fillRect(0, 0, W, groundTop, g);
}

// The far layer moves against the camera at focal / 20000 pixel per unit and always spans the width.
void paintFarLayer(Graphics* g, int32_t layer, int32_t groundTop) {
  ASprite* sprite = surfaceSprite(layer);
  if (!sprite) return;  // a layer the loader did not bring is left out
  const int64_t q = -static_cast<int64_t>(S().cGame_cameraX);
  // Rounds the 8-bit fraction to the nearest whole unit, an exact half going down: q = 400 gives 1
  // + 1 = 2, and q = -400 gives -2.
  const int64_t p = (q >> 8) + ((q & 0xFF) > 128 ? 1 : 0);
  int64_t x = S().cGame_screenCentreX + p * S().cGame_focalLength / 20000;
  const int32_t w = sprite->getFrameWidth(0) / 2;
  // Keeps both sprite edges at or beyond the screen edges. If W were 240 and w 150, x would be
  // held between 90 and 150. The left edge is tested last, so it wins if the two conflict.
  if (x + w < W) x = W - w;
  if (x - w > 0) x = w;
  sprite->paintFrame(g, 0, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), groundTop, 0, 0, 0);
}

}  // namespace

void cGame::staticInitBackdrop() {
  GameStatics& s = S();
  s.cGame_PROFILE_SKY_COLOR =
      intsOf({c(0xFF223D4F), c(0xFF181029), c(0xFFFFFFFF), c(0xFFEEE2AB), c(0xFF0C1A2D)});

  const std::initializer_list<int32_t> skyA = {c(0xFF8F7E4B), c(0xFF151231)};
  const std::initializer_list<int32_t> skyB = {c(0xFFAFDCFC), c(0xFF99D9FF), c(0xFF5FB1FF), c(0xFF4194FF),
                                               c(0xFF4194FF)};
  const std::initializer_list<int32_t> skyC = {c(0xFF8FC39A), c(0xFFCCC17A), c(0xFFE4B966), c(0xFFE3A94F),
                                               c(0xFFE3A94F)};
  const std::initializer_list<int32_t> skyD = {c(0xFFDFF3FF), c(0xFF71C3FF), c(0xFF39A5FF), c(0xFF3B89FF)};
  // The table goes into its static before the rows are allocated, as fillRows expects. Rows are in
  // level order and must match the stops table below: a gradient uses only as many stops as it has
  // colours.
  s.cGame_LEVEL_SKY_GRADIENT_COLORS = newObjectArray(LEVEL_COUNT, ID_IntArray);
  fillRows(s.cGame_LEVEL_SKY_GRADIENT_COLORS, {skyA, skyA, skyB, skyC, skyD, skyD, skyA, skyC, skyD});
  const std::initializer_list<int32_t> stopsA = {0, 100};
  const std::initializer_list<int32_t> stopsB = {0, 20, 40, 60, 100};
  const std::initializer_list<int32_t> stopsD = {0, 40, 70, 100};
  s.cGame_LEVEL_SKY_GRADIENT_STOPS = newObjectArray(LEVEL_COUNT, ID_IntArray);
  fillRows(s.cGame_LEVEL_SKY_GRADIENT_STOPS, {stopsA, stopsA, stopsB, stopsB, stopsD, stopsD, stopsA, stopsB, stopsD});

  const std::initializer_list<int32_t> groundA = {c(0xFF9B7454), c(0xFF9B7454)};
  const std::initializer_list<int32_t> groundB = {c(0xFF0A55AD), c(0xFFBDB095)};
  const std::initializer_list<int32_t> groundC = {c(0xFFFCDC8C), c(0xFFFCDC8C)};
  const std::initializer_list<int32_t> groundD = {c(0xFFBE6D36), c(0xFFBE6D36)};
  s.cGame_LEVEL_GROUND_COLORS = newObjectArray(LEVEL_COUNT, ID_IntArray);
  // Only level 2 has two different ground colours, so cGame_groundAlternate changes nothing on the
  // other levels.
  fillRows(s.cGame_LEVEL_GROUND_COLORS, {groundA, groundA, groundB, groundC, groundD, groundD, groundA, groundC, groundD});

  const std::initializer_list<int32_t> bandsLevel0 = {c(0xFF6B4D4B), c(0xFF8A665E), c(0xFFB28478),
                                                      c(0xFFDC9985), c(0xFFF2CA94), c(0xFFFEEA9D)};
  const std::initializer_list<int32_t> bandsLevel3 = {c(0xFFA68D4B), c(0xFFE6C87B), c(0xFFDAC7A7)};
  const std::initializer_list<int32_t> single = {c(0xFF6B4D4B)};
  const std::initializer_list<int32_t> none = {};
  s.cGame_LEVEL_GROUND_GRADIENT_COLORS = newObjectArray(LEVEL_COUNT, ID_IntArray);
  fillRows(s.cGame_LEVEL_GROUND_GRADIENT_COLORS,
           {bandsLevel0, none, none, bandsLevel3, none, none, single, single, single});
  // Six rows: the levels after 5 hold at most one colour and never read their stops.
  s.cGame_LEVEL_GROUND_GRADIENT_STOPS = newObjectArray(6, ID_IntArray);
  // Level 3 has four stops but three colours, so its gradient ends at 80 percent and the base
  // colour shows below that.
  fillRows(s.cGame_LEVEL_GROUND_GRADIENT_STOPS, {{0, 10, 23, 40, 65, 100}, none, none, {0, 30, 80, 100}, none, none});
}

int32_t cGame::blendColor(int32_t c0, int32_t c1, int32_t t) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const int32_t b0 = (c0 >> shift) & 0xFF;
    const int32_t b1 = (c1 >> shift) & 0xFF;
    // For bytes 16 and 80 with weight 64 this gives 16 + (64 * 64 >> 8) = 32. Alpha is blended
    // too, but the return value forces it to FF.
    out += static_cast<uint32_t>(b0 + ((t * (b1 - b0)) >> 8)) << shift;
  }
  return static_cast<int32_t>(out | 0xFF000000u);
}

int32_t cGame::findGroundLine(int32_t skyHeight) {
  GameStatics& s = S();
  // On level 2 with no ground prop the line lies a full sky height below the screen. The gradient
  // then falls outside it and only the flat top colour is seen.
  int32_t line = H + (s.cGame_level == 2 ? skyHeight : 0);
  ObjectArray* list = s.cGame_drawList;
  const int32_t count = list ? std::min(s.cGame_drawListCount, list->m_length) : 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    cActor* prop = static_cast<cActor*>(list->data()[i]);
    // Only active props of type 0 without a shape, with object flag 0x01 clear and a third
    // parameter of 0 or absent, can raise the line. The smallest y wins because y grows downwards.
    if (!prop || !prop->m_active || prop->m_type != 0 || prop->m_shape >= 0 || (prop->m_objectFlags & 0x01)) continue;
    ShortArray* params = prop->m_params;
    if (params && params->m_length > 2 && params->data()[2] != 0) continue;
    line = std::min(line, getFarEdgeScreenY(prop, skyHeight));
  }
  return line;
}

bool cGame::paintSky(Graphics* g) {
  GameStatics& s = S();
  const int32_t level = s.cGame_level;
  const int32_t(*sprites)[2] = s_testBackdropSprites ? s_testBackdropSprites : LEVEL_BACKDROP_SPRITES;
  const bool known = level >= 0 && level < LEVEL_COUNT;
  int32_t sky = known ? sprites[level][0] : -1;
  int32_t layer = known ? sprites[level][1] : -1;
  if (s.cGame_alternateSky && layer > 0) layer = ALTERNATE_FAR_LAYER;
  // Past this point sky is either -1 or a loaded sprite, which is why the height can be read
  // without a null test.
  if (!s.cGame_surfaceSprites || (sky != -1 && !surfaceSprite(sky))) return false;

  const int32_t skyHeight = sky >= 0 ? surfaceSprite(sky)->getFrameHeight(0) : 0;
  s.cGame_groundTopY = findGroundLine(skyHeight);
  const int32_t groundTop = s.cGame_groundTopY;

  cActor* player = s.cActor_player;
  // Without a player nothing covers the sky.
  const bool openSupport = !player || player->hasOpenSupport();
  // Swapped in after the height and the ground line were taken, so both still come from the
  // level's own image.
  if (level == 1 && !openSupport) sky = COVER_SKY_SPRITE;

  if (sky < 0) {
    Graphics::setColor(g, flatSkyColor(level));
    Graphics::fillRect(g, 0, 0, W, groundTop);
  } else {
    if (level >= 0 && level < LEVEL_COUNT) {
      // The long fall turns the sky over to the alternate one.
      const bool changing = player && player->m_state == PlayerState::LONG_FALL;
      const int32_t gradient = s.cGame_alternateSky && level == 2 ? 3 : level;
      IntArray* colours = rowOf(s.cGame_LEVEL_SKY_GRADIENT_COLORS, gradient);
      paintSkyGradient(g, colours, rowOf(s.cGame_LEVEL_SKY_GRADIENT_STOPS, gradient), skyHeight, groundTop);
      // During the change the area above the gradient already has level 2's own top colour, while
      // the gradient below still uses row 3; the change band blends between them.
      const int32_t top = s.cGame_alternateSky && level == 2 && changing ? level : gradient;
      Graphics::setColor(g, lastColor(rowOf(s.cGame_LEVEL_SKY_GRADIENT_COLORS, top)));
      Graphics::fillRect(g, 0, 0, W, groundTop - skyHeight);
      // Outside the alternate sky of level 2 both colours are the same, so the band does not show.
      if (changing)
        paintChangeBand(g, player, lastColor(colours), lastColor(rowOf(s.cGame_LEVEL_SKY_GRADIENT_COLORS, level)),
                        skyHeight, groundTop);
    }
    paintSkyImage(g, sky, level, openSupport, groundTop);
  }
  if (layer > 0) paintFarLayer(g, layer, groundTop);
  return true;
}

void cGame::paintBackground(Graphics* g, int32_t top, int32_t bottom) {
  GameStatics& s = S();
  const int32_t level = s.cGame_level;
  Graphics::setColor(g, at(rowOf(s.cGame_LEVEL_GROUND_COLORS, level), s.cGame_groundAlternate ? 1 : 0));
  Graphics::fillRect(g, 0, top, W, bottom - top);

  IntArray* colours = rowOf(s.cGame_LEVEL_GROUND_GRADIENT_COLORS, level);
  const int64_t groundTop = s.cGame_groundTopY;
  const int64_t depth = H - groundTop;
  // Levels with no band colour or a single one keep the plain base colour, as does a ground line
  // at or below the bottom of the screen.
  if (length(colours) < 2 || depth <= 0) return;
  IntArray* stops = rowOf(s.cGame_LEVEL_GROUND_GRADIENT_STOPS, level);
  const int32_t n = std::min(length(colours), length(stops));
  for (int32_t i = 0; i + 1 < n; ++i) {
    const int64_t y0 = at(stops, i) * depth / 100 + groundTop;
    const int64_t y1 = at(stops, i + 1) * depth / 100 + groundTop;
    // Bands wholly above the screen are stepped over, not painted.
    int64_t y = y0;
    // Skips whole strips only, so the strip edges stay aligned with y0: y = -20 moves by 12 to -8.
    if (y < -GROUND_BAND) y += (-GROUND_BAND - y) / GROUND_BAND * GROUND_BAND;
    for (; y < y1; y += GROUND_BAND) {
      const int32_t t = clampWeight((y - y0) * 256 / (y1 - y0));
      fillRow(g, blendColor(at(colours, i), at(colours, i + 1), t), y, GROUND_BAND);
    }
  }
}
