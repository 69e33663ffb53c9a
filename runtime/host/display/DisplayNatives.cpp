// Natives of Canvas, Display and GameCanvas: the screen size, the synchronous frame paint, the
// current displayable and GameCanvas flushing.
#include "classlib/lcdui/javax_microedition_lcdui_Canvas.h"
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "classlib/lcdui/javax_microedition_lcdui_game_GameCanvas.h"
#include "runtime/Application.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/display/DisplayDevice.h"
#include "runtime/host/app/WindowProc.h"
#include "runtime/host/app/WindowState.h"

#include <atomic>

using Graphics = javax_microedition_lcdui_Graphics;
using GameCanvas = javax_microedition_lcdui_game_GameCanvas;

// The size is that of the application's screen image, the same for whichever canvas asks; without
// an application or image it is 0.
int32_t javax_microedition_lcdui_Canvas::getWidth() {
  Application* application = g_GetApplication();
  javax_microedition_lcdui_Image* screen = application ? application->m_screenImage : nullptr;
  return screen ? screen->getWidth() : 0;
}

int32_t javax_microedition_lcdui_Canvas::getHeight() {
  Application* application = g_GetApplication();
  javax_microedition_lcdui_Image* screen = application ? application->m_screenImage : nullptr;
  return screen ? screen->getHeight() : 0;
}

// Paints before returning, on the calling thread, and ignores its argument: the application
// decides what is current. A call turned away by the test below is dropped, not queued for later.
void javax_microedition_lcdui_Canvas::repaint(javax_microedition_lcdui_Canvas*) {
  // No frame while the game is in the background or the screen is being turned.
  WindowState& window = g_WindowState();
  if (!window.active.load() || window.orientationChanging.load() || !g_IsGameWindowInFront()) return;
  Application* application = g_GetApplication();
  if (!application) return;
  application->paintCurrent();
  // Presenting comes after painting, or the window would show the previous frame. The pointer is
  // loaded once, so the test and the call see the same display.
  if (DisplayDevice* display = g_Display.load()) display->present();
}

// Nothing can be pending here, because repaint has already painted by the time it returns.
void javax_microedition_lcdui_Canvas::serviceRepaints(javax_microedition_lcdui_Canvas*) {}

// Only records the displayable, null included; it paints nothing itself. The store is atomic so
// that a thread reading the field atomically sees either the old pointer or the new one.
void javax_microedition_lcdui_Display::setCurrent(javax_microedition_lcdui_Display*,
                                                  javax_microedition_lcdui_Displayable* displayable) {
  if (Application* application = g_GetApplication())
    std::atomic_ref<javax_microedition_lcdui_Displayable*>(application->m_currentDisplayable).store(displayable);
}

bool javax_microedition_lcdui_Display::isColor(javax_microedition_lcdui_Display*) { return true; }

void GameCanvas::initNative(GameCanvas*, bool) {}

// Copies part of the canvas's image to the same place on the screen image, using the clip to
// choose the part. With x 10, y 20, width 30 and height 40, the image is drawn from 0, 0 but only
// columns 10 to 39 and rows 20 to 59 change. It does not present the result.
void GameCanvas::flushGraphicsRegion(GameCanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height) {
  Application* application = g_GetApplication();
  Graphics* g = application ? application->m_screenGraphics : nullptr;
  if (!Application::nullCheck(canvas) || !Application::nullCheck(g)) return;
  // The screen's Graphics is shared, so its clip is saved here and put back after the draw;
  // otherwise later drawing would stay confined to this region.
  const int32_t clipX = Graphics::getClipX(g);
  const int32_t clipY = Graphics::getClipY(g);
  const int32_t clipWidth = Graphics::getClipWidth(g);
  const int32_t clipHeight = Graphics::getClipHeight(g);
  Graphics::setClip(g, x, y, width, height);
  Graphics::drawImage(g, canvas->image, 0, 0, 0);
  Graphics::setClip(g, clipX, clipY, clipWidth, clipHeight);
}

void GameCanvas::flushGraphics(GameCanvas* canvas) {
  // Checked here as well as in flushGraphicsRegion, since the size is read from the canvas before
  // that call.
  if (!Application::nullCheck(canvas)) return;
  flushGraphicsRegion(canvas, 0, 0, canvas->getWidth(), canvas->getHeight());
}

int32_t GameCanvas::getKeyStates(GameCanvas*) { return 0; }
