// javax_microedition_io_file_FileConnectionImpl (class id 86): a connection opened on a "file" name.
//
// A "file:///" name is a path inside the install folder: open maps it there ('/' becomes '\') and
// creates every folder on the way, outermost first; any other "file" name is kept as the path, which
// the device refuses (it is not absolute). Only a few operations work: exists, fileSize, create and
// mkdir. Streams are ended streams, listings plain objects, and the other operations answer their
// neutral values. A path the device refuses (".", "..", control characters, characters above 0xFF,
// leaving the root) acts as a missing file. close() drops the strings: a closed connection finds no
// file. Nothing is raised.
//
// Parts after the header: FileConnection (getInterface 85), OutputConnection, a part whose only
// operation is close, and Connection (getInterface 74). InputConnection and OutputConnection are not
// answered, so the Connector's stream entry points give null for a file name.
#pragma once

#include "classlib/io/javax_microedition_io_OutputConnection.h"
#include "classlib/io/javax_microedition_io_file_FileConnection.h"
#include "runtime/Object.h"

#include <cstdint>
#include <string>

class String;

// Two close-only parts of the same shape, kept apart as the class lays them out.
class FileConnectionClosePart : public javax_microedition_io_Connection {
 protected:
  ~FileConnectionClosePart() = default;
};
class FileConnectionConnectionPart : public javax_microedition_io_Connection {
 protected:
  ~FileConnectionConnectionPart() = default;
};

class javax_microedition_io_file_FileConnectionImpl : public Object,
                                                      public javax_microedition_io_file_FileConnection,
                                                      public javax_microedition_io_OutputConnection,
                                                      public FileConnectionClosePart,
                                                      public FileConnectionConnectionPart {
 public:
  String* name = nullptr;
  String* directory = nullptr;
  String* path = nullptr;
  int32_t mode = 0;
  int32_t timeouts = 0;

  void* getInterface(int classId) override;

  // FileConnection, OutputConnection and the close-only parts (natives).
  void close() override;
  java_io_InputStream* openInputStream() override;
  java_io_DataInputStream* openDataInputStream() override;
  bool isOpen() override;
  java_io_OutputStream* openOutputStream(int64_t byteOffset) override;
  int64_t totalSize() override;
  int64_t availableSize() override;
  int64_t usedSize() override;
  int64_t directorySize(bool includeSubDirs) override;
  // The file's length, or -1 when it cannot be opened.
  int64_t fileSize() override;
  bool canRead() override;
  bool canWrite() override;
  bool isHidden() override;
  void setReadable(bool readable) override;
  void setWritable(bool writable) override;
  void setHidden(bool hidden) override;
  Object* list() override;
  Object* listFiltered(String* filter, bool includeHidden) override;
  // Creates the file, or empties an existing one.
  void create() override;
  // Creates the directory field's folder (and any parent it lacks).
  void mkdir() override;
  bool exists() override;
  bool isDirectory() override;
  void delete_() override;
  void rename(String* newName) override;
  void truncate(int64_t byteOffset) override;
  int32_t setFileConnection(String* fileName) override;
  String* getName() override;
  String* getPath() override;
  int64_t lastModified() override;
  java_io_OutputStream* openOutputStream() override;
  java_io_DataOutputStream* openDataOutputStream() override;

  // Compiled part: clears the fields and registers the three Strings; the name setter.
  void initFields();
  void setName(String* newName);

  // Native: a new connection with registered fields, opened on url; null when no object can be had.
  static javax_microedition_io_file_FileConnectionImpl* create(String* url, int32_t mode, bool timeouts);
  // Maps url to the path and creates the folders on it (in every mode); stores mode and timeouts.
  void open(String* url, int32_t openMode, bool openTimeouts);

 private:
  // The path the C runtime gets for a String, or false for none or one with a character above 0xFF.
  static bool narrow(String* text, std::string* out);
};
