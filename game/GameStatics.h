// GameStatics: the one block of the game's static fields.
//
// Declared once, in GameStatics.def, so that the block, its collector roots and its initial values
// cannot disagree. The block is a static block of the runtime (runtime/StaticBlocks.h): every
// Application makes it fresh with the initial values before the static initialisers run, and its
// reference fields are roots. It exists only while an Application runs.
#pragma once

#include <atomic>
#include <cstdint>

class Object;
class ObjectArray;
class ByteArray;
class ShortArray;
class IntArray;
class String;
class java_io_InputStream;
class javax_microedition_lcdui_Graphics;
class ASpriteEx;
class cGame;
class cActor;
class javax_microedition_rms_RecordStore;
class PelkVortl;
class java_util_Hashtable;
class java_util_Random;
class javax_microedition_lcdui_Display;
class javax_microedition_midlet_MIDlet;
class Long64Array;
class BoolArray;
class Plinq;
class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Image;

struct GameStatics {
#define GAME_REF(owner, name, Type) Type* owner##_##name;
#define GAME_VALUE(owner, name, ctype, initial) ctype owner##_##name;
#define GAME_ATOMIC(owner, name, ctype, initial) std::atomic<ctype> owner##_##name;
#include "game/GameStatics.def"
#undef GAME_REF
#undef GAME_VALUE
#undef GAME_ATOMIC
};

// Registers the block with the runtime; the game's registration calls it before the runtime starts.
void registerGameStatics();
// The running Application's block (the Application must be running).
GameStatics& gameStatics();
