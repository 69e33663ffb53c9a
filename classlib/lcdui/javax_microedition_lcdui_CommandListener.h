// javax_microedition_lcdui_CommandListener (interface id 89): an interface part with one operation,
// called with the Command chosen on a Displayable.
#pragma once

class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Displayable;

class javax_microedition_lcdui_CommandListener {
 public:
  virtual void commandAction(javax_microedition_lcdui_Command* command,
                             javax_microedition_lcdui_Displayable* displayable) = 0;

 protected:
  ~javax_microedition_lcdui_CommandListener() = default;
};
