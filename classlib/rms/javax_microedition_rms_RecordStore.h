// javax_microedition_rms_RecordStore (class id 114): a record store kept as plain files in the install
// folder (or a vendor and suite folder under Program Files).
//
// On disk (big-endian, DataOutputStream's forms):
//   index file   folder + C117 + C118 + store name + C119, each of / : * ? < > | turned into '_':
//                lastId (int32), count (int32), count ids (int32 each) in the order they were added.
//                A zero-byte index is a deleted store: it opens as a store without records.
//   record file  index path + C121 + id in decimal + C119: exactly the record's bytes.
//   kept record  record file name + ".kept" (or ".kept2", ...): bytes found beside a deleted store's
//                index, moved aside rather than lost.
// Paths go through javax_microedition_io_File, which lower-cases them.
//
// What the store guarantees about saved data:
// - Every file is replaced whole: the new bytes go to a temporary file beside the target, which is
//   flushed, closed, renamed over the target and its folder flushed. A reader (or a later start after
//   a crash) sees the old file or the new one, never a torn one.
// - A record file is in place before the index that lists it; a deleted record leaves the index before
//   its file is emptied (replaced by an empty file, like any other write). So the index never lists a
//   record whose bytes are not on disk.
// - Opening a store clears what an interrupted save left beside it: the store's temporary files go,
//   record files the index does not list go when their id is above lastId (an add cut short), and
//   unlisted ones at or below it are deleted records, emptied if they still hold bytes (a delete cut
//   short).
// - deleteRecordStore empties every record file of the store before it empties the index, and leaves
//   the index as it is when one cannot be emptied. So a record file that holds bytes beside a
//   zero-byte index was not deleted with the store (the index was damaged): it is kept, moved aside
//   under a name of its own and logged, never emptied; a store whose bytes cannot be moved aside does
//   not open (RecordStoreException), as the next add would write over them.
// - Every write is checked: a failure raises RecordStoreException and is never reported as success.
//   lastId stays advanced after a failed add, so an id is never handed out twice by one object.
// - Only a missing index means a new store. An index that exists but cannot be read, or holds fewer
//   ids than it announces, raises RecordStoreException instead of opening empty (the next write would
//   save the empty store over the real one). A record file that reads short raises too. Saved data
//   that cannot be read is named on standard error (once per run) with the reason.
// - Store, vendor and suite names that could leave their folder or that the device cannot name (a
//   '\', "..", a control character, a character above 0xFF) are refused.
//
// Saves written behind (saveFirstRecordLater): the files that open, setRecord or addRecord and close
// would write are collected instead and handed, as one save, to a writer thread
// (runtime/host/files/RecordStoreWriter.h), which writes them as above after the call has returned. A
// later save of the store replaces one still waiting. While the store's index is known (only this
// process wrote it since it was last read or written), a save is made from it without reading the
// store. Until a save is on disk, every operation that touches one of its files waits for it first, so
// stores read and write what the saves left; the Application's close waits for all of them.
//
// Each open makes a new object from what is on disk; objects on one store do not see each other's
// changes. There is no closed state and no listener. Not synchronized: one thread uses a store.
#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <vector>

class ByteArray;
class ObjectArray;
class String;
class java_util_Vector;
class javax_microedition_io_File;
class javax_microedition_rms_RecordEnumerationImpl;

class javax_microedition_rms_RecordStore : public Object {
 public:
  String* name = nullptr;               // the index path (characters replaced, case kept)
  java_util_Vector* ids = nullptr;      // java_lang_Integer ids in the order they were added
  int32_t lastId = 0;                   // the highest id handed out
  int32_t version = 0;                  // 1 from construction on

  // Own vtable, in slot order.
  virtual String* getName();
  // Sum of the record files' lengths; a record whose size cannot be had adds nothing.
  virtual int32_t getSize();

  void initFields();
  // Reads the index when exists is true; RecordStoreException when it cannot be read whole.
  void init(String* path, bool exists);

  static javax_microedition_rms_RecordStore* openRecordStore(String* recordStoreName, bool createIfNecessary);
  static javax_microedition_rms_RecordStore* openRecordStore(String* recordStoreName, bool createIfNecessary,
                                                             int32_t authmode, bool writable);
  static javax_microedition_rms_RecordStore* openRecordStore(String* recordStoreName, String* vendorName,
                                                             String* suiteName);
  static javax_microedition_rms_RecordStore* open(String* recordStoreName, String* vendor, String* suite,
                                                  bool create);
  static void deleteRecordStore(String* recordStoreName);
  static ObjectArray* listRecordStores();

  void closeRecordStore();
  int32_t getNumRecords();
  int32_t getNextRecordID();
  int32_t getVersion();
  // data null: an empty record. Otherwise [offset, offset + numBytes) must lie inside data
  // (ArrayIndexOutOfBoundsException before anything changes).
  int32_t addRecord(ByteArray* data, int32_t offset, int32_t numBytes);
  void setRecord(int32_t recordId, ByteArray* newData, int32_t offset, int32_t numBytes);
  void deleteRecord(int32_t recordId);
  // Null when the record file is missing.
  ByteArray* getRecord(int32_t recordId);
  // The record's length; a record that does not fit buffer from offset raises
  // ArrayIndexOutOfBoundsException before a byte is copied. 0 when the record file is missing.
  int32_t getRecord(int32_t recordId, ByteArray* buffer, int32_t offset);
  int32_t getRecordSize(int32_t recordId);
  // filter and comparator are ignored, and so is keepUpdated.
  javax_microedition_rms_RecordEnumerationImpl* enumerateRecords(Object* filter, Object* comparator,
                                                                 bool keepUpdated);

  // Deletes every record, last first, then empties the index.
  void destroy();

  // The store's first record becomes data[offset .. offset + numBytes) (null data: an empty record),
  // as openRecordStore(name, true), then setRecord of the first listed id (addRecord in a store
  // without records) and closeRecordStore would make it, but the files are written behind, after the
  // call returned. False, with the store's exception pending, when the save cannot be made (the store
  // does not open, ...): nothing is written then. A failure of the disk later is logged by the writer.
  static bool saveFirstRecordLater(String* recordStoreName, ByteArray* data, int32_t offset, int32_t numBytes);
  // Waits until every save written behind is on disk (or has failed).
  static void finishSaves();

  // ---- natives (runtime/host/files/RecordStoreNatives.cpp) ----
  enum FileState : int32_t { FILE_MISSING = 0, FILE_PRESENT = 1, FILE_UNREADABLE = 2 };
  // Whether the file is there: missing only when the device says it does not exist; a file that is
  // there but cannot be opened, or is not a plain file, is unreadable.
  static int32_t fileState(javax_microedition_io_File* file);
  // Replaces the file with data[offset .. offset + count) (nothing for null data) through a temporary
  // file in the same folder, flushed and renamed over it. False when any step failed; the target is
  // then unchanged. The range must lie inside data.
  static bool replaceFile(javax_microedition_io_File* file, ByteArray* data, int32_t offset, int32_t count);
  // The leftovers of interrupted saves in the index's folder (see above). recordZero is the record file
  // of id 0, whose path is the index path, the id separator (ending at prefixLength), "0" and the
  // suffix; lastIdKnown is false for a deleted store, whose unlisted records are kept aside. True when
  // no unlisted record file holds bytes under its own name afterwards; failures are logged.
  static bool removeLeftoverFiles(javax_microedition_io_File* index, javax_microedition_io_File* recordZero,
                                  int32_t prefixLength, int32_t lastId, bool lastIdKnown,
                                  const std::vector<int32_t>& listed);
  // From here until endSaveBehind, this thread's file replacements are collected, not written.
  static void beginSaveBehind();
  // Stops collecting; hands what was collected to the writer as one save of the store whose index
  // is given, when submit is true (dropped otherwise).
  static void endSaveBehind(javax_microedition_io_File* index, bool submit);
  // The index the store will hold once the saves written behind are on disk, when it is known (only
  // this process wrote it since it was last read or written); null otherwise.
  static ByteArray* knownIndex(javax_microedition_io_File* index);
  // The store's index was replaced with content (null: it may be in any state now).
  static void noteIndex(javax_microedition_io_File* index, ByteArray* content);
  // Names the file on standard error as saved data that cannot be read, with the reason (null: what
  // keeps the file from being read, as the device sees it). Once per run for each file and reason.
  static void reportUnreadable(javax_microedition_io_File* file, const char* reason);

  // Test hook: called before each step of replaceFile with its number (REPLACE_STEP_...); false fails
  // that step as an I/O error would (the target stays as it was; the last step cannot fail). Null
  // outside tests.
  static bool (*s_replaceStepHook)(int32_t step);
  static constexpr int32_t REPLACE_STEP_CREATE = 1;     // before the temporary file is made
  static constexpr int32_t REPLACE_STEP_WRITE = 2;      // temporary file made, nothing written
  static constexpr int32_t REPLACE_STEP_WRITE_REST = 3; // the first half written
  static constexpr int32_t REPLACE_STEP_SYNC = 4;       // everything written, not yet flushed
  static constexpr int32_t REPLACE_STEP_RENAME = 5;     // flushed and closed, not yet renamed
  static constexpr int32_t REPLACE_STEP_DONE = 6;       // renamed, folder flushed
  static constexpr int32_t REPLACE_STEPS = 6;

 private:
  javax_microedition_io_File* indexFile();
  javax_microedition_io_File* recordFile(int32_t recordId);
  // Position of recordId in ids, searched from the end; -1 when absent.
  int32_t findId(int32_t recordId);
  // initFields, the name, an empty id list and the version; false (exception pending) when it fails.
  bool initBare(String* path);
  void readIndex();
  // Construction from the index's bytes instead of the file (as a store that exists, without the
  // clearing of leftovers); false when they are not a whole index.
  bool initFromIndex(String* path, ByteArray* index);
  // removeLeftoverFiles for this store's ids; deletedStore: its index has zero bytes.
  bool removeLeftovers(bool deletedStore);
  // RecordStoreException (C120) when the index cannot be written.
  void writeIndex();
};

// String constants of the record stores.
constexpr int RECORD_STORE_FULL_TEXT = 116;
constexpr int RECORD_STORE_SEPARATOR = 117;
constexpr int RECORD_STORE_PREFIX = 118;
constexpr int RECORD_STORE_SUFFIX = 119;
constexpr int RECORD_STORE_NOT_WRITTEN_TEXT = 120;
constexpr int RECORD_STORE_ID_SEPARATOR = 121;
constexpr int32_t RECORD_STORE_VERSION = 1;
constexpr int32_t RECORD_STORE_IDS_CAPACITY = 10;
