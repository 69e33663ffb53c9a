// PelkVortl (class 132): the application class the runtime starts. It owns nothing of the game but
// the way in: the first startApp makes the canvas and starts the game thread, every startApp resumes,
// pauseApp pauses once, destroyApp asks the game thread to stop after its current frame. All four run
// on the window thread.
#pragma once

#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"

class CanvasChild;

class PelkVortl : public javax_microedition_midlet_MIDlet {
 public:
  // An empty canvas the game never shows.
  CanvasChild* m_canvasChild = nullptr;

  void startApp() override;
  void pauseApp() override;
  void destroyApp(bool unconditional) override;

  void initFields();
  // The constructor: the MIDlet's (application properties), then s_application and the empty canvas.
  void init();
};
