// javax_microedition_rms_RecordEnumerationImpl (class id 111): a cursor over a record store's ids in
// the order they were added, implementing javax_microedition_rms_RecordEnumeration (its part stands
// right behind the header). The store's id list is read live: records added later come last, a
// deleted one moves the later ones down. Filters, comparators and keep-updated mode are not kept.
//
// Both directions hand out the record at the cursor, then move it; when the cursor is outside the
// list, InvalidRecordIDException (C21 followed by the cursor) is raised and the cursor stays. Not
// synchronized.
#pragma once

#include "classlib/rms/javax_microedition_rms_RecordEnumeration.h"
#include "runtime/Object.h"

#include <cstdint>

class javax_microedition_rms_RecordStore;

class javax_microedition_rms_RecordEnumerationImpl : public Object, public javax_microedition_rms_RecordEnumeration {
 public:
  int32_t index = 0;
  javax_microedition_rms_RecordStore* store = nullptr;

  void* getInterface(int classId) override;
  int32_t numRecords() override;
  ByteArray* nextRecord() override;
  int32_t nextRecordId() override;
  ByteArray* previousRecord() override;
  int32_t previousRecordId() override;
  bool hasNextElement() override;
  bool hasPreviousElement() override;
  void reset() override;
  void rebuild() override;
  void keepUpdated(bool keep) override;
  bool isKeptUpdated() override;
  void destroy() override;

  void initFields();
  void init(javax_microedition_rms_RecordStore* recordStore);

 private:
  // The id at the cursor; InvalidRecordIDException (and 0) when the cursor is outside the list.
  int32_t currentId();
};
