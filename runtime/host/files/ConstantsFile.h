// The string constants file "/constants.bin", a resource of the data archive: a signed 32-bit
// big-endian count, then that many texts in the readUTF form; constant 0 comes first.
#pragma once

class StaticClass;

// Reads the file into the record's constant array; every constant is permanent. A missing, short or
// malformed file is logged, nothing stays pending, and the answer is false: the game cannot run
// without its constants.
bool g_ReadConstantsFile(StaticClass* record);
