#include "tools/datakit/DataError.h"
#include "tools/datakit/DeviceFolder.h"

#include "tests/datakit/support/DatakitTestSupport.h"

using datakit::DataError;
using datakit::DeviceFolder;

TEST(DeviceFolderTest, DevicePathsMapUnderTheRootOrAreRefused) {
  DeviceFolder device("/root");
  struct Case {
    std::u16string device;
    const char* host;  // null: refused
  } cases[] = {
      {u"\\Program Files\\Corvanet\\Skarnfell\\data.bar", "/root/program files/corvanet/skarnfell/data.bar"},
      {u"/A//B\\", "/root/a/b"},
      {u"\\\u00C4RGER\u00D7", "/root/\xC3\xA4rger\xC3\x97"},  // Latin-1 letters fold (not U+00D7), UTF-8 on disk
      {u"\\a\\..\\b", nullptr},
      {u"\\.", nullptr},
      {u"relative", nullptr},
      {u"", nullptr},
      {u"\\\\", nullptr},
      {u"\\a\nb", nullptr},
      {u"\\a\u0100", nullptr},
  };
  for (const Case& c : cases) {
    if (c.host) {
      EXPECT_EQ(device.hostPath(c.device), std::filesystem::path(c.host));
    } else {
      EXPECT_THROW(device.hostPath(c.device), DataError) << c.device.size();
    }
  }
}

class DeviceFolderWriteTest : public TempFolderTest {};

TEST_F(DeviceFolderWriteTest, WritesWholeFilesAndCreatesFolders) {
  DeviceFolder device(m_folder);
  device.write(u"\\Program Files\\X\\f.bin", bytesOf({1, 2, 3}));
  device.write(u"\\Program Files\\X\\F.BIN", bytesOf({4}));  // the same file: replaced whole
  EXPECT_EQ(readBytes(m_folder / "program files/x/f.bin"), bytesOf({4}));
  device.write(u"\\empty", {});
  EXPECT_TRUE(readBytes(m_folder / "empty").empty());
  // Nothing but the written files is left behind.
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
  // A target that cannot be replaced is an error, not a silent success.
  std::filesystem::create_directories(m_folder / "taken");
  EXPECT_THROW(device.write(u"\\taken", bytesOf({1})), std::system_error);
}
