/*
 * Supplies the silent player's object and its answers about interfaces and controls. create makes
 * the object and moves it to UNREALIZED; getInterface and getControl then both lead back to that
 * one object, which implements every control itself. No sound device is involved.
 */
#include "runtime/host/sound/SoundPlayerDummy.h"

#include "runtime/String.h"
#include "runtime/host/sound/SoundHost.h"

SoundPlayerDummy* SoundPlayerDummy::create() {
  SoundPlayerDummy* player = newDefault<SoundPlayerDummy>(ID_Object);
  // The field starts at 0, the closed state, so a new player must be moved on before it is handed
  // out.
  if (player) player->state = UNREALIZED;
  return player;
}

// Each interface is a separate base at its own offset in the object. The cast must come before the
// conversion to void*, or the caller would use the wrong vtable.
void* SoundPlayerDummy::getInterface(int classId) {
  switch (classId) {
    case ID_javax_microedition_media_Controllable:
      return static_cast<javax_microedition_media_Controllable*>(this);
    case ID_javax_microedition_media_Player:
      return static_cast<javax_microedition_media_Player*>(this);
    case ID_javax_microedition_media_control_RateControl:
      return static_cast<javax_microedition_media_control_RateControl*>(this);
    case ID_javax_microedition_media_control_TempoControl:
      return static_cast<javax_microedition_media_control_TempoControl*>(this);
    case ID_javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
      return nullptr;
  }
}

Object* SoundPlayerDummy::getControl(String* name) {
  for (const char* control : {"VolumeControl", "RateControl", "TempoControl"}) {
    if (soundhost::controlNameIs(name, control)) return this;
  }
  return nullptr;
}

ObjectArray* SoundPlayerDummy::getControls() { return nullptr; }

String* SoundPlayerDummy::getContentType() { return String::fromCString("audio/dummy"); }
