#include "tests/platform/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wintest;

TEST(SessionTest, FolderIsMadePrivateAndHoldsOneEntryPerTopLevelWindow) {
  SessionFolder base;
  std::string dir = base.path + "/session";
  platform::setSessionDir(dir);
  EXPECT_EQ(platform::sessionDir(), dir);
  struct stat info;
  ASSERT_EQ(stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  HWND hwnd = makeWindow(u"StPublished", u"p");
  std::string prefix = "w-" + std::to_string(getpid()) + "-";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  DestroyWindow(hwnd);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(SessionTest, SharedFolderIsRefusedButWindowsStillWork) {
  SessionFolder folder;
  ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
  EXPECT_EQ(platform::sessionDir(), "");
  HWND hwnd = makeWindow(u"StRefused", u"r");
  WindowGuard guard(hwnd);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(folder.entries().empty());
  EXPECT_EQ(FindWindowW(u"StRefused", nullptr), hwnd);
}

TEST(SessionTest, FolderComesFromEnvironmentUnlessSet) {
  SessionFolder folder;
  platform::setSessionDir("");
  std::string fromEnv = folder.path + "/env";
  setenv("SKARNFELL_SESSION_DIR", fromEnv.c_str(), 1);
  EXPECT_EQ(platform::sessionDir(), fromEnv);
  platform::setSessionDir(folder.path);
  EXPECT_EQ(platform::sessionDir(), folder.path);
  unsetenv("SKARNFELL_SESSION_DIR");
}

TEST(SessionTest, PeersOfAnotherUserAreRefused) {
  struct Case {
    uid_t uid;
    bool allowed;
  } cases[] = {{geteuid(), true}, {geteuid() + 1, false}, {geteuid() == 0 ? 1u : 0u, false}};
  for (const Case& c : cases) {
    ucred peer{getpid(), c.uid, getegid()};
    EXPECT_EQ(platform::peerCredentialAllowed(peer), c.allowed) << "uid " << c.uid;
  }
}
