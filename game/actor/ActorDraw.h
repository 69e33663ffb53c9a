// ActorDraw: the one road from an actor painter to the screen.
//
// Every drawing call of an actor painter goes through here: the Graphics calls (colour, line,
// triangle, arc, clip, text), the clipped triangle fill, and the sprite calls with the palette and
// module map the painters choose. By default each call goes straight on to the Graphics or the sprite.
// A test installs a recorder, which is handed the values of each call, never a reference (what it keeps
// lives in native memory, which the collector does not see), and lets the call go on as well when it
// probes pixels. A call on a missing sprite does nothing and is not recorded: the painters paint
// nothing for a sprite the level did not load.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class ASprite;
class ASpriteEx;
class String;
class javax_microedition_lcdui_Graphics;

class ActorDraw {
 public:
  using Graphics = javax_microedition_lcdui_Graphics;

  static constexpr int32_t MAX_ARGS = 11;
  // One call as values.
  struct Call {
    const char* op = "";
    // Sprite calls: the sprite's id in the actor sprite table, else among the shared sprites (-1 when
    // in neither), and its palette and module map as the call finds them.
    bool onSprite = false;
    int32_t sprite = -1;
    int32_t sharedSprite = -1;
    int32_t palette = 0;
    int32_t moduleMap = -1;
    int32_t argCount = 0;
    int32_t args[MAX_ARGS] = {};
    std::u16string text;  // drawString
  };
  using Recorder = void (*)(const Call& call);
  // Test seam: the recorder, and whether recorded calls are drawn as well.
  static inline Recorder s_testRecorder = nullptr;
  static inline bool s_testForward = false;

  // ---- Graphics ----
  static void setColor(Graphics* g, int32_t rgb);
  static void drawLine(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  static void fillTriangle(Graphics* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  static void drawArc(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc);
  static void setClip(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  static void drawString(Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor);
  // The triangle cut at screen x 0 and 800 (cGame::fillTriangleClipped).
  static void fillTriangleClipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Graphics* g);

  // ---- sprites ----
  static void setPalette(ASprite* sprite, int32_t palette);
  static void setModuleMap(ASprite* sprite, int32_t map);
  // Unscaled on g.
  static void paintFrame(ASprite* sprite, Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flags, int32_t a,
                         int32_t b);
  static void paintAnimFrame(ASprite* sprite, Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                             int32_t flags, int32_t a, int32_t b);
  // Scaled (8.8) on the frame's Graphics.
  static void paintFrameScaled(ASpriteEx* sprite, int32_t frame, int32_t scaleX, int32_t scaleY, int32_t x, int32_t y,
                               int32_t flags, int32_t depthHint, int32_t alpha, int32_t effect);
  static void paintAnimFrameScaled(ASpriteEx* sprite, int32_t anim, int32_t aframe, int32_t scaleX, int32_t scaleY,
                                   int32_t x, int32_t y, int32_t flags, int32_t depthHint, int32_t alpha,
                                   int32_t effect);
  // The frame stretched over columns x0 .. x1 - 1 (ASpriteEx::paintModuleSpan, arguments as it takes them).
  static void paintModuleSpan(ASpriteEx* sprite, int32_t frame, int32_t x0, int32_t top0, int32_t x1, int32_t top1,
                              int32_t c, int32_t bottom1, int32_t d, int32_t bottom0, int32_t flags);
  static void fillArcScaled(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc, int32_t scale,
                            int32_t colour, Graphics* g);

 private:
  // True when the call is to be drawn; records it first when a recorder is installed.
  static bool pass(const char* op, ASprite* sprite, std::initializer_list<int32_t> args, String* text = nullptr);
};
