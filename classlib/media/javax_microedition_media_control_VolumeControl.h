// javax_microedition_media_control_VolumeControl (interface id 106): four operations in vtable order.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

// The destructor is protected and non-virtual, so a caller can use a control through this pointer
// but cannot delete it.
class javax_microedition_media_control_VolumeControl {
 public:
  virtual int32_t getLevel() = 0;
  virtual bool isMuted() = 0;
  virtual int32_t setLevel(int32_t level) = 0;
  virtual void setMute(bool mute) = 0;

 protected:
  ~javax_microedition_media_control_VolumeControl() = default;
};

// The cast from the untyped getInterface result relies on the id naming this very interface. A
// null object gives null.
inline javax_microedition_media_control_VolumeControl* g_VolumeControlOf(Object* object) {
  return object ? static_cast<javax_microedition_media_control_VolumeControl*>(
                      object->getInterface(ID_javax_microedition_media_control_VolumeControl))
                : nullptr;
}
