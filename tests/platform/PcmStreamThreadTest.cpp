// Streams played, halted, played again and closed from several threads while a sink mixes as fast as
// it can, so that their rings refill on the dispatcher all the while.
#include "platform/MediaDecoders.h"
#include "platform/PcmStream.h"
#include "platform/WaveOut.h"
#include "tests/platform/support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

namespace fx = sound_fixtures;
using platform::media::PcmStream;

void countEnd(DWORD_PTR instance) { ++*reinterpret_cast<std::atomic<int>*>(instance); }

TEST(PcmStreamThreadTest, StreamsPlayHaltAndCloseWhileTheirRingsRefill) {
  setenv("SKARNFELL_AUDIO", "null", 1);
  struct Kind {
    std::vector<uint8_t> bytes;
    int rounds;
  };
  std::vector<Kind> kinds = {{fx::amr(150), 12}, {fx::amr(200), 12}};  // 3 and 4 s: played through rings
  if (!platform::media::soundFontPath().empty()) kinds.push_back({fx::midi(6), 4});
  std::atomic<bool> mixing{true};
  std::thread sink([&] {
    std::vector<int16_t> out(2 * 441);
    while (mixing) platform::audio::mix(out.data(), 441);
  });
  std::vector<std::thread> players;
  for (const Kind& kind : kinds) {
    players.emplace_back([&kind] {
      for (int round = 0; round < kind.rounds; ++round) {
        std::atomic<int> ended{0};
        std::unique_ptr<PcmStream> stream =
            PcmStream::create(platform::media::openSource(kind.bytes.data(), kind.bytes.size()));
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->openDevice(&countEnd, reinterpret_cast<DWORD_PTR>(&ended)));
        waveOutSetPlaybackRate(stream->device(), 0x40000);
        ASSERT_TRUE(stream->play(0, UINT64_MAX, 2));
        switch (round % 3) {
          case 0:
            // Its own end, the event this test waits for.
            while (ended.load() == 0) std::this_thread::yield();
            EXPECT_EQ(stream->bufferedBytes(), 0u);
            EXPECT_TRUE(stream->play(stream->frames() / 2, UINT64_MAX, 1));
            break;
          case 1:
            stream->halt();
            EXPECT_EQ(stream->bufferedBytes(), 0u);
            stream->rest();
            EXPECT_TRUE(stream->play(0, UINT64_MAX, 1));
            stream->halt();
            break;
          default:
            break;  // closed while it plays
        }
        stream.reset();
        EXPECT_LE(ended.load(), 2);
      }
    });
  }
  for (std::thread& player : players) player.join();
  mixing = false;
  sink.join();
}

}  // namespace
