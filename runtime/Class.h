// Class: class queries and the class factory. Classes are ClassRecords of the static record.
#pragma once

#include <cstdint>

class Object;
class String;
class java_io_InputStream;
struct ClassRecord;

class Class {
 public:
  // Makes a new object of one class: header and tables set, registered with the collector.
  using Factory = Object* (*)();
  // The class factory is filled from above: each layer registers the classes it defines
  // (registerClassLibrary() in classlib/ClassLibrary.h, the game's from game/). Ids outside the
  // table are ignored; a later registration replaces an earlier one.
  static void registerFactory(int classId, Factory make);
  // A new instance made by the generated default constructor of an instantiable class; null for other
  // ids and when no object could be allocated.
  static Object* newInstanceOf(int classId);
  // The constructor of the application class (class 132), which start-up runs on the object that
  // newInstanceOf(132) made. The layer that registers class 132 sets it (the game's, or a test's
  // stand-in); null when none.
  static void setApplicationConstructor(void (*init)(Object* midlet));
  // Runs the application class's constructor; nothing when none is set.
  static void initApplication(Object* midlet);
  // The record whose name equals name with every "." turned into "_"; null when none.
  static ClassRecord* forName(String* name);
  static String* getName(ClassRecord* record);
  static bool isInstance(ClassRecord* record, Object* object);
  // The one resource opener (defined with the file natives): a name ending in ".bar" (case-sensitive)
  // is a plain file when it can be opened, every other name an entry of the data archive. Null when
  // neither exists.
  static java_io_InputStream* getResourceAsStream(String* name);
};
