/*
 * Construction of the displayable base, which has no fields to clear.
 */
#include "classlib/lcdui/javax_microedition_lcdui_Displayable.h"

void javax_microedition_lcdui_Displayable::initFields() {}

void javax_microedition_lcdui_Displayable::init() { initFields(); }
