/*
 * Builds the starting touch-zone tables and puts each into its own game static. A table is one
 * flat array, so zone n begins at index 5 * n and the zone count is the length divided by five.
 * Every run of staticInit allocates new arrays, so running it again drops whatever was written
 * into the old ones.
 */
#include "game/world/IDefines.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"

#include <array>
#include <initializer_list>

namespace {

using Zone = std::array<int32_t, 5>;
// With no width or height, the strict inside test can never succeed, so the entry only keeps its
// place in the table until a real rectangle is written over it.
constexpr Zone NO_ZONE = {0, 0, 0, 0, -1};

// Copies the zones in list order: two zones give ten ints, with the second zone's key at index 9.
// A failed allocation returns null, which the caller then stores in the static.
IntArray* zones(std::initializer_list<Zone> list) {
  IntArray* a = newArray<IntArray>(static_cast<int64_t>(list.size()) * 5);
  if (!a) return nullptr;
  int32_t i = 0;
  for (const Zone& z : list)
    for (int32_t v : z) a->data()[i++] = v;
  return a;
}

}  // namespace

void IDefines::staticInit() {
  // The two bottom corners: x 0 to 120 and x 680 to 800, both from y 380 to 480.
  IntArray* t = zones({{0, 380, 120, 100, 18}, {680, 380, 120, 100, 19}});
  gameStatics().IDefines_TOUCH_SOFT_KEYS = t;
  // No whole-number point lies strictly inside the 1 x 1 zone, so only the second zone, which ends
  // at the right screen edge (712 + 88 = 800), can be hit.
  t = zones({{0, 0, 1, 1, -1}, {712, 0, 88, 88, 18}});
  gameStatics().IDefines_TOUCH_PAUSE_BUTTON = t;
  // The two corner buttons, then a zone for each of the (up to seven) menu rows.
  t = zones({{10, 390, 80, 80, 13}, {705, 390, 80, 80, 15}, NO_ZONE, NO_ZONE, NO_ZONE, NO_ZONE, NO_ZONE, NO_ZONE,
             NO_ZONE});
  gameStatics().IDefines_TOUCH_MAIN_MENU = t;
  t = zones({{460, 260, 50, 50, 3},
             {460, 180, 50, 50, 4},
             {25, 135, 240, 50, -1},
             {177, 49, 144, 39, -1},
             {0, 0, 240, 50, -1},
             {336, 49, 144, 39, -1},
             {0, 0, 240, 50, -1},
             {0, 0, 240, 50, -1}});
  gameStatics().IDefines_TOUCH_LEVEL_END = t;
  // These rows have a position and height but no width, so they cannot be hit until a width is
  // written. The last two repeat the positions of the two before them.
  t = zones({NO_ZONE,
             NO_ZONE,
             {65, 118, 0, 50, -1},
             {65, 178, 0, 50, -1},
             {65, 238, 0, 50, -1},
             {65, 298, 0, 50, -1},
             {322, 118, 0, 50, -1},
             {322, 178, 0, 50, -1},
             {322, 238, 0, 50, -1},
             {322, 298, 0, 50, -1},
             {322, 238, 0, 50, -1},
             {322, 298, 0, 50, -1}});
  gameStatics().IDefines_TOUCH_MENU_COLUMNS = t;
  t = zones({{225, 210, 343, 50, -1}, {225, 270, 343, 50, -1}});
  gameStatics().IDefines_TOUCH_MENU_16 = t;
  t = zones({{194, 170, 343, 50, -1}, {193, 230, 343, 50, -1}});
  gameStatics().IDefines_TOUCH_MENU_17 = t;
  // Neighbouring zones can overlap: the first row ends at 124 + 90 = 214 and the next starts at
  // 207, so y 208 to 213 is inside both.
  t = zones({NO_ZONE, NO_ZONE, {215, 124, 383, 90, -1}, {215, 207, 383, 90, -1}});
  gameStatics().IDefines_TOUCH_MENU_22 = t;
  t = zones({{216, 141, 383, 90, -1}, {216, 222, 383, 90, -1}, {216, 302, 383, 90, -1}, {216, 380, 383, 90, -1}});
  gameStatics().IDefines_TOUCH_MENU_23 = t;
  t = zones({{216, 160, 383, 90, -1}, {216, 217, 383, 90, -1}, {216, 287, 383, 90, -1}});
  gameStatics().IDefines_TOUCH_OPTIONS_3 = t;
  t = zones({{216, 198, 383, 90, -1}, {216, 264, 383, 90, -1}});
  gameStatics().IDefines_TOUCH_OPTIONS_2 = t;
  t = zones({{216, 190, 360, 83, -1}, {216, 254, 360, 83, -1}});
  gameStatics().IDefines_TOUCH_SOUND_MENU = t;
  t = zones({{238, 175, 340, 95, -1}, {238, 236, 340, 95, -1}});
  gameStatics().IDefines_TOUCH_PAUSE_OPTIONS = t;
  // Holds the same numbers as the table above but is a separate array, so writing to one leaves
  // the other alone.
  t = zones({{238, 175, 340, 95, -1}, {238, 236, 340, 95, -1}});
  gameStatics().IDefines_TOUCH_PAUSE_SOUND = t;
  t = zones({{238, 50, 340, 95, -1},
             {238, 111, 340, 95, -1},
             {238, 172, 340, 95, -1},
             {238, 232, 340, 95, -1},
             {238, 292, 340, 95, -1},
             {238, 352, 340, 95, -1}});
  gameStatics().IDefines_TOUCH_PAUSE_MENU = t;
  t = zones({{297, 118, 45, 40, 1}, {297, 246, 45, 40, 2}, {254, 169, 133, 26, -1}});
  gameStatics().IDefines_TOUCH_SCROLL_ARROWS = t;
  t = zones({NO_ZONE, NO_ZONE, {200, 153, 410, 100, -1}, {200, 203, 410, 100, -1}});
  gameStatics().IDefines_TOUCH_DIALOG = t;
  // The halves meet at x = 400, which is strictly inside neither. Both end at y 380, where the
  // soft keys begin.
  t = zones({{0, 0, 400, 380, 3}, {400, 0, 400, 380, 4}});
  gameStatics().IDefines_TOUCH_TEXT_PAGES = t;
  // The 95 x 95 zones form a pad with columns at x 5, 105 and 205 and rows at y 185, 282 and 380;
  // the centre cell has no zone.
  t = zones({{105, 185, 95, 95, 1},
             {105, 380, 95, 95, 2},
             {5, 282, 95, 95, 3},
             {205, 282, 95, 95, 4},
             {5, 185, 95, 95, 7},
             {205, 185, 95, 95, 9},
             {5, 380, 95, 95, 13},
             {205, 380, 95, 95, 15},
             {480, 290, 210, 180, 11},
             {620, 135, 170, 150, 6},
             {700, 390, 100, 90, 17},
             {0, 0, 170, 150, -1},
             {254, 0, 140, 60, -1}});
  gameStatics().IDefines_TOUCH_PLAY = t;
  t = zones({{0, 0, 100, 100, -1}});
  gameStatics().IDefines_TOUCH_SINGLE_ZONE = t;
}
