# Writes OUT, a C++ source that defines the byte array NAME and NAME_SIZE with the content of IN, so that
# the library carries its sample texts and needs no source tree at run time.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}.new"
  "// Generated from ${IN}.\n#include <cstddef>\n\nnamespace datakit {\n\n"
  "extern const unsigned char ${NAME}[] = {${bytes}0};\n"
  "extern const size_t ${NAME}_SIZE = ${size};\n\n}  // namespace datakit\n")
file(RENAME "${OUT}.new" "${OUT}")
