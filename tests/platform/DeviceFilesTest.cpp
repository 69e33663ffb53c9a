#include "platform/DeviceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
}

// Control characters are refused in all three ranges; a surrogate pair is one character (stored as
// its four UTF-8 bytes), only a lone surrogate is refused.
TEST_F(DeviceFilesTest, WidePathsControlsAndSurrogates) {
  struct Case {
    std::u16string device;
    const char* host;  // relative to the root; null = refused
  } cases[] = {
      {u"\\a\u0085b", nullptr},        // NEL, a C1 control
      {u"\\a\u0080", nullptr},
      {u"\\a\u009F", nullptr},
      {u"\\a\u007F", nullptr},
      {u"\\a\u001F", nullptr},
      {u"\\a\u00A0b", "a\xC2\xA0" "b"},  // no-break space, just above the C1 range
      {u"\\\U0001F600.sav", "\xF0\x9F\x98\x80.sav"},
      {u"\\a\xD800", nullptr},         // high surrogate at the end
      {u"\\\xD800x", nullptr},         // high surrogate before a plain character
      {u"\\\xDC00x", nullptr},         // low surrogate alone
      {u"\\\xDE00\xD83D", nullptr},    // a pair in the wrong order
      {u"\\\xD83D\\\xDE00", nullptr},  // a pair split by a separator
  };
  for (const Case& c : cases) {
    std::string host;
    bool mapped = platform::mapDevicePath(std::u16string_view(c.device), &host);
    if (c.host) {
      ASSERT_TRUE(mapped) << c.device.size();
      EXPECT_EQ(host, m_root + "/" + c.host);
    } else {
      EXPECT_FALSE(mapped) << "case of " << c.device.size() << " units";
    }
  }
  // The 8-bit form reads bytes as Latin-1: 0x85 is the same C1 control.
  std::string host;
  EXPECT_FALSE(platform::mapDevicePath(std::string_view("\\a\x85" "b"), &host));
  EXPECT_EQ(platform::deviceFopen("\\a\x9F", "wb"), nullptr);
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

// A FIFO or a device node in a file's place is refused at once, for reading and for writing alike;
// before, opening a FIFO waited for a peer that never came.
TEST_F(DeviceFilesTest, SpecialFilesAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((m_root + "/data.bar").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", (m_root + "/null").c_str()), 0);  // not followed either way
  for (const char* mode : {"rb", "wb", "rb+", "ab"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(platform::deviceFopen("\\data.bar", mode), nullptr);
    EXPECT_EQ(platform::deviceFopen("\\null", mode), nullptr);
  }
  EXPECT_EQ(platform::deviceOpen("\\data.bar", O_WRONLY | O_CREAT | O_TRUNC, 0600), -1);
  struct stat info;
  ASSERT_EQ(lstat((m_root + "/data.bar").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // A regular file opens blocking as before.
  int fd = platform::deviceOpen("\\plain", O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  close(fd);
}

// Why a file cannot be read, in words: what stands in its place, or the system's reason.
TEST_F(DeviceFilesTest, WhatKeepsAFileFromBeingReadIsNamed) {
  std::ofstream(m_root + "/plain") << "bytes";
  ASSERT_EQ(symlink((m_root + "/plain").c_str(), (m_root + "/link").c_str()), 0);
  ASSERT_EQ(mkfifo((m_root + "/fifo").c_str(), 0600), 0);
  fs::create_directory(m_root + "/folder");
  ASSERT_EQ(symlink((m_root + "/folder").c_str(), (m_root + "/folderlink").c_str()), 0);
  using Trouble = platform::DeviceFileTrouble;
  const struct {
    const char* device;
    std::string problem;
    Trouble trouble;
  } cases[] = {
      {"\\plain", "", Trouble::None},
      {"\\PLAIN", "", Trouble::None},
      {"\\link", "it is a symbolic link", Trouble::NotAFile},
      {"\\fifo", "it is a FIFO", Trouble::NotAFile},
      {"\\folder", "it is a folder", Trouble::NotAFile},
      {"\\none", "it is not there", Trouble::Missing},
      {"\\none\\x", "it is not there", Trouble::Missing},
      {"\\folderlink\\x", "a folder on its path is a symbolic link or no folder", Trouble::NotAFile},
      {"\\..\\x", "the device cannot name it", Trouble::NotAFile},
  };
  for (const auto& c : cases) {
    Trouble trouble = Trouble::Unreadable;
    EXPECT_EQ(platform::deviceFileProblem(c.device, &trouble), c.problem) << c.device;
    EXPECT_EQ(trouble, c.trouble) << c.device;
  }
}

// The rename that keeps a file aside never takes the place of another.
TEST_F(DeviceFilesTest, ARenameToANewNameNeverReplaces) {
  std::ofstream(m_root + "/a") << "a";
  std::ofstream(m_root + "/b") << "b";
  EXPECT_FALSE(platform::deviceRenameNew("\\a", "\\b"));
  EXPECT_EQ(errno, EEXIST);
  std::string text;
  std::ifstream(m_root + "/b") >> text;
  EXPECT_EQ(text, "b");
  EXPECT_TRUE(platform::deviceRenameNew("\\a", "\\c"));
  EXPECT_FALSE(fs::exists(m_root + "/a"));
  std::ifstream(m_root + "/c") >> text;
  EXPECT_EQ(text, "a");
}

// An existing "\temp" is made private; one that is not a folder is refused with a message.
TEST_F(DeviceFilesTest, ExistingTempIsMadePrivateOrRefused) {
  ASSERT_EQ(mkdir((m_root + "/temp").c_str(), 0777), 0);
  ASSERT_EQ(chmod((m_root + "/temp").c_str(), 0777), 0);
  FILE* f = platform::deviceFopen("\\temp\\sound1.ogg", "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  struct stat info;
  ASSERT_EQ(stat((m_root + "/temp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  fs::remove_all(m_root + "/temp");

  std::ofstream(m_root + "/temp") << "not a folder";
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::deviceFopen("\\temp\\sound1.ogg", "wb"), nullptr);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find(m_root + "/temp is not a folder"), std::string::npos) << message;
  fs::remove(m_root + "/temp");

  ASSERT_EQ(mkdir((m_root + "/elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(symlink((m_root + "/elsewhere").c_str(), (m_root + "/temp").c_str()), 0);
  EXPECT_EQ(platform::deviceFopen("\\temp\\sound2.ogg", "wb"), nullptr);
  EXPECT_FALSE(fs::exists(m_root + "/elsewhere/sound2.ogg"));
}

// The root is the user's choice: a root reached through links works; links below it stay refused.
TEST_F(DeviceFilesTest, RootReachedThroughLinks) {
  fs::create_directories(m_root + "/real/device");
  ASSERT_EQ(symlink((m_root + "/real").c_str(), (m_root + "/parent-link").c_str()), 0);
  ASSERT_EQ(symlink((m_root + "/real/device").c_str(), (m_root + "/root-link").c_str()), 0);
  for (const char* root : {"/parent-link/device", "/root-link"}) {
    SCOPED_TRACE(root);
    platform::setDeviceRoot(m_root + root);
    EXPECT_EQ(platform::deviceRoot(), fs::canonical(m_root + "/real/device").string());
    ASSERT_TRUE(platform::deviceMakeFolders("\\Program Files\\Corvanet\\Skarnfell"));
    FILE* f = platform::deviceFopen("\\Program Files\\Corvanet\\Skarnfell\\data.bar", "wb");
    ASSERT_NE(f, nullptr);
    fputs(root, f);
    fclose(f);
    std::ifstream in(m_root + "/real/device/program files/corvanet/skarnfell/data.bar");
    std::string text;
    in >> text;
    EXPECT_EQ(text, root);
    f = platform::deviceFopen("\\temp\\x", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  ASSERT_EQ(symlink((m_root + "/real").c_str(), (m_root + "/real/device/inner").c_str()), 0);
  EXPECT_EQ(platform::deviceFopen("\\inner\\device\\temp\\x", "rb"), nullptr);
}

// A missing root is not made up: nothing is created, and the message names the folder and how the
// data is made.
TEST_F(DeviceFilesTest, MissingRootIsReportedAndNotCreated) {
  std::string missing = m_root + "/no-such-device";
  platform::setDeviceRoot(missing);
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::deviceFopen("\\Program Files\\Corvanet\\Skarnfell\\data.bar", "rb"), nullptr);
  EXPECT_FALSE(platform::deviceMakeFolders("\\Program Files"));
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_NE(message.find("no device folder at " + missing), std::string::npos) << message;
  EXPECT_NE(message.find("tools/run.sh"), std::string::npos) << message;
  EXPECT_NE(message.find("<build>/device"), std::string::npos) << message;

  // Once it is there, the device uses it.
  fs::create_directories(missing);
  EXPECT_TRUE(platform::deviceMakeFolders("\\Program Files"));
}

TEST_F(DeviceFilesTest, ListingAFolderGivesDeviceNames) {
  ASSERT_TRUE(platform::deviceMakeFolders("\\Store"));
  for (const char* name : {"\\Store\\a.dat", "\\Store\\\xC4.dat"}) {
    FILE* f = platform::deviceFopen(name, "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  std::ofstream(m_root + "/store/\xE2\x82\xAC.dat") << "a name the device cannot spell";
  std::vector<std::string> names;
  ASSERT_TRUE(platform::deviceListFolder("\\STORE", &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "\xE4.dat"}));
  EXPECT_FALSE(platform::deviceListFolder("\\nothing", &names));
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
