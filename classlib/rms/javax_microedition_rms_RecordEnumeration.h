// javax_microedition_rms_RecordEnumeration (interface id 110): an interface part with twelve
// operations, in vtable order.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ByteArray;

class javax_microedition_rms_RecordEnumeration {
 public:
  virtual int32_t numRecords() = 0;
  virtual ByteArray* nextRecord() = 0;
  virtual int32_t nextRecordId() = 0;
  virtual ByteArray* previousRecord() = 0;
  virtual int32_t previousRecordId() = 0;
  virtual bool hasNextElement() = 0;
  virtual bool hasPreviousElement() = 0;
  virtual void reset() = 0;
  virtual void rebuild() = 0;
  virtual void keepUpdated(bool keep) = 0;
  virtual bool isKeptUpdated() = 0;
  virtual void destroy() = 0;

 protected:
  ~javax_microedition_rms_RecordEnumeration() = default;
};

// The RecordEnumeration part of an object (getInterface with the interface id), or null.
inline javax_microedition_rms_RecordEnumeration* g_RecordEnumerationOf(Object* object) {
  return object ? static_cast<javax_microedition_rms_RecordEnumeration*>(
                      object->getInterface(ID_javax_microedition_rms_RecordEnumeration))
                : nullptr;
}
