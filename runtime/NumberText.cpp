#include "runtime/NumberText.h"

#include "runtime/String.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "C" locale for the whole process: atof proper would follow LC_NUMERIC and read "1.5" as 1 under
// a German locale.
locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

int32_t NumberText::atoi(const char* text) {
  if (!text) return 0;
  while (isCSpace(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Accumulate as a negative number: its range holds INT32_MIN.
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 - (*text - '0');
    if (value < INT32_MIN) {
      value = INT32_MIN - int64_t{1};
      while (text[1] >= '0' && text[1] <= '9') ++text;
    }
  }
  if (negative) return value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
  return -value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(-value);
}

int64_t NumberText::atol(const char* text) {
  if (!text) return 0;
  while (isCSpace(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Accumulate as a negative number: its range holds INT64_MIN. Past it the value stays there.
  int64_t value = 0;
  bool beyond = false;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (beyond) continue;
    int64_t next;
    if (__builtin_mul_overflow(value, 10, &next) || __builtin_sub_overflow(next, *text - '0', &next)) beyond = true;
    else value = next;
  }
  if (negative) return beyond ? INT64_MIN : value;
  if (beyond || value == INT64_MIN) return INT64_MAX;
  return -value;
}

double NumberText::atof(const char* text) {
  if (!text) return 0.0;
  locale_t c = cLocale();
  return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

int32_t NumberText::parseInt(String* text) { return text ? atoi(text->toLatin1().c_str()) : 0; }

int64_t NumberText::parseLong(String* text) { return text ? atol(text->toLatin1().c_str()) : 0; }

double NumberText::parseDouble(String* text) { return text ? atof(text->toLatin1().c_str()) : 0.0; }
