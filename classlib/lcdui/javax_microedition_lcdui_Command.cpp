/*
 * Builds a command in two checked steps and then only reads it back. Both constructors end in
 * initFull, which clears the fields, stores type and priority, and stores the labels last. The two
 * setters report a bad argument by raising an exception and returning, so initFull itself has to
 * look for it between the steps.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Command.h"

#include "runtime/CompiledCode.h"
#include "runtime/StaticClass.h"

void javax_microedition_lcdui_Command::initFields() {
  label = nullptr;
  longLabel = nullptr;
  commandType = 0;
  priority = 0;
  reserved = 0;
  StaticClass::registerReferenceFields(this, {&label, &longLabel});
}

void javax_microedition_lcdui_Command::initWithType(String* shortLabel, int32_t type, int32_t priorityValue) {
  initFull(shortLabel, nullptr, type, priorityValue);
}

void javax_microedition_lcdui_Command::initFull(String* shortLabel, String* fullLabel, int32_t type,
                                                int32_t priorityValue) {
  CallTraceGuard trace("javax_microedition_lcdui_Command::init");
  initFields();
  setTypeAndPriority(type, priorityValue);
  // Without this test a refused type, such as 0 or 9, would still go on to store labels.
  if (Application::checkPending(0)) return;
  setLabels(shortLabel, fullLabel);
}

void javax_microedition_lcdui_Command::setTypeAndPriority(int32_t type, int32_t priorityValue) {
  if (type < SCREEN || type > ITEM) {
    g_Throw(ID_java_lang_IllegalArgumentException);
    return;
  }
  commandType = type;
  priority = priorityValue;
}

void javax_microedition_lcdui_Command::setLabels(String* shortLabel, String* fullLabel) {
  // By now type and priority are already stored, so a null label leaves those two set and both
  // labels null.
  if (!shortLabel) {
    g_Throw(ID_java_lang_NullPointerException);
    return;
  }
  label = shortLabel;
  longLabel = fullLabel;
}

int32_t javax_microedition_lcdui_Command::getPriority() { return priority; }

String* javax_microedition_lcdui_Command::getLabel() { return label; }

String* javax_microedition_lcdui_Command::getLongLabel() { return longLabel; }

int32_t javax_microedition_lcdui_Command::getCommandType() { return commandType; }
