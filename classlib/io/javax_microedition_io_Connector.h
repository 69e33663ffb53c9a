// javax_microedition_io_Connector (class id 76): the MIDP entry points that open a connection by name.
// The game never calls them; they pass the name to the native connection factory, open, which picks
// the connection kind by the start of the name and answers null for a name it does not know.
// Exceptions of the factory pass through unchanged.
//
// The stream entry points open the connection for reading (1) or writing (2) and ask its
// InputConnection (80) or OutputConnection (81) part for a data stream; a name of no known kind, or a
// connection without that part (file and sms connections), gives null.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class String;
class java_io_DataInputStream;
class java_io_DataOutputStream;
class java_io_InputStream;
class java_io_OutputStream;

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

  static java_io_DataInputStream* openDataInputStream(String* name);
  static java_io_DataOutputStream* openDataOutputStream(String* name);
  // openDataInputStream(name) / openDataOutputStream(name).
  static java_io_InputStream* openInputStream(String* name);
  static java_io_OutputStream* openOutputStream(String* name);

  // Native: the connection factory. A new connection, or null for a name of no known kind.
  static Object* open(String* name, int32_t mode, bool timeouts);
};
