/*
 * Compares control names for the players, testing for null before the call.
 */
#include "runtime/host/sound/SoundHost.h"

#include "runtime/String.h"

namespace soundhost {

bool controlNameIs(String* name, const char* control) { return name && name->equalsIgnoreCaseCString(control); }

}  // namespace soundhost
