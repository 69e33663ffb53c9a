/*
 * Checks that a sound font narrowed to a few programs is still a valid font and sounds the same as
 * the whole one. The fixture looks up the installed font and skips the tests when there is none. A
 * subset is written to a temporary file, loaded into FluidSynth beside the whole font, and
 * compared by preset list and by rendered samples. Reading a subset takes an open stream on the
 * font it was made from. The other tests cover the limits of such reads and the files that must
 * yield no subset.
 */
#include "platform/SoundFontSubset.h"

#include "platform/MediaDecoders.h"
#include "tests/platform/support/BackendTestSupport.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

using platform::media::SoundFontSubset;

namespace {

// A synthesizer set up as the MIDI sources set theirs, with one font file loaded.
class Synth {
 public:
  // A failed load only sets a flag, so a test must check loaded() before presets(), which takes
  // the first font without a null check.
  explicit Synth(const std::string& font) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    m_settings = new_fluid_settings();
    fluid_settings_setnum(m_settings, "synth.sample-rate", 44100);
    fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    // FluidSynth now loads sample data when a preset is selected, not when the font is opened, so
    // play() also tests that the subset's samples can be found.
    fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    m_synth = new_fluid_synth(m_settings);
    m_loaded = fluid_synth_sfload(m_synth, font.c_str(), 1) != FLUID_FAILED;
  }
  ~Synth() {
    // The synthesizer uses the settings it was created with, so it has to be deleted before them.
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
  }
  bool loaded() const { return m_loaded; }

  // Bank, program and name of every preset, in the font's order.
  std::vector<std::tuple<int, int, std::string>> presets() const {
    std::vector<std::tuple<int, int, std::string>> all;
    fluid_sfont_t* font = fluid_synth_get_sfont(m_synth, 0);
    fluid_sfont_iteration_start(font);
    while (fluid_preset_t* p = fluid_sfont_iteration_next(font)) {
      all.emplace_back(fluid_preset_get_banknum(p), fluid_preset_get_num(p), fluid_preset_get_name(p));
    }
    return all;
  }

  // Half a second of notes on four channels: an exact preset, a bank the font lacks (the synthesizer
  // falls back to bank 0), a channel left at program 0 and the drum channel.
  std::vector<float> play() {
    fluid_synth_program_change(m_synth, 0, 5);
    // Controller 0 is the bank select. It takes effect with the next program change, so it must
    // come first.
    fluid_synth_cc(m_synth, 1, 0, 3);
    fluid_synth_program_change(m_synth, 1, 40);
    fluid_synth_program_change(m_synth, 9, 40);
    fluid_synth_noteon(m_synth, 0, 60, 100);
    fluid_synth_noteon(m_synth, 1, 64, 100);
    fluid_synth_noteon(m_synth, 2, 67, 100);
    fluid_synth_noteon(m_synth, 9, 38, 100);
    // 22050 frames at 44100 Hz are half a second. Both channels go into one array, left from index
    // 0 and right from index 1 in steps of 2, hence 44100 floats.
    std::vector<float> out(2 * 22050);
    fluid_synth_write_float(m_synth, 22050, out.data(), 0, 2, out.data(), 1, 2);
    return out;
  }

 private:
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  bool m_loaded = false;
};

class SoundFontSubsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = platform::media::soundFontPath();
    if (font.empty()) GTEST_SKIP() << "no sound font";
  }
  // The subset's bytes written out as a file of its own.
  std::string writeOut(const SoundFontSubset& subset, const char* name) {
    std::vector<char> bytes(subset.size());
    std::FILE* file = std::fopen(font.c_str(), "rb");
    EXPECT_TRUE(subset.read(file, 0, bytes.data(), bytes.size()));
    std::fclose(file);
    std::string path = files.file(name);
    // The stream is a temporary, so the data is flushed and the file closed before the path is
    // returned and loaded.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string font;
  backendtest::TempFolder files;
};

}  // namespace

TEST_F(SoundFontSubsetTest, KeepsThePresetsOfItsProgramsInEveryBankAndSoundsAsTheWholeFont) {
  std::bitset<128> programs;
  // These are the programs play() sounds: 5 on channel 0, 40 on channels 1 and 9, and 0 on channel
  // 2, which gets no program change.
  for (int p : {0, 5, 40}) programs.set(p);
  std::shared_ptr<const SoundFontSubset> subset = SoundFontSubset::make(font, programs);
  ASSERT_TRUE(subset);
  Synth whole(font), narrowed(writeOut(*subset, "subset.sf2"));
  ASSERT_TRUE(whole.loaded());
  ASSERT_TRUE(narrowed.loaded());

  std::vector<std::tuple<int, int, std::string>> expected;
  for (const auto& preset : whole.presets()) {
    // Only the program number decides; the bank is ignored and the font's order is kept.
    if (programs[std::get<1>(preset)]) expected.push_back(preset);
  }
  // Three programs in a single bank would give at most three presets, so more than three means
  // that several banks are covered.
  EXPECT_GT(expected.size(), 3u);
  EXPECT_EQ(narrowed.presets(), expected);

  const std::vector<float> sound = whole.play();
  // Two silent renderings would also be equal, so the whole font must first produce something
  // other than zeros.
  EXPECT_NE(std::count(sound.begin(), sound.end(), 0.0f), static_cast<std::ptrdiff_t>(sound.size()));
  EXPECT_TRUE(narrowed.play() == sound) << "the same presets and samples, so the same sound";
}

TEST_F(SoundFontSubsetTest, ReadsOnlyWithinItself) {
  // The value 1 sets bit 0 alone, so the subset is made for program 0.
  std::shared_ptr<const SoundFontSubset> subset = SoundFontSubset::make(font, std::bitset<128>(1));
  ASSERT_TRUE(subset);
  std::FILE* file = std::fopen(font.c_str(), "rb");
  char bytes[16];
  // The last 16 bytes can be read. Starting one byte later would pass the end by one, and a start
  // beyond the end is refused even for zero bytes.
  EXPECT_TRUE(subset->read(file, subset->size() - 16, bytes, 16));
  EXPECT_FALSE(subset->read(file, subset->size() - 15, bytes, 16));
  EXPECT_FALSE(subset->read(file, subset->size() + 1, bytes, 0));
  std::fclose(file);
}

TEST_F(SoundFontSubsetTest, RefusesWhatIsNotAWholeSoundFont) {
  std::ifstream in(font, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char* name;
    // The first case gives its length of 14 explicitly, because a string built from the literal
    // alone would stop at the first zero byte.
    std::string bytes;
  } cases[] = {
      {"not a font", std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14)},
      {"cut before its preset data", whole.substr(0, 4096)},
      {"cut inside its preset data", whole.substr(0, whole.size() - 100)},
  };
  for (const auto& c : cases) {
    // All cases share one path, so each write truncates what the case before it left.
    const std::string path = files.file("bad.sf2");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_FALSE(SoundFontSubset::make(path, std::bitset<128>(1))) << c.name;
  }
  EXPECT_FALSE(SoundFontSubset::make(files.file("missing.sf2"), std::bitset<128>(1)));
}
