// The class library's part of the class table: registers a factory for every instantiable library
// class and the library's static initialisers. The program and the test mains call it once before
// the runtime starts; calling it again changes nothing.
#pragma once

void registerClassLibrary();
