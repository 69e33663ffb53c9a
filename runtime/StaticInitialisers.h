// The static initialisers of the compiled classes, run once by the class start-up in this fixed order
// (later steps read statics that earlier ones set).
#pragma once

class StaticClass;

using Initialiser = void (*)(StaticClass* record);

// Sets the routine of the step named after its class (the class library's and the game's layers set
// their own). Answers false, logged, for a name that is no step.
bool setStaticInitialiser(const char* className, Initialiser run);

void runStaticInitialisers(StaticClass* record);
