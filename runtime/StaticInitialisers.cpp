#include "runtime/StaticInitialisers.h"

#include "classlib/lang/java_lang_Boolean.h"
#include "classlib/lang/java_lang_Runtime.h"
#include "classlib/lang/java_lang_System.h"
#include "runtime/Application.h"
#include "runtime/StaticClass.h"

namespace {

using Initialiser = void (*)(StaticClass* record);

// One entry per step; a class whose initialiser is not part of this program has none.
struct Step {
  const char* className;
  Initialiser run;
};

const Step STEPS[] = {
    {"java_lang_System", [](StaticClass*) { java_lang_System::staticInit(); }},
    {"IKeys", nullptr},
    {"java_lang_Boolean", [](StaticClass*) { java_lang_Boolean::staticInit(); }},
    {"ASpriteEx", nullptr},
    {"ASprite", nullptr},
    {"BitmapFont", nullptr},
    {"cActor", nullptr},
    {"BraeLibPlayer", nullptr},
    {"cGame", nullptr},
    {"IMenus", nullptr},
    {"Plinq", nullptr},
    {"Util", nullptr},
    {"java_lang_Runtime", [](StaticClass*) { java_lang_Runtime::staticInit(); }},
    {"IDefines", nullptr},
};

}  // namespace

void runStaticInitialisers(StaticClass* record) {
  // Initialisers run without a handler: what they leave pending stays pending.
  for (const Step& step : STEPS)
    if (step.run) step.run(record);
}
