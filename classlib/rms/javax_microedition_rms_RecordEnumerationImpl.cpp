/*
 * Walks a record store with one integer cursor, index, into the store's list of ids. currentId
 * turns the cursor into a record id or raises; the next and previous methods build on it and move
 * the cursor by one. No snapshot is taken: the count and the ids are asked of the store on each
 * call, so a change to the store during a walk can alter which record the cursor stands for.
 */
#include "classlib/rms/javax_microedition_rms_RecordEnumerationImpl.h"

#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/Application.h"
#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

void* javax_microedition_rms_RecordEnumerationImpl::getInterface(int classId) {
  return classId == ID_javax_microedition_rms_RecordEnumeration
             ? static_cast<javax_microedition_rms_RecordEnumeration*>(this)
             : nullptr;
}

void javax_microedition_rms_RecordEnumerationImpl::initFields() {
  index = 0;
  store = nullptr;
  StaticClass::registerReferenceFields(this, {&store});
}

void javax_microedition_rms_RecordEnumerationImpl::init(javax_microedition_rms_RecordStore* recordStore) {
  initFields();
  // Must follow initFields, which nulls store.
  store = recordStore;
  reset();
}

int32_t javax_microedition_rms_RecordEnumerationImpl::currentId() {
  CallTraceGuard trace("javax_microedition_rms_RecordEnumerationImpl::currentId");
  javax_microedition_rms_RecordEnumerationImpl* self = this;
  int32_t count = self->numRecords();
  // A count that failed also comes back as 0, so this check has to precede the range test, which
  // would otherwise raise a second exception.
  if (Application::checkPending(0)) return 0;
  // Valid cursors run from 0 to count - 1. With 3 records, 0, 1 and 2 give an id, while 3 and -1
  // raise InvalidRecordIDException with the cursor value at the end of its message.
  if (self->index < 0 || self->index >= count) {
    StringBuffer* text = StringBuffer::create(16);
    if (!text) return 0;
    text->appendString(StaticClass::getConstantString(THROWABLE_DEFAULT_MESSAGE));
    text->appendInt(self->index);
    Application::throwException(
        java_lang_Throwable::createWithMessage(ID_javax_microedition_rms_InvalidRecordIDException, text->toString()));
    return 0;
  }
  // The cursor is a position, not a record id: if the list holds 1, 4 and 5, cursor 1 gives id 4.
  auto* id = static_cast<java_lang_Integer*>(self->store->ids->elementAt(self->index));
  if (Application::checkPending(1)) return 0;
  if (!Application::nullCheck(id)) return 0;
  return id->intValue();
}

int32_t javax_microedition_rms_RecordEnumerationImpl::numRecords() {
  if (!Application::nullCheck(store)) return 0;
  return store->getNumRecords();
}

ByteArray* javax_microedition_rms_RecordEnumerationImpl::nextRecord() {
  CallTraceGuard trace("javax_microedition_rms_RecordEnumerationImpl::nextRecord");
  javax_microedition_rms_RecordEnumerationImpl* self = this;
  // A cursor past the end (or below 0) raises here.
  int32_t id = self->currentId();
  if (Application::checkPending(0)) return nullptr;
  ByteArray* bytes = self->store->getRecord(id);
  if (Application::checkPending(1)) return nullptr;
  // Called for its step forward; the id it answers is not needed. Moving only after a successful
  // read leaves the cursor on the same record when getRecord raises.
  self->nextRecordId();
  if (Application::checkPending(2)) return nullptr;
  return bytes;
}

int32_t javax_microedition_rms_RecordEnumerationImpl::nextRecordId() {
  int32_t id = currentId();
  if (Application::checkPending(0)) return 0;
  // With 3 records, a call at index 2 answers the last id and leaves index at 3, where
  // hasNextElement is false.
  ++index;
  return id;
}

ByteArray* javax_microedition_rms_RecordEnumerationImpl::previousRecord() {
  CallTraceGuard trace("javax_microedition_rms_RecordEnumerationImpl::previousRecord");
  javax_microedition_rms_RecordEnumerationImpl* self = this;
  // A cursor below 0 (or past the end) raises here.
  int32_t id = self->currentId();
  if (Application::checkPending(0)) return nullptr;
  ByteArray* bytes = self->store->getRecord(id);
  if (Application::checkPending(1)) return nullptr;
  // Moves the cursor only after the read has succeeded, as in nextRecord.
  self->previousRecordId();
  if (Application::checkPending(2)) return nullptr;
  return bytes;
}

int32_t javax_microedition_rms_RecordEnumerationImpl::previousRecordId() {
  int32_t id = currentId();
  if (Application::checkPending(0)) return 0;
  --index;
  return id;
}

bool javax_microedition_rms_RecordEnumerationImpl::hasNextElement() {
  int32_t count = numRecords();
  // A failed count answers false, so a loop on this test ends with the exception still pending.
  if (Application::checkPending(0)) return false;
  return index < count;
}

bool javax_microedition_rms_RecordEnumerationImpl::hasPreviousElement() { return index > 0; }

void javax_microedition_rms_RecordEnumerationImpl::reset() { index = 0; }

// Nothing to do, as no list of ids is kept here that could go stale.
void javax_microedition_rms_RecordEnumerationImpl::rebuild() {}

void javax_microedition_rms_RecordEnumerationImpl::keepUpdated(bool /*keep*/) {}

bool javax_microedition_rms_RecordEnumerationImpl::isKeptUpdated() { return false; }

// Leaves store and index as they are, so the reference to the store lasts as long as this object.
void javax_microedition_rms_RecordEnumerationImpl::destroy() {}
