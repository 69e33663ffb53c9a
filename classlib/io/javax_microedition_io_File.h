// javax_microedition_io_File (class id 78): the runtime's own file object, a device path.
//
// The path is lower-cased by the constructor (the device's file system ignores case). Every native
// works on that path as the C runtime's narrow functions see it: one byte per character. A path that
// holds a character above 0xFF is refused before it is narrowed (narrowing would turn some characters
// into "\" or "."), and so is a path the device refuses (".", "..", NUL, leaving the root): such a
// file cannot be opened, does not exist, cannot be created and has length 0.
//
// No native raises an exception: a file that cannot be opened gives null or 0. Nothing is
// synchronized. Vtable: Object's prefix, then exists() as the class's only own slot; the other natives
// are called directly.
#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <string>

class ByteArray;
class ObjectArray;
class String;
class java_io_InputStream;
class java_io_OutputStream;
class java_util_Vector;

class javax_microedition_io_File : public Object {
 public:
  String* path = nullptr;

  // True when the file can be opened for reading (the handle is closed again at once).
  virtual bool exists();

  void initFields();
  // path = the argument's toLowerCase(); a null argument makes NullPointerException pending.
  void init(String* pathName);

  // ---- natives ----
  // "rb": a new FileInputStreamNative, or null.
  java_io_InputStream* openInputStream();
  // "wb+" (created or truncated): a new FileOutputStreamNative, or null.
  java_io_OutputStream* openOutputStream();
  // Size in bytes; 0 when the file cannot be opened (a missing record file adds nothing).
  int32_t length();
  // Creates the file or truncates it to zero bytes; true on success.
  bool create();
  // Always a new, empty Vector: no folder is read (so it needs no receiver).
  static java_util_Vector* list();
  // 2147483647: the record stores see unlimited free space.
  static int32_t availableSize();
  // The whole file as a byte array, or null when it cannot be opened.
  ByteArray* readAll();
  // "\Program Files" as the shell reports it, and that folder + "\Corvanet\Skarnfell".
  static String* getProgramFilesFolder();
  static String* getInstallFolder();

  // A String array of the names of list() that start with prefix and end with suffix: always empty.
  // The folder is not used.
  static ObjectArray* listMatching(String* folder, String* prefix, String* suffix);

  // Host helper (not a native): the 8-bit form of the path the natives hand to the C runtime, or false
  // when the path is null or holds a character above 0xFF.
  bool narrowPath(std::string* out) const;
};

constexpr int32_t FILE_AVAILABLE_SIZE = 0x7fffffff;
