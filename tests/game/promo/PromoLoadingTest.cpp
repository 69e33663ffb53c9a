// A promotion screen's staged loading: the steps and their count, pausing and resuming, the language
// of the texts and of the boxed page's second image, and the entries that are missing, cut short or
// malformed (written in datakit's raw mode).
#include "tests/game/promo/support/PromoModuleSupport.h"
#include "tools/datakit/SampleGameData.h"

#include <string>
#include <vector>

namespace {

using datakit::PromoFont;
using datakit::PromoHeader;
using datakit::PromoTextBlock;
using datakit::PromoWriter;
using datakit::SampleGameData;
using datakit::SamplePromoData;
using datakit::WriteMode;
using promotest::Bytes;
using promotest::PromoModuleTest;
using promotest::sampleWith;

// Builds promotion files entry by entry and checks what the staged loading keeps of them. The
// helpers make the bytes of single entries, sampleWith puts them in place of the sample's own, and
// load and openScreen then take the file through the module, whose static fields and log are
// examined. Text entries go through the raw writer, so a block may carry ends that do not fit its
// data. Several tests expect a broken or absent entry to cost only its own part, with the screen
// still opening.
Bytes texts(const std::vector<PromoTextBlock>& blocks) { return PromoWriter(WriteMode::Raw).texts(blocks); }

// The ends are left as the block has them by default; a test that needs wrong ones sets them
// afterwards.
PromoTextBlock block(std::vector<std::u16string> t) {
  PromoTextBlock b;
  b.texts = std::move(t);
  return b;
}

// Each picture is one pixel wider than the one before, so pictures(2) gives widths 20 and 21 at
// height 10.
std::vector<Bytes> pictures(int n) {
  std::vector<Bytes> out;
  for (int i = 0; i < n; ++i) out.push_back(SamplePromoData::picture(20 + i, 10, 0x336699, u""));
  return out;
}

// The default mode is enough here: the pictures are whole, and a test makes an entry too short by
// giving it too few of them.
Bytes images(const std::vector<Bytes>& pngs) { return PromoWriter().images(pngs); }

class PromoLoadingTest : public PromoModuleTest {};

TEST_F(PromoLoadingTest, LoadingRunsOneStepPerUpdateAndShowsThePageAtTheNext) {
  load(promotest::sampleFile());
  Plinq::openEntry(String::fromCString("LOADING"), 0);
  const int32_t count = s().Plinq_loadStepCount;
  EXPECT_EQ(count, 7 + 4);
  EXPECT_EQ(s().Plinq_loadStep, -1);
  EXPECT_EQ(s().Plinq_shown, 1);
  // With a count of 11, the steps -1 to 10 take 12 updates and leave the step at 11. The state is
  // still loading after the last of them; the thirteenth update shows the page.
  for (int32_t k = 0; k < count + 1; ++k) {
    EXPECT_FALSE(Plinq::update(0));
    EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_LOADING) << "update " << k;
  }
  EXPECT_EQ(s().Plinq_loadStep, count) << "steps -1 .. count - 1 ran";
  EXPECT_EQ(s().Plinq_entryOffsets, nullptr) << "the closing step forgot the index";
  Plinq::update(0);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_SHOWN);
  for (int32_t i = 0; i < Plinq::UI_IMAGES; ++i) EXPECT_NE(Plinq::uiImage(i), nullptr) << i;
  for (int32_t item = 0; item < 7; ++item) EXPECT_NE(Plinq::itemImage(item), nullptr) << item;
  EXPECT_NE(s().Plinq_languageImage, nullptr);
  EXPECT_EQ(s().Plinq_boxedLanguageImage, nullptr) << "only languages 69 and 70 have one";
  EXPECT_EQ(s().Plinq_lineHeight, SamplePromoData::LINE_HEIGHT);
  EXPECT_EQ(s().Plinq_letterSpacing, -1);
  EXPECT_EQ(promotest::text(Plinq::getText(13)), "OK");
  EXPECT_EQ(promotest::text(Plinq::getText(999)), "null") << "a missing text";
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(promotest::text(Plinq::getText(0)).rfind("SAMPLE GAME ONE SAMPLE DATA:", 0), 0u)
      << "wrapped: the line feed became a space, the lines joined by constant 67";
  // Back: released at the next update, which answers finished.
  Plinq::update(Plinq::ACTION_BACK);
  EXPECT_TRUE(Plinq::update(0));
  EXPECT_EQ(s().Plinq_shown, 0);
  EXPECT_EQ(s().Plinq_uiImages, nullptr);
  EXPECT_EQ(s().Plinq_fontImages, nullptr);
}

TEST_F(PromoLoadingTest, APausedLoadingStartsAgainAtStepMinusOneWhenShown) {
  load(promotest::sampleFile());
  Plinq::openEntry(nullptr, 0);
  for (int i = 0; i < 5; ++i) Plinq::update(0);
  // Five updates ran the steps -1 to 3, so step 4 is the next one due.
  ASSERT_EQ(s().Plinq_loadStep, 4);
  Plinq::pause(true);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_PAUSED);
  EXPECT_FALSE(Plinq::update(0));
  EXPECT_EQ(s().Plinq_loadStep, 4) << "nothing loads while paused";
  Plinq::pause(false);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_LOADING);
  EXPECT_EQ(s().Plinq_loadStep, -1);
  // Nothing done before the pause counts: the 12 steps run again and one more update shows the
  // page, 13 in all.
  for (int i = 0; i < 13; ++i) Plinq::update(0);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_SHOWN);
  Plinq::pause(false);
  EXPECT_EQ(s().Plinq_pageState, Plinq::PAGE_SHOWN) << "a show outside a pause changes nothing";
}

TEST_F(PromoLoadingTest, TheLanguagePicksTheTextBlockAndLanguages69And70TheBoxedSecondImage) {
  // The language is an index into the header's list, so 1 and 2 are ru and uk, the two that get a
  // second boxed image. Index 7 lies past the four languages and falls back to 0, hence ENGLISH
  // and no second image.
  const struct {
    int32_t language;
    bool boxedImage;
    std::string firstText;
  } cases[] = {{0, false, "ENGLISH"}, {1, true, "RU"}, {2, true, "UK"}, {3, false, "ZH"}, {7, false, "ENGLISH"}};
  PromoHeader h = SamplePromoData::header();
  h.languages = {u"en", u"ru", u"uk", u"zh"};
  PromoWriter w = SamplePromoData::writer();
  w.entry(0, w.header(h));
  // There is one block for each language in the order of the header, because the same index picks
  // the block.
  w.entry(1, texts({block({u"ENGLISH"}), block({u"RU"}), block({u"UK"}), block({u"ZH"})}));
  // The second picture is in the file for every case, so only the chosen language decides whether
  // it is kept.
  w.entry(8, images(pictures(2)));
  const Bytes file = w.bytes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    load(file);
    // A language the file does not have falls back to the first.
    ASSERT_TRUE(openScreen(c.language));
    EXPECT_EQ(s().Plinq_language, c.language < 4 ? c.language : 0);
    EXPECT_EQ(s().Plinq_boxedLanguageImage != nullptr, c.boxedImage);
    EXPECT_EQ(promotest::text(Plinq::getText(0)), c.firstText);
  }
}

TEST_F(PromoLoadingTest, MissingEntriesLeaveTheirPartsEmptyAndEveryPageStillPaints) {
  PromoWriter w;
  w.entry(0, w.header(SamplePromoData::header()));
  // The writer is carried over between the passes: the first file holds the header alone, the
  // second the same header with the texts added.
  for (bool withTexts : {false, true}) {
    SCOPED_TRACE(withTexts ? "texts only" : "header only");
    if (withTexts) w.entry(1, texts({block(SamplePromoData::texts())}));
    load(w.bytes());
    ASSERT_TRUE(openScreen());
    EXPECT_EQ(s().Plinq_fontImages, nullptr);
    EXPECT_EQ(s().Plinq_glyphTable, nullptr);
    EXPECT_EQ(Plinq::uiImage(5), nullptr);
    EXPECT_EQ(s().Plinq_texts != nullptr, withTexts);
    Image* image = canvas();
    Graphics* g = image->getGraphics();
    for (int32_t page = 0; page < 7; ++page) {
      SCOPED_TRACE(page);
      // Checked before each paint, so that a page skipped for its missing parts would be noticed
      // instead of passing unpainted.
      EXPECT_EQ(s().Plinq_currentItem, page);
      Plinq::paint(g);
      Plinq::update(Plinq::ACTION_RIGHT);
    }
    EXPECT_FALSE(m_log.contains("ArrayIndexOutOfBounds"));
    EXPECT_FALSE(m_log.contains("NullPointer"));
  }
}

TEST_F(PromoLoadingTest, ATextBlockWhoseEndsFallOrPassItsDataIsDropped) {
  PromoTextBlock falling = block({u"AB", u"CD", u"EF"});
  // The three texts come to six characters. An end of 4 followed by 2 would make the second text
  // run backwards, from 4 to 2.
  falling.ends = std::vector<int32_t>{4, 2};
  PromoTextBlock past = block({u"AB", u"CD"});
  // The two texts have only four characters, so an end of 9 points beyond them.
  past.ends = std::vector<int32_t>{9};
  const struct {
    const char* what;
    Bytes entry;
    std::string text0, text2;
    const char* log;
  } cases[] = {
      {"ends that fall", texts({falling}), "null", "null", "texts dropped"},
      {"an end past the data", texts({past}), "null", "null", "texts dropped"},
      // Two empty spans, then one that needs a slot past the byte count.
      {"more texts than bytes", texts({block({u"", u"", u"AB"})}), "null", "AB", ""},
      {"a block cut short", Bytes{10, 0, 2, 0, 'A'}, "null", "null", "passes the end of its entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_log.clear();
    load(sampleWith({{1, c.entry}}));
    ASSERT_TRUE(openScreen());
    // An empty span reads as null, just like a missing text, yet it keeps its slot: in the third
    // case AB is still found at index 2 behind two empty ones.
    EXPECT_EQ(promotest::text(Plinq::getText(0)), c.text0);
    EXPECT_EQ(promotest::text(Plinq::getText(2)), c.text2);
    // An empty expected message means that the case makes no demand on the log.
    EXPECT_TRUE(!*c.log || m_log.contains(c.log)) << c.log;
  }
}

TEST_F(PromoLoadingTest, ALanguagePastTheLastBlockFindsNoTexts) {
  PromoHeader h = SamplePromoData::header();
  // The header now names a second language while the text entry stays the sample's, so asking for
  // index 1 runs past its last block.
  h.languages = {u"en", u"fr"};
  load(promotest::sampleWithHeader(h));
  ASSERT_TRUE(openScreen(1));
  EXPECT_EQ(s().Plinq_texts, nullptr);
  EXPECT_TRUE(m_log.contains("Plinq::loadTexts: the step's data passes the end of its entry"));
}

TEST_F(PromoLoadingTest, AStepThatOverrunsItsEntryKeepsNothingOfIt) {
  // Both entries hold fewer pictures than their steps read; entry 4, for one, has two for the
  // three games. The pictures read before the end came are not kept either, so even item 0 has no
  // image.
  load(sampleWith({{3, images(pictures(13))}, {4, images(pictures(2))}}));
  ASSERT_TRUE(openScreen());
  for (int32_t i = 0; i < Plinq::UI_IMAGES; ++i) EXPECT_EQ(Plinq::uiImage(i), nullptr) << i;
  for (int32_t item = 0; item < 3; ++item) EXPECT_EQ(Plinq::itemImage(item), nullptr) << item;
  EXPECT_NE(Plinq::itemImage(3), nullptr) << "the banner's own entry is whole";
  EXPECT_TRUE(m_log.contains("Plinq::loadImages: the step's data passes the end of its entry"));
}

TEST_F(PromoLoadingTest, GlyphRecordsAboveTheHighestCodeAreDroppedAndDrawNothing) {
  PromoFont font = SamplePromoData::font();
  font.lastCode = 40;  // the space and a few signs: no letters
  // Raw mode lets the font be written with records for codes above its own highest code.
  load(sampleWith({{2, PromoWriter(WriteMode::Raw).font(font)}}));
  ASSERT_TRUE(openScreen());
  EXPECT_TRUE(m_log.contains("glyph records above the highest code dropped"));
  ASSERT_NE(s().Plinq_glyphTable, nullptr);
  // The codes 0 to 40 make 41 places of four fields each, 164 in all. The space, code 32, lies
  // inside and keeps its width; the letter A, code 65, lies outside and answers 0 rather than
  // reading past the table.
  EXPECT_EQ(s().Plinq_glyphTable->m_length, 4 * 41);
  EXPECT_EQ(Plinq::glyphField(u' ', s().Plinq_glyphFieldW), SamplePromoData::SPACE_WIDTH);
  EXPECT_EQ(Plinq::glyphField(u'A', s().Plinq_glyphFieldW), 0);
  Image* image = canvas();
  Plinq::drawText(String::fromCString("AAAA"), image->getGraphics(), 0, 10, 10, 0);
  EXPECT_EQ(count(image, 0x000000, 0, 0, 100, 40), 100 * 40) << "letters without a glyph draw nothing";
}

TEST_F(PromoLoadingTest, AFontPngWithoutAUsablePaletteKeepsItsStoredColours) {
  PromoFont truecolour = SamplePromoData::font();
  // One PNG has no palette at all and the other a palette of a single colour. Both are plain
  // white, so any recolouring would show in the pixel checked below.
  truecolour.png = SampleGameData::png(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
  PromoFont shortPalette = SamplePromoData::font();
  shortPalette.png = SampleGameData::palettePng(4, 4, {0xFFFFFF}, -1, std::vector<uint8_t>(16, 0));
  for (const PromoFont& font : {truecolour, shortPalette}) {
    m_log.clear();
    load(sampleWith({{2, PromoWriter().font(font)}}));
    ASSERT_TRUE(openScreen());
    EXPECT_TRUE(m_log.contains("Plinq::recolourPng: no usable palette, the stored colours stay"));
    ObjectArray* images = s().Plinq_fontImages;
    ASSERT_NE(images, nullptr);
    // All three font images are made from the one stored PNG, so with the recolouring left out
    // each of them must show the same white.
    for (int32_t k = 0; k < 3; ++k) {
      auto* font = static_cast<Image*>(images->data()[k]);
      ASSERT_NE(font, nullptr) << k;
      EXPECT_EQ(font->getWidth(), 4) << k;
      EXPECT_TRUE(promotest::near(pixel(font, 1, 1), 0xFFFFFF)) << k;
    }
  }
}

TEST_F(PromoLoadingTest, AListWithoutCodesGetsNoRowImage) {
  PromoHeader h = SamplePromoData::header();
  h.listA.clear();
  load(promotest::sampleWithHeader(h));
  ASSERT_TRUE(openScreen());
  EXPECT_FALSE(Plinq::itemIsAvailable(4));
  // Item 4 is the page of list A, whose rows are at index 0. An empty list still gets its array,
  // of length 0, rather than a null in its place.
  EXPECT_EQ(static_cast<ObjectArray*>(s().Plinq_listRowImages->data()[0])->m_length, 0);
  EXPECT_FALSE(m_log.contains("ArrayIndexOutOfBounds"));
}

}  // namespace
