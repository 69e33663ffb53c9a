// The compiled part of javax_microedition_io_file_FileConnectionImpl; its natives are in
// runtime/host/net/FileConnectionNatives.cpp.
#include "classlib/io/javax_microedition_io_file_FileConnectionImpl.h"

#include "runtime/StaticClass.h"

// The references are nulled before their addresses are registered; mode and timeouts are plain
// numbers and stay out of the list.
void javax_microedition_io_file_FileConnectionImpl::initFields() {
  name = nullptr;
  directory = nullptr;
  path = nullptr;
  mode = 0;
  timeouts = 0;
  StaticClass::registerReferenceFields(this, {&name, &directory, &path});
}

// Replaces name alone; directory and path keep their values.
void javax_microedition_io_file_FileConnectionImpl::setName(String* newName) { name = newName; }
