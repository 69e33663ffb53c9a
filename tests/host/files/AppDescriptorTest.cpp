// The application descriptor "app.jad": reading it from the archive and parsing its properties.
#include "classlib/util/java_util_Hashtable.h"
#include "runtime/host/files/AppDescriptor.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tools/datakit/JadWriter.h"

#include <map>

using namespace devicetest;

namespace {

using Properties = std::map<std::u16string, std::u16string>;

// Parse works on text alone, while the other tests first write an archive to m_device and read the
// descriptor back from it.
class AppDescriptorTest : public DeviceTest {
 protected:
  // The table parse builds from text, checked against expected.
  static void expectParsed(std::u16string_view text, const Properties& expected) {
    java_util_Hashtable* table = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
    table->init();
    AppDescriptor::parse(str(text), table);
    // -1 means that no exception is pending.
    EXPECT_EQ(takePending(), -1);
    // The loop below looks up expected keys only, so an unwanted extra entry shows up just in the
    // size.
    EXPECT_EQ(table->size(), static_cast<int32_t>(expected.size()));
    for (const auto& [key, value] : expected) {
      String* found = static_cast<String*>(table->get(str(key)));
      // A missing key becomes "<null>", which keeps it apart from a key whose value is empty.
      EXPECT_EQ(found ? found->toUtf16() : u"<null>", value) << std::string(key.begin(), key.end());
    }
  }
};

TEST_F(AppDescriptorTest, Parse) {
  // A line is split at its first ':', so later ones stay in the value. Spaces, tabs and a CR are
  // trimmed from the ends of name and value, but inner spaces stay: "two  words" keeps both.
  const struct {
    const char* what;
    std::u16string_view text;
    Properties expected;
  } cases[] = {
      {"CR LF lines", u"MIDlet-Name: Skarnfell\r\nMIDlet-Version: 1.0.2\r\n",
       {{u"MIDlet-Name", u"Skarnfell"}, {u"MIDlet-Version", u"1.0.2"}}},
      {"value with ':'", u"Promo-URL: http://example.org:8080/x\n", {{u"Promo-URL", u"http://example.org:8080/x"}}},
      {"last line without line feed", u"a: 1\nb: 2", {{u"a", u"1"}, {u"b", u"2"}}},
      {"final line feeds add nothing", u"a: 1\n\n\n", {{u"a", u"1"}}},
      {"later value wins", u"a: 1\na: 2\n", {{u"a", u"2"}}},
      {"names are case-sensitive", u"a: 1\nA: 2\n", {{u"a", u"1"}, {u"A", u"2"}}},
      {"trimmed", u" \tname \t:\t two  words \t\r\n", {{u"name", u"two  words"}}},
      {"empty name and value", u":\r\nk:\n", {{u"", u""}, {u"k", u""}}},
      {"lone CR value", u"k:\r", {{u"k", u""}}},
      {"line without ':' is skipped", u"no colon here\nnext: value\n", {{u"next", u"value"}}},
      {"nothing", u"", {}},
  };
  for (const auto& c : cases) {
    // Names the case in failures, which are all reported from the same lines of expectParsed.
    SCOPED_TRACE(c.what);
    expectParsed(c.text, c.expected);
  }
}

TEST_F(AppDescriptorTest, ReadFromTheArchive) {
  datakit::JadWriter jad;
  jad.add(u"MIDlet-Name", u"Skarnfell");
  // Both accented letters lie below U+0100, so each fits in one byte.
  jad.add(u"Caf\u00E9", u"cr\u00E8me");
  datakit::ArchiveWriter archive;
  archive.add(u"app.jad", jad.bytes());
  m_device.writeArchive(archive);
  // One character per byte.
  EXPECT_EQ(AppDescriptor::readJad()->toUtf16(), u"MIDlet-Name: Skarnfell\nCaf\u00E9: cr\u00E8me\n");
  java_util_Hashtable* properties = AppDescriptor::loadProperties();
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->size(), 2);
  EXPECT_EQ(static_cast<String*>(properties->get(str(u"Caf\u00E9")))->toUtf16(), u"cr\u00E8me");
}

TEST_F(AppDescriptorTest, MissingDescriptorGivesAnEmptyTable) {
  datakit::ArchiveWriter archive;
  // The content would parse to one entry, so an empty table shows that the entry's name was not
  // accepted.
  archive.add(u"app", bytes("a: b\n"));  // not "app.jad"
  m_device.writeArchive(archive);
  EXPECT_EQ(AppDescriptor::readJad(), nullptr);
  // readJad gives null here, but loadProperties still returns a table and raises nothing, so its
  // result can be queried without a null check in this case.
  java_util_Hashtable* properties = AppDescriptor::loadProperties();
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->size(), 0);
  EXPECT_EQ(takePending(), -1);
}

}  // namespace
