/*
 * Checks the session folder in which windows are published as files: how it is chosen, made and
 * refused, which peers are accepted, and what is cleared from it. A window has two entries, one
 * ending in .sock and one in .meta, both carrying the owner's process id after "w-". The folder
 * has to be set before a window is made, since creating the window is what writes its entries.
 */
#include "tests/platform/support/WindowTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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
  // One window gives two files, and destroying it has to remove both.
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  DestroyWindow(hwnd);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(SessionTest, SharedFolderIsRefusedButWindowsStillWork) {
  SessionFolder folder;
  // Access for group and others is enough to refuse the folder: its path is answered as empty and
  // nothing is published, while lookup inside the process goes on.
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
  // The set folder wins although the variable is still there.
  platform::setSessionDir(folder.path);
  EXPECT_EQ(platform::sessionDir(), folder.path);
  unsetenv("SKARNFELL_SESSION_DIR");
}

TEST(SessionTest, PeersOfAnotherUserAreRefused) {
  // The third uid is root's, or 1 when the test itself runs as root, so being root does not let a
  // peer in; pid and gid are the test's own, which leaves the uid to decide.
  struct Case {
    uid_t uid;
    bool allowed;
  } cases[] = {{geteuid(), true}, {geteuid() + 1, false}, {geteuid() == 0 ? 1u : 0u, false}};
  for (const Case& c : cases) {
    ucred peer{getpid(), c.uid, getegid()};
    EXPECT_EQ(platform::peerCredentialAllowed(peer), c.allowed) << "uid " << c.uid;
  }
}

// Entries left by processes that ended without cleaning up go when a process first uses the folder;
// the entries of live windows and files that are not entries stay.
TEST(SessionTest, FolderIsClearedOfEntriesWhoseOwnerIsGoneWhenFirstUsed) {
  SessionFolder base;
  const std::string dir = base.path + "/session";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  pid_t ended = 0;
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  ASSERT_EQ(posix_spawn(&ended, program, nullptr, nullptr, argv, nullptr), 0);
  // Reaping matters: until then the ended process would still hold its id and look alive to a
  // check by pid.
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string gone = "w-" + std::to_string(ended) + "-";
  const std::string own = "w-" + std::to_string(getpid()) + "-";

  // A socket nobody listens on any more, as a process killed while its window was published leaves.
  auto deadSocket = [&dir](const std::string& name) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", dir.c_str(), name.c_str());
    // bind creates the file and close leaves it behind, so connecting to it is refused.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    close(fd);
  };
  // The last two carry this live process's id but a number that belongs to none of its windows, so
  // a living pid alone must not keep an entry.
  const std::vector<std::string> removed = {gone + "300.sock", gone + "300.meta", gone + "301.meta",
                                            gone + "302.sock.new", own + "999999.sock", own + "999999.meta"};
  for (const std::string& name : removed) {
    if (name.ends_with(".sock"))
      deadSocket(name);
    else
      std::ofstream(dir + "/" + name) << "x";
  }
  std::ofstream(dir + "/notes.txt") << "not ours";

  platform::setSessionDir(dir);
  HWND hwnd = makeWindow(u"StSwept", u"s");
  WindowGuard guard(hwnd);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory order is unspecified; sorted, notes.txt comes before the window's two "w-" names.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u) << ::testing::PrintToString(names);
  EXPECT_EQ(names[0], "notes.txt");
  for (size_t i = 1; i < 3; ++i) EXPECT_TRUE(names[i].starts_with(own) && names[i] != own + "999999.meta") << names[i];
}
