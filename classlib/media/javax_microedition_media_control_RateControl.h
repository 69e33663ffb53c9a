// javax_microedition_media_control_RateControl (interface id 104): four operations in vtable order.
// Rates are in thousandths of a percent (100000 is normal speed).
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class javax_microedition_media_control_RateControl {
 public:
  virtual int32_t getMinRate() = 0;
  virtual int32_t getMaxRate() = 0;
  virtual int32_t getRate() = 0;
  virtual int32_t setRate(int32_t rate) = 0;

 protected:
  ~javax_microedition_media_control_RateControl() = default;
};

inline javax_microedition_media_control_RateControl* g_RateControlOf(Object* object) {
  return object ? static_cast<javax_microedition_media_control_RateControl*>(
                      object->getInterface(ID_javax_microedition_media_control_RateControl))
                : nullptr;
}
