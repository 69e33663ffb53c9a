// Programmer art by one rule, for every sample sprite the game names by number rather than by a
// hand-laid picture: ANIMATIONS animations of ANIMATION_FRAMES frames (ANIMATION_TICKS ticks each),
// FRAMES frames, and the palettes its loader asks for. Frame 3a + k is animation a's frame k: a box
// coloured by the sprite's id with a notch on its facing side, a and k written on it in digits.
// Every module is an image module, so the painters that scale from frame index images can draw it.
#pragma once

#include "tools/datakit/SpriteWriter.h"

#include <cstdint>

namespace datakit {

struct SampleArt {
  // The player's forms ask for animations up to 176 (the flying form's volley); no sprite asks for more.
  static constexpr int32_t ANIMATIONS = 177;
  static constexpr int32_t ANIMATION_FRAMES = 3;
  static constexpr int32_t ANIMATION_TICKS = 2;
  static constexpr int32_t FRAMES = ANIMATIONS * ANIMATION_FRAMES;
  // Animation ANIMATIONS (the last) shows frames 0..MIRRORED_FRAMES-1 mirrored, so that the engine
  // makes the mirrored images of every module; no code asks for it by number.
  static constexpr int32_t MIRRORED_FRAMES = 10 * ANIMATION_FRAMES;
  static constexpr int32_t FLIP_X = 1;
  // The animation frames of animation `animation` of sprite-pack sprite `id`: ANIMATION_FRAMES, or more
  // where the code steps through an animation by a count of its own (those repeat frames 3a..3a+2).
  static int32_t animationLength(int32_t id, int32_t animation);

  // Palette indices of every uniform sprite: 0 transparent, 1 the box, 2 the border and the digits'
  // plate, 3 the notch and the digits.
  static constexpr int32_t COLOURS = 4;

  // What a sprite stands for, which sets its box: actors stand on their point (x centred, y up from
  // it); tiles (geometry images) lie right and down of it.
  enum class Role { Player, Actor, Large, Shot, Effect, Hud, Tile };
  struct Size {
    int32_t width, height;
  };
  static Size size(Role role);

  // The number of palettes a loader's palette mask selects from: its highest set bit + 1.
  static int32_t paletteCount(int32_t mask);

  // The sprite of `id` (its colours) in `role` with `palettes` palettes, its animations as long as
  // animationLength gives for a sprite of the sprite pack; palette 1 of the player is the alternate
  // player's colours.
  static SpriteModel uniformSprite(int32_t id, Role role, int32_t palettes, bool spritePack = false);

  // The sprite pack's items: hand-laid pictures (menus, HUD, panels), module maps, uniform art.
  enum class Art { HandLaid, ModuleMap, Uniform };
  struct SpriteItem {
    Art art;
    Role role;
    int32_t paletteMask;  // the palettes its loader selects (the play mode's palette counts as 0 and 1)
  };
  static SpriteItem spriteItem(int32_t id);
  static constexpr int32_t SPRITE_ITEMS = 75;

  // The shared pack's items: a shared id that names another id's data, or that the loader passes
  // over, is no item of its own (empty); the others are uniform tiles.
  static bool sharedItemOfItsOwn(int32_t id);
  static constexpr int32_t SHARED_ITEMS = 255;
};

}  // namespace datakit
