// javax_microedition_midlet_MIDlet (class id 107): the base of the application class.
//
// The constructor reads the application descriptor "app.jad" once and keeps its properties in a
// table (runtime/host/files/AppDescriptor.h); getAppProperty answers from it. startApp, pauseApp and
// destroyApp belong to the application class; the runtime calls them through this table
// (runtime/host/app/ApplicationLifeCycle.cpp). getAppProperty, readJad, notifyDestroyed and
// platformRequest are natives (runtime/host/app/MIDletNatives.cpp).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class String;
class java_util_Hashtable;

class javax_microedition_midlet_MIDlet : public Object {
 public:
  java_util_Hashtable* properties = nullptr;

  // Table after Object's prefix, in this order: the runtime's contract with the application class.
  // "microedition.platform" answers "windows mobile"; any other key its value in the table, or null.
  virtual String* getAppProperty(String* key);
  virtual void startApp() = 0;
  virtual void pauseApp() = 0;
  virtual void destroyApp(bool unconditional) = 0;

  void initFields();
  // The properties of "app.jad" (an empty table when there is none).
  void init();

  void notifyPaused();
  void resumeRequest();
  int32_t checkPermission(String* permission);
  // The application object the runtime made at start-up (null before).
  static javax_microedition_midlet_MIDlet* currentMIDlet();

  // ---- natives ----
  // The text of "app.jad", one character per byte; null when the archive has no such entry.
  static String* readJad();
  // Ends the program: the main loop stops within one pass.
  static void notifyDestroyed(javax_microedition_midlet_MIDlet* midlet);
  // Asks the user whether to connect; only an explicit Yes starts the browser on the URL (at most
  // 255 characters; a longer one is refused). Whenever the browser does not start, the game window
  // comes back to the front. Always false: the MIDlet never has to exit for the request.
  static bool platformRequest(javax_microedition_midlet_MIDlet* midlet, String* url);
};
