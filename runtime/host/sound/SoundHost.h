// Helpers shared by the sound players.
#pragma once

#include "runtime/ApplicationImpl.h"

#include <cstdint>

class String;

namespace soundhost {

// Runs work that may wait on the wave output's dispatcher or a player thread (reset, close, joins) in a
// safe region, so a collection never waits on it. Outside runtime threads it just runs.
template <class F>
void blocking(const F& work) {
  ApplicationImpl::instance()->runInSafeRegion([](void* context) { (*static_cast<const F*>(context))(); },
                                               const_cast<F*>(&work));
}

// True when name equals one of the control names, without regard to case (a null name matches none).
bool controlNameIs(String* name, const char* control);

}  // namespace soundhost
