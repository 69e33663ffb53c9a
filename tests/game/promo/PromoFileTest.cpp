// The promotion file and the item tables: the container and the header against bad data (written in
// datakit's raw mode), the links the items get from the application properties with and without a
// template, the fixed items, extra mode, the list rows and the text numbering.
#include "tests/game/promo/support/PromoModuleSupport.h"

#include <string>
#include <vector>

namespace {

using datakit::PromoHeader;
using datakit::PromoWriter;
using datakit::SamplePromoData;
using datakit::WriteMode;
using promotest::Bytes;
using promotest::PromoModuleTest;
using promotest::Properties;

// Widens each byte to one UTF-16 unit without decoding, so it is right for ASCII text only; the
// tests pass it decimal numbers.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
int32_t element(IntArray* a, int32_t k) { return a->data()[k]; }

// Gives the bare header entry, not a loadable file: it still has to be wrapped in a container, by
// withOffsets here or with the other sample entries by sampleWithHeader.
Bytes headerBytes(const PromoHeader& h) { return PromoWriter(WriteMode::Raw).header(h); }

// The header entry alone, at these offsets.
Bytes withOffsets(const std::vector<uint32_t>& offsets, const Bytes& data) {
  // The offsets go in as given, even when they contradict the data. An entry runs from its own
  // offset to the next one, so {0, 6} makes entry 0 six bytes long, while a single offset bounds
  // no entry at all.
  return PromoWriter::container(offsets, data);
}

class PromoFileTest : public PromoModuleTest {};

// Each case breaks one step of the loading, from the index through the bounds of entry 0 to the
// header's fields, and the expected log line tells which check stopped it. Whatever the step, the
// module must end in the same disabled state.
TEST_F(PromoFileTest, ABadContainerOrHeaderLeavesTheModuleDisabled) {
  const Bytes header = headerBytes(SamplePromoData::header());
  // The true length of the header entry, from which the cases derive their bounds: {0, 0, size}
  // makes entry 0 empty, {size, 4, size} puts its end before its start, and {0, size - 3} cuts off
  // its last three bytes.
  const uint32_t size = static_cast<uint32_t>(header.size());
  PromoHeader noLanguage = SamplePromoData::header();
  noLanguage.languages.clear();
  // reserved, an empty identification, then a language count of 65535 with nothing after it.
  const Bytes countPastTheEntry = {0, 0, 0, 0, 0xFF, 0xFF};
  // An identification of 500 bytes in an entry of 12.
  const Bytes textPastTheEntry = {0, 0, 0xF4, 0x01, 'S', 'A', 'M', 'P', 'L', 'E', 0, 0};
  // 0xFFFFFFF0 would be -16 as a signed 32-bit number, so it has to be handled as unsigned to be
  // reported as past the file's end. In the 12-byte entry the length 0xF4, 0x01 is 244 + 256 =
  // 500, with only 8 bytes left behind it.
  const struct {
    const char* what;
    Bytes file;
    const char* log;  // "" for no particular line
  } cases[] = {
      {"no file", {}, "no promotion data"},
      {"no offsets", withOffsets({}, {}), "no usable header"},
      {"one offset: no entry 0", withOffsets({0}, header), "no usable header"},
      {"entry 0 absent", withOffsets({0, 0, size}, header), "no usable header"},
      {"entry 0 ends before it starts", withOffsets({size, 4, size}, header), "entry 0 ends before it starts"},
      {"an offset far past the file", withOffsets({0, 0xFFFFFFF0u}, header), "entry 0 passes the end of the file"},
      {"more offsets than the file holds", {0xFF, 0xFF, 0, 0, 0, 0}, "an index of 65535 offsets does not fit"},
      {"the header cut short", withOffsets({0, size - 3}, header), "the header passes the end of its entry"},
      {"a text count past the entry", withOffsets({0, 6}, countPastTheEntry), "the header passes the end of its entry"},
      {"a text past the entry", withOffsets({0, 12}, textPastTheEntry), "the header passes the end of its entry"},
      {"no language code", promotest::sampleWithHeader(noLanguage), "no language code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases expect the same line, so one left from the case before would let a silent
    // failure pass.
    m_log.clear();
    load(c.file);
    EXPECT_EQ(s().Plinq_enabled, 0);
    // The queries must still answer on a disabled module: no items, -1 for none available, and an
    // update that reports itself finished, so that a caller waiting for it does not hang.
    EXPECT_EQ(Plinq::countAvailable(), 0);
    EXPECT_EQ(Plinq::isAvailable(), -1);
    EXPECT_TRUE(m_log.contains(c.log)) << c.log;
    EXPECT_EQ(s().Plinq_entryOffsets, nullptr) << "the index is forgotten";
    EXPECT_TRUE(Plinq::update(0)) << "a disabled module is finished at once";
    EXPECT_FALSE(Plinq::findLink());
  }
}

// The items are numbered games first, then the fixed ones: with three games, 0 to 2 are games, 3
// the banner, 4 and 5 the lists, 6 the boxed link. The games share load step 4 and each later item
// has its own, here its number plus 2.
TEST_F(PromoFileTest, TheSampleFileGivesEveryItemItsLinkFromTheProperties) {
  load(promotest::sampleFile());
  EXPECT_EQ(s().Plinq_enabled, 1);
  EXPECT_EQ(s().Plinq_gameCount, 3);
  EXPECT_EQ(s().Plinq_itemCount, 7);
  // The two lists count as available although they have no link of their own; their usable rows
  // make them so.
  EXPECT_EQ(Plinq::countAvailable(), 7);
  EXPECT_EQ(Plinq::firstAvailable(), 0);
  const struct {
    int32_t item;
    std::string link;
    int32_t type, loadStep;
  } items[] = {
      {0, "http://example.com/sample/game1", 4, 4},  {1, "http://example.com/sample/game2", 4, 4},
      {2, "http://example.com/sample/game3", 4, 4},  {3, "http://example.com/sample/banner", 5, 5},
      {4, "<null>", 0, 6},                           {5, "<null>", 0, 7},
      {6, "http://example.com/", 0, 8},
  };
  for (const auto& i : items) {
    SCOPED_TRACE(i.item);
    EXPECT_EQ(link(i.item), i.link);
    EXPECT_EQ(Plinq::itemType(i.item), i.type);
    EXPECT_EQ(Plinq::itemLoadStep(i.item), i.loadStep);
  }
  EXPECT_EQ(promotest::text(s().Plinq_bannerText), "SAMPLE DATA");
  // Both lists with every row usable: A1, A2 and the last row from the list's own property.
  EXPECT_EQ(element(s().Plinq_listRowCounts, 0), 3);
  EXPECT_EQ(element(s().Plinq_listRowCounts, 1), 2);
  auto* linksA = static_cast<ObjectArray*>(s().Plinq_listLinks->data()[0]);
  EXPECT_EQ(promotest::text(static_cast<String*>(linksA->data()[2])), "http://example.com/sample/a");
}

// The special values match in any letter case, here "Off" and in the template test "NONE". Three
// of the seven items drop out, which leaves 4, and game 2 becomes the first available.
TEST_F(PromoFileTest, SpecialValuesAndMissingPropertiesGiveNoLink) {
  load(promotest::sampleFile(), promotest::with(promotest::sampleProperties(), {{u"Plinq-Game-G1", u"none"},
                                                                                 {u"Plinq-Game-G2", u"Off"},
                                                                                 {u"Plinq-Banner-Link", u"0"}}));
  for (int32_t item : {0, 1, 3}) EXPECT_FALSE(Plinq::itemIsAvailable(item)) << item;
  EXPECT_EQ(Plinq::countAvailable(), 4);
  EXPECT_EQ(Plinq::firstAvailable(), 2);
}

TEST_F(PromoFileTest, TemplateLinksCarryTheirPositionAndAKeyIsFoundOnlyAsAWholeKey) {
  PromoHeader h = SamplePromoData::header();
  h.games.clear();
  // Thirteen games less the three with special values leave ten usable, enough for a position that
  // needs both digits.
  for (int i = 1; i <= 13; ++i) h.games.push_back(u"G" + u16(std::to_string(i)));
  // G2 to G4 hold the special values; XG1 is another key that ends like G1's.
  std::u16string games = u"XG1=wrong;G1=one;G2=NONE;G3=off;G4=0";
  for (int i = 5; i <= 13; ++i) games += u";G" + u16(std::to_string(i)) + u"=g" + u16(std::to_string(i));
  // XG1 comes first in the list, so a plain search for "G1=" would stop inside it and give item 0
  // the value "wrong".
  load(promotest::sampleWithHeader(h), {{u"Plinq-Template", u"http://example.com/t?g=$ID"}, {u"Plinq-Games", games}});
  EXPECT_EQ(s().Plinq_templateMode, 1);
  EXPECT_EQ(s().Plinq_linkParameters, 1) << "the template holds the parameter mark";
  EXPECT_EQ(link(0), "http://example.com/t?g=one&n=01") << "the first usable game, position 01";
  for (int32_t item : {1, 2, 3}) EXPECT_FALSE(Plinq::itemIsAvailable(item)) << item;
  // Positions count usable games, not items: items 1 to 3 are skipped without using up a number,
  // so item 4 follows item 0 as 02.
  EXPECT_EQ(link(4), "http://example.com/t?g=g5&n=02");
  EXPECT_EQ(link(12), "http://example.com/t?g=g13&n=10") << "the tenth usable game";
  EXPECT_EQ(s().Plinq_gameLinkCount, 10);
}

TEST_F(PromoFileTest, TheBannerAndTheBoxedLinkWithAndWithoutATemplate) {
  // The sample's number of games, hence the banner's item number; the boxed link comes three
  // further on, after the two lists.
  const int32_t g = 3;
  {
    SCOPED_TRACE("template: both looked up in the site's parameters");
    load(promotest::sampleFile(), {{u"Plinq-Template", u"http://example.com/t?g=$ID"},
                                   {u"Plinq-Site", u"http://example.com/"},
                                   {u"Plinq-Links", u"BANNER=promo;SITE=yes"}});
    // The banner's link is built on the site's address and not on the games' template. The
    // looked-up value appears in it here, where the template has parameters; in the next block,
    // where it has none, the address stands alone.
    EXPECT_EQ(link(g), "http://example.com/?from=promo");
    EXPECT_EQ(Plinq::itemType(g), 0) << "no type: the banner's own index";
    EXPECT_EQ(link(g + 3), "http://example.com/&n=00");
  }
  {
    SCOPED_TRACE("template without the site's key: no boxed link");
    load(promotest::sampleFile(), {{u"Plinq-Template", u"http://example.com/t"},
                                   {u"Plinq-Site", u"http://example.com/"},
                                   {u"Plinq-Links", u"BANNER=promo"}});
    EXPECT_EQ(link(g), "http://example.com/") << "a template without a placeholder is the link";
    EXPECT_FALSE(Plinq::itemIsAvailable(g + 3));
  }
  {
    SCOPED_TRACE("no template, no site: the banner from its own property only");
    load(promotest::sampleFile(), {{u"Plinq-Banner-Link", u"http://example.com/b"}});
    EXPECT_EQ(link(g), "http://example.com/b");
    EXPECT_EQ(Plinq::itemType(g), 5);
    EXPECT_FALSE(Plinq::itemIsAvailable(g + 3));
    // The blocks before this one set a site, so this also shows that a new load does not keep the
    // old address.
    EXPECT_EQ(promotest::text(s().Plinq_siteUrl), "");
  }
}

TEST_F(PromoFileTest, ExtraModeHasTheGamesAndTheExtraItemOnly) {
  PromoHeader h = SamplePromoData::header();
  h.extraMode = 1;
  load(promotest::sampleWithHeader(h));
  EXPECT_EQ(s().Plinq_extraMode, 1);
  // The fixed items keep their numbers though none is available: 3 games + 4 fixed items + the
  // extra one make 8. The extra item is therefore number 7, loaded at step 9, with the closing
  // step right after it.
  EXPECT_EQ(s().Plinq_itemCount, 8);
  EXPECT_EQ(s().Plinq_extraItemStep, 9);
  EXPECT_EQ(s().Plinq_closeStep, 10);
  for (int32_t item : {3, 4, 5, 6}) EXPECT_FALSE(Plinq::itemIsAvailable(item)) << item;
  EXPECT_EQ(link(7), "http://example.com/");
  EXPECT_EQ(Plinq::itemLoadStep(7), 9);
  EXPECT_EQ(Plinq::countAvailable(), 4);
}

TEST_F(PromoFileTest, AListWhoseOnlyUsableRowIsItsLastIsShownWithOneRow) {
  Properties properties;
  for (const auto& p : promotest::sampleProperties())
    if (p.first != u"Plinq-ListA-A1" && p.first != u"Plinq-ListA-A2") properties.push_back(p);
  // Without the links of A1 and A2, only the last row is left, which takes its link from the
  // list's own property.
  load(promotest::sampleFile(), properties);
  EXPECT_TRUE(Plinq::itemIsAvailable(4));
  EXPECT_EQ(element(s().Plinq_listRowCounts, 0), 1);
  auto* codes = static_cast<IntArray*>(s().Plinq_listRowCodes->data()[0]);
  auto* texts = static_cast<IntArray*>(s().Plinq_listRowTexts->data()[0]);
  // The two arrays are indexed differently: the codes are packed by shown row, so row 0 holds code
  // 2, while the texts stay indexed by code, so the text of that row is at 2 and not at 0.
  EXPECT_EQ(codes->data()[0], 2) << "the row of the last code";
  EXPECT_EQ(texts->data()[2], s().Plinq_textListALast);
}

TEST_F(PromoFileTest, TextNumbersFollowTheCountsOfGamesAndListRows) {
  const struct {
    // The base is 3 plus the number of games, counted as at least one: no game and one game both
    // give 4, three give 6.
    int32_t games, base;
  } cases[] = {{0, 4}, {1, 4}, {3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.games);
    PromoHeader h = SamplePromoData::header();
    // The sample has three games, so this only shortens the list or leaves it as it is.
    h.games.resize(static_cast<size_t>(c.games), u"G1");
    load(promotest::sampleWithHeader(h));
    const GameStatics& r = s();
    EXPECT_EQ(r.Plinq_textBase, c.base);
    EXPECT_EQ(r.Plinq_textExtraItem, c.base + 1);
    EXPECT_EQ(r.Plinq_textExtraPage, c.base + 2);
    EXPECT_EQ(r.Plinq_textOk, c.base + 7);
    EXPECT_EQ(r.Plinq_textBack, c.base + 8);
    EXPECT_EQ(r.Plinq_textSelect, c.base + 9);
    EXPECT_EQ(r.Plinq_textSelectGame, c.base + 10);
    // Three codes in list A, two in list B.
    EXPECT_EQ(r.Plinq_textListAFirst, c.base + 14);
    // The lists' texts follow one another without a gap, so the codes of list A shift list B. With
    // three games the base is 6, A takes 20 to 22 and B 23 and 24.
    EXPECT_EQ(r.Plinq_textListALast, c.base + 16);
    EXPECT_EQ(r.Plinq_textListBFirst, c.base + 17);
    EXPECT_EQ(r.Plinq_textListBLast, c.base + 18);
  }
}

// Spaces around a value are dropped, and a missing key, an empty value, "0", "off" or a blank
// template gives an empty link. "none" comes back as it is, without the template, and so does the
// value of SITE; a template without $ID is returned unchanged once the key is found.
TEST_F(PromoFileTest, LookupReadsOneValueOutOfTheParameters) {
  load(promotest::sampleFile());
  const struct {
    const char* params;
    const char* key;
    const char* linkTemplate;
    const char* want;
  } cases[] = {
      {"A=x;B=y", "B", "http://t/$ID", "http://t/y"},
      {"A= x ;B=y", "A", "http://t/$ID/", "http://t/x/"},
      {"A=x", "B", "http://t/$ID", ""},
      {"A=x", "A", "  ", ""},
      {"A=", "A", "http://t/$ID", ""},
      {"A=0", "A", "http://t/$ID", ""},
      {"A=off", "A", "http://t/$ID", ""},
      {"A=none", "A", "http://t/$ID", "none"},
      {"SITE=http://s/", "SITE", "http://t/$ID", "http://s/"},
      {"BA=x;A=y", "A", "http://t/$ID", "http://t/y"},
      {"BA=x", "A", "http://t/$ID", ""},
      {"A=x", "A", "http://t/", "http://t/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.params) + " / " + c.key);
    EXPECT_EQ(promotest::text(Plinq::lookupLink(String::fromCString(c.params), String::fromCString(c.key),
                                                String::fromCString(c.linkTemplate))),
              c.want);
  }
  // Absent parameters, passed as null, count as a key that is not found.
  EXPECT_EQ(promotest::text(Plinq::lookupLink(nullptr, String::fromCString("A"), String::fromCString("t"))), "");
}

}  // namespace
