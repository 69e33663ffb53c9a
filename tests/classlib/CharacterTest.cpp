// Character's Latin-1 rules (those of DefaultCaseConverter), beside String's different case rules.
#include "classlib/lang/java_lang_Character.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

class CharacterTest : public RuntimeTest {};

TEST_F(CharacterTest, ClassificationAndCaseAgainstStringsRules) {
  // One row gives the expected answers of both rule sets for a character, so the places where they
  // part can be read across. The rows cover both ends of the accented ranges, 0xC0 to 0xDE and
  // 0xE0 to 0xFE, and the signs inside them.
  struct Case {
    int32_t ch;
    bool lower, upper;
    char16_t toLower, toUpper;        // Character
    // Case differs by 0x20. Character subtracts it from all it calls lower case, so 0xDF becomes
    // 0xBF and 0xFF becomes 0xDF, while String leaves those two alone but turns 0xF7 into 0xD7.
    char16_t stringLower, stringUpper;  // String::toLowerCaseChar, String::toUpperCaseChar
  } cases[] = {
      {'A', false, true, 'a', 'A', 'a', 'A'},
      {'z', true, false, 'z', 'Z', 'z', 'Z'},
      {'0', false, false, '0', '0', '0', '0'},
      {0xC0, false, true, 0xE0, 0xC0, 0xE0, 0xC0},
      {0xD6, false, true, 0xF6, 0xD6, 0xF6, 0xD6},
      {0xD7, false, false, 0xD7, 0xD7, 0xF7, 0xD7},  // String maps the multiplication sign too
      {0xDE, false, true, 0xFE, 0xDE, 0xFE, 0xDE},
      {0xDF, true, false, 0xDF, 0xBF, 0xDF, 0xDF},  // sharp s counts as lower case here
      {0xE0, true, false, 0xE0, 0xC0, 0xE0, 0xC0},
      {0xF7, false, false, 0xF7, 0xF7, 0xF7, 0xD7},  // String maps the division sign too
      {0xFE, true, false, 0xFE, 0xDE, 0xFE, 0xDE},
      {0xFF, true, false, 0xFF, 0xDF, 0xFF, 0xFF},  // y diaeresis moves to 0xDF here
      {0xAA, false, false, 0xAA, 0xAA, 0xAA, 0xAA},
      {0xB5, false, false, 0xB5, 0xB5, 0xB5, 0xB5},
      {0x100, false, false, 0x100, 0x100, 0x100, 0x100},
      {0x10041, false, true, 'a', 'A', 'a', 'A'},  // only the low 16 bits count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(java_lang_Character::isLowerCase(c.ch), c.lower) << std::hex << c.ch;
    EXPECT_EQ(java_lang_Character::isUpperCase(c.ch), c.upper) << std::hex << c.ch;
    EXPECT_EQ(java_lang_Character::toLowerCase(c.ch), c.toLower) << std::hex << c.ch;
    EXPECT_EQ(java_lang_Character::toUpperCase(c.ch), c.toUpper) << std::hex << c.ch;
    EXPECT_EQ(String::toLowerCaseChar(static_cast<char16_t>(c.ch)), c.stringLower) << std::hex << c.ch;
    EXPECT_EQ(String::toUpperCaseChar(static_cast<char16_t>(c.ch)), c.stringUpper) << std::hex << c.ch;
  }
}

// A letter's value is its low five bits plus 9: 'a' is 0x61, giving 1 + 9 = 10, and 0xC0 gives 0 +
// 9 = 9, which radix 16 accepts. 0xDF gives 31 + 9 = 40, too large even for radix 36. A radix of 1
// or 37 refuses even '0'.
TEST_F(CharacterTest, DigitsAreAsciiOnlyAndLettersCountByTheirLowFiveBits) {
  struct Case {
    int32_t ch, radix, digit;
  } cases[] = {
      {'7', 10, 7},  {'7', 5, -1},   {'a', 16, 10}, {'g', 16, -1}, {'Z', 36, 35},  {'z', 36, 35},
      {'A', 10, -1}, {'0', 1, -1},   {'0', 37, -1}, {0xC0, 16, 9}, {0xE9, 36, 18}, {0xDF, 36, -1},
      {'/', 36, -1}, {0x0661, 10, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(java_lang_Character::digit(c.ch, c.radix), c.digit) << std::hex << c.ch << " radix " << std::dec << c.radix;
  for (int32_t ch : {'0', '9'}) EXPECT_TRUE(java_lang_Character::isDigit(ch));
  // These are the direct neighbours of '0' and '9' and some digits from outside ASCII. The two
  // character literals are converted so that the braced list has a single element type, which the
  // loop needs to deduce it.
  for (int32_t ch : {int32_t{'/'}, int32_t{':'}, 0x0660, 0x06F0, 0xFF10, 0xB2}) EXPECT_FALSE(java_lang_Character::isDigit(ch)) << std::hex << ch;
}

TEST_F(CharacterTest, TheCaseConverterStaticStaysNull) { EXPECT_EQ(java_lang_Character::caseConverter(), nullptr); }
