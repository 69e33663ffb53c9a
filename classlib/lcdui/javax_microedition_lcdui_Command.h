// javax_microedition_lcdui_Command (class id 88): a labelled command of a type and a priority.
//
// Construction checks the type first (1 SCREEN to 8 ITEM, else IllegalArgumentException) and the
// label second (null gives NullPointerException); a refused type leaves every field cleared. The
// priority is stored as given.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class String;

class javax_microedition_lcdui_Command : public Object {
 public:
  static constexpr int32_t SCREEN = 1;
  static constexpr int32_t BACK = 2;
  static constexpr int32_t CANCEL = 3;
  static constexpr int32_t OK = 4;
  static constexpr int32_t HELP = 5;
  static constexpr int32_t STOP = 6;
  static constexpr int32_t EXIT = 7;
  static constexpr int32_t ITEM = 8;

  String* label = nullptr;
  String* longLabel = nullptr;
  int32_t commandType = 0;
  int32_t priority = 0;
  int32_t reserved = 0;  // never set

  // Table after Object's prefix.
  virtual int32_t getPriority();

  void initFields();
  // (label, commandType, priority): no long label.
  void initWithType(String* label, int32_t commandType, int32_t priority);
  void initFull(String* label, String* longLabel, int32_t commandType, int32_t priority);
  String* getLabel();
  String* getLongLabel();
  int32_t getCommandType();

 private:
  void setTypeAndPriority(int32_t type, int32_t priorityValue);
  void setLabels(String* shortLabel, String* fullLabel);
};
