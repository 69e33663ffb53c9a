// The static initialisers of the compiled classes, run once by the class start-up in this fixed order
// (later steps read statics that earlier ones set).
#pragma once

class StaticClass;

void runStaticInitialisers(StaticClass* record);
