// The native connection factory of javax_microedition_io_Connector. The connection kinds (http,
// socket, sms, file) are chosen here by the start of the name; until their classes are part of the
// program, every name is one of no known kind.
#include "classlib/io/javax_microedition_io_Connector.h"

Object* javax_microedition_io_Connector::open(String*, int32_t, bool) { return nullptr; }
