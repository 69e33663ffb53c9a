// Host helpers of the file natives, the resource opener and the file streams.
//
// Device files are opened through the platform's device file system (confined to the device root);
// only regular files open, as on the device, where a folder is not a file. Opening and closing run in
// a safe region: they may wait on the disk.
#pragma once

#include "runtime/ApplicationImpl.h"

#include <cstdio>
#include <string_view>

class ByteArray;
class java_io_InputStream;

namespace filenatives {

// fopen of an 8-bit device path with a C mode ("rb", "wb+", "w"); null when refused or not a file.
FILE* openFile(std::string_view narrowPath, const char* mode);
// fclose; false when the close failed.
bool closeFile(FILE* file);

// Runs io (a read, write or seek of a stream's file) in a safe region, counted in the stream's
// inUse meanwhile. Shutdown may stop the thread for good inside the region; the count, never lowered
// then, tells the stream's destructor to leave the file to the end of the process rather than close it
// under the stopped call. The count is changed outside the region only: inside it, the stream may
// already be freed.
template <class Stream, class F>
void ioInSafeRegion(Stream* stream, F&& io) {
  ++stream->inUse;
  ApplicationImpl::instance()->safeRegion([&io] { io(); });
  --stream->inUse;
}

}  // namespace filenatives

// java_io_InputStream::readFully: a new byte array with everything the stream still delivers, or null
// for a null stream. Driven by available(), so a stream that reports 0 while more is to come (a
// socket) yields only what was there; a read that answers the end (or nothing) stops it too, so a
// stream whose available() overstates what is left cannot keep it running. The stream stays open. An
// exception of the stream stays pending and the result is null.
ByteArray* java_io_InputStream_readFully(java_io_InputStream* in);
// The work array of readFully.
constexpr int READ_FULLY_CHUNK = 512;
