// javax_microedition_io_Connector (class id 76): the MIDP entry points that open a connection by name.
// The game never calls them; they pass the name to the native connection factory, open, which picks
// the connection kind by the start of the name and answers null for a name it does not know.
// Exceptions of the factory pass through unchanged.
//
// The stream entry points (openDataInputStream, openDataOutputStream, openInputStream,
// openOutputStream) go through the InputConnection and OutputConnection interfaces and arrive with
// the connection classes.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class String;

class javax_microedition_io_Connector : public Object {
 public:
  // MIDP access modes.
  static constexpr int32_t READ = 1;
  static constexpr int32_t WRITE = 2;
  static constexpr int32_t READ_WRITE = 3;

  // open(name, READ_WRITE).
  static Object* openReadWrite(String* name);
  // open(name, mode, false).
  static Object* openWithMode(String* name, int32_t mode);

  // Native: the connection factory. A new connection, or null for a name of no known kind.
  static Object* open(String* name, int32_t mode, bool timeouts);
};
