/*
 * Supplies the base answers of a zone and creates the shared default zone on demand. The list of
 * IDs is asked of that default zone, because constructing it also builds the zone table the list
 * is read from.
 */
#include "classlib/util/java_util_TimeZone.h"

#include "classlib/util/FirstUseLock.h"
#include "classlib/util/java_util_TimeZoneImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

int32_t java_util_TimeZone::getOffset(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t java_util_TimeZone::getRawOffset() { return 0; }
bool java_util_TimeZone::useDaylightTime() { return false; }
String* java_util_TimeZone::getID() { return nullptr; }

java_util_TimeZone* java_util_TimeZone::getDefault() {
  CallTraceGuard trace("java_util_TimeZone::getDefault");
  StaticClass* s = g_GetStaticClass();
  FirstUseLock once;
  if (!s->java_util_TimeZone_defaultZone) {
    java_util_TimeZoneImpl* zone = newDefault<java_util_TimeZoneImpl>(ID_java_util_TimeZoneImpl);
    if (!zone) return nullptr;
    zone->initDefault();
    if (Application::getPendingException()) return nullptr;
    // The zone is published after its constructor has succeeded, so a failed attempt leaves the
    // field null and the next call tries again.
    s->java_util_TimeZone_defaultZone = zone;
  }
  return s->java_util_TimeZone_defaultZone;
}

ObjectArray* java_util_TimeZone::getAvailableIDs() {
  CallTraceGuard trace("java_util_TimeZone::getAvailableIDs");
  java_util_TimeZone* zone = getDefault();
  if (!Application::nullCheck(zone)) return nullptr;
  return static_cast<java_util_TimeZoneImpl*>(zone)->getAvailableIDs();
}
