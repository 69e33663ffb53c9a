#include "platform/DeviceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

class DeviceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/skarnfell-device-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    platform::setDeviceRoot(m_root);
  }
  void TearDown() override {
    platform::setDeviceRoot("");
    fs::remove_all(m_root);
  }
  std::string m_root;
};

TEST_F(DeviceFilesTest, PathsMapUnderTheRootOrAreRefused) {
  struct Case {
    const char* device;
    const char* host;  // relative to the root; null = refused
  } cases[] = {
      {"\\Program Files\\Corvanet\\Skarnfell\\data.bar", "program files/corvanet/skarnfell/data.bar"},
      {"\\DATA.BAR", "data.bar"},
      {"/temp/sound1.ogg", "temp/sound1.ogg"},
      {"\\a\\\\b\\", "a/b"},
      {"\\\xC4rger", "\xC3\xA4rger"},  // Latin-1 folds and is stored as UTF-8
      {"\\..\\etc\\passwd", nullptr},
      {"\\a\\..\\..\\x", nullptr},
      {"\\a\\.\\b", nullptr},
      {"relative\\path", nullptr},
      {"", nullptr},
      {"\\a\nb", nullptr},
  };
  for (const Case& c : cases) {
    std::string host;
    bool mapped = platform::mapDevicePath(std::string_view(c.device), &host);
    if (c.host) {
      ASSERT_TRUE(mapped) << c.device;
      EXPECT_EQ(host, m_root + "/" + c.host);
    } else {
      EXPECT_FALSE(mapped) << c.device;
    }
  }
  std::string host;
  EXPECT_FALSE(platform::mapDevicePath(std::string_view("\\a\0b", 4), &host));
  EXPECT_FALSE(platform::mapDevicePath(std::u16string_view(u"\\a\xD800"), &host));
}

TEST_F(DeviceFilesTest, FilesOpenWriteRenameAndRemove) {
  ASSERT_TRUE(platform::deviceMakeFolders("\\Program Files\\Corvanet\\Skarnfell"));
  FILE* f = platform::deviceFopen("\\Program Files\\Corvanet\\Skarnfell\\Rec.TMP", "wb+");
  ASSERT_NE(f, nullptr);
  fputs("hello", f);
  fclose(f);
  ASSERT_TRUE(platform::deviceRename("\\Program Files\\Corvanet\\Skarnfell\\rec.tmp",
                                     "\\program files\\corvanet\\skarnfell\\rec"));
  std::ifstream in(m_root + "/program files/corvanet/skarnfell/rec");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(platform::deviceFopen("\\nothing\\here", "rb"), nullptr);
  EXPECT_TRUE(platform::deviceRemove("\\Program Files\\Corvanet\\Skarnfell\\REC"));
  EXPECT_FALSE(fs::exists(m_root + "/program files/corvanet/skarnfell/rec"));
  EXPECT_EQ(platform::deviceFopen("\\x", "q"), nullptr);
  EXPECT_EQ(platform::deviceFopen("\\Program Files", "rb"), nullptr);  // a folder is no file
}

TEST_F(DeviceFilesTest, TempIsPrivateAndLinksAreNotFollowed) {
  FILE* f = platform::deviceFopen("\\temp\\sound0.wav", "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  struct stat info;
  ASSERT_EQ(stat((m_root + "/temp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  std::ofstream(m_root + "/outside.txt") << "secret";
  ASSERT_EQ(symlink((m_root + "/outside.txt").c_str(), (m_root + "/link.txt").c_str()), 0);
  EXPECT_EQ(platform::deviceFopen("\\link.txt", "rb"), nullptr);
  ASSERT_EQ(symlink("/tmp", (m_root + "/dirlink").c_str()), 0);
  EXPECT_EQ(platform::deviceFopen("\\dirlink\\x", "wb"), nullptr);
}

TEST(DeviceFolders, SpecialFolderAndModulePath) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
  EXPECT_EQ(std::u16string(path), u"\\Program Files");
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 5, FALSE));
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(std::u16string(path, n), u"\\Program Files\\Corvanet\\Skarnfell\\Skarnfell.exe");
  WCHAR small[4];
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 3u);
  EXPECT_EQ(small[3], 0);
}
