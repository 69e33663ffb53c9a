// javax_microedition_media_Player (interface id 101): an interface part with fourteen operations, in
// vtable order. States: 100 unrealized, 200 realized, 300 prefetched, 400 started, 0 closed (500
// paused and 600 stopped only in the DirectShow player). Failures never raise MediaException: they
// are logged and the state does not advance.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class ObjectArray;
class String;

class javax_microedition_media_Player {
 public:
  static constexpr int32_t CLOSED = 0;
  static constexpr int32_t UNREALIZED = 100;
  static constexpr int32_t REALIZED = 200;
  static constexpr int32_t PREFETCHED = 300;
  static constexpr int32_t STARTED = 400;

  virtual Object* getControl(String* name) = 0;
  virtual ObjectArray* getControls() = 0;
  virtual void realize() = 0;
  virtual void prefetch() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void deallocate() = 0;
  virtual void close() = 0;
  virtual int64_t setMediaTime(int64_t now) = 0;
  virtual int64_t getMediaTime() = 0;
  virtual int32_t getState() = 0;
  virtual int64_t getDuration() = 0;
  virtual String* getContentType() = 0;
  virtual void setLoopCount(int32_t count) = 0;

 protected:
  ~javax_microedition_media_Player() = default;
};

// The Player part of an object (getInterface with the interface id), or null.
inline javax_microedition_media_Player* g_PlayerOf(Object* object) {
  return object ? static_cast<javax_microedition_media_Player*>(object->getInterface(ID_javax_microedition_media_Player))
                : nullptr;
}
