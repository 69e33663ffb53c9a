#include "classlib/rms/javax_microedition_rms_RecordStore.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

#include <climits>
#include <string>

namespace {

bool pending() { return Application::getPendingException() != nullptr; }

// A listed record whose file is gone reads as absent (null or 0 bytes), but it is saved data lost to
// the reader all the same.
constexpr char LISTED_BUT_MISSING[] = "the index lists it, but it is not there";

void raise(int classId, String* message) {
  Application::throwException(java_lang_Throwable::createWithMessage(classId, message));
}

void raiseConstant(int classId, int constant) { raise(classId, StaticClass::getConstantString(constant)); }

void raiseIndex(int32_t index) {
  auto* e = newDefault<java_lang_ArrayIndexOutOfBoundsException>(ID_java_lang_ArrayIndexOutOfBoundsException);
  if (e) e->initWithIndex(index);
  Application::throwException(e);
}

void raiseInvalidId(int32_t recordId) {
  raise(ID_javax_microedition_rms_InvalidRecordIDException, String::valueOfInt(recordId));
}

// Turns a pending java_lang_Exception (a stream's EOFException, an IOException) into a
// RecordStoreException with the given message; an Error stays pending as it is.
void replaceWithStoreException(String* message) {
  Object* e = Application::getPendingException();
  if (e && !Object::isInstanceOf(e, ID_java_lang_Exception)) return;
  Application::clearPendingException();
  raise(ID_javax_microedition_rms_RecordStoreException, message);
}

// A name that stays one file name inside its folder once the path is narrowed to 8 bits: no '\', no
// "..", no control character (C0, DEL or C1), nothing above 0xFF (whose low byte could be '\' or '.').
// '/' and the other replaced characters are fine: they become '_'. A null name is appended as "null".
bool acceptableName(String* text) {
  if (!text) return true;
  std::u16string units = text->toUtf16();
  if (units.find(u"..") != std::u16string::npos) return false;
  for (char16_t c : units) {
    if (c == u'\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c > 0xFF) return false;
  }
  return true;
}

bool isEmpty(String* text) { return !text || text->length() == 0; }

// Install folder + C117 + C118 + name + C119, or Program Files + C117 + vendor + C117 + suite + C117 +
// C118 + name + C119; then each of / : * ? < > | becomes '_'.
String* buildIndexPath(String* storeName, String* vendor, String* suite, bool installForm) {
  String* folder = installForm ? javax_microedition_io_File::getInstallFolder()
                               : javax_microedition_io_File::getProgramFilesFolder();
  if (pending()) return nullptr;
  String* separator = StaticClass::getConstantString(RECORD_STORE_SEPARATOR);
  StringBuffer* text = StringBuffer::create(16);
  if (!text) return nullptr;
  text->appendString(folder);
  text->appendString(separator);
  if (!installForm) {
    text->appendString(vendor);
    text->appendString(separator);
    text->appendString(suite);
    text->appendString(separator);
  }
  text->appendString(StaticClass::getConstantString(RECORD_STORE_PREFIX));
  text->appendString(storeName);
  text->appendString(StaticClass::getConstantString(RECORD_STORE_SUFFIX));
  String* path = text->toString();
  for (char16_t c : {u'/', u':', u'*', u'?', u'<', u'>', u'|'}) {
    if (!path) return nullptr;
    path = path->replace(c, u'_');
  }
  return path;
}

// The index path open uses for these names; null with RecordStoreException pending for a name refused.
String* indexPathOf(String* recordStoreName, String* vendor, String* suite) {
  bool installForm = isEmpty(vendor) || isEmpty(suite);
  String* refused = nullptr;
  if (!acceptableName(recordStoreName)) refused = recordStoreName;
  else if (!installForm && !acceptableName(vendor)) refused = vendor;
  else if (!installForm && !acceptableName(suite)) refused = suite;
  if (refused) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("RecordStore: name refused");
    raise(ID_javax_microedition_rms_RecordStoreException, refused);
    return nullptr;
  }
  return buildIndexPath(recordStoreName, vendor, suite, installForm);
}

javax_microedition_io_File* newFile(String* path) {
  auto* file = newDefault<javax_microedition_io_File>(ID_javax_microedition_io_File);
  if (!file) return nullptr;
  file->init(path);
  if (pending()) return nullptr;
  return file;
}

java_io_DataInputStream* newDataIn(java_io_InputStream* in) {
  auto* data = newDefault<java_io_DataInputStream>(ID_java_io_DataInputStream);
  if (!data) return nullptr;
  data->init(in);
  return data;
}

// Closes a stream on a path that may have an exception pending: that exception stays, one raised by
// the close is dropped (nothing was written through it).
void closeKeepingPending(java_io_InputStream* in) {
  Object* e = Application::getPendingException();
  Application::clearPendingException();
  in->close();
  Application::clearPendingException();
  if (e) Application::throwException(e);
}

// Reads lastId, the count and the ids that follow into store; false when the index holds fewer ids
// than it announces (or an exception is pending). length is the file's size.
bool readIds(javax_microedition_rms_RecordStore* store, java_io_InputStream* in, int32_t length) {
  java_io_DataInputStream* data = newDataIn(in);
  if (!data) return false;
  int32_t storedLastId = data->readInt();
  int32_t count = data->readInt();
  if (pending()) return false;
  // The count is checked against the file before anything is read or kept.
  if (count < 0 || int64_t{count} * 4 > int64_t{length} - 8) return false;
  int32_t highest = storedLastId;
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = data->readInt();
    if (pending()) return false;
    auto* boxed = newDefault<java_lang_Integer>(ID_java_lang_Integer);
    if (!boxed) return false;
    boxed->init(id);
    store->ids->addElement(boxed);
    if (pending()) return false;
    if (id > highest) highest = id;
  }
  // An id listed in the index is never handed out again, whatever lastId says.
  store->lastId = highest;
  return true;
}

// True when [offset, offset + count) lies inside data; otherwise ArrayIndexOutOfBoundsException.
bool rangeInside(ByteArray* data, int32_t offset, int32_t count) {
  if (offset < 0 || count < 0 || offset > data->m_length) {
    raiseIndex(offset < 0 || offset > data->m_length ? offset : count);
    return false;
  }
  if (count > data->m_length - offset) {
    raiseIndex(data->m_length);
    return false;
  }
  return true;
}

}  // namespace

// ---- construction ----

void javax_microedition_rms_RecordStore::initFields() {
  name = nullptr;
  ids = nullptr;
  lastId = 0;
  version = 0;
  StaticClass::registerReferenceFields(this, {&name, &ids});
}

bool javax_microedition_rms_RecordStore::initBare(String* path) {
  javax_microedition_rms_RecordStore* self = this;
  self->initFields();
  self->name = path;
  auto* list = newDefault<java_util_Vector>(ID_java_util_Vector);
  if (!list) return false;
  list->init(RECORD_STORE_IDS_CAPACITY, 0);
  if (pending()) return false;
  self->ids = list;
  self->version = RECORD_STORE_VERSION;
  return true;
}

void javax_microedition_rms_RecordStore::init(String* path, bool exists) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::init");
  javax_microedition_rms_RecordStore* self = this;
  if (!self->initBare(path)) return;
  if (exists) {
    self->readIndex();
    return;
  }
  self->lastId = 0;
  javax_microedition_io_File* file = self->indexFile();
  if (Application::checkPending(1) || !file) return;
  if (file->availableSize() < 0) {
    raiseConstant(ID_javax_microedition_rms_RecordStoreFullException, RECORD_STORE_FULL_TEXT);
    return;
  }
  // Record files of a first add that never reached its index.
  self->removeLeftovers(false);
}

void javax_microedition_rms_RecordStore::readIndex() {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::readIndex");
  javax_microedition_rms_RecordStore* self = this;
  javax_microedition_io_File* file = self->indexFile();
  if (Application::checkPending(0) || !file) return;
  java_io_InputStream* in = file->openInputStream();
  if (Application::checkPending(1)) return;
  if (!in) {
    reportUnreadable(file, nullptr);
    raise(ID_javax_microedition_rms_RecordStoreException, self->name);
    return;
  }
  // A zero-byte index is a store whose records were all deleted with it.
  int32_t length = in->available();
  bool complete = !pending() && length >= 0 && (length == 0 || readIds(self, in, length));
  bool failedRead = pending() || length < 0;
  closeKeepingPending(in);
  if (!complete) {
    reportUnreadable(file, failedRead ? "its index cannot be read" : "its index lists fewer ids than it announces");
    replaceWithStoreException(self->name);
    return;
  }
  bool cleared = self->removeLeftovers(length == 0);
  if (Application::checkPending(2)) return;
  // Bytes beside a deleted store's index that could not be moved aside: the next add would write
  // over them.
  if (length == 0 && !cleared) {
    reportUnreadable(file, "its index is empty, and record files beside it hold bytes that cannot be kept aside");
    raise(ID_javax_microedition_rms_RecordStoreException, self->name);
  }
}

bool javax_microedition_rms_RecordStore::initFromIndex(String* path, ByteArray* index) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::initFromIndex");
  javax_microedition_rms_RecordStore* self = this;
  if (!self->initBare(path)) return false;
  auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  if (!in) return false;
  in->init(index);
  return !pending() && readIds(self, in, index->m_length) && !pending();
}

bool javax_microedition_rms_RecordStore::removeLeftovers(bool deletedStore) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::removeLeftovers");
  javax_microedition_rms_RecordStore* self = this;
  javax_microedition_io_File* index = self->indexFile();
  if (Application::checkPending(0) || !index) return false;
  javax_microedition_io_File* recordZero = self->recordFile(0);
  if (Application::checkPending(1) || !recordZero) return false;
  String* separator = StaticClass::getConstantString(RECORD_STORE_ID_SEPARATOR);
  int32_t prefixLength = self->name->length() + (separator ? separator->length() : 0);
  std::vector<int32_t> listed;
  for (int32_t i = 0; i < self->ids->size(); ++i) {
    auto* id = static_cast<java_lang_Integer*>(self->ids->elementAt(i));
    if (Application::checkPending(2)) return false;
    if (id) listed.push_back(id->value);
  }
  return removeLeftoverFiles(index, recordZero, prefixLength, self->lastId, !deletedStore, listed);
}

// ---- paths ----

javax_microedition_io_File* javax_microedition_rms_RecordStore::indexFile() { return newFile(name); }

javax_microedition_io_File* javax_microedition_rms_RecordStore::recordFile(int32_t recordId) {
  javax_microedition_rms_RecordStore* self = this;
  StringBuffer* text = StringBuffer::create(16);
  if (!text) return nullptr;
  text->appendString(self->name);
  text->appendString(StaticClass::getConstantString(RECORD_STORE_ID_SEPARATOR));
  text->appendInt(recordId);
  text->appendString(StaticClass::getConstantString(RECORD_STORE_SUFFIX));
  String* path = text->toString();
  if (pending()) return nullptr;
  return newFile(path);
}

int32_t javax_microedition_rms_RecordStore::findId(int32_t recordId) {
  javax_microedition_rms_RecordStore* self = this;
  for (int32_t i = self->ids->size() - 1; i >= 0; --i) {
    auto* id = static_cast<java_lang_Integer*>(self->ids->elementAt(i));
    if (pending()) return -1;
    if (id && id->value == recordId) return i;
  }
  return -1;
}

// ---- static operations ----

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(String* recordStoreName,
                                                                                        bool createIfNecessary) {
  return openRecordStore(recordStoreName, createIfNecessary, 0, true);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(String* recordStoreName,
                                                                                        bool createIfNecessary,
                                                                                        int32_t /*authmode*/,
                                                                                        bool /*writable*/) {
  String* none = StaticClass::getConstantString(THROWABLE_DEFAULT_MESSAGE);
  return open(recordStoreName, none, none, createIfNecessary);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::openRecordStore(String* recordStoreName,
                                                                                        String* vendorName,
                                                                                        String* suiteName) {
  return open(recordStoreName, vendorName, suiteName, false);
}

javax_microedition_rms_RecordStore* javax_microedition_rms_RecordStore::open(String* recordStoreName, String* vendor,
                                                                             String* suite, bool create) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::open");
  String* path = indexPathOf(recordStoreName, vendor, suite);
  if (Application::checkPending(0) || !path) return nullptr;
  javax_microedition_io_File* file = newFile(path);
  if (Application::checkPending(1) || !file) return nullptr;
  int32_t state = fileState(file);
  if (state == FILE_UNREADABLE) {
    reportUnreadable(file, nullptr);
    raise(ID_javax_microedition_rms_RecordStoreException, path);
    return nullptr;
  }
  if (state == FILE_MISSING && !create) {
    raise(ID_javax_microedition_rms_RecordStoreNotFoundException, path);
    return nullptr;
  }
  auto* store = newDefault<javax_microedition_rms_RecordStore>(ID_javax_microedition_rms_RecordStore);
  if (!store) return nullptr;
  store->init(path, state == FILE_PRESENT);
  if (Application::checkPending(2)) return nullptr;
  return store;
}

void javax_microedition_rms_RecordStore::deleteRecordStore(String* recordStoreName) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::deleteRecordStore");
  javax_microedition_rms_RecordStore* store = openRecordStore(recordStoreName, false);
  if (Application::checkPending(0) || !store) return;
  store->destroy();
}

ObjectArray* javax_microedition_rms_RecordStore::listRecordStores() {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::listRecordStores");
  // A store whose first save is still on its way is listed too.
  finishSaves();
  String* prefix = StaticClass::getConstantString(RECORD_STORE_PREFIX);
  String* suffix = StaticClass::getConstantString(RECORD_STORE_SUFFIX);
  String* folder = javax_microedition_io_File::getInstallFolder();
  if (Application::checkPending(0)) return nullptr;
  ObjectArray* names = javax_microedition_io_File::listMatching(folder, prefix, suffix);
  if (Application::checkPending(1) || !names) return names;
  for (int32_t i = 0; i < names->m_length; ++i) {
    auto* file = static_cast<String*>(ObjectArray::get(names, i));
    if (!Application::nullCheck(file)) continue;
    String* store = file->substring(prefix->length(), file->length() - suffix->length());
    if (Application::checkPending(2)) return nullptr;
    ObjectArray::set(names, i, store);
  }
  return names;
}

// ---- instance operations ----

String* javax_microedition_rms_RecordStore::getName() { return name; }

int32_t javax_microedition_rms_RecordStore::getSize() {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::getSize");
  javax_microedition_rms_RecordStore* self = this;
  int32_t total = 0;
  for (int32_t i = 0; i < self->ids->size(); ++i) {
    auto* id = static_cast<java_lang_Integer*>(self->ids->elementAt(i));
    if (Application::checkPending(0)) return 0;
    if (!Application::nullCheck(id)) continue;
    int32_t size = self->getRecordSize(id->value);
    if (Application::checkPending(1)) {
      Object* e = Application::getPendingException();
      if (!Object::isInstanceOf(e, ID_javax_microedition_rms_RecordStoreException)) return 0;
      Application::clearPendingException();
      continue;
    }
    total += size;
  }
  return total;
}

void javax_microedition_rms_RecordStore::closeRecordStore() { writeIndex(); }

int32_t javax_microedition_rms_RecordStore::getNumRecords() { return ids->size(); }

int32_t javax_microedition_rms_RecordStore::getNextRecordID() { return lastId + 1; }

int32_t javax_microedition_rms_RecordStore::getVersion() { return RECORD_STORE_VERSION; }

void javax_microedition_rms_RecordStore::writeIndex() {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::writeIndex");
  javax_microedition_rms_RecordStore* self = this;
  String* failed = StaticClass::getConstantString(RECORD_STORE_NOT_WRITTEN_TEXT);
  auto* bytes = newDefault<java_io_ByteArrayOutputStream>(ID_java_io_ByteArrayOutputStream);
  auto* out = newDefault<java_io_DataOutputStream>(ID_java_io_DataOutputStream);
  if (!bytes || !out) return;
  bytes->init();
  out->init(bytes);
  out->writeInt(self->lastId);
  int32_t count = self->ids->size();
  out->writeInt(count);
  for (int32_t i = 0; i < count && !pending(); ++i) {
    auto* id = static_cast<java_lang_Integer*>(self->ids->elementAt(i));
    if (pending()) break;
    out->writeInt(id ? id->value : 0);
  }
  // A short write into memory (no room for a larger array) stores nothing and is only logged.
  bool built = !pending() && bytes->count == int64_t{count} * 4 + 8;
  ByteArray* content = built ? bytes->toByteArray() : nullptr;
  javax_microedition_io_File* file = content && !pending() ? self->indexFile() : nullptr;
  const bool written = file && !pending() && replaceFile(file, content, 0, content->m_length);
  if (file) noteIndex(file, written ? content : nullptr);
  if (!written) {
    g_DebugLog("RecordStore: index not written");
    if (pending()) replaceWithStoreException(failed);
    else raise(ID_javax_microedition_rms_RecordStoreException, failed);
  }
}

int32_t javax_microedition_rms_RecordStore::addRecord(ByteArray* data, int32_t offset, int32_t numBytes) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::addRecord");
  javax_microedition_rms_RecordStore* self = this;
  if (data && !rangeInside(data, offset, numBytes)) return 0;
  javax_microedition_io_File* index = self->indexFile();
  if (Application::checkPending(0) || !index) return 0;
  // Ids run out at the largest int: wrapping round would hand out ids of records that exist.
  if (index->availableSize() < numBytes || self->lastId == INT32_MAX) {
    raiseConstant(ID_javax_microedition_rms_RecordStoreFullException, RECORD_STORE_FULL_TEXT);
    return 0;
  }
  // The id is spent from here on, written or not.
  self->lastId = self->lastId + 1;
  int32_t id = self->lastId;
  javax_microedition_io_File* file = self->recordFile(id);
  if (Application::checkPending(1) || !file) return 0;
  if (!replaceFile(file, data, offset, data ? numBytes : 0)) {
    g_DebugLog("RecordStore: record not written");
    raiseConstant(ID_javax_microedition_rms_RecordStoreException, RECORD_STORE_NOT_WRITTEN_TEXT);
    return 0;
  }
  auto* boxed = newDefault<java_lang_Integer>(ID_java_lang_Integer);
  if (!boxed) return 0;
  boxed->init(id);
  self->ids->addElement(boxed);
  if (Application::checkPending(2)) return 0;
  // The record stays in memory when the index cannot be written; the next index write keeps it.
  self->writeIndex();
  if (Application::checkPending(3)) return 0;
  return id;
}

void javax_microedition_rms_RecordStore::setRecord(int32_t recordId, ByteArray* newData, int32_t offset,
                                                   int32_t numBytes) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::setRecord");
  javax_microedition_rms_RecordStore* self = this;
  int32_t position = self->findId(recordId);
  if (Application::checkPending(0)) return;
  if (position < 0) {
    raiseInvalidId(recordId);
    return;
  }
  if (newData && !rangeInside(newData, offset, numBytes)) return;
  javax_microedition_io_File* file = self->recordFile(recordId);
  if (Application::checkPending(1) || !file) return;
  // The record's length matters only when the new bytes alone do not fit.
  const int32_t available = file->availableSize();
  if (available < numBytes && available < numBytes - file->length()) {
    raiseConstant(ID_javax_microedition_rms_RecordStoreFullException, RECORD_STORE_FULL_TEXT);
    return;
  }
  if (!replaceFile(file, newData, offset, newData ? numBytes : 0)) {
    g_DebugLog("RecordStore: record not written");
    raiseConstant(ID_javax_microedition_rms_RecordStoreException, RECORD_STORE_NOT_WRITTEN_TEXT);
    return;
  }
  self->writeIndex();
}

void javax_microedition_rms_RecordStore::deleteRecord(int32_t recordId) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::deleteRecord");
  javax_microedition_rms_RecordStore* self = this;
  int32_t position = self->findId(recordId);
  if (Application::checkPending(0) || position < 0) return;
  self->ids->removeElementAt(position);
  if (Application::checkPending(1)) return;
  // The index lets go of the record before its bytes go: a failure between the two leaves an unlisted
  // file, never a listed record without its bytes.
  self->writeIndex();
  if (Application::checkPending(2)) return;
  javax_microedition_io_File* file = self->recordFile(recordId);
  if (Application::checkPending(3) || !file) return;
  // Replaced by an empty file and flushed: no byte of the record outlives its deletion. A failure is
  // mended at the next open, which empties unlisted records.
  if (!replaceFile(file, nullptr, 0, 0)) g_DebugLog("RecordStore: deleted record file not emptied");
}

ByteArray* javax_microedition_rms_RecordStore::getRecord(int32_t recordId) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::getRecord");
  javax_microedition_rms_RecordStore* self = this;
  int32_t position = self->findId(recordId);
  if (Application::checkPending(0)) return nullptr;
  if (position < 0) {
    raiseInvalidId(recordId);
    return nullptr;
  }
  javax_microedition_io_File* file = self->recordFile(recordId);
  if (Application::checkPending(1) || !file) return nullptr;
  int32_t state = fileState(file);
  if (state == FILE_MISSING) {
    reportUnreadable(file, LISTED_BUT_MISSING);
    return nullptr;
  }
  java_io_InputStream* in = state == FILE_PRESENT ? file->openInputStream() : nullptr;
  if (Application::checkPending(2)) return nullptr;
  if (!in) {
    reportUnreadable(file, nullptr);
    raise(ID_javax_microedition_rms_RecordStoreException, file->path);
    return nullptr;
  }
  // The length of the open file itself: no second open that could meet another file.
  int32_t length = in->available();
  ByteArray* bytes = pending() || length < 0 ? nullptr : ByteArray::create(length);
  if (bytes && bytes->m_length != length) {
    bytes = nullptr;
    g_Throw(ID_java_lang_OutOfMemoryError);
  }
  java_io_DataInputStream* data = bytes ? newDataIn(in) : nullptr;
  if (data) data->readFully(bytes, 0, length);
  bool complete = data && !pending();
  closeKeepingPending(in);
  if (!complete) {
    reportUnreadable(file, "it reads short");
    replaceWithStoreException(file->path);
    return nullptr;
  }
  return bytes;
}

int32_t javax_microedition_rms_RecordStore::getRecord(int32_t recordId, ByteArray* buffer, int32_t offset) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::getRecord");
  javax_microedition_rms_RecordStore* self = this;
  int32_t position = self->findId(recordId);
  if (Application::checkPending(0)) return 0;
  if (position < 0) {
    raiseInvalidId(recordId);
    return 0;
  }
  if (!Application::nullCheck(buffer)) {
    g_Throw(ID_java_lang_NullPointerException);
    return 0;
  }
  if (offset < 0 || offset > buffer->m_length) {
    raiseIndex(offset);
    return 0;
  }
  javax_microedition_io_File* file = self->recordFile(recordId);
  if (Application::checkPending(1) || !file) return 0;
  int32_t state = fileState(file);
  if (state == FILE_MISSING) {
    reportUnreadable(file, LISTED_BUT_MISSING);
    return 0;
  }
  java_io_InputStream* in = state == FILE_PRESENT ? file->openInputStream() : nullptr;
  if (Application::checkPending(2)) return 0;
  if (!in) {
    reportUnreadable(file, nullptr);
    raise(ID_javax_microedition_rms_RecordStoreException, file->path);
    return 0;
  }
  int32_t length = in->available();
  bool known = !pending() && length >= 0;
  // A record that does not fit is refused before a byte of the buffer changes.
  bool fits = known && length <= buffer->m_length - offset;
  java_io_DataInputStream* data = fits ? newDataIn(in) : nullptr;
  if (data) data->readFully(buffer, offset, length);
  bool complete = data && !pending();
  closeKeepingPending(in);
  if (known && !fits) {
    raiseIndex(buffer->m_length);
    return 0;
  }
  if (!complete) {
    reportUnreadable(file, "it reads short");
    replaceWithStoreException(file->path);
    return 0;
  }
  return length;
}

int32_t javax_microedition_rms_RecordStore::getRecordSize(int32_t recordId) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::getRecordSize");
  javax_microedition_rms_RecordStore* self = this;
  int32_t position = self->findId(recordId);
  if (Application::checkPending(0)) return 0;
  if (position < 0) {
    raiseInvalidId(recordId);
    return 0;
  }
  javax_microedition_io_File* file = self->recordFile(recordId);
  if (Application::checkPending(1) || !file) return 0;
  int32_t state = fileState(file);
  // A listed record whose file is missing adds nothing.
  if (state == FILE_MISSING) return 0;
  if (state == FILE_UNREADABLE) {
    reportUnreadable(file, nullptr);
    raise(ID_javax_microedition_rms_RecordStoreException, file->path);
    return 0;
  }
  return file->length();
}

javax_microedition_rms_RecordEnumerationImpl* javax_microedition_rms_RecordStore::enumerateRecords(
    Object* /*filter*/, Object* /*comparator*/, bool /*keepUpdated*/) {
  javax_microedition_rms_RecordStore* self = this;
  auto* enumeration =
      newDefault<javax_microedition_rms_RecordEnumerationImpl>(ID_javax_microedition_rms_RecordEnumerationImpl);
  if (!enumeration) return nullptr;
  enumeration->init(self);
  return enumeration;
}

bool javax_microedition_rms_RecordStore::saveFirstRecordLater(String* recordStoreName, ByteArray* data, int32_t offset,
                                                              int32_t numBytes) {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::saveFirstRecordLater");
  if (data && !rangeInside(data, offset, numBytes)) return false;
  String* none = StaticClass::getConstantString(THROWABLE_DEFAULT_MESSAGE);
  String* path = indexPathOf(recordStoreName, none, none);
  if (Application::checkPending(0) || !path) return false;
  javax_microedition_io_File* index = newFile(path);
  if (Application::checkPending(1) || !index) return false;
  // The store's index is known while only this process wrote it: the save is made from it, without
  // reading the store.
  ByteArray* known = knownIndex(index);
  if (Application::checkPending(2)) return false;
  beginSaveBehind();
  javax_microedition_rms_RecordStore* store = nullptr;
  if (known) {
    store = newDefault<javax_microedition_rms_RecordStore>(ID_javax_microedition_rms_RecordStore);
    if (store && !store->initFromIndex(path, known)) store = nullptr;
  }
  if (!store && !pending()) store = open(recordStoreName, none, none, true);
  if (!Application::checkPending(3) && store) {
    if (store->getNumRecords() > 0) {
      auto* first = static_cast<java_lang_Integer*>(store->ids->elementAt(0));
      if (!Application::checkPending(4)) store->setRecord(first ? first->value : -1, data, offset, numBytes);
    } else {
      store->addRecord(data, offset, numBytes);
    }
    if (!pending()) store->closeRecordStore();
  }
  const bool made = store && !pending();
  endSaveBehind(index, made);
  return made;
}

void javax_microedition_rms_RecordStore::destroy() {
  CallTraceGuard trace("javax_microedition_rms_RecordStore::destroy");
  javax_microedition_rms_RecordStore* self = this;
  for (int32_t i = self->ids->size() - 1; i >= 0; --i) {
    auto* id = static_cast<java_lang_Integer*>(self->ids->elementAt(i));
    if (Application::checkPending(0)) return;
    if (!Application::nullCheck(id)) continue;
    self->deleteRecord(id->value);
    if (Application::checkPending(1)) return;
  }
  // Every record file is empty before the index is: a record left with bytes beside an empty index
  // would later be taken for a save the index lost, and kept. A file deleteRecord could not empty
  // gets a second try here; when that fails too, the index stays and lists no record. A store that
  // never handed out an id (a deleted one) has no record files of its own to clear.
  bool cleared = self->removeLeftovers(self->lastId == 0);
  if (Application::checkPending(2)) return;
  if (!cleared) {
    g_DebugLog("RecordStore: a record file not emptied, index kept");
    raiseConstant(ID_javax_microedition_rms_RecordStoreException, RECORD_STORE_NOT_WRITTEN_TEXT);
    return;
  }
  javax_microedition_io_File* index = self->indexFile();
  if (Application::checkPending(3) || !index) return;
  const bool emptied = replaceFile(index, nullptr, 0, 0);
  noteIndex(index, nullptr);
  if (!emptied) {
    g_DebugLog("RecordStore: index not emptied");
    raiseConstant(ID_javax_microedition_rms_RecordStoreException, RECORD_STORE_NOT_WRITTEN_TEXT);
  }
}
