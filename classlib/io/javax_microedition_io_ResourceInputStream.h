// javax_microedition_io_ResourceInputStream (class id 82): one entry of the data archive read as a
// stream, and the archive's index.
//
// The archive ("\data.bar" in the install folder) starts with its index, big-endian as
// DataInputStream reads it: a signed 16-bit entry count, then per entry its name (readUTF), a signed
// 32-bit absolute offset and a signed 32-bit size. The index is read once, on the first lookup; the
// archive file static shows that this was tried, so a failed index stays empty for the run. An index
// cut short or holding a bad name keeps the entries read before the faulty one; that one and the rest
// match nothing.
//
// A lookup drops one leading '/' from the name and takes the first entry of the same length that equals
// it ignoring case. Each stream owns its own file stream on the archive, positioned at the entry.
//
// Stream: position counts the entry's bytes consumed. The end of the entry is -1 from read() and
// EOFException from read(b, off, len). When the archive file ends before the entry does, the stream
// ends there too (position jumps to size): readers that loop on available() cannot run for ever.
// mark/reset are those of the file stream, and the entry's position is kept and restored with them;
// without a mark, reset returns to the entry's first byte. Nothing is synchronized.
#pragma once

#include "classlib/io/java_io_InputStream.h"

#include <cstdint>

class String;

class javax_microedition_io_ResourceInputStream : public java_io_InputStream {
 public:
  java_io_InputStream* in = nullptr;
  int32_t size = 0;
  int32_t position = 0;
  int32_t markPosition = 0;  // position at the last mark

  int32_t readRange(ByteArray* b, int32_t off, int32_t len) override;
  int32_t read() override;
  // n <= 0 skips nothing and answers 0; more than is left skips what is left.
  int64_t skip(int64_t n) override;
  int32_t available() override;
  void close() override;
  void setMark(int32_t readLimit) override;
  void reset() override;
  bool markSupported() override;

  void initFields();
  void init(java_io_InputStream* stream, int32_t entrySize);

  // A new stream on the entry, or null when there is none (or the archive cannot be opened). An
  // exception raised while positioning the file stream stays pending.
  static javax_microedition_io_ResourceInputStream* open(String* name);
  static void loadIndex();
  // Whether the archive could not be opened or its index is damaged. Either was reported (standard
  // error and the log) when the index was read, and is the reason any lookup finds nothing.
  static bool archiveFault();
  // The install folder followed by "\data.bar".
  static String* getArchivePath();
};
