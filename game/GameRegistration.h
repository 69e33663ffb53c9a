// The game's classes, static-initialiser steps and sprite-engine hooks, registered with the runtime
// before it starts (the program and the game's tests call this; nothing registers itself).
#pragma once

void registerGameClasses();
