/*
 * Fills the menu statics: one position derived from the screen height, which must already be set,
 * and a group of fixed tables, each in an array of its own.
 */
#include "game/world/IMenus.h"

#include "game/GameArrays.h"
#include "game/GameStatics.h"

#include <initializer_list>

namespace {

IntArray* table(std::initializer_list<int32_t> values) {
  IntArray* a = newArray<IntArray>(static_cast<int64_t>(values.size()));
  if (!a) return nullptr;
  int32_t i = 0;
  for (int32_t v : values) a->data()[i++] = v;
  return a;
}

}  // namespace

void IMenus::staticInit() {
  GameStatics& s = gameStatics();
  // A screen height of 480 gives 450.
  s.IMenus_MENU_BOTTOM_Y = s.cGame_screenHeight - MENU_BOTTOM_MARGIN;
  IntArray* t = table({400, 400, 400, 400, 400, 400, 400});
  gameStatics().IMenus_MENU_WIDTHS = t;
  t = table({154, 156, 159});
  gameStatics().IMenus_UPGRADE_SECTION_TEXTS = t;
  t = table({155, 157, 158, 160, 158, 218});
  gameStatics().IMenus_UPGRADE_TEXTS = t;
  t = table({164, 156, 159});
  gameStatics().IMenus_UPGRADE_SECTION_TEXTS_ALT = t;
  t = table({164, 163, 162, 161, 162, 219});
  gameStatics().IMenus_UPGRADE_TEXTS_ALT = t;
  // Indexed by upgrade and answers its section: upgrade 0 is in section 0, 1 and 2 in section 1, 3
  // to 5 in section 2.
  t = table({0, 1, 1, 2, 2, 2});
  gameStatics().IMenus_UPGRADE_SECTION_OF = t;
  static constexpr int32_t LEVEL_VALUES[6][4] = {{600, 800, 1000, 1200}, {25, 50, 75, 99},   {200, 250, 300, 400},
                                                 {32, 25, 20, 15},       {200, 400, 600, 800}, {150, 200, 250, 300}};
  ObjectArray* values = newObjectArray(6, ID_IntArray);
  // Stored before the rows are made, so the array and its finished rows stay reachable from the
  // statics while table() allocates. A row that fails is left null.
  gameStatics().IMenus_UPGRADE_LEVEL_VALUES = values;
  for (int32_t k = 0; values && k < 6; ++k) {
    const int32_t* v = LEVEL_VALUES[k];
    IntArray* row = table({v[0], v[1], v[2], v[3]});
    gameStatics().IMenus_UPGRADE_LEVEL_VALUES->data()[k] = row;
  }
}
