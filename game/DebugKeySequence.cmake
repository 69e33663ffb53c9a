# The six game keys (star 16, pound 17, digits 6-15, ...) that switch the developer mode when
# released in order in the main menu or in play. Included by every tree that compiles the game's
# sources (the main tree and the fuzz tree): source properties hold only in the including directory.
set(SKARNFELL_DEBUG_KEY_SEQUENCE "16,16,17,17,16,17" CACHE STRING "Game keys of the developer-mode sequence")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/flow/cGame_debug.cpp PROPERTIES
  COMPILE_DEFINITIONS "SKARNFELL_DEBUG_KEY_SEQUENCE=${SKARNFELL_DEBUG_KEY_SEQUENCE}")
