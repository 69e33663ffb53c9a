// IMenus (class 136): menu layout values, upgrade texts and the per-upgrade-level value tables. The
// initialiser runs after cGame's, whose screen height MENU_BOTTOM_Y reads.
#pragma once

class IMenus {
 public:
  static constexpr int MENU_BOTTOM_MARGIN = 30;
  static void staticInit();
};
