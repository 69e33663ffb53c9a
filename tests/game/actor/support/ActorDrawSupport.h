// The actor painters' drawing calls, recorded as lines of values while a DrawRecording lives:
//   sprite calls  "<op> s<id> p<palette> m<map>: <args>" (an id of the shared sprites reads "shared<id>",
//                  a sprite in neither table "s?"),
//   other calls   "<op>: <args>", a text first in quotes.
// With forward set the calls are drawn as well, for pixel probes.
#pragma once

#include "game/actor/ActorDraw.h"

#include <string>
#include <vector>

namespace actortest {

class DrawRecording {
 public:
  explicit DrawRecording(bool forward = false) {
    lines().clear();
    ActorDraw::s_testRecorder = record;
    ActorDraw::s_testForward = forward;
  }
  ~DrawRecording() {
    ActorDraw::s_testRecorder = nullptr;
    ActorDraw::s_testForward = false;
  }
  DrawRecording(const DrawRecording&) = delete;
  DrawRecording& operator=(const DrawRecording&) = delete;

  static std::vector<std::string>& lines() {
    static std::vector<std::string> recorded;
    return recorded;
  }

 private:
  static void record(const ActorDraw::Call& c) {
    std::string line = c.op;
    if (c.sprite >= 0)
      line += " s" + std::to_string(c.sprite);
    else if (c.sharedSprite >= 0)
      line += " shared" + std::to_string(c.sharedSprite);
    if (c.onSprite) {
      if (c.sprite < 0 && c.sharedSprite < 0) line += " s?";
      line += " p" + std::to_string(c.palette) + " m" + std::to_string(c.moduleMap);
    }
    line += ":";
    if (!c.text.empty() || std::string(c.op) == "drawString") {
      line += " \"";
      for (char16_t ch : c.text) line += ch < 128 ? static_cast<char>(ch) : '?';
      line += "\"";
    }
    for (int32_t k = 0; k < c.argCount; ++k) line += " " + std::to_string(c.args[k]);
    lines().push_back(line);
  }
};

}  // namespace actortest
