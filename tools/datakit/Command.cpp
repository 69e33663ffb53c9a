/*
 * Turns a command line into one call of a writer and its outcome into an exit status. run() picks
 * a function by the first argument; that function checks the argument count, reads its inputs,
 * feeds a writer and stores the result. Problems travel as exceptions: the functions add context
 * such as the entry, property or file name and throw again, and run() alone prints them. The
 * argument list still has the command name at index 0, so operands start at index 1.
 */
#include "tools/datakit/Command.h"

#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/ConstantsWriter.h"
#include "tools/datakit/DataError.h"
#include "tools/datakit/DeviceFolder.h"
#include "tools/datakit/FuzzSeeds.h"
#include "tools/datakit/JadWriter.h"
#include "tools/datakit/OutputFile.h"
#include "tools/datakit/RecordStoreWriter.h"
#include "tools/datakit/SampleDevice.h"
#include "tools/datakit/SampleManifest.h"
#include "tools/datakit/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace datakit {

namespace {

// Separate from DataError so that run() can print the usage as well. A handler that rethrows it as
// a plain DataError would lose that, so it is thrown outside the wrapping try blocks.
class UsageError : public DataError {
 public:
  using DataError::DataError;
};

using Args = std::vector<std::string>;

// The count includes the command name: a command with one operand passes 2. Without exact, further
// arguments are allowed.
void expectCount(const Args& args, size_t least, bool exact) {
  if (args.size() < least || (exact && args.size() > least)) throw UsageError("wrong arguments for " + args[0]);
}

std::vector<uint8_t> readInput(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw DataError("cannot read " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // fread returns 0 both at the end of the file and on an error, so only this check tells a
  // complete read from a broken one.
  if (std::ferror(file.get())) throw DataError("cannot read " + path + ": " + std::strerror(errno));
  return bytes;
}

// An argument quoted in a message, cut short when long.
std::string shown(const std::string& arg) {
  return "\"" + (arg.size() > 40 ? arg.substr(0, 40) + "..." : arg) + "\"";
}

// "<left>=<right>", split at the first '='.
std::pair<std::string, std::string> splitPair(const std::string& arg, const char* form) {
  // Later equals signs stay in the right part: "a=b=c" gives "a" and "b=c". Either part may be
  // empty.
  size_t equals = arg.find('=');
  if (equals == std::string::npos) throw UsageError("expected " + std::string(form) + ", got " + shown(arg));
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Converts an argument to UTF-16 and puts what it stands for in front of the message when it is
// not valid.
std::u16string text(const std::string& utf8, const std::string& what) {
  try {
    return utf16FromUtf8(utf8);
  } catch (const DataError& e) {
    throw DataError(what + ": " + e.what());
  }
}

void device(const Args& args) {
  expectCount(args, 2, true);
  SampleDevice::write(args[1]);
}

void archive(const Args& args) {
  expectCount(args, 2, false);
  ArchiveWriter writer;
  for (size_t i = 2; i < args.size(); ++i) {
    // Split outside the try block, so that a missing '=' reaches run() as a UsageError.
    auto [name, file] = splitPair(args[i], "<name>=<file>");
    try {
      writer.add(text(name, "entry name"), readInput(file));
    } catch (const DataError& e) {
      throw DataError("entry " + shown(name) + ": " + e.what());
    }
  }
  // The output is touched only after every input was read and accepted, so a bad entry leaves an
  // existing file alone. With no entries, an archive with an empty index is written.
  OutputFile::write(args[1], writer.bytes());
}

void constants(const Args& args) {
  expectCount(args, 3, true);
  std::vector<uint8_t> source = readInput(args[2]);
  ConstantsWriter writer;
  try {
    // parseTexts names the line in its own errors, so the outer handler adds just the file name.
    for (const std::u16string& t : ConstantsWriter::parseTexts(
             std::string_view(reinterpret_cast<const char*>(source.data()), source.size()))) {
      try {
        writer.add(t);
      } catch (const DataError& e) {
        throw DataError("line " + std::to_string(writer.count() + 1) + ": " + e.what());
      }
    }
  } catch (const DataError& e) {
    throw DataError(args[2] + ": " + e.what());
  }
  OutputFile::write(args[1], writer.bytes());
}

void jad(const Args& args) {
  expectCount(args, 2, false);
  JadWriter writer;
  for (size_t i = 2; i < args.size(); ++i) {
    auto [key, value] = splitPair(args[i], "<key>=<value>");
    try {
      // Key and value are converted inside the try block, so an error in either one also names the
      // property.
      writer.add(text(key, "key"), text(value, "value"));
    } catch (const DataError& e) {
      throw DataError("property " + shown(key) + ": " + e.what());
    }
  }
  OutputFile::write(args[1], writer.bytes());
}

void recordStore(const Args& args) {
  expectCount(args, 3, false);
  RecordStoreWriter writer;
  // Records are added in argument order, which decides their ids. With no record files the store
  // is still written, without records.
  for (size_t i = 3; i < args.size(); ++i) writer.addRecord(readInput(args[i]));
  std::u16string store = text(args[2], "store name");
  // The file naming parts come from the sample device's constants, so the store's files are named
  // to match that device.
  writer.write(DeviceFolder(args[1]), RecordStoreNames::fromConstants(SampleDevice::constants()), store);
}

void manifest(const Args& args) {
  expectCount(args, 2, true);
  // This local hides the text() helper above within the function.
  const std::string text = SampleManifest::text();
  OutputFile::write(args[1], std::vector<uint8_t>(text.begin(), text.end()));
}

void fuzzSeeds(const Args& args) {
  expectCount(args, 2, true);
  writeFuzzSeeds(args[1]);
}

}  // namespace

const char* Command::usage() {
  return "usage:\n"
         "  datakit device <out-root>                     the sample device folder\n"
         "  datakit archive <out> [<name>=<file>...]      a data archive\n"
         "  datakit constants <out> <texts-file>          a string constants file\n"
         "  datakit jad <out> [<key>=<value>...]          an application descriptor\n"
         "  datakit recordstore <device-root> <store-name> [<record-file>...]\n"
         "                                                a record store, ids 1, 2, ... in file order\n"
         "  datakit manifest <out>                        every archive item the game can ask for\n"
         "  datakit fuzz-seeds <folder>                   seeds for the fuzz targets (fuzz/)\n";
}

int Command::run(const std::vector<std::string>& args, std::ostream& err) {
  try {
    // Has to come before args[0] is read, which an empty list does not have.
    if (args.empty()) throw UsageError("no command");
    const std::string& command = args[0];
    if (command == "device") {
      device(args);
    } else if (command == "archive") {
      archive(args);
    } else if (command == "constants") {
      constants(args);
    } else if (command == "jad") {
      jad(args);
    } else if (command == "recordstore") {
      recordStore(args);
    } else if (command == "manifest") {
      manifest(args);
    } else if (command == "fuzz-seeds") {
      fuzzSeeds(args);
    } else {
      throw UsageError("unknown command " + command);
    }
    return 0;
  } catch (const UsageError& e) {
    // This handler must stand before the DataError one: UsageError derives from it and would
    // otherwise be caught there, without the usage.
    err << "datakit: " << e.what() << "\n" << usage();
    return 2;
  } catch (const DataError& e) {
    err << "datakit: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    // Whatever is not a DataError, such as a failure of the standard library, ends here with
    // status 1 instead of 2.
    err << "datakit: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace datakit
