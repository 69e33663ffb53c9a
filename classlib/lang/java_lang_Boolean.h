// java_lang_Boolean (class id 29): one immutable boolean, stored as 0 or 1.
//
// Differs from CLDC: hashCode is 1 for true and 0 for false (not 1231 and 1237), and the texts of
// toString are the string constants below. The static initialiser makes TRUE, then FALSE.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class java_lang_Boolean : public Object {
 public:
  bool value = false;

  bool equals(Object* other) override;
  String* toString() override;
  int32_t hashCode() override;

  void initFields();
  // Any non-zero argument stores true.
  void init(int32_t v);
  bool booleanValue();

  static void staticInit();
};

// String constants of Boolean.toString.
constexpr int BOOLEAN_TEXT_TRUE = 298;
constexpr int BOOLEAN_TEXT_FALSE = 299;
