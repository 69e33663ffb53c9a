/*
 * Hands the arguments after the program name to the command runner, whose result becomes the exit
 * status.
 */
#include "tools/datakit/Command.h"

#include <iostream>

int main(int argc, char** argv) {
  return datakit::Command::run(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
