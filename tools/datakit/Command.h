// The command line of datakit (see usage()). Exit status: 0 done, 2 bad input (unknown command, wrong
// arguments, an unreadable input file, data a format cannot hold), 1 an output that cannot be
// written. A failure prints a message starting with "datakit: " to err (and the usage after a wrong
// command line).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace datakit {

class Command {
 public:
  static const char* usage();
  // args: the arguments after the program name.
  static int run(const std::vector<std::string>& args, std::ostream& err);
};

}  // namespace datakit
