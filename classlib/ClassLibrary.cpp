/*
 * Ties the ids of the Java class library to the C++ types that implement them. One call to
 * registerClassLibrary hands Class a factory for each listed id, and hands over static
 * initialisers for three classes under their names. Code that holds nothing but an id can then get
 * a new object through Class, which calls the matching make and receives an Object pointer. No
 * state is kept here, and the call itself creates no library object. It belongs before any code
 * that creates these classes by id.
 */
#include "classlib/ClassLibrary.h"

#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_ByteArrayOutputStream.h"
#include "classlib/io/java_io_ConsoleOutputStream.h"
#include "classlib/io/java_io_DataInputStream.h"
#include "classlib/io/java_io_DataOutputStream.h"
#include "classlib/io/java_io_PrintStream.h"
#include "classlib/io/javax_microedition_io_File.h"
#include "classlib/io/javax_microedition_io_ResourceInputStream.h"
#include "classlib/io/javax_microedition_io_file_FileConnectionImpl.h"
#include "classlib/lang/java_lang_Boolean.h"
#include "classlib/lang/java_lang_Integer.h"
#include "classlib/lang/java_lang_Runtime.h"
#include "classlib/lang/java_lang_System.h"
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/lcdui/CanvasChild.h"
#include "classlib/lcdui/javax_microedition_lcdui_Command.h"
#include "classlib/lcdui/javax_microedition_lcdui_Display.h"
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"
#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "classlib/lcdui/javax_microedition_lcdui_game_GameCanvas.h"
#include "classlib/media/com_samsung_util_AudioClip.h"
#include "classlib/messaging/javax_wireless_messaging_MessageConnectionImpl.h"
#include "classlib/messaging/javax_wireless_messaging_TextMessageImpl.h"
#include "classlib/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "classlib/rms/javax_microedition_rms_RecordStore.h"
#include "classlib/util/java_util_Calendar.h"
#include "classlib/util/java_util_CalendarImpl.h"
#include "classlib/util/java_util_Date.h"
#include "classlib/util/java_util_Hashtable.h"
#include "classlib/util/java_util_HashtableEntry.h"
#include "classlib/util/java_util_Hashtable_HashtableEnumerator.h"
#include "classlib/util/java_util_Random.h"
#include "classlib/util/java_util_TaskQueue.h"
#include "classlib/util/java_util_TimeZoneImpl.h"
#include "classlib/util/java_util_Timer.h"
#include "classlib/util/java_util_TimerThread.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/Class.h"
#include "runtime/StaticInitialisers.h"

namespace {

// Type and id are both template parameters, so every pair becomes a function of its own that takes
// no arguments. That gives all factories one signature and lets a plain function address be
// registered. T must derive from Object and be constructible, or the return does not compile.
template <typename T, int ID>
Object* make() {
  return newDefault<T>(ID);
}

}  // namespace

// The id is used twice, as the key and as the template argument, so the id a factory is found
// under and the id it passes to newDefault cannot differ. Nothing checks that type and id belong
// together: a line pairing java_util_Date with ID_java_util_Timer would compile too. The macro is
// undefined at the end to keep so short a name from spreading.
#define reg(T, ID) Class::registerFactory(ID, &make<T, ID>)

// A line such as reg(java_util_Vector, ID_java_util_Vector) registers make<java_util_Vector,
// ID_java_util_Vector> under that id. A new library class needs its header included above and one
// line here. No line uses the result of another, and no id occurs twice.
void registerClassLibrary() {
  reg(java_io_ByteArrayInputStream, ID_java_io_ByteArrayInputStream);
  reg(java_io_ByteArrayOutputStream, ID_java_io_ByteArrayOutputStream);
  reg(java_io_ConsoleOutputStream, ID_java_io_ConsoleOutputStream);
  reg(java_io_DataInputStream, ID_java_io_DataInputStream);
  reg(java_io_DataOutputStream, ID_java_io_DataOutputStream);
  reg(java_io_PrintStream, ID_java_io_PrintStream);
  reg(javax_microedition_io_File, ID_javax_microedition_io_File);
  reg(javax_microedition_io_ResourceInputStream, ID_javax_microedition_io_ResourceInputStream);
  // Of the connection and message types it is the Impl classes that are listed, since a factory
  // needs a concrete type to construct.
  reg(javax_microedition_io_file_FileConnectionImpl, ID_javax_microedition_io_file_FileConnectionImpl);
  reg(javax_wireless_messaging_MessageConnectionImpl, ID_javax_wireless_messaging_MessageConnectionImpl);
  reg(javax_wireless_messaging_TextMessageImpl, ID_javax_wireless_messaging_TextMessageImpl);
  reg(java_lang_Boolean, ID_java_lang_Boolean);
  reg(java_lang_Integer, ID_java_lang_Integer);
  reg(java_lang_Runtime, ID_java_lang_Runtime);
  reg(java_util_Random, ID_java_util_Random);
  // Helper objects such as the enumerator and the hash table's entries have ids of their own, so
  // they need factories just as the public classes do.
  reg(java_util_Hashtable_HashtableEnumerator, ID_java_util_Hashtable_HashtableEnumerator);
  reg(java_util_Hashtable, ID_java_util_Hashtable);
  reg(java_util_HashtableEntry, ID_java_util_HashtableEntry);
  reg(java_util_Vector, ID_java_util_Vector);
  // Calendar is abstract in Java, yet it has a factory next to CalendarImpl, so its C++ type has
  // to be constructible.
  reg(java_util_Calendar, ID_java_util_Calendar);
  reg(java_util_CalendarImpl, ID_java_util_CalendarImpl);
  reg(java_util_Date, ID_java_util_Date);
  reg(java_util_TaskQueue, ID_java_util_TaskQueue);
  reg(java_util_Timer, ID_java_util_Timer);
  reg(java_util_TimerThread, ID_java_util_TimerThread);
  reg(java_util_TimeZoneImpl, ID_java_util_TimeZoneImpl);
  reg(javax_microedition_lcdui_Font, ID_javax_microedition_lcdui_Font);
  reg(javax_microedition_lcdui_Graphics, ID_javax_microedition_lcdui_Graphics);
  reg(javax_microedition_lcdui_Image, ID_javax_microedition_lcdui_Image);
  reg(javax_microedition_lcdui_Command, ID_javax_microedition_lcdui_Command);
  reg(javax_microedition_lcdui_Display, ID_javax_microedition_lcdui_Display);
  reg(javax_microedition_lcdui_game_GameCanvas, ID_javax_microedition_lcdui_game_GameCanvas);
  reg(CanvasChild, ID_CanvasChild);
  reg(com_samsung_util_AudioClip, ID_com_samsung_util_AudioClip);
  reg(javax_microedition_rms_RecordEnumerationImpl, ID_javax_microedition_rms_RecordEnumerationImpl);
  reg(javax_microedition_rms_RecordStore, ID_javax_microedition_rms_RecordStore);
  // The exception classes start here, base classes and subclasses alike. Each needs its own line
  // because make builds exactly the T it was given: the factory for java_lang_RuntimeException
  // cannot stand in for java_lang_IllegalStateException.
  reg(java_io_EOFException, ID_java_io_EOFException);
  reg(java_io_UTFDataFormatException, ID_java_io_UTFDataFormatException);
  reg(java_lang_ArrayIndexOutOfBoundsException, ID_java_lang_ArrayIndexOutOfBoundsException);
  reg(java_lang_Exception, ID_java_lang_Exception);
  reg(java_lang_IllegalArgumentException, ID_java_lang_IllegalArgumentException);
  reg(java_lang_IllegalStateException, ID_java_lang_IllegalStateException);
  reg(java_lang_IndexOutOfBoundsException, ID_java_lang_IndexOutOfBoundsException);
  reg(java_lang_NullPointerException, ID_java_lang_NullPointerException);
  reg(java_lang_NumberFormatException, ID_java_lang_NumberFormatException);
  reg(java_lang_RuntimeException, ID_java_lang_RuntimeException);
  reg(java_util_EmptyStackException, ID_java_util_EmptyStackException);
  reg(java_util_NoSuchElementException, ID_java_util_NoSuchElementException);
  reg(javax_microedition_rms_InvalidRecordIDException, ID_javax_microedition_rms_InvalidRecordIDException);
  reg(javax_microedition_rms_RecordStoreException, ID_javax_microedition_rms_RecordStoreException);
  reg(javax_microedition_rms_RecordStoreFullException, ID_javax_microedition_rms_RecordStoreFullException);
  reg(javax_microedition_rms_RecordStoreNotFoundException, ID_javax_microedition_rms_RecordStoreNotFoundException);
  // Static initialisers are keyed by class name, not by id, and the compiler does not check the
  // string, so a renamed class needs its name changed here as well. The lambda adapts staticInit,
  // which takes no arguments, to a callback that is passed a StaticClass. java_lang_System has an
  // initialiser but no factory above, as Java code never creates an instance of it; Boolean and
  // Runtime have both.
  setStaticInitialiser("java_lang_System", [](StaticClass*) { java_lang_System::staticInit(); });
  setStaticInitialiser("java_lang_Boolean", [](StaticClass*) { java_lang_Boolean::staticInit(); });
  setStaticInitialiser("java_lang_Runtime", [](StaticClass*) { java_lang_Runtime::staticInit(); });
}

#undef reg
