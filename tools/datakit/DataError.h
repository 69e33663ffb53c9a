// Input that no data file of the system can hold (a name too long for its length field, a text the
// descriptor cannot carry, ...). The writers throw it instead of writing a file the readers would
// misread; the command line reports it and exits with 2.
#pragma once

#include <stdexcept>

namespace datakit {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace datakit
