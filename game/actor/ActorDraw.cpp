/*
 * Wraps each drawing call in a test of pass, which decides whether the real call is made. With no
 * recorder installed, pass returns true at once and the wrapper calls straight through. Otherwise
 * pass copies the call into a Call, hands it to the recorder and returns s_testForward, so
 * recording comes before drawing. The sprite wrappers check for null before pass, which keeps a
 * missing sprite out of the record.
 */
#include "game/actor/ActorDraw.h"

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/sprite/ASpriteEx.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"

using Graphics = javax_microedition_lcdui_Graphics;

namespace {

// Compares by identity and returns the first match; a null table counts as empty and gives -1.
int32_t indexIn(ObjectArray* table, ASprite* sprite) {
  for (int32_t i = 0; table && i < table->m_length; ++i)
    if (table->data()[i] == sprite) return i;
  return -1;
}

}  // namespace

// The wrapper's arguments arrive as a list of integers in its own order, without the Graphics or
// the sprite. For example, fillTriangle passes six coordinates, so argCount becomes 6.
bool ActorDraw::pass(const char* op, ASprite* sprite, std::initializer_list<int32_t> args, String* text) {
  if (!s_testRecorder) return true;
  Call call;
  call.op = op;
  if (sprite) {
    call.onSprite = true;
    call.sprite = indexIn(gameStatics().cActor_sprites, sprite);
    // The shared table is searched only after a miss in the actor table, so at most one of the two
    // ids is 0 or more.
    if (call.sprite < 0) call.sharedSprite = indexIn(gameStatics().cGame_sharedSprites, sprite);
    // Read before the wrapper acts: a recorded setPalette holds the old palette here and the
    // requested one in args[0]. The module map behaves the same way.
    call.palette = sprite->getPalette();
    call.moduleMap = sprite->getModuleMap();
  }
  // Values beyond MAX_ARGS are dropped instead of written past the array. The longest lists here,
  // those of paintAnimFrameScaled and paintModuleSpan, have 10 values and fit within the 11.
  for (int32_t v : args)
    if (call.argCount < MAX_ARGS) call.args[call.argCount++] = v;
  // Null and empty text both leave call.text empty.
  if (text)
    for (int32_t i = 0; i < text->length(); ++i) call.text.push_back(String::charAt(text, i));
  s_testRecorder(call);
  // When this is false the wrapper skips its real call, and that covers state changes such as the
  // clip and colour as well as painting.
  return s_testForward;
}

void ActorDraw::setColor(Graphics* g, int32_t rgb) {
  if (pass("setColor", nullptr, {rgb})) Graphics::setColor(g, rgb);
}

void ActorDraw::drawLine(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (pass("drawLine", nullptr, {x1, y1, x2, y2})) Graphics::drawLine(g, x1, y1, x2, y2);
}

void ActorDraw::fillTriangle(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  if (pass("fillTriangle", nullptr, {x1, y1, x2, y2, x3, y3})) Graphics::fillTriangle(g, x1, y1, x2, y2, x3, y3);
}

void ActorDraw::drawArc(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc) {
  if (pass("drawArc", nullptr, {x, y, w, h, start, arc})) Graphics::drawArc(g, x, y, w, h, start, arc);
}

void ActorDraw::setClip(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (pass("setClip", nullptr, {x, y, w, h})) Graphics::setClip(g, x, y, w, h);
}

void ActorDraw::drawString(Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor) {
  if (pass("drawString", nullptr, {x, y, anchor}, text)) Graphics::drawString(g, text, x, y, anchor);
}

void ActorDraw::fillTriangleClipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                    Graphics* g) {
  if (pass("fillTriangleClipped", nullptr, {x1, y1, x2, y2, x3, y3})) cGame::fillTriangleClipped(x1, y1, x2, y2, x3, y3, g);
}

// While recorded calls are not forwarded the sprite keeps its old palette, so later paint calls
// are recorded with that one and not with the palette asked for here.
void ActorDraw::setPalette(ASprite* sprite, int32_t palette) {
  if (sprite && pass("setPalette", sprite, {palette})) sprite->setPalette(palette);
}

void ActorDraw::setModuleMap(ASprite* sprite, int32_t map) {
  if (sprite && pass("setModuleMap", sprite, {map})) sprite->setModuleMap(map);
}

void ActorDraw::paintFrame(ASprite* sprite, Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags, int32_t a,
                           int32_t b) {
  if (sprite && pass("paintFrame", sprite, {frame, x, y, flags, a, b})) sprite->paintFrame(g, frame, x, y, flags, a, b);
}

void ActorDraw::paintAnimFrame(ASprite* sprite, Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                               int32_t flags, int32_t a, int32_t b) {
  if (sprite && pass("paintAnimFrame", sprite, {anim, aframe, x, y, flags, a, b}))
    sprite->paintAnimFrame(g, anim, aframe, x, y, flags, a, b);
}

// Takes no Graphics, unlike paintFrame, so the record is the same whichever surface the sprite
// code paints on.
void ActorDraw::paintFrameScaled(ASpriteEx* sprite, int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x,
                                 int32_t y, int32_t flags, int32_t depthHint, int32_t alpha, int32_t effect) {
  if (sprite && pass("paintFrameScaled", sprite, {frame, scaleX, scaleY, x, y, flags, depthHint, alpha, effect}))
    sprite->paintFrameScaled(frame, scaleX, scaleY, x, y, flags, depthHint, alpha, effect);
}

void ActorDraw::paintAnimFrameScaled(ASpriteEx* sprite, int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY,
                                     int32_t x, int32_t y, int32_t flags, int32_t depthHint, int32_t alpha,
                                     int32_t effect) {
  if (sprite &&
      pass("paintAnimFrameScaled", sprite, {anim, aframe, scaleX, scaleY, x, y, flags, depthHint, alpha, effect}))
    sprite->paintAnimFrameScaled(anim, aframe, scaleX, scaleY, x, y, flags, depthHint, alpha, effect);
}

void ActorDraw::paintModuleSpan(ASpriteEx* sprite, int32_t frame, int32_t x0, int32_t top0, int32_t x1, int32_t top1,
                                int32_t c, int32_t bottom1, int32_t d, int32_t bottom0, int32_t flags) {
  if (sprite && pass("paintModuleSpan", sprite, {frame, x0, top0, x1, top1, c, bottom1, d, bottom0, flags}))
    sprite->paintModuleSpan(frame, x0, top0, x1, top1, c, bottom1, d, bottom0, flags);
}

// A static call with no sprite behind it, so its record keeps onSprite false and both sprite ids
// at -1.
void ActorDraw::fillArcScaled(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc, int32_t scale,
                              int32_t colour, Graphics* g) {
  if (pass("fillArcScaled", nullptr, {x, y, w, h, start, arc, scale, colour}))
    ASpriteEx::fillArcScaled(x, y, w, h, start, arc, scale, colour, g);
}
