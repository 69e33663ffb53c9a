// javax_microedition_io_file_FileConnection (interface id 85): a file named by a "file" URL. Its part
// begins with the InputConnection slots; its 29 operations follow in slot order.
#pragma once

#include "classlib/io/javax_microedition_io_InputConnection.h"

#include <cstdint>

class Object;
class String;

// The order of declarations fixes each operation's place among the virtual slots, so inserting or
// moving one shifts those after it.
class javax_microedition_io_file_FileConnection : public javax_microedition_io_InputConnection {
 public:
  virtual bool isOpen() = 0;
  // Separate from the openOutputStream without arguments that OutputConnection declares; the
  // implementing class inherits both interfaces and overrides each.
  virtual java_io_OutputStream* openOutputStream(int64_t byteOffset) = 0;
  virtual int64_t totalSize() = 0;
  virtual int64_t availableSize() = 0;
  virtual int64_t usedSize() = 0;
  virtual int64_t directorySize(bool includeSubDirs) = 0;
  virtual int64_t fileSize() = 0;
  virtual bool canRead() = 0;
  virtual bool canWrite() = 0;
  virtual bool isHidden() = 0;
  virtual void setReadable(bool readable) = 0;
  virtual void setWritable(bool writable) = 0;
  virtual void setHidden(bool hidden) = 0;
  virtual Object* list() = 0;
  virtual Object* listFiltered(String* filter, bool includeHidden) = 0;
  virtual void create() = 0;
  virtual void mkdir() = 0;
  virtual bool exists() = 0;
  virtual bool isDirectory() = 0;
  // The underscore is needed because delete is a C++ keyword.
  virtual void delete_() = 0;
  virtual void rename(String* newName) = 0;
  virtual void truncate(int64_t byteOffset) = 0;
  virtual int32_t setFileConnection(String* fileName) = 0;
  virtual String* getName() = 0;
  virtual String* getPath() = 0;
  virtual int64_t lastModified() = 0;

 protected:
  // Protected and not virtual: outside code cannot delete a connection through this interface
  // pointer, so the object's lifetime is managed through its concrete class.
  ~javax_microedition_io_file_FileConnection() = default;
};
