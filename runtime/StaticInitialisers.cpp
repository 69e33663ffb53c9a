#include "runtime/StaticInitialisers.h"

#include "runtime/DebugLog.h"

#include <cstring>

namespace {

// One entry per step, filled by the layer that defines the class; a step nobody filled does nothing.
struct Step {
  const char* className;
  Initialiser run;
};

Step s_steps[] = {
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

bool setStaticInitialiser(const char* className, Initialiser run) {
  for (Step& step : s_steps)
    if (std::strcmp(step.className, className) == 0) {
      step.run = run;
      return true;
    }
  g_DebugLog("setStaticInitialiser: no step for %s", className);
  return false;
}

void runStaticInitialisers(StaticClass* record) {
  // Initialisers run without a handler: what they leave pending stays pending.
  for (const Step& step : s_steps)
    if (step.run) step.run(record);
}
