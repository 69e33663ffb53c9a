// Actor-script tables written straight into the statics, as the level loader leaves them: per script
// its opcodes, and per instruction its operands.
#pragma once

#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/actor/cActor.h"
#include "runtime/JavaArray.h"
#include "tests/world/support/LevelObjectSupport.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace behaviourtest {

using Instruction = std::pair<int32_t, std::vector<int32_t>>;
using ScriptText = std::vector<Instruction>;

inline void installScripts(const std::vector<ScriptText>& scripts) {
  const auto n = static_cast<int32_t>(scripts.size());
  ObjectArray* opcodes = newObjectArray(n);
  gameStatics().cGame_scriptOpcodes = opcodes;
  ObjectArray* operands = newObjectArray(n);
  gameStatics().cGame_scriptOperands = operands;
  for (int32_t i = 0; i < n; ++i) {
    const ScriptText& script = scripts[static_cast<size_t>(i)];
    std::vector<int32_t> ops;
    for (const Instruction& in : script) ops.push_back(in.first);
    ShortArray* list = worldtest::shortArray(ops);
    gameStatics().cGame_scriptOpcodes->data()[i] = list;
    ObjectArray* perInstruction = newObjectArray(static_cast<int32_t>(script.size()));
    gameStatics().cGame_scriptOperands->data()[i] = perInstruction;
    for (size_t k = 0; k < script.size(); ++k) {
      ShortArray* a = worldtest::shortArray(script[k].second);
      static_cast<ObjectArray*>(gameStatics().cGame_scriptOperands->data()[i])->data()[k] = a;
    }
  }
}

// The actor runs script `script` from its start at its next common step.
inline void startScript(cActor* a, int32_t script) {
  a->m_script = script;
  a->m_scriptPos = -1;
  a->m_scriptWait = 0;
}

}  // namespace behaviourtest
