// Record enumeration: a live cursor over the store's ids, through the class and through its
// RecordEnumeration part. Constant 21 has a text here so that the messages show it; the stores are
// opened in the install folder directly (openRecordStore would take constant 21 as vendor and suite).
#include "tests/classlib/support/RecordStoreTestSupport.h"

#include "runtime/Class.h"

using namespace rmstest;

namespace {

class RecordEnumerationTest : public RecordStoreTest {
 protected:
  RecordEnumerationTest() : RecordStoreTest("#") {}

  // A store holding ids 1, 2, 3 with the records "r1", "r2", "r3".
  Store* threeRecords() {
    Store* store = Store::open(str(u"Walk"), nullptr, nullptr, true);
    for (std::string_view data : {"r1", "r2", "r3"}) store->addRecord(bytesOf(data), 0, 2);
    EXPECT_EQ(takePending().classId, -1);
    return store;
  }

  static void expectInvalid(const std::string& message) {
    Raised r = takePending();
    EXPECT_EQ(r.classId, ID_javax_microedition_rms_InvalidRecordIDException);
    EXPECT_EQ(r.message, message);
  }
};

}  // namespace

TEST_F(RecordEnumerationTest, WalksForwardThenRaisesAtTheEnd) {
  Store* store = threeRecords();
  javax_microedition_rms_RecordEnumerationImpl* e = store->enumerateRecords(nullptr, nullptr, true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_classId, ID_javax_microedition_rms_RecordEnumerationImpl);
  EXPECT_EQ(e->numRecords(), 3);
  for (int32_t id : {1, 2, 3}) {
    EXPECT_TRUE(e->hasNextElement());
    EXPECT_EQ(e->nextRecordId(), id);
  }
  EXPECT_FALSE(e->hasNextElement());
  EXPECT_EQ(e->nextRecordId(), 0);
  expectInvalid("#3");
  EXPECT_EQ(e->index, 3);
  // The cursor is one past the last id: stepping back raises too and leaves it there.
  EXPECT_EQ(e->previousRecordId(), 0);
  expectInvalid("#3");
  EXPECT_EQ(e->nextRecord(), nullptr);
  expectInvalid("#3");
  e->reset();
  EXPECT_EQ(textOf(e->nextRecord()), "r1");
  EXPECT_EQ(textOf(e->nextRecord()), "r2");
  EXPECT_EQ(e->index, 2);
}

TEST_F(RecordEnumerationTest, WalkingBackFromTheStart) {
  javax_microedition_rms_RecordEnumerationImpl* e = threeRecords()->enumerateRecords(nullptr, nullptr, false);
  EXPECT_FALSE(e->hasPreviousElement());
  EXPECT_EQ(e->previousRecordId(), 1);
  EXPECT_EQ(e->index, -1);
  EXPECT_EQ(e->nextRecordId(), 0);
  expectInvalid("#-1");
  EXPECT_EQ(e->previousRecord(), nullptr);
  expectInvalid("#-1");
  EXPECT_EQ(e->index, -1);

  e->reset();
  e->nextRecordId();
  e->nextRecordId();
  EXPECT_TRUE(e->hasPreviousElement());
  EXPECT_EQ(textOf(e->previousRecord()), "r3");
  EXPECT_EQ(textOf(e->previousRecord()), "r2");
  EXPECT_EQ(e->index, 0);
  EXPECT_EQ(takePending().classId, -1);
}

TEST_F(RecordEnumerationTest, SeesTheStoreChangeUnderIt) {
  Store* store = threeRecords();
  javax_microedition_rms_RecordEnumerationImpl* e = store->enumerateRecords(nullptr, nullptr, false);
  EXPECT_EQ(e->nextRecordId(), 1);
  store->addRecord(bytesOf("r4"), 0, 2);
  store->deleteRecord(2);
  EXPECT_EQ(e->numRecords(), 3);
  EXPECT_EQ(e->nextRecordId(), 3);
  EXPECT_EQ(e->nextRecordId(), 4);
  EXPECT_FALSE(e->hasNextElement());
  // A listed record whose file is gone reads as null, and the cursor still moves.
  fs::remove(recordFile("walk", 3));
  e->reset();
  EXPECT_EQ(textOf(e->nextRecord()), "r1");
  EXPECT_EQ(e->nextRecord(), nullptr);
  EXPECT_EQ(e->index, 2);
  EXPECT_EQ(takePending().classId, -1);
}

TEST_F(RecordEnumerationTest, ARecordThatCannotBeReadLeavesTheCursor) {
  Store* store = threeRecords();
  javax_microedition_rms_RecordEnumerationImpl* e = store->enumerateRecords(nullptr, nullptr, false);
  fs::remove(recordFile("walk", 1));
  fs::create_directory(recordFile("walk", 1));
  EXPECT_EQ(e->nextRecord(), nullptr);
  EXPECT_EQ(takePending().classId, ID_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(e->index, 0);
}

TEST_F(RecordEnumerationTest, WorksThroughItsInterfacePart) {
  Store* store = threeRecords();
  Object* object = store->enumerateRecords(nullptr, nullptr, true);
  javax_microedition_rms_RecordEnumeration* e = g_RecordEnumerationOf(object);
  ASSERT_NE(e, nullptr);
  EXPECT_NE(static_cast<void*>(e), static_cast<void*>(object));
  EXPECT_EQ(object->getInterface(ID_java_util_Enumeration), nullptr);
  EXPECT_EQ(e->numRecords(), 3);
  EXPECT_EQ(textOf(e->nextRecord()), "r1");
  EXPECT_EQ(e->nextRecordId(), 2);
  EXPECT_TRUE(e->hasPreviousElement());
  EXPECT_EQ(e->previousRecordId(), 3);
  e->keepUpdated(true);
  EXPECT_FALSE(e->isKeptUpdated());
  e->rebuild();
  e->destroy();
  e->reset();
  EXPECT_FALSE(e->hasPreviousElement());
  EXPECT_EQ(e->nextRecordId(), 1);
  // The class is made by the factory too, as every instantiable class is.
  Object* made = Class::newInstanceOf(ID_javax_microedition_rms_RecordEnumerationImpl);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(g_RecordEnumerationOf(made), nullptr);
  EXPECT_NE(Class::newInstanceOf(ID_javax_microedition_rms_RecordStore), nullptr);
}
