/*
 * Runs the datakit commands in process through Command::run and checks exit code, error text and
 * files on disk. Inputs and outputs live in the fixture's temporary folder. Success returns 0 with
 * no error text, refused input returns 2 and an output that cannot be written returns 1. Both
 * failures print a message starting with "datakit: ".
 */
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/Command.h"
#include "tools/datakit/ConstantsWriter.h"
#include "tools/datakit/SampleDevice.h"

#include "tests/datakit/support/DatakitTestSupport.h"

#include <sstream>

using datakit::Command;

class CommandTest : public TempFolderTest {
 protected:
  int run(std::vector<std::string> args) {
    // Drops the previous command's text, so m_err describes the latest run only.
    m_err.str("");
    return Command::run(args, m_err);
  }
  std::string path(const char* name) { return (m_folder / name).string(); }
  void put(const char* name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is on disk before a
    // command reads it. Binary mode keeps line ends as given.
    std::ofstream(m_folder / name, std::ios::binary) << content;
  }
  std::ostringstream m_err;
};

TEST_F(CommandTest, WritesEachFormat) {
  put("a.bin", std::string("\x01\x02", 2));
  put("empty.bin", "");
  ASSERT_EQ(run({"archive", path("out.bar"), "a=" + path("a.bin"), "e=" + path("empty.bin")}), 0) << m_err.str();
  // The expected archive comes from ArchiveWriter itself, so this checks how arguments become
  // entries, not the byte layout.
  datakit::ArchiveWriter archive;
  archive.add(u"a", bytesOf({1, 2}));
  archive.add(u"e", {});
  EXPECT_EQ(readBytes(path("out.bar")), archive.bytes());

  // Three lines give three constants: the blank one is an empty text, and "t\s" becomes "t" with a
  // trailing space.
  put("texts.txt", "zero\n\nt\\s\n");
  ASSERT_EQ(run({"constants", path("constants.bin"), path("texts.txt")}), 0) << m_err.str();
  EXPECT_EQ(readBytes(path("constants.bin")),
            bytesOf({0, 0, 0, 3, 0, 4, 'z', 'e', 'r', 'o', 0, 0, 0, 2, 't', ' '}));

  // The UTF-8 argument bytes C3 A4 come out as the single byte E4. Only the first '=' splits key
  // from value, so the one inside the address survives.
  ASSERT_EQ(run({"jad", path("app.jad"), "MIDlet-Name=Sk\xC3\xA4rn", "Url=http://a/?b=c"}), 0) << m_err.str();
  EXPECT_EQ(readBytes(path("app.jad")), bytesOf("MIDlet-Name: Sk\xE4rn\nUrl: http://a/?b=c\n"));

  // The store name "Save" becomes lower case in the host file names, and the first input file
  // becomes record 1.
  ASSERT_EQ(run({"recordstore", path("device"), "Save", path("a.bin"), path("empty.bin")}), 0) << m_err.str();
  EXPECT_EQ(readBytes(m_folder / "device/program files/corvanet/skarnfell/rms_save.dat"),
            bytesOf({0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(readBytes(m_folder / "device/program files/corvanet/skarnfell/rms_save.dat_1.dat"), bytesOf({1, 2}));

  // Writes into the device folder that already holds the record store.
  ASSERT_EQ(run({"device", path("device")}), 0) << m_err.str();
  EXPECT_EQ(readBytes(m_folder / "device/program files/corvanet/skarnfell/data.bar"), datakit::SampleDevice::archive());
  EXPECT_TRUE(m_err.str().empty());
}

TEST_F(CommandTest, BadInputExitsWith2AndSaysWhy) {
  put("texts.txt", "ok\nbad\\q\n");
  put("a.bin", "a");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no command"},
      {{"unpack", "x"}, "unknown command unpack"},
      {{"device"}, "wrong arguments for device"},
      {{"device", path("d"), "extra"}, "wrong arguments for device"},
      {{"archive"}, "wrong arguments for archive"},
      {{"archive", path("o"), "noequals"}, "expected <name>=<file>"},
      {{"archive", path("o"), "a=" + path("missing")}, "cannot read"},
      {{"archive", path("o"), "\xC3=" + path("a.bin")}, "invalid UTF-8"},
      {{"archive", path("o"), std::string(65536, 'n') + "=" + path("a.bin")}, "longer than 65535 bytes"},
      {{"constants", path("o"), path("texts.txt")}, "line 2: unknown escape"},
      {{"constants", path("o")}, "wrong arguments for constants"},
      {{"jad", path("o"), "a:b=c"}, "cannot hold ':'"},
      {{"jad", path("o"), "key=\xE2\x82\xAC"}, "above U+00FF"},
      {{"recordstore", path("dev"), "a\\..\\..\\b", path("a.bin")}, ". or .."},
      {{"recordstore", path("dev")}, "wrong arguments for recordstore"},
  };
  // Rows share the output paths "o" and "dev", so a file left by any refused command shows up in
  // the checks after the loop.
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.message;
    // rfind with position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(m_err.str().rfind("datakit: ", 0), 0u) << m_err.str();
    EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
  }
  // Nothing was written by a refused command.
  EXPECT_FALSE(std::filesystem::exists(path("o")));
  EXPECT_FALSE(std::filesystem::exists(path("d")));
  EXPECT_FALSE(std::filesystem::exists(path("dev")));
}

TEST_F(CommandTest, UnwritableOutputExitsWith1) {
  // A folder sits where the output file should go, so valid arguments still fail at the write.
  std::filesystem::create_directories(path("taken"));
  EXPECT_EQ(run({"jad", path("taken"), "a=b"}), 1);
  EXPECT_EQ(m_err.str().rfind("datakit: ", 0), 0u) << m_err.str();
}
