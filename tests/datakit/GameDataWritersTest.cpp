/*
 * Compares the output of the small writers with hand-written bytes or sizes: string tables, text
 * packages, and the actor, progress, scores and settings records. The last test scans a generated
 * MIDI tune instead. Each test builds its own input, so the order they run in does not matter.
 */
#include "tools/datakit/DataError.h"
#include "tools/datakit/SampleGameData.h"
#include "tools/datakit/SaveRecordWriter.h"
#include "tools/datakit/TextWriter.h"

#include "tests/datakit/support/DatakitTestSupport.h"

using datakit::DataError;

TEST(GameDataWritersTest, StringTableAndTextPackageLayouts) {
  // A count byte comes first, then each string as a length byte and its characters. Both numbers
  // are single bytes, so 256 strings or 256 characters are refused and 255 still fits.
  EXPECT_EQ(datakit::writeStringTable({"ab", ""}), bytesOf({2, 2, 'a', 'b', 0}));
  EXPECT_THROW(datakit::writeStringTable(std::vector<std::string>(256, "x")), DataError);
  EXPECT_THROW(datakit::writeStringTable({std::string(256, 'x')}), DataError);
  EXPECT_NO_THROW(datakit::writeStringTable({std::string(255, 'x')}));
  // End offsets from the first text byte; an empty text repeats the offset.
  EXPECT_EQ(datakit::writeTextPackage({"ab", "", "c"}),
            bytesOf({3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(datakit::writeTextPackage({}), bytesOf({0, 0, 0, 0}));
}

TEST(GameDataWritersTest, RecordSizesFollowTheirOptionalParts) {
  datakit::ActorRecord plain;
  plain.type = 104;
  datakit::ActorRecord targeted = plain;
  targeted.targetObject = 3;
  datakit::ActorRecord damaged = plain;
  // The table is all zeros yet adds 12 bytes (55 to 67): its presence counts, not its content.
  damaged.damageTable = std::array<int32_t, 6>{};
  datakit::ActorRecord player;
  player.type = 25;
  player.targetObject = -1;
  struct Case {
    const datakit::ActorRecord& actor;
    size_t size;
  } cases[] = {{plain, 55}, {targeted, 57}, {damaged, 67}, {player, 67}};
  for (const Case& c : cases) EXPECT_EQ(datakit::actorRecord(c.actor).size(), c.size);

  datakit::ProgressRecord progress;
  EXPECT_EQ(datakit::progressRecord(progress).size(), 30u);
  progress.snapshot = {player, plain};
  const std::vector<uint8_t> bytes = datakit::progressRecord(progress);
  ASSERT_EQ(bytes.size(), 30u + 67u + 55u);
  EXPECT_EQ(bytes[19], 0xFF);
  // The snapshot follows the 30 fixed bytes directly and in order, so byte 30 is the low byte of
  // the player's type.
  EXPECT_EQ(bytes[30], 25);
  EXPECT_EQ(datakit::scoresRecord(-1, 2, 0x1234), bytesOf({0xFF, 0xFF, 2, 0, 0x34, 0x12}));
  EXPECT_EQ(datakit::settingsRecord(true, false, 70), bytesOf({1, 0, 70, 0, 0}));
}

TEST(GameDataWritersTest, SampleTunesPlayAtFullVelocity) {
  // Quieter notes left the music far below the sound effects.
  std::vector<uint8_t> tune = datakit::SampleGameData::midiLoop({60, 64, 67, 72});
  int notes = 0;
  // The 14-byte MThd chunk and the 8-byte MTrk header end at byte 22. A note-on is 0x90, key,
  // velocity, hence the look two bytes ahead.
  for (size_t i = 22; i + 2 < tune.size(); ++i) {
    if (tune[i] == 0x90) {
      EXPECT_EQ(tune[i + 2], 0x7F) << "note at byte " << i;
      ++notes;
    }
  }
  // Without this count the test would pass on a tune with no note-on at all.
  EXPECT_EQ(notes, 4);
}
