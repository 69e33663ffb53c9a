// The level script: opcodes over levels the loader builds, what they do to the tables, the actors and
// the statics, and what the stand-ins of the actor calls are asked; scripts that do not run, nested
// calls, spawners over 16-bit ticks, and instructions whose operands do not fit.
#include "game/GameStates.h"
#include "tests/world/support/ScriptTestSupport.h"

#include "game/sprite/BraeLibPlayer.h"

#include <functional>

using namespace scripttest;

namespace {

class ScriptTest : public scripttest::ScriptWorldTest {};

// Each case loads its own level, so nothing carries over from the case before. An instruction is
// written as its opcode and then its operands, and object n of the level is entry n - 1 of the
// object list: operand 1 names the first.
TEST_F(ScriptTest, OpcodeTable) {
  struct Case {
    const char* what;
    std::vector<LevelObjectSpec> objects;  // objects 1, 2, ...
    std::vector<Script> scripts;           // script 0 runs
    std::function<void()> setUp;
    std::function<void()> check;
  } cases[] = {
      {"opcodes without a handler and outside 0..76 change nothing; 45 and 72 only store",
       {object(6)},
       {{{80, {}}, {-1, {}}, {5, {1}}, {47, {1}}, {45, {9}}, {72, {30, 0}}}},
       [] {},
       [] {
         // Opcodes 80, -1, 5 and 47 come before the two that store. The stored 9 and 30 therefore
         // also prove that an unhandled opcode does not end the script.
         EXPECT_EQ(flagsOf(1), 0);
         EXPECT_EQ(statics().cGame_scriptStoredValue, 9);
         EXPECT_EQ(statics().cGame_scriptCountdown, 30);
       }},
      {"DISABLE_OBJECT on a fired zone clears its zone bits",
       {object(2, {}, 0x400 | 0x800 | 0x10)},
       {{{0, {1}}}},
       [] {},
       [] { EXPECT_EQ(flagsOf(1), 0x10 | 1); }},
      {"DISABLE_OBJECT on a hazard of variant 8 clears its other flags and its box slot",
       {object(9, {8}, 0x30)},
       {{{0, {1}}}},
       [] {
         cActor* h = addActor(9, 1);
         h->m_params = paramsOf(1);
         h->m_boxSlot = 3;
         h->m_active = 1;
       },
       [] {
         // The starting 0x30 is gone and only bit 1 is left, unlike the zone above, which loses
         // 0x400 and 0x800 but keeps its 0x10.
         EXPECT_EQ(flagsOf(1), 1);
         EXPECT_EQ(cActor::findActorByLevelIndex(1)->m_active, 0);
         EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 3), 1);
       }},
      {"ENABLE_OBJECT arms a hazard of variant 1 at once without a delay",
       {object(9, {1, 7, 0, 0}, 1)},
       {{{1, {1}}}},
       [] {
         cActor* h = addActor(9, 1);
         h->m_params = paramsOf(1);
         h->m_boxSlot = 2;
         ObjectArray::set(statics().cActor_slotOwners, 2, h);
         // The slot starts at 1, the value DISABLE_OBJECT leaves in the case above. The exact
         // comparison in the check then proves that enabling takes that bit away as well as adding
         // the new ones.
         ShortArray::set(statics().cActor_slotFlags, 2, 1);
       },
       [] {
         cActor* h = cActor::findActorByLevelIndex(1);
         EXPECT_EQ(flagsOf(1), 0);
         EXPECT_EQ(h->m_active, 1);
         // With 0 as third and fourth parameter the hazard goes straight to timer -2 and state 5.
         // The next case, with 4 and 1 there, starts at timer 7, its second parameter, and state
         // 2.
         EXPECT_EQ(h->m_timer, -2);
         EXPECT_EQ(h->m_state, 5);
         EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 2), 0x4000 | 0x1000);
       }},
      {"ENABLE_OBJECT restarts a hazard's arming delay",
       {object(9, {1, 7, 4, 1}, 1)},
       {{{1, {1}}}},
       [] {
         cActor* h = addActor(9, 1);
         h->m_params = paramsOf(1);
         h->m_boxSlot = 2;
         // Animation and frame start at values other than 0 so that their reset can be seen.
         h->m_animation = 3;
         h->m_frame = 2;
         ObjectArray::set(statics().cActor_slotOwners, 2, h);
         ShortArray::set(statics().cActor_slotFlags, 2, 0x1000);
       },
       [] {
         cActor* h = cActor::findActorByLevelIndex(1);
         EXPECT_EQ(h->m_timer, 7);
         EXPECT_EQ(h->m_state, 2);
         EXPECT_EQ(h->m_animation, 0);
         EXPECT_EQ(h->m_frame, 0);
         // The slot held 0x1000 before. While the delay runs that bit must be off, whereas a
         // hazard armed at once has it on together with 0x4000.
         EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 2), 0x4000);
       }},
      {"ENABLE_OBJECT shows a hidden prop",
       {object(0, {}, 1)},
       {{{1, {1}}}},
       [] { cActor::findDrawnActorByLevelIndex(1)->m_objectFlags = 4 | 16; },
       [] {
         EXPECT_EQ(flagsOf(1), 0);
         // Only bit 4 hides the prop. Bit 16 was set beside it to show that the other flags
         // survive.
         EXPECT_EQ(cActor::findDrawnActorByLevelIndex(1)->m_objectFlags, 16);
       }},
      {"KILL_IN_AREA: hittable actors inside the rectangle, bounds included",
       {object(6, {}, 0, 100, 100, 0, 10, 10)},
       {{{6, {1}}}},
       [] {
         // The object stands at (100, 100) with extents of 10 each way, so the rectangle covers 90
         // to 110 on both axes: (110, 90) is hit and x = 111 is not. The last arguments of
         // addActor are the health and the flags.
         addActor(106, -1, 100, 100);        // 0: inside
         addActor(106, -1, 110, 90);         // 1: on the corner
         addActor(106, -1, 111, 100);        // 2: outside
         addActor(12, -1, 100, 100, 0, -1);  // 3: a structure at -1 still counts
         addActor(128, -1, 100, 100);        // 4: never
         addActor(8, -1, 100, 100, 0, 100, 0x4000020);  // 5: a block holding riders: never
         addActor(106, -1, 100, 100, 0, 100, 0);        // 6: cannot be hit
       },
       [] {
         // A killed actor ends at health exactly 0, also the structure that began at -1. The loop
         // reads list entry i + 1 because entry 0 is already taken when the level is loaded.
         const std::vector<int32_t> expected = {0, 0, 100, 0, 100, 100, 100};
         for (int32_t i = 0; i < 7; ++i)
           EXPECT_EQ(static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i + 1))->m_health, expected[i])
               << "actor " << i;
       }},
      {"DAMAGE with a0 = 0 hits the player at once: flash and a blast in front",
       {},
       {{{18, {0, 100, 0}}}},
       [] { player()->m_y = 1000; },
       [] {
         EXPECT_EQ(player()->m_health, 0);
         EXPECT_EQ(statics().cGame_damageFlash, 11);
         // A blast of size 256 shows at 1.5 times that size.
         EXPECT_EQ(explosions(), (std::vector<std::vector<int32_t>>{{0, 1000 - 256, 0, 384, 0}}));
       }},
      {"DAMAGE over ticks fills the damage table of the object's actor",
       {object(6)},
       {{{18, {1, 50, 5}}}},
       [] { addActor(106, 1, 0, 0, 0, 300); },
       [] {
         cActor* a = cActor::findActorByLevelIndex(1);
         // The health is still whole after the call, as the loss is only entered in the table: 50
         // percent of 300 is 150, to be spread over 5 ticks. Bit 0x100 marks the actor as having
         // such an entry.
         EXPECT_EQ(a->m_health, 300);
         EXPECT_EQ(a->m_flags & 0x100, 0x100);
         ASSERT_NE(a->m_damageTable, nullptr);
         EXPECT_EQ(spritetest::shorts(a->m_damageTable), (std::vector<int32_t>{0, 0, 150, 5, 5, 0}));
         EXPECT_TRUE(explosions().empty());
       }},
      {"HEAL_PLAYER and HEALTH_TARGET",
       {object(6)},
       {{{19, {30}}, {4, {1, 6, 40}}}},
       [] {
         player()->m_health = 90;
         addActor(106, 1, 0, 0, 0, 500);
       },
       [] {
         // 90 + 30 would be 120, so the heal stops at 100.
         EXPECT_EQ(player()->m_health, 100);
         cActor* a = cActor::findActorByLevelIndex(1);
         EXPECT_EQ(a->m_flags & 0x80, 0x80);
         // The target is 40 percent of 500, which is 200, with its 6 ticks beside it. It fills the
         // first two entries and sets bit 0x80, apart from the entries and the bit that DAMAGE
         // uses, so one does not overwrite the other.
         EXPECT_EQ(spritetest::shorts(a->m_damageTable), (std::vector<int32_t>{200, 6, 0, 0, 0, 0}));
       }},
      {"START_ACTOR_SCRIPT reaches the last 20 actors of the object",
       {object(6)},
       {{{3, {1, 0}}}},
       [] {
         // One actor more than the limit of 20. Script -1 marks those not started, since the
         // script to start is number 0.
         for (int32_t i = 0; i < 21; ++i) addActor(106, 1)->m_script = -1;
       },
       [] {
         for (int32_t i = 0; i < 21; ++i) {
           auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i + 1));
           // The actor left out is the one added first, because the search goes from the end of
           // the actor list downwards. A started actor has position -1, the untouched one still 0.
           EXPECT_EQ(a->m_script, i == 0 ? -1 : 0) << i;
           EXPECT_EQ(a->m_scriptPos, i == 0 ? 0 : -1) << i;
         }
       }},
      {"START_ACTOR_SCRIPT on an object without actors does nothing",
       {object(6)},
       {{{3, {1, 0}}}},
       [] {},
       [] { EXPECT_EQ(statics().cGame_actorCount, 1); }},
      {"PROMPT_SEQUENCE: 1 means no script",
       {},
       {{{63, {1, 4}}}},
       [] {},
       [] {
         EXPECT_EQ(statics().cGame_promptSuccessScript, -1);
         EXPECT_EQ(statics().cGame_promptFailScript, 4);
         // The player enters the prompt sequence: the camera drops 50 units and leans.
         EXPECT_EQ(statics().cActor_player->m_state, PlayerState::SEQUENCE_START);
         EXPECT_EQ(statics().cGame_cameraShiftY, -50 * 256);
         EXPECT_EQ(statics().cGame_cameraLeanTarget, -10 * 256);
       }},
      {"BUTTON_PROMPT starts a timed gauge",
       {},
       {{{69, {2, 1, 40, 7}}}},
       [] { statics().cGame_weaponIndex = 3; },
       [] {
         // A timed mash of key 5 for 7 ticks.
         EXPECT_EQ(statics().cGame_promptKind, 8);
         EXPECT_EQ(statics().cGame_promptKey, 5);
         EXPECT_EQ(statics().cGame_promptTimeLeft, 7);
         EXPECT_EQ(statics().cGame_promptSuccessScript, 2);
         // The second operand is 1, which means no script here just as in PROMPT_SEQUENCE, and is
         // stored as -1.
         EXPECT_EQ(statics().cGame_promptFailScript, -1);
         EXPECT_EQ(statics().cGame_weaponIndex, 0);
         EXPECT_EQ(player()->m_state, 20);
       }},
      {"BUTTON_PROMPT while a prompt runs leaves its scripts and the player alone",
       {},
       {{{69, {2, 1, 40, 7}}}},
       [] {
         // Each value differs from what a newly started prompt would leave (kind 8, success script
         // 2, weapon 0, player state 20), so a single overwritten field shows up.
         statics().cGame_promptKind = 5;
         statics().cGame_promptSuccessScript = 9;
         statics().cGame_weaponIndex = 3;
         player()->m_state = 4;
       },
       [] {
         EXPECT_EQ(statics().cGame_promptKind, 5) << "the running prompt goes on";
         EXPECT_EQ(statics().cGame_promptSuccessScript, 9);
         EXPECT_EQ(statics().cGame_weaponIndex, 3);
         EXPECT_EQ(player()->m_state, 4);
       }},
      {"SCALE_ENEMIES compounds",
       {},
       {{{76, {50, 200}}, {76, {50, 0}}}},
       [] {},
       [] {
         // Both scales count 256 as 100 percent. Health is halved twice, 256 to 128 to 64. Damage
         // doubles to 512, and the 0 in the second instruction leaves it there instead of wiping
         // it out.
         EXPECT_EQ(statics().cGame_enemyHealthScale, 64);
         EXPECT_EQ(statics().cActor_enemyDamageScale, 512);
       }},
      {"JUMP_TO_OBJECT: at least one tick, the probe bit, sub-mode 13",
       {object(6)},
       {{{73, {1, 0, 40}}}},
       [] {},
       [] {
         EXPECT_EQ(player()->m_targetObject, 1);
         // The duration operand is 0 and is raised to 1 in both timers.
         EXPECT_EQ(player()->m_timer, 1);
         EXPECT_EQ(player()->m_timer2, 1);
         EXPECT_EQ(player()->m_halfDepth, 40);
         EXPECT_EQ(statics().cActor_probeResult & 0x4000000, 0x4000000);
         EXPECT_EQ(player()->m_subMode, 13);
       }},
      {"SHIFT_PLAYER moves the player and the camera alike",
       {object(6, {}, 0, 10, 0, 0), object(6, {}, 0, 30, 5, 2)},
       {{{55, {1, 2}}}},
       [] { statics().cGame_cameraPrevX = 7; },
       [] {
         // The shift is the second object's position less the first's: 30 - 10 = 20 units in x, 5
         // in y and 2 in z. Objects are placed in whole units and actors in 1/256 units, hence the
         // shift by 8 bits.
         EXPECT_EQ(player()->m_x, 20 << 8);
         EXPECT_EQ(player()->m_y, 5 << 8);
         EXPECT_EQ(player()->m_z, 2 << 8);
         // The camera started at 7 and ends at 7 + 5120: the same distance is added to it, so its
         // offset from the player does not change.
         EXPECT_EQ(statics().cGame_cameraPrevX, 7 + (20 << 8));
       }},
      {"BOX_SLOT_BIT on the slots of the object's actor; a bit past 15 is passed over",
       {object(6)},
       {{{54, {1, 3, 1}}, {54, {1, 16, 1}}}},
       [] {
         cActor* owner = addActor(106, 1);
         cActor* other = addActor(106, -1);
         ObjectArray* owners = statics().cActor_slotOwners;
         ObjectArray::set(owners, 0, owner);
         ObjectArray::set(owners, 1, other);
         ObjectArray::set(owners, 2, owner);
         statics().cActor_slotCount = 3;
       },
       [] {
         // Bit 3 is the value 8. The comparison is exact, so it also shows that the instruction
         // for bit 16, which a 16-bit slot word cannot hold, left no trace. Slot 1 belongs to the
         // other actor and stays 0.
         EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 0), 8);
         EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 1), 0);
         EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 2), 8);
       }},
      {"SHOW_PAGE queues pages up to 20 and asks for the page screen; pages 195..197 are ignored",
       {},
       {{{74, {195, 0, 1}}, {74, {300, 0, 3}}}},
       [] {},
       [] {
         EXPECT_EQ(statics().cGame_pageCount, 1);
         // Page 195 took no place in the queue, so page 300 is its first entry. The entry keeps
         // the first and third operands.
         EXPECT_EQ(spritetest::ints(static_cast<IntArray*>(ObjectArray::get(statics().cGame_pageQueue, 0))),
                   (std::vector<int32_t>{300, 3}));
         EXPECT_EQ(statics().cGame_playSuspended, 1);
         EXPECT_EQ(statics().cGame_nextState, GameState::PAGE_VIEWER);
       }},
      {"a 21st page is left out",
       {},
       {{{74, {300, 0, 3}}}},
       [] {
         // These runs fill the queue with 20 pages; the run that the table's loop makes after this
         // setup asks for the 21st.
         for (int32_t i = 0; i < 20; ++i) run(0);
         statics().cGame_pageQueue->data()[0] = nullptr;  // would be written again if the queue were remade
       },
       [] { EXPECT_EQ(statics().cGame_pageCount, 20); }},
      {"LEVEL_FAILED without a checkpoint leaves the level",
       {},
       {{{25, {}}}},
       [] {
         statics().cGame_checkpointId = -1;
         // A value other than 0, so that the check can see leaving the level clear it.
         statics().cGame_checkpointValueA = 5;
       },
       [] {
         GameStatics& s = statics();
         EXPECT_EQ(s.cGame_levelFailed, 0);
         EXPECT_EQ(s.cGame_loadingType, 2);
         EXPECT_EQ(s.cGame_stateAfterLoading, 7);
         EXPECT_EQ(s.cGame_nextState, GameState::LOADING);
         EXPECT_EQ(s.cGame_checkpointValueA, 0);
       }},
      {"LEVEL_FAILED with a checkpoint asks for the retry",
       {},
       {{{25, {}}}},
       [] {
         statics().cGame_checkpointId = 2;
         // Cleared before the run so that the check proves that the retry is only flagged and no
         // change of state is requested yet.
         statics().cGame_stateChangePending = 0;
       },
       [] {
         EXPECT_EQ(statics().cGame_levelFailed, 1);
         EXPECT_EQ(statics().cGame_stateChangePending, 0);
       }},
      {"CHECKPOINT records the id, announces it and puts the player back",
       {object(6, {}, 0, 50, 60, 7)},
       {{{16, {3, 1}}}},
       [] { player()->m_x = 11; },
       [] {
         EXPECT_EQ(statics().cGame_checkpointId, 3);
         EXPECT_EQ(statics().cGame_messageTextId, 17);
         EXPECT_GE(statics().cGame_messageTime, 30);
         // The checkpoint's object lies at x = 50, yet the player ends at the 11 set before the
         // run.
         EXPECT_EQ(player()->m_x, 11);
       }},
      {"FORM_SPEED for the second form's alternative mode",
       {},
       {{{68, {12}}}},
       [] {
         player()->m_type = 24;
         player()->m_jitterZ = 9;
         statics().cGame_form24AltMode = 1;
       },
       [] {
         EXPECT_EQ(statics().cGame_form24AltSpeedCap, 12 << 8);
         EXPECT_EQ(player()->m_jitterZ, 0);
       }},
      {"LEVEL_COMPLETE, SELECT_WEAPON, SET_SCRIPT_TIME, FLAG_PLAYER, PLAYER_FLASH",
       {},
       {{{24, {}}, {22, {2, 9}}, {23, {3, 4}}, {49, {0}}, {61, {}}}},
       [] { statics().cGame_playerGauge = 100; },
       [] {
         GameStatics& s = statics();
         EXPECT_EQ(s.cGame_levelComplete, 1);
         EXPECT_EQ(s.cGame_weaponIndex, 2);
         // The first operand is multiplied by 1000 and the second is stored as it is.
         EXPECT_EQ(s.cGame_scriptValueA, 3000);
         EXPECT_EQ(s.cGame_scriptValueB, 4);
         EXPECT_EQ(player()->m_flags & 0x200, 0x200);
         // The flash costs 210, more than the 100 in the gauge, which stops at 0 and does not go
         // negative.
         EXPECT_EQ(s.cGame_playerGauge, 0);
         EXPECT_EQ(player()->m_counter, 10);
         EXPECT_EQ(s.cGame_playerFlashPalette, 6);
       }},
  };
  // The level has to be loaded before setUp, which looks up the level's player, actors and
  // parameters and changes them. Script 0 then runs once before the check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadLevel(c.objects, c.scripts);
    c.setUp();
    run(0);
    c.check();
  }
}

// BLAST_AT_OBJECT: an explosion that hurts nothing at the object, its sound played once.
TEST_F(ScriptTest, BlastAtAnObject) {
  struct Case {
    int32_t size;
    std::vector<int32_t> explosion;  // x, y, z, shown size, animation
  } cases[] = {
      {256, {30 << 8, 40 << 8, 2 << 8, 384, 7}},
      {512, {30 << 8, 40 << 8, 2 << 8, 384, 3}},
  };
  // Size 512 at 1.5 times would be 768, but both sizes are shown at 384; the larger blast differs
  // by its animation, 3 instead of 7.
  for (const Case& c : cases) {
    loadLevel({object(6, {}, 0, 30, 40, 2)}, {{{21, {1, c.size}}}});
    // This actor stands on the very spot of the blast, so any damage would lower its health from
    // 100.
    cActor* near = addActor(106, -1, 30, 40, 2);
    BraeLibPlayer::initSound(30);
    statics().cGame_effectsOn = 1;
    run(0);
    EXPECT_EQ(explosions(), std::vector<std::vector<int32_t>>{c.explosion}) << c.size;
    EXPECT_EQ(near->m_health, 100) << c.size;
    int32_t plays = 0;
    IntArray* record = newArray<IntArray>(6);
    // Empties the three sound channels one by one. A sixth value above 0 means that a command was
    // taken out, and the commands that play sound 21 are counted whichever channel they went to.
    for (int32_t channel = 0; channel < 3; ++channel)
      for (BraeLibPlayer::dequeueSoundCommand(channel, record); record->data()[5] > 0;
           BraeLibPlayer::dequeueSoundCommand(channel, record))
        plays += record->data()[0] == BraeLibPlayer::CMD_PLAY && record->data()[1] == 21;
    EXPECT_EQ(plays, 1) << c.size;
  }
}

// The script's only instruction selects weapon 7, so a weapon index still at 0 means that nothing
// ran. Only health of exactly 0 blocks it: -5 lets the script run, and so does having no player.
TEST_F(ScriptTest, NothingRunsWhileThePlayerIsDeadOrBlocked) {
  struct Case {
    const char* what;
    int32_t health;
    int32_t probe;
    bool withPlayer;
    int32_t weapon;
  } cases[] = {
      {"health 0", 0, 0, true, 0},
      {"probe bit 0x400000", 100, 0x400000, true, 0},
      {"health -5 is not dead", -5, 0, true, 7},
      {"no player at all", 0, 0, false, 7},
  };
  for (const Case& c : cases) {
    loadLevel({}, {{{22, {7, 0}}}});
    player()->m_health = c.health;
    statics().cActor_probeResult = c.probe;
    if (!c.withPlayer) statics().cActor_player = nullptr;
    run(0);
    // Script number -1 names no script; running it must leave the result of the call before it
    // alone.
    run(-1);
    EXPECT_EQ(statics().cGame_weaponIndex, c.weapon) << c.what;
  }
}

TEST_F(ScriptTest, CalledScriptsReturnToTheCallerAndNestAtMost16Deep) {
  // 0 calls 1, then selects weapon 7; 1 selects weapon 3.
  loadLevel({}, {{{41, {0, 0, 1}}, {22, {7, 0}}}, {{22, {3, 0}}}});
  run(0);
  // Script 1 selects weapon 3 first. Ending on 7 shows that the caller resumed after its call
  // instead of stopping there.
  EXPECT_EQ(statics().cGame_weaponIndex, 7);

  // A chain of 20 scripts, each lowering the gauge by 210 and calling the next.
  std::vector<Script> chain;
  // The flash comes before the call, so each script entered counts once, even the one whose call
  // is refused. The third operand of opcode 41 is the script to call.
  for (int32_t i = 0; i < 20; ++i) {
    chain.push_back({{61, {}}});
    if (i < 19) chain.back().push_back({41, {0, 0, i + 1}});
  }
  loadLevel({}, chain);
  // All 20 flashes would cost 4200, far less than this, so the gauge cannot reach its floor of 0
  // and falsify the count.
  statics().cGame_playerGauge = 100000;
  run(0);
  EXPECT_EQ((100000 - statics().cGame_playerGauge) / 210, cGame::MAX_SCRIPT_DEPTH);
  // The depth must be back at 0 although the chain was cut short; a leftover would reduce the
  // nesting open to later runs.
  EXPECT_EQ(statics().cGame_scriptDepth, 0);
}

TEST_F(ScriptTest, OneCallRunsAtMost4096InstructionsWithTheScriptsItCalls) {
  // No cycle and no call deeper than 3, yet 64 x 64 x 63 flashes in full: each flash lowers the gauge
  // by 210.
  Script calls1(64, {41, {0, 0, 1}}), calls2(64, {41, {0, 0, 2}}), flashes(63, {61, {}});
  loadLevel({}, {calls1, calls2, flashes});
  for (int32_t call = 1; call <= 2; ++call) {
    // The full 258048 flashes would cost about 54 million, so even without a limit the gauge would
    // not hit 0 and hide the excess. It is refilled for the second call.
    statics().cGame_playerGauge = 100000000;
    m_log.clear();
    // Each round of script 2 takes 64 instructions, one call and 63 flashes. After the call into
    // script 1, 4095 are left: 63 full rounds use 4032, and the last 63 are a call and 62 flashes.
    // That makes 63 x 63 + 62 = 4031.
    run(0);
    // Calls count: 1 into script 1 and 64 into script 2 leave 4031 of the 4096 instructions to
    // flashes. A second call has a budget of its own.
    EXPECT_EQ((100000000 - statics().cGame_playerGauge) / 210, 4031) << "call " << call;
    EXPECT_EQ(statics().cGame_scriptDepth, 0);
    // One line per run, although the limit stops three nested scripts at once. The log was cleared
    // before the run for this count.
    EXPECT_EQ(m_log.lines().size(), 1u);
    EXPECT_TRUE(m_log.contains("4096 instructions run in one call")) << "call " << call;
  }
}

TEST_F(ScriptTest, SpawnerBudget) {
  // Object 1: a spawner (not present) whose budget switch is on and whose budget is spent.
  loadLevel({object(4, {106, 1, 0})}, {{{2, {106, 1, 0, 0, 0}}}, {{57, {1, 3}}}});
  auto spawns = [] { return static_cast<int32_t>(actorsOf(1).size()); };
  for (int32_t t = 0; t < 3; ++t, ++statics().cGame_tickCount) run(0);
  EXPECT_EQ(spawns(), 0);
  run(1);
  // Six runs against a budget of 3: the last three must spawn nothing, and the budget must rest at
  // 0 and not drop below it.
  for (int32_t t = 0; t < 6; ++t, ++statics().cGame_tickCount) run(0);
  EXPECT_EQ(spawns(), 3);
  EXPECT_EQ(ShortArray::get(paramsOf(1), 2), 0);
}

TEST_F(ScriptTest, SpawnGapCountsLow16BitsOfTheTick) {
  struct Case {
    const char* what;
    int32_t stored;  // the low 16 bits of the last spawn's tick
    int32_t tick;
    bool spawns;
  } cases[] = {
      {"99 ticks after", 1000, 1099, false},
      {"100 ticks after", 1000, 1100, true},
      {"across tick 32768", 32760, 32860, true},
      {"50 ticks after a spawn past 32768", 32800, 32850, false},
      {"100 ticks after a spawn past 32768", 32800, 32900, true},
      {"across tick 65536", 65530, 65630, true},
      {"50 ticks after a spawn past 65536", 65600, 65650, false},
  };
  for (const Case& c : cases) {
    loadLevel({object(4, {106, 0, 0})}, {{{2, {106, 1, 100, 0, 0}}}});
    // The fourth parameter is 16 bits wide, so 32800 is held as -32736 and 65600 as 64. The gap
    // must come out right all the same: at tick 65650, whose low 16 bits are 114, it is 114 - 64 =
    // 50.
    ShortArray::set(paramsOf(1), 3, c.stored);
    statics().cGame_tickCount = c.tick;
    run(0);
    EXPECT_EQ(actorsOf(1).size(), c.spawns ? 1u : 0u) << c.what;
    // A spawn writes its own tick here, cut to 16 bits (32860 becomes -32676), while a refused one
    // leaves the old value. Otherwise the waiting time would start again on every attempt.
    EXPECT_EQ(ShortArray::get(paramsOf(1), 3), static_cast<int16_t>(c.spawns ? c.tick : c.stored)) << c.what;
  }

  // Run on every tick from 500: a spawn on 500, 600 and 700.
  loadLevel({object(4, {106, 0, 0})}, {{{2, {106, 1, 100, 0, 0}}}});
  std::vector<int32_t> ticks;
  for (int32_t t = 500; t <= 750; ++t) {
    statics().cGame_tickCount = t;
    const size_t before = actorsOf(1).size();
    run(0);
    if (actorsOf(1).size() > before) ticks.push_back(t);
  }
  EXPECT_EQ(ticks, (std::vector<int32_t>{500, 600, 700}));
}

TEST_F(ScriptTest, OneAtATimeSpawnerWaitsForItsActorToDie) {
  // The third operand, the gap, is 0, so only the 1 after it, which allows one living actor at a
  // time, can hold a spawn back.
  loadLevel({object(4, {106, 0, 0})}, {{{2, {106, 1, 0, 1, 0}}}});
  cActor* first = addActor(106, 1);
  run(0);
  EXPECT_EQ(actorsOf(1), std::vector<cActor*>{first});
  // Health 0 is enough to count as dead. The actor stays in the list, which is why two are found
  // after the next run.
  first->m_health = 0;
  run(0);
  const std::vector<cActor*> built = actorsOf(1);
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built[1]->m_type, 106);
  EXPECT_EQ(built[1]->m_health, 110) << "built as a type 106";
}

TEST_F(ScriptTest, SpeedRamp) {
  // Operands are in units and speeds in 1/256 units: target 10 is 2560. The ramp from rest adds
  // 2560 / 19, rounded down to 134, per frame. With 5120 and 2560 the average speed is 3840,
  // already more than the 256 of distance 1; with -2560 and 2560 the average is 0 and gives no
  // duration at all.
  struct Case {
    const char* what;
    int32_t speed, stepCount;  // before
    int32_t target, distance;  // operands, in units
    int32_t wantSpeed, wantStep, wantStepCount;
  } cases[] = {
      {"from rest: a ramp of 19 frames", 0, 0, 10, 100, 0, 134, 19},
      {"a ramp already running: the target at once", 1000, 5, 10, 100, 2560, 0, 5},
      {"no distance: the target at once", 1000, 0, 10, 0, 2560, 0, 0},
      {"too short for a ramp: the target at once", 5120, 0, 10, 1, 2560, 0, 0},
      {"speeds that cancel: the target at once", -2560, 0, 10, 100, 2560, 0, 0},
  };
  for (const Case& c : cases) {
    loadLevel({}, {{{48, {c.target, c.distance}}}});
    cActor* p = player();
    p->m_speed = c.speed;
    p->m_stepCount = c.stepCount;
    // Bit 0x8000 must be cleared whether or not a ramp starts; 0x20 is there to show that the
    // other flags are kept.
    p->m_flags = 0x8000 | 0x20;
    run(0);
    EXPECT_EQ(p->m_speed, c.wantSpeed) << c.what;
    EXPECT_EQ(p->m_step, c.wantStep) << c.what;
    EXPECT_EQ(p->m_stepCount, c.wantStepCount) << c.what;
    EXPECT_EQ(p->m_flags, 0x20) << c.what;
  }
}

TEST_F(ScriptTest, InstructionsThatDoNotFitArePassedOver) {
  // 0: disable object 1; 1: select weapon 7.
  loadLevel({object(6)}, {{{0, {1}}, {22, {7, 0}}}});
  // One operand list per instruction of script 0. The cases replace the first list directly in the
  // loaded level, so the script itself has to cope with it.
  auto* operands = static_cast<ObjectArray*>(ObjectArray::get(statics().cGame_scriptOperands, 0));
  struct Case {
    const char* what;
    std::vector<int32_t> first;
  } cases[] = {
      {"no operands", {}},
      {"object past the level", {99}},
      {"negative object", {-1}},
  };
  for (const Case& c : cases) {
    ShortArray* list = newArray<ShortArray>(static_cast<int64_t>(c.first.size()));
    for (size_t k = 0; k < c.first.size(); ++k) list->data()[k] = static_cast<int16_t>(c.first[k]);
    ObjectArray::set(operands, 0, list);
    // The level is loaded only once for all cases, so the 7 of the previous case has to be
    // cleared. Finding 7 again proves that the script went on after the instruction it passed
    // over.
    statics().cGame_weaponIndex = 0;
    run(0);
    EXPECT_EQ(flagsOf(1), 0) << c.what;
    EXPECT_EQ(statics().cGame_weaponIndex, 7) << c.what;
  }
  // Scripts that do not exist run nothing.
  run(5);
}

TEST_F(ScriptTest, LookupsByLevelObject) {
  // Object 1: scenery (a prop, drawn only); object 2: marks actors.
  loadLevel({object(0, {0, 0, 0}), object(6)});
  cActor* first = addActor(106, 2);
  cActor* leaving = addActor(127, 2);
  // An actor of type 127 is skipped by the lookup in animation 21, so the earlier actor is found.
  // In animation 20 it counts again and, being later in the list, comes first.
  leaving->m_animation = 21;
  EXPECT_EQ(cActor::findActorByLevelIndex(2), first);
  leaving->m_animation = 20;
  EXPECT_EQ(cActor::findActorByLevelIndex(2), leaving);
  cGame::removeActor(first);
  cActor* last = addActor(106, 2);  // takes the freed slot below the holder
  // The newest actor now sits lower in the list, and the lookup still returns the other one: place
  // in the list decides, not age.
  EXPECT_EQ(cActor::findActorByLevelIndex(2), leaving);
  EXPECT_EQ(cActor::findActorByLevelIndex(1), nullptr);
  cActor* prop = cActor::findDrawnActorByLevelIndex(1);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->m_type, 0);
  EXPECT_EQ(cActor::findActorByLevelIndex(-1), nullptr);

  // More actors than the 20 the result can hold, so the check below sees both the limit and the
  // order, from the top of the list down.
  for (int32_t i = 0; i < 22; ++i) addActor(106, 2);
  ObjectArray* found = cActor::findActorsByLevelIndex(2);
  ASSERT_EQ(found->m_length, 20);
  const int32_t top = statics().cGame_actorCount - 1;
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(found->data()[i], ObjectArray::get(statics().cGame_actorList, top - i)) << i;
  // The prop of object 1 is only drawn, so no actor matches. The result still has its 20 entries,
  // all null, and callers must test each entry and not rely on the length.
  found = cActor::findActorsByLevelIndex(1);
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(found->data()[i], nullptr);
  (void)last;
}

}  // namespace
