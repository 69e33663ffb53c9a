// javax_microedition_media_control_TempoControl (interface id 105): the four RateControl operations,
// then setTempo and getTempo, in vtable order (a part of its own, not a RateControl part).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class javax_microedition_media_control_TempoControl {
 public:
  virtual int32_t getMinRate() = 0;
  virtual int32_t getMaxRate() = 0;
  virtual int32_t getRate() = 0;
  virtual int32_t setRate(int32_t rate) = 0;
  virtual int32_t setTempo(int32_t tempo) = 0;
  virtual int32_t getTempo() = 0;

 protected:
  ~javax_microedition_media_control_TempoControl() = default;
};

inline javax_microedition_media_control_TempoControl* g_TempoControlOf(Object* object) {
  return object ? static_cast<javax_microedition_media_control_TempoControl*>(
                      object->getInterface(ID_javax_microedition_media_control_TempoControl))
                : nullptr;
}
