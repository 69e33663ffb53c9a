// Object: the root of every compiled class.
//
// Header, in order: the vtable, then m_classId, m_collectable, m_mark. A reference always holds the
// object's own address; an interface with operations is a later base class, reached through
// getInterface(interface id), which answers the address of that part.
//
// m_mark bits:
//   MARK_MASK (low four bits)  the collector's mark; 1 = reached in the current collection
//   HAS_MONITOR_BIT            the object owns an entry in the monitor table (freed by ~Object)
#pragma once

#include "runtime/ClassIds.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

class String;
struct ClassRecord;

constexpr uint16_t FREED_CLASS_ID = 0xFEEE;
constexpr uint8_t MARK_MASK = 0x0F;
constexpr uint8_t HAS_MONITOR_BIT = 0x10;

class Object {
 public:
  Object() = default;
  virtual ~Object();
  virtual bool equals(Object* other);
  virtual Object* clone();
  virtual String* toString();
  virtual int32_t hashCode();
  virtual void* getInterface(int classId);

  uint16_t m_classId = 0;
  uint8_t m_collectable = 0;
  uint8_t m_mark = 0;

  // Class queries.
  static ClassRecord* getClass(Object* object);
  static bool isInstanceOf(Object* object, int classId);

  // Monitors (re-entrant). wait with 0 ms waits without time-out; notify wakes count waiters
  // (-1 = all of them).
  static void monitorEnter(Object* object);
  static void monitorExit(Object* object);
  static void wait(Object* object, int64_t milliseconds);
  static void notify(Object* object, int count = 1);
  static void notifyAll(Object* object);
  // True when a thread is blocked in wait on the object, not yet notified and with its time-out (on
  // the tick clock) not yet reached: it stays blocked until someone notifies or the clock moves.
  static bool hasBlockedWaiter(Object* object);
};

// Allocates zeroed object storage and registers the constructed object with the collector.
// Defined in ObjectManager.cpp; used through newDefault.
void* g_AllocObjectStorage(size_t size);
void g_RegisterNewObject(Object* object);

// Plays the generated default constructor: header and vtables only (every field has an in-class
// initialiser matching zeroed memory), then registers the object with the collector before anything
// it points to is allocated. Null when the object heap has no room.
template <class T>
T* newDefault(int classId) {
  void* storage = g_AllocObjectStorage(sizeof(T));
  if (!storage) return nullptr;
  T* object = new (storage) T();
  object->m_classId = static_cast<uint16_t>(classId);
  // A Thread stays permanent until its run ends; its subclasses are collectable from the start.
  object->m_collectable = classId == ID_java_lang_Thread ? 0 : 1;
  object->m_mark = 1;
  g_RegisterNewObject(object);
  return object;
}
