#include "runtime/StaticInitialisers.h"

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
    {"java_lang_System", nullptr},
    {"IKeys", nullptr},
    {"java_lang_Boolean", nullptr},
    {"ASpriteEx", nullptr},
    {"ASprite", nullptr},
    {"BitmapFont", nullptr},
    {"cActor", nullptr},
    {"BraeLibPlayer", nullptr},
    {"cGame", nullptr},
    {"IMenus", nullptr},
    {"Plinq", nullptr},
    {"Util", nullptr},
    {"java_lang_Runtime", nullptr},
    {"IDefines", nullptr},
};

}  // namespace

void runStaticInitialisers(StaticClass* record) {
  // Initialisers run without a handler: what they leave pending stays pending.
  for (const Step& step : STEPS)
    if (step.run) step.run(record);
}
