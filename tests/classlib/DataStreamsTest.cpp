// DataOutputStream and DataInputStream against what the JDK writes, reads back and rejects, recorded
// once in fixtures/data_streams.txt by fixtures/gen/GenDataStreamFixtures.java (the tests need no
// Java). Float and double lines hold the bit patterns the JDK's writeFloat/writeDouble send: written
// and read here through writeInt/readInt and writeLong/readLong.
#include "tests/classlib/support/StreamTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <sstream>

using namespace streamtest;

namespace {

std::string sourceDir() { return testpaths::sourceDir() + "/tests/classlib/"; }

using Line = std::vector<std::string>;

// The fixture lines of one kind, split at spaces.
std::vector<Line> fixtureLines(const std::string& kind) {
  std::ifstream in(sourceDir() + "fixtures/data_streams.txt");
  EXPECT_TRUE(in.good()) << "fixture missing";
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream words(text);
    Line line;
    // Extraction skips runs of white space, so a blank line yields no words and is dropped below
    // before line[0] is read.
    for (std::string w; words >> w;) line.push_back(w);
    if (!line.empty() && line[0] == kind) lines.push_back(line);
  }
  // A kind with no lines is a failure, because the caller's loop would otherwise pass without
  // checking anything.
  EXPECT_FALSE(lines.empty()) << kind;
  return lines;
}

// Reads groups of four hex digits with one separator between them, hence the step of 5:
// "0041.0042" is read at 0 and at 5 and gives two units. An empty text is written "-", since
// splitting at spaces could not produce an empty word.
std::u16string unitsFrom(const std::string& text) {
  std::u16string units;
  if (text == "-") return units;
  for (size_t i = 0; i < text.size(); i += 5) units.push_back(static_cast<char16_t>(std::stoul(text.substr(i, 4), nullptr, 16)));
  return units;
}

// The inverse of unitsFrom, so that strings can be compared in the fixture's own notation. The
// buffer holds a separator, four digits and the terminating zero.
std::string unitsText(String* s) {
  std::u16string units = s->toUtf16();
  if (units.empty()) return "-";
  std::string text;
  char four[6];
  for (char16_t u : units) {
    std::snprintf(four, sizeof four, "%s%04x", text.empty() ? "" : ".", static_cast<unsigned>(u));
    text += four;
  }
  return text;
}

// An unexpected class becomes "class" and its number, which matches neither known name and shows
// up in the failure message.
std::string exceptionName(int classId) {
  switch (classId) {
    case ID_java_io_EOFException: return "EOFException";
    case ID_java_io_UTFDataFormatException: return "UTFDataFormatException";
    default: return "class " + std::to_string(classId);
  }
}

// The signed and unsigned kinds share a writer because the sign matters only when the bytes are
// read back.
void writeScalar(java_io_DataOutputStream* out, const std::string& type, const std::string& value) {
  if (type == "boolean") out->writeBoolean(value == "true");
  else if (type == "byte" || type == "ubyte") out->writeByte(std::stoi(value));
  else if (type == "short" || type == "ushort") out->writeShort(std::stoi(value));
  else if (type == "char") out->writeChar(std::stoi(value));
  else if (type == "int" || type == "float") out->writeInt(std::stoi(value));
  else if (type == "long" || type == "double") out->writeLong(std::stoll(value));
  else ADD_FAILURE() << type;
}

std::string readScalar(java_io_DataInputStream* in, const std::string& type) {
  if (type == "boolean") return in->readBoolean() ? "true" : "false";
  if (type == "byte") return std::to_string(in->readByte());
  if (type == "ubyte") return std::to_string(in->readUnsignedByte());
  if (type == "short") return std::to_string(in->readShort());
  if (type == "ushort") return std::to_string(in->readUnsignedShort());
  if (type == "char") return std::to_string(static_cast<int>(in->readChar()));
  if (type == "int" || type == "float") return std::to_string(in->readInt());
  if (type == "long" || type == "double") return std::to_string(in->readLong());
  if (type == "fully10") {
    // The array's content is not examined: these lines are about whether ten bytes could be read,
    // so a placeholder is returned as the value.
    in->readFully(ByteArray::create(10));
    return "-";
  }
  ADD_FAILURE() << type;
  return "";
}

// A reader's outcome as the fixture writes it: ok:<value> or the exception's name.
std::string outcome(const std::string& value) {
  // The caller has already done the read to obtain value, so what is pending here comes from that
  // read. With an exception pending, value is ignored.
  int raised = takePending();
  return raised < 0 ? "ok:" + value : exceptionName(raised);
}

}  // namespace

class DataStreamsTest : public RuntimeTest {
 protected:
  DataStreamsTest() : RuntimeTest(constants()) {}
};

TEST_F(DataStreamsTest, WritersAndReadersMatchJdk) {
  // The fields after the kind are type, value written, bytes in hex and value read back. The last
  // has its own column because a write can narrow: 200 written as a byte reads back as -56.
  for (const Line& l : fixtureLines("W")) {
    const std::string& type = l[1];
    java_io_ByteArrayOutputStream* sink = newByteSink();
    writeScalar(newDataOut(sink), type, l[2]);
    EXPECT_EQ(takePending(), -1);
    EXPECT_EQ(toHex(written(sink)), l[3]) << type << " " << l[2];

    // The reader gets the recorded bytes, not those just written, so an error shared by writer and
    // reader cannot cancel itself out.
    java_io_ByteArrayInputStream* source = newByteSource(fromHex(l[3]));
    EXPECT_EQ(readScalar(newDataIn(source), type), l[4]) << type << " " << l[3];
    EXPECT_EQ(takePending(), -1);
    // Nothing may be left over, which catches a reader that yields the right value from too few
    // bytes.
    EXPECT_EQ(source->available(), 0);
  }
  for (const Line& l : fixtureLines("C")) {
    java_io_ByteArrayOutputStream* sink = newByteSink();
    newDataOut(sink)->writeChars(String::fromUtf16(unitsFrom(l[1])));
    EXPECT_EQ(toHex(written(sink)), l[2]) << l[1];
  }
}

TEST_F(DataStreamsTest, WriteUtfMatchesJdkAndWritesNothingWhenTooLong) {
  for (const Line& l : fixtureLines("U")) {
    java_io_ByteArrayOutputStream* sink = newByteSink();
    newDataOut(sink)->writeUTF(String::fromUtf16(unitsFrom(l[1])));
    int raised = takePending();
    // The expected column holds either the bytes or an exception name, so both outcomes go through
    // one comparison.
    EXPECT_EQ(raised < 0 ? toHex(written(sink)) : exceptionName(raised), l[2]) << l[1];
  }
  for (const Line& l : fixtureLines("L")) {
    // Long texts are stored as one unit and a repeat count, which keeps huge strings out of the
    // fixture.
    std::u16string text(std::stoul(l[2]), unitsFrom(l[1])[0]);
    java_io_ByteArrayOutputStream* sink = newByteSink();
    newDataOut(sink)->writeUTF(String::fromUtf16(text));
    int raised = takePending();
    std::string got = written(sink);
    // A long result is reduced to its size, first eight bytes and last three. For 65535 repeats of
    // a one-byte character the size is 65537, because a two-byte length, ffff, comes first. The
    // exception case is chosen first because the sink is then empty and size() - 3 would wrap
    // round.
    std::string result = raised >= 0 ? exceptionName(raised)
                                     : std::to_string(got.size()) + ":" + toHex(got.substr(0, 8)) + ":" +
                                           toHex(got.substr(got.size() - 3));
    EXPECT_EQ(result, l[3]) << l[1] << " x " << l[2];
    if (raised >= 0) {
      // The length has to be checked before the first byte goes out, or a refused text would leave
      // part of itself in the stream.
      EXPECT_EQ(sink->size(), 0);
    }
  }
}

TEST_F(DataStreamsTest, ReadUtfAndShortReadsMatchJdk) {
  for (const Line& l : fixtureLines("D")) {
    std::string input = fromHex(l[1]);
    java_io_ByteArrayInputStream* source = newByteSource(input);
    String* text = newDataIn(source)->readUTF();
    // An empty string is shown as "ok:-" and a null without an exception as "ok:", so the two
    // cannot be confused.
    EXPECT_EQ(outcome(text ? unitsText(text) : ""), l[2]) << l[1];
    // The bytes consumed are compared even after an exception, since how far a failed read
    // advances is visible to whoever reads on.
    EXPECT_EQ(std::to_string(static_cast<int>(input.size()) - source->available()), l[3]) << l[1];
  }
  // The fields are type, input, outcome and bytes consumed. Unlike the "W" lines, these may end in
  // an exception.
  for (const Line& l : fixtureLines("E")) {
    std::string input = fromHex(l[2]);
    java_io_ByteArrayInputStream* source = newByteSource(input);
    std::string value = readScalar(newDataIn(source), l[1]);
    EXPECT_EQ(outcome(value), l[3]) << l[1] << " " << l[2];
    EXPECT_EQ(std::to_string(static_cast<int>(input.size()) - source->available()), l[4]) << l[1] << " " << l[2];
  }
}
