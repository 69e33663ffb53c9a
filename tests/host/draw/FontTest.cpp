/*
 * Requests fonts by face, style and size and checks that these values can be read back while the
 * metrics stay those of one system font. Equal requests must return the same object, so the tests
 * compare pointers and not contents. Lookup by specifier leads to the default font, or leaves a
 * pending exception.
 */
#include "classlib/lang/java_lang_Throwable.h"
#include "classlib/lcdui/javax_microedition_lcdui_Font.h"
#include "tests/support/RuntimeFixture.h"

using Font = javax_microedition_lcdui_Font;

class FontTest : public RuntimeTest {};

TEST_F(FontTest, EveryFontMeasuresWithTheSystemFont) {
  Font* standard = Font::getDefaultFont();
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(Font::defaultFont(), standard);
  EXPECT_GT(standard->getHeight(), 0);
  EXPECT_GT(standard->getBaselinePosition(), 0);
  EXPECT_LE(standard->getBaselinePosition(), standard->getHeight());

  // Differs from a plain request in face, style and size, so equal metrics show that none of the
  // three affects measuring.
  Font* large = Font::getFont(Font::FACE_MONOSPACE, Font::STYLE_BOLD | Font::STYLE_ITALIC, Font::SIZE_LARGE);
  EXPECT_EQ(large->getHeight(), standard->getHeight());
  EXPECT_EQ(large->getBaselinePosition(), standard->getBaselinePosition());
  EXPECT_EQ(large->getFace(), Font::FACE_MONOSPACE);
  EXPECT_EQ(large->getSize(), Font::SIZE_LARGE);
  EXPECT_EQ(large->getStyle(), 3);
}

TEST_F(FontTest, StyleQueries) {
  // The style is a set of bits: 1 bold, 2 italic, 4 underlined. Plain means that no bit is set, so
  // 7 answers yes to the other three.
  const struct {
    int32_t style;
    bool plain, bold, italic, underlined;
  } cases[] = {{0, true, false, false, false}, {1, false, true, false, false}, {2, false, false, true, false},
               {4, false, false, false, true}, {7, false, true, true, true}};
  for (const auto& c : cases) {
    Font* font = Font::getFont(0, c.style, 0);
    EXPECT_EQ(font->isPlain(), c.plain) << c.style;
    EXPECT_EQ(font->isBold(), c.bold) << c.style;
    EXPECT_EQ(font->isItalic(), c.italic) << c.style;
    EXPECT_EQ(font->isUnderlined(), c.underlined) << c.style;
  }
}

TEST_F(FontTest, FontsAreCachedByTheirCombinedValue) {
  Font* bold = Font::getFont(0, 1, 16);
  // The cached font has to survive a collection between the two requests.
  collect();
  EXPECT_EQ(Font::getFont(0, 1, 16), bold);
  Font* plain = Font::getFont(0, 0, 0);
  // An all-zero request has an object of its own, apart from the default font, though both measure
  // alike.
  EXPECT_NE(plain, Font::getDefaultFont());
  EXPECT_EQ(plain->getHeight(), Font::getDefaultFont()->getHeight());
  EXPECT_NE(Font::getFont(0, 0, 8), plain);
}

TEST_F(FontTest, FontsBySpecifier) {
  EXPECT_EQ(Font::getFontBySpecifier(Font::FONT_STATIC_TEXT), Font::getDefaultFont());
  EXPECT_EQ(Font::getFontBySpecifier(Font::FONT_INPUT_TEXT), Font::getDefaultFont());
  EXPECT_EQ(Font::getFontBySpecifier(2), nullptr);
  Object* pending = Application::getPendingException();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->m_classId, ID_java_lang_IllegalArgumentException);
  // The error is a pending object, not a C++ exception, and stays set until cleared.
  Application::clearPendingException();
}
