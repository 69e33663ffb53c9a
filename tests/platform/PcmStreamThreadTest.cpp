// Streams played, halted, played again and closed from several threads while a sink mixes as fast as
// it can, so that their rings refill on the dispatcher all the while.
#include "platform/MediaDecoders.h"
#include "platform/PcmStream.h"
#include "platform/WaveOut.h"
#include "tests/platform/support/EnvSetting.h"
#include "tests/platform/support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

namespace fx = sound_fixtures;
using platform::media::PcmStream;

void countEnd(DWORD_PTR instance) { ++*reinterpret_cast<std::atomic<int>*>(instance); }

// Waits for an end callback's count. The wait is for the event; the deadline only turns an end that
// never comes into a failure instead of a hung run.
bool waitForEnds(const std::atomic<int>& ended, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (ended.load() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return ended.load() == count;
}

struct Kind {
  const char* what;
  std::vector<uint8_t> bytes;
  int rounds;
};

// Each kind on a thread of its own, round after round: played to its end and again from the middle
// to its end; halted, rested and played and halted again; closed while it plays.
void playRounds(const std::vector<Kind>& kinds) {
  backendtest::EnvSetting audio("SKARNFELL_AUDIO", "null");
  std::atomic<bool> mixing{true};
  std::thread sink([&] {
    std::vector<int16_t> out(2 * 441);
    while (mixing) platform::audio::mix(out.data(), 441);
  });
  std::vector<std::thread> players;
  for (const Kind& kind : kinds) {
    players.emplace_back([&kind] {
      for (int round = 0; round < kind.rounds; ++round) {
        SCOPED_TRACE(std::string(kind.what) + " round " + std::to_string(round));
        std::atomic<int> ended{0};
        std::unique_ptr<PcmStream> stream =
            PcmStream::create(platform::media::openSource(kind.bytes.data(), kind.bytes.size()));
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->openDevice(&countEnd, reinterpret_cast<DWORD_PTR>(&ended)));
        waveOutSetPlaybackRate(stream->device(), 0x40000);
        ASSERT_TRUE(stream->play(0, UINT64_MAX, 2));
        int expected = 0;  // ends counted once the stream is closed
        switch (round % 3) {
          case 0:
            // Both plays run to their own ends, one callback each.
            ASSERT_TRUE(waitForEnds(ended, 1));
            EXPECT_EQ(stream->bufferedBytes(), 0u);
            EXPECT_TRUE(stream->play(stream->frames() / 2, UINT64_MAX, 1));
            ASSERT_TRUE(waitForEnds(ended, 2));
            expected = 2;
            break;
          case 1: {
            // A play may end before the halt reaches it; none calls back after the halt returns.
            stream->halt();
            const int afterFirst = ended.load();
            EXPECT_LE(afterFirst, 1);
            EXPECT_EQ(stream->bufferedBytes(), 0u);
            stream->rest();
            EXPECT_TRUE(stream->play(0, UINT64_MAX, 1));
            stream->halt();
            expected = ended.load();
            EXPECT_LE(expected - afterFirst, 1);
            break;
          }
          default:
            expected = -1;  // closed while it plays: its end may or may not have come first
            break;
        }
        stream.reset();
        if (expected >= 0)
          EXPECT_EQ(ended.load(), expected);
        else
          EXPECT_LE(ended.load(), 1);
      }
    });
  }
  for (std::thread& player : players) player.join();
  mixing = false;
  sink.join();
}

TEST(PcmStreamThreadTest, StreamsPlayHaltAndCloseWhileTheirRingsRefill) {
  playRounds({{"3 s of AMR", fx::amr(150), 12}, {"4 s of AMR", fx::amr(200), 12}});  // played through rings
}

TEST(PcmStreamThreadTest, MidiStreamsRefillBesideTheOthers) {
  if (platform::media::soundFontPath().empty()) GTEST_SKIP() << "no sound font: MIDI cannot be played here";
  playRounds({{"3 s of AMR", fx::amr(150), 12}, {"MIDI", fx::midi(6), 4}});
}

}  // namespace
