// RecordStoreWriter: a thread of its own that writes the saves of record stores after the call that
// made them has returned, so that the game's tick never waits for the disk.
//
// A save is the list of whole-file replacements one store's operations made (its record files and
// its index, in the order the store wrote them), copied into native memory: the thread touches no
// collected object.
//
// What it guarantees:
// - Every file is replaced as the store replaces files (replace() below: a temporary file beside the
//   target, flushed, renamed over it, its folder flushed). A process killed at any moment leaves the
//   old file or the new one, whole; a save cut short leaves what a store operation cut short at the
//   same file leaves.
// - Saves are written one at a time in the order they were handed over, the files of a save in their
//   order; a save stops at its first file that fails (logged), as a store operation stops at its
//   first failed write. Each save starts as soon as the one before it is done: the window in which a
//   process killed after handing a save over loses it is the time the disk takes to write it.
// - A save handed over while the store's last save still waits (not begun) takes that one's place in
//   the queue when it replaces every file the earlier one would have: only the later is written.
// - Nobody else touches a file while a save that writes it waits or runs: waitForFile() returns once
//   none does, finish() once every save is on disk. The store's operations wait so (RecordStoreNatives);
//   the Application's close calls finish() and the program's end waits for the saves as well (even
//   when a runtime thread kept the Application from closing), so exit never drops a save; a fork
//   waits for the saves (the child finds no writer thread and no lock held).
// - The index of each store is known while only this process wrote it (learnt from the saves handed
//   over and from the store's own index writes, noteIndex()), so that the next save of the store can
//   be made without reading the store (knownIndex()). finish() forgets them all. A failed save forgets
//   its store's, and drops the later saves of its store that rest on it without rewriting every file it
//   wrote; those that do rewrite them all stay, and the index is known from them again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RecordStoreWriter {
 public:
  // Beside the target, in its folder (a rename never crosses folders). It does not end in the store
  // suffix, so it is never taken for a store or a record.
  static constexpr char TEMPORARY_SUFFIX[] = ".new";

  struct FileWrite {
    std::string path;  // the device path, in the 8-bit form the device files take
    std::vector<uint8_t> bytes;
  };
  struct Save {
    std::string store;  // the device path of the store's index
    std::vector<FileWrite> files;
  };

  // Queues the save (or puts it in place of a waiting save of its store, as above) and returns at once.
  static void submit(Save save);
  // The index the store holds once the saves handed over are written (device path of the index), when
  // it is known; false otherwise.
  static bool knownIndex(const std::string& store, std::vector<uint8_t>* bytes);
  // The store wrote its index itself (bytes), or left it in a state not known (null, or no bytes).
  static void noteIndex(const std::string& store, const std::vector<uint8_t>* bytes);
  // Blocks, in a safe region, until no waiting or running save writes the device path (or is a save of
  // the store whose index it is).
  static void waitForFile(const std::string& path);
  // Blocks, in a safe region, until every save handed over is on disk or has failed; ends the thread
  // (the next save starts it again) and forgets the indexes known.
  static void finish();
  // How many saves were handed over since the program started (each counted once, whether or not a
  // later one took its place).
  static uint64_t handedOver();

  // Replaces the file at the device path with bytes: a temporary file in the same folder, flushed,
  // closed, renamed over the target, the folder flushed. False (logged) when a step failed; the target
  // is then unchanged. Steps go through the store's test hook.
  static bool replace(const std::string& path, const std::vector<uint8_t>& bytes);
};
