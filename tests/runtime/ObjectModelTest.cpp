/*
 * Checks the class records, instance tests, creation by name or id, reference maps and basic
 * Object methods of the runtime's object model. A class id ties these together: it selects the
 * record, is stored in the object's header and decides how the object is treated. The tests create
 * objects on the fixture's runtime, then read header and record fields directly, so a change to
 * those fields or to the id numbering shows up here.
 */
#include "classlib/lang/java_lang_Thread.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/Class.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <cstring>

class ObjectModelTest : public RuntimeTest {};

TEST_F(ObjectModelTest, ClassTableHoldsNamesAndSuperclasses) {
  struct Case {
    int id;
    const char* name;
    // A superclass can have the higher id, as with 27 under 40 and 125 under 127, so nothing may
    // rely on parents coming first in the table.
    int super;
  } cases[] = {
      {0, "Object", NO_SUPERCLASS},
      {4, "ObjectArray", 0},
      {27, "java_lang_ArrayIndexOutOfBoundsException", 40},
      {46, "java_lang_NumberFormatException", 37},
      {70, "java_util_TimerThread", 53},
      {82, "javax_microedition_io_ResourceInputStream", 21},
      {125, "ASpriteEx", 127},
      {130, "cGame", 87},
      {132, "PelkVortl", 107},
      {137, "Util", 0},
  };
  for (const Case& c : cases) {
    ClassRecord* r = StaticClass::getClassById(c.id);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->m_name, c.name);
    EXPECT_EQ(r->m_classId, c.id);
    EXPECT_EQ(r->m_superclassId, c.super) << c.name;
  }
  // 138, the id right after Util, and -1 have no record; the lookup answers null, which a caller
  // must test before reading fields.
  EXPECT_EQ(StaticClass::getClassById(138), nullptr);
  EXPECT_EQ(StaticClass::getClassById(-1), nullptr);
}

TEST_F(ObjectModelTest, ThreadsArePermanentButSubclassesAreNot) {
  java_lang_Thread* thread = newDefault<java_lang_Thread>(ID_java_lang_Thread);
  // Both objects have the same C++ type, so the difference in m_collectable comes from the class
  // id passed here.
  java_lang_Thread* timerThread = newDefault<java_lang_Thread>(ID_java_util_TimerThread);
  EXPECT_EQ(thread->m_collectable, 0);
  EXPECT_EQ(timerThread->m_collectable, 1);
  EXPECT_EQ(thread->m_mark & MARK_MASK, 1);
}

TEST_F(ObjectModelTest, InstanceTestsFollowInterfacesAndSuperclasses) {
  java_lang_Thread* thread = newDefault<java_lang_Thread>(ID_java_lang_Thread);
  java_lang_Throwable* npe = java_lang_Throwable::create(ID_java_lang_NullPointerException);
  String* text = String::fromCString("x");
  EXPECT_TRUE(Object::isInstanceOf(thread, ID_java_lang_Runnable));
  // The interface part lies at another address than the object itself, so the two pointers can't
  // be used in place of each other.
  EXPECT_NE(thread->getInterface(ID_java_lang_Runnable), static_cast<void*>(thread));
  EXPECT_TRUE(Object::isInstanceOf(npe, ID_java_lang_RuntimeException));
  EXPECT_TRUE(Object::isInstanceOf(npe, ID_java_lang_Throwable));
  EXPECT_FALSE(Object::isInstanceOf(npe, ID_java_io_IOException));
  EXPECT_FALSE(Object::isInstanceOf(nullptr, ID_Object));
  // Id 0 is Object, a superclass of String, yet getInterface gives null for it: being an instance
  // is not enough to get an interface pointer.
  for (int id : {0, 2, 48, 54}) EXPECT_EQ(text->getInterface(id), nullptr) << id;
}

TEST_F(ObjectModelTest, ForNameAndFactory) {
  EXPECT_EQ(Class::forName(String::fromCString("java.util.Vector"))->m_classId, 73);
  EXPECT_EQ(Class::forName(String::fromCString("java.util.Hashtable"))->m_classId, 62);
  EXPECT_EQ(Class::forName(String::fromCString("java.util.Nothing")), nullptr);
  // Id 4, ObjectArray, has a class record but still can't be made this way, so a valid id does not
  // guarantee an object.
  for (int id : {1, 4, 135, 138, -1}) EXPECT_EQ(Class::newInstanceOf(id), nullptr) << id;
  Object* e = Class::newInstanceOf(ID_java_io_EOFException);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_classId, ID_java_io_EOFException);
  EXPECT_TRUE(Object::isInstanceOf(e, ID_java_io_IOException));
}

TEST_F(ObjectModelTest, FieldMapsMergeLaterRegistrations) {
  DerivedPart* d = DerivedPart::create();
  ClassRecord* r = StaticClass::getClassById(ID_TEST_DERIVED);
  ASSERT_EQ(r->m_refCount, 2);
  // Registering the same fields again changes nothing.
  d->BasePart::initFields();
  d->initFields();
  EXPECT_EQ(r->m_refCount, 2);
  int32_t base = static_cast<int32_t>(reinterpret_cast<char*>(&d->m_baseRef) - reinterpret_cast<char*>(d));
  int32_t own = static_cast<int32_t>(reinterpret_cast<char*>(&d->m_ownRef) - reinterpret_cast<char*>(d));
  // The map is sorted by offset, not by order of registration; min and max spare the test from
  // assuming which field lies first.
  EXPECT_EQ(r->m_refOffsets[0], std::min(base, own));
  EXPECT_EQ(r->m_refOffsets[1], std::max(base, own));
}

TEST_F(ObjectModelTest, CloneIsRefusedAndToStringNamesTheClass) {
  Object* o = newDefault<Object>(ID_Object);
  EXPECT_EQ(o->clone(), nullptr);
  EXPECT_TRUE(m_log.contains("clone"));
  EXPECT_TRUE(m_log.contains("stacktrace:"));
  // rfind with position 0 tests for a prefix, since the address that follows differs from run to
  // run.
  EXPECT_EQ(o->toString()->toStdUtf8().rfind("Object_id=0 @0x", 0), 0u);
  EXPECT_TRUE(o->equals(o));
  EXPECT_FALSE(o->equals(newDefault<Object>(ID_Object)));
}
