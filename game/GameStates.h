// The game's screens (cGame_state) and the states of the player's main form (the m_state of an
// actor of type ActorType::PLAYER). Plain data, so that the tests and the sample-data builder name
// them as the game does.
#pragma once

#include <cstdint>

// The values of cGame_state: one screen each, with its handler in cGame::stateHandler. 3 has none.
struct GameState {
  enum : int32_t {
    BOOT = 1,
    SPLASH = 2,
    SOUND_QUESTION = 4,
    LOADING = 5,
    TITLE = 6,
    MAIN_MENU = 7,
    OPTIONS = 8,
    SOUND_MENU = 9,
    PAUSE_MENU = 10,
    PAUSE_OPTIONS = 11,
    PAUSE_SOUND_MENU = 12,
    PLAY = 13,
    SCROLLING_TEXT = 14,
    LEVEL_SELECT = 15,
    MENU1 = 16,
    MENU2 = 17,
    PAGE_VIEWER = 18,
    LEVEL_END = 19,
    RETRY_MENU = 20,
    TEXT_PAGES = 21,
    MODE_CHOICE = 22,
    BONUS_LEVEL_SELECT = 23,
    PROMO_EXIT = 24,
    PROMO = 25,
    PROMO_RETURN = 26,
    PROMO_INTRO = 27,
  };
};

// The states of the player's main form, 0..99; a number not named here is only stored by the setter.
// The flying forms count their own states (cActor_playerForm24.cpp, cActor_playerForm25.cpp).
struct PlayerState {
  enum : int32_t {
    STANDING = 0,
    MOVING_IN_DEPTH = 1,
    TAKING_COVER = 5,
    LEAVING_COVER = 6,
    COVER_IDLE = 7,
    COVER_MOVING = 8,
    STEP_UP = 12,  // into the screen
    STEP_DOWN = 13,  // toward the viewer
    BLOWN_BACK = 14,  // out of cover
    DEAD = 15,
    HIT = 16,
    HIT_BY_HAZARD = 26,
    TAKE_OFF = 27,
    AIRBORNE = 28,
    AIMED_FIRE = 29,  // at the cursor
    GROUND_STOMP = 30,
    LANDING = 32,
    GROUND_CHARGE = 33,
    AFTER_CHARGE = 34,
    GROUND_RELEASE = 35,  // the charged release on the ground
    GROUND_SPECIAL = 36,
    AIR_TURN_LEFT = 37,
    AIR_TURN_RIGHT = 39,
    TURNING_BACK = 41,
    TURN_END = 42,
    AIM_START = 43,
    AIM_END = 44,
    SIDE_STEP_LEFT = 45,
    SIDE_STEP_RIGHT = 47,
    DUEL_APPROACH = 49,  // the prompt duel
    DUEL_PROMPT = 50,
    DUEL_BLOW = 51,  // its success blow
    SEQUENCE_START = 64,  // the scripted prompt sequence
    SEQUENCE_PROMPT = 65,
    SEQUENCE_END = 66,
    WALK_TO_OBJECT = 67,  // walking to a level object
    DODGE = 68,  // dodging a kind-15 projectile and firing back
    DODGED = 69,  // the prompt won, the projectile gone
    DODGE_FIRE = 70,
    GROUND_DASH_LEFT = 72,
    GROUND_DASH_RIGHT = 73,
    LIFTING = 74,
    HOLDING = 75,
    GRAB = 78,  // grabbing an enemy
    LONG_FALL = 79,
    HANG = 80,  // before the long fall
    PUSHING_BLOCK = 81,
    SINKING = 82,
    SUNK = 83,
    STRUGGLE_START = 84,  // the prompt struggle
    STRUGGLE_PROMPT = 85,
    STRUGGLE_END = 86,
    TURNING_AROUND = 87,
    FINISH_1 = 88,  // the finishing moves on a held enemy
    FINISH_2 = 89,
    FINISH_3 = 90,
    FINISH_4 = 91,
    STEP_TO_LIFTABLE = 92,
    FORWARD_TAKE_OFF = 93,
    KNOCKED_DOWN = 94,
    AIR_DASH_LEFT = 95,
    AIR_DASH_RIGHT = 96,
    AIR_CHARGE = 97,
    AIR_RELEASE = 98,  // the charged release in the air
    AIR_SPECIAL = 99,
  };
};
