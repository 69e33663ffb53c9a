/*
 * Takes one shared recursive mutex directly when try_lock succeeds, and blocks inside safeRegion
 * when it does not.
 */
#include "classlib/util/FirstUseLock.h"

#include "runtime/ApplicationImpl.h"

#include <mutex>

namespace {

std::recursive_mutex g_firstUse;

}  // namespace

FirstUseLock::FirstUseLock() {
  if (g_firstUse.try_lock()) return;
  ApplicationImpl::instance()->safeRegion([] { g_firstUse.lock(); });
}

FirstUseLock::~FirstUseLock() { g_firstUse.unlock(); }
