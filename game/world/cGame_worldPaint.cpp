// cGame: the world painter. One frame of the world, back to front: backdrop, the draw list from its
// farthest entry to its nearest (each by the painter of its actor type, props by their flags under
// the ground line), then the overlays of the world view.
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASprite.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

#include <string_view>

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

GameStatics& S() { return gameStatics(); }

constexpr int32_t W = cGame::SCREEN_WIDTH;
constexpr int32_t H = cGame::SCREEN_HEIGHT;
// An index into cGame_sprites. The paint record carries it as 1000 + 2 = 1002.
constexpr int32_t RESTART_FONT = 2;
constexpr int32_t ANCHOR_TOP_CENTRE = Graphics::HCENTER | Graphics::TOP;

// Prop flags that choose the painting of a shapeless prop.
constexpr int32_t PROP_FLOOR = 0x01;
// Counts only together with PROP_FLOOR: a prop with 0x02 alone falls through to paintPropSurface.
constexpr int32_t PROP_TEXTURED = 0x02;
constexpr int32_t PROP_FLAT_FLOOR = 0x08;
constexpr int32_t PROP_BOX = 0x10;
constexpr int32_t PROP_STRIP = 0x20;

// The box shades from the far row down to the near row.
constexpr int32_t BOX_COLOURS[4] = {0x080808, 0x444444, 0x111111, 0x222222};

// Without its surface sprites, or without the sky image it names, a level paints no frame.
bool backdropLoaded() {
  const GameStatics& s = S();
  ObjectArray* sprites = s.cGame_surfaceSprites;
  if (!sprites) return false;
  const int32_t level = s.cGame_level;
  // A level number outside the table has no row to read, so no sky is required of it. This test
  // must stay ahead of the indexing below.
  if (level < 0 || level >= cGame::LEVEL_COUNT) return true;
  const int32_t sky = cGame::LEVEL_BACKDROP_SPRITES[level][0];
  // A negative entry means the level names no sky image, so the surface sprites alone are enough.
  if (sky < 0) return true;
  return sky < sprites->m_length && sprites->data()[sky] != nullptr;
}

// The backdrop, floor, surface and overlay layers, or under the test seam only their record.
bool layer(const char* name, Graphics* g, cActor* prop, int32_t a = 0, int32_t b = 0) {
  // Answering true lets paintWorld go on to the later layers, so a test records the whole
  // sequence, with nothing drawn by these layers.
  if (cGame::s_testWorldLayer) {
    cGame::s_testWorldLayer(name, prop, a, b);
    return true;
  }
  // As a string_view the name is compared by its characters; == on the bare pointers would compare
  // addresses.
  const std::string_view n = name;
  // The one layer whose own result reaches the caller: false makes paintWorld give up the frame.
  // The others report true, as does a name that matches none of them.
  if (n == "paintSky") return cGame::paintSky(g);
  if (n == "paintBackground") cGame::paintBackground(g, a, b);
  else if (n == "paintFlatFloor") cGame::paintFlatFloor(g, prop);
  else if (n == "paintTexturedFloor") cGame::paintTexturedFloor(g, prop);
  else if (n == "paintPropSurface") cGame::paintPropSurface(g, prop);
  else if (n == "paintButtonPrompt") cGame::paintButtonPrompt(g);
  else if (n == "paintHud") cGame::paintHud(g);
  return true;
}

void paintProp(Graphics* g, cActor* prop) {
  cGame::startProfileTimer(cGame::PROFILE_PROPS);
  cGame::setClipOnScreen(0, S().cGame_groundTopY, W, H, g);
  const int32_t flags = prop->m_objectFlags;
  // The first match wins, so the order of the tests is the priority. A shape overrides the flags,
  // and shapeless flags 0x13 (box, textured, floor) paint a box, because 0x10 is tested before the
  // 0x01 and 0x02 pair.
  if (prop->m_shape >= 0)
    cActor::paintProjectedModel(prop, g, prop->m_shape, 0);
  else if (flags & PROP_FLAT_FLOOR)
    layer("paintFlatFloor", g, prop);
  else if (flags & PROP_BOX)
    cGame::paintProjectedBox(g, prop, BOX_COLOURS[0], BOX_COLOURS[1], BOX_COLOURS[2], BOX_COLOURS[3]);
  else if (flags & PROP_STRIP)
    prop->paintProjectedStrip(0);
  else if ((flags & PROP_FLOOR) && (flags & PROP_TEXTURED))
    layer("paintTexturedFloor", g, prop);
  else if (flags & PROP_FLOOR)
    prop->paintProjectedStrip(1);
  else
    layer("paintPropSurface", g, prop);
  // Later draw-list entries and the overlays use the same Graphics, so without this reset they
  // would be cut off at the ground line too.
  cGame::setClipOnScreen(0, 0, W, H, g);
  cGame::stopProfileTimer(cGame::PROFILE_PROPS);
}

// Types without a painter draw nothing.
void paintEntity(Graphics* g, cActor* a) {
  switch (a->m_type) {
    case 0: paintProp(g, a); break;
    // Bit 0x10, which selects the box for a type 0 prop, only chooses the last argument here.
    // Types 10 and 104 pass 0 whatever their flags.
    case 1: cActor::paintProjectedModel(a, g, a->m_shape, (a->m_objectFlags & PROP_BOX) ? 1 : 0); break;
    case 7: cActor::paintItem(a, g); break;
    case 8: cActor::paintType8(a, g); break;
    case 9: cActor::paintType9(a, g); break;
    case 10: case 104: cActor::paintProjectedModel(a, g, a->m_shape, 0); break;
    case 11: cActor::paintType11(a, g); break;
    case 12: cActor::paintType12(a, g); break;
    case 13: cActor::paintType13(a, g); break;
    case 14: cActor::paintType14(a, g); break;
    case 20: case 25: cActor::paintPlayerScaled(a, g); break;
    case 24: cActor::paintPlayerForm24(a, g); break;
    case 60: cActor::paintProjectile(a, g); break;
    case 61: cActor::paintEffect(a, g); break;
    case 62: cActor::paintFrame(a, g); break;
    case 67: cActor::paintProjectedQuads(a, g); break;
    case 68: cActor::paintProjectedLines(a, g); break;
    case 69: cActor::paintPolyline(a, g); break;
    case 70: cActor::paintStreaks(a, g); break;
    case 102: cActor::paintType102(a, g); break;
    case 105: cActor::paintType105(a, g); break;
    case 106: case 107: case 110: case 122: case 123: case 125: case 126: case 129:
      cActor::paintType106Group(a, g);
      break;
    case 108: cActor::paintType108(a, g); break;
    case 109: cActor::paintType109(a, g); break;
    case 111: cActor::paintType111(a, g); break;
    case 112: cActor::paintType112(a, g); break;
    case 113: cActor::paintType113(a, g); break;
    case 116: cActor::paintType116(a, g); break;
    case 117: cActor::paintType117(a, g); break;
    case 118: cActor::paintType118(a, g); break;
    case 119: cActor::paintType119(a, g); break;
    case 124: cActor::paintType124(a, g); break;
    case 127: cActor::paintType127(a, g); break;
    case 128: cActor::paintType128(a, g); break;
    case 151: cActor::paintType151(a, g); break;
    case 152: case 154: case 160: cActor::paintLiftable(a, g); break;
    case 161: cActor::paintType161(a, g); break;
    // Of the ActorType values, 4, 121, 150, 153 and 155 end here. A new type stays invisible until
    // it gets a case above.
    default: break;
  }
}

void paintDrawList(Graphics* g) {
  for (int32_t i = S().cGame_drawListCount - 1; i >= 0; --i) {
    // Re-read each pass: a painter may allocate.
    ObjectArray* list = S().cGame_drawList;
    // Skips instead of stopping: i counts down, so if the list is shorter than the count, the
    // smaller indices can still be in range.
    if (!list || i >= list->m_length) continue;
    // The cast is unchecked, so the list must hold nothing but cActor objects and nulls.
    auto* a = static_cast<cActor*>(list->data()[i]);
    if (!a || !a->m_active) continue;
    paintEntity(g, a);
  }
}

// Two black bars: closing from the top and the bottom while the player is taken back, opening from the
// middle afterwards.
void paintFormResetBars(Graphics* g) {
  const GameStatics& s = S();
  const int32_t n = s.cGame_formResetCounter, m = s.cGame_formResetDelay;
  // Also keeps the divisions by m below from dividing by zero.
  if (n <= 0 || m <= 0) return;
  Graphics::setColor(g, 0x000000);
  if (s.cGame_formResetPending) {
    // With H = 320, n = 9 and m = 20, a is 10 * 320 / 20 = 160, so each bar covers 80 rows. The n
    // + 1 makes the bars meet at n = m - 1. The product is taken in 64 bits so that it cannot
    // overflow.
    const int32_t a = static_cast<int32_t>(int64_t{n + 1} * H / m);
    Graphics::fillRect(g, 0, 0, W, a / 2);
    // The height H reaches past the bottom edge; the clip trims the rest.
    Graphics::fillRect(g, 0, H - a / 2, W, H);
  } else {
    // Here a is the open gap, which widens as n rises. With H = 320, n = 5 and m = 20 it is 80:
    // the top bar ends at row 120 and the lower one starts at 200. At n = m nothing is covered.
    const int32_t a = static_cast<int32_t>(int64_t{n} * H / m);
    Graphics::fillRect(g, 0, 0, W, (H - a) / 2);
    Graphics::fillRect(g, 0, a / 2 + H / 2, W, H);
  }
}

// Text 40 and string constant 171; a text missing from the package reads as empty.
String* restartText() {
  String* text = cGame::getText(cGame::RESTART_TEXT);
  // The extra 8 leave room for the constant appended below.
  StringBuffer* b = StringBuffer::create(text ? text->length() + 8 : 8);
  if (!b) return nullptr;
  if (text) b->appendString(text);
  b->appendString(StaticClass::getConstantString(cGame::THOUSANDS_DOT_TEXT));
  return b->toString();
}

}  // namespace

void cGame::paintGame() {
  Graphics* g = S().cGame_graphics;
  if (!g) return;
  Graphics::setClip(g, 0, 0, W, H);
  paintWorld(g);
  if (!S().cGame_restartRequested) return;
  // Read again from the statics, as for drawString below, since the painters and restartText may
  // allocate.
  g = S().cGame_graphics;
  Graphics::setColor(g, 0x000000);
  // Hides the world frame just painted, so the restart screen is the text on black. If the text or
  // its font is absent, the black remains.
  Graphics::fillRect(g, 0, 0, W, H);
  String* text = restartText();
  if (!text) return;
  const int32_t x = S().cGame_screenWidth / 2;
  // Recorded before the font is looked up, so the record holds the text even when no font sprite
  // is there to draw it.
  recordPaint({1, 1000 + RESTART_FONT, 0, x, RESTART_TEXT_Y, ANCHOR_TOP_CENTRE, text});
  ObjectArray* sprites = S().cGame_sprites;
  if (!sprites || RESTART_FONT >= sprites->m_length) return;
  auto* font = static_cast<ASprite*>(sprites->data()[RESTART_FONT]);
  if (font) font->drawString(S().cGame_graphics, text, nullptr, x, RESTART_TEXT_Y, ANCHOR_TOP_CENTRE, true);
}

void cGame::paintWorld(Graphics* g) {
  if (!g) return;
  startProfileTimer(PROFILE_BACKDROP);
  // Leaving here skips the actors and the overlays as well, but paintGame can still put its
  // restart screen on top.
  if (!backdropLoaded() || !layer("paintSky", g, nullptr)) return;
  layer("paintBackground", g, nullptr, S().cGame_groundTopY, H);
  stopProfileTimer(PROFILE_BACKDROP);
  paintDrawList(g);
  cActor* player = S().cActor_player;
  cActor* cursor = S().cGame_targetCursor;
  // The cursor is hidden during scripted events and once the player has no health left.
  if (!S().cGame_scriptedEventRunning && player && player->m_health > 0 && cursor) cActor::paintTargetCursor(cursor, g);
  // Rays and particles follow the whole draw list, so they cover actors whatever their depth.
  paintRays(g);
  paintParticles(g);
  layer("paintButtonPrompt", g, nullptr);
  layer("paintHud", g, nullptr);
  // Last, so that the closing bars also cover the button prompt and the HUD.
  paintFormResetBars(g);
}
