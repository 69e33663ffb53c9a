// HTTPS through the HTTP calls against a TLS server on 127.0.0.1 whose CA and certificate are made
// when the test runs (committed ones would expire). The server is OpenSSL's s_server, started here
// and stopping by itself after the connections the test makes.
#include "platform/WinInet.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

pid_t spawn(const std::vector<std::string>& arguments, int* outputFd) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (outputFd != nullptr) {
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1 /* O_WRONLY */, 0);
  if (outputFd == nullptr) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x1, 0);
  pid_t pid = -1;
  const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (outputFd != nullptr) {
    ::close(pipeFds[1]);
    *outputFd = pipeFds[0];
  }
  return result == 0 ? pid : -1;
}

bool run(const std::vector<std::string>& arguments) {
  const pid_t pid = spawn(arguments, nullptr);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WinInetTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    char pattern[] = "/tmp/skarnfell-tls-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    const std::string dir = m_folder.string() + "/";
    std::ofstream(dir + "san.cnf") << "subjectAltName=DNS:skarnfell.test\n";
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> ca = {"openssl", "req", "-x509"};
    ca.insert(ca.end(), ec.begin(), ec.end());
    ca.insert(ca.end(), {"-keyout", dir + "ca.key", "-out", dir + "ca.pem", "-days", "2", "-subj", "/CN=Skarnfell Test CA",
                         "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"});
    std::vector<std::string> request = {"openssl", "req"};
    request.insert(request.end(), ec.begin(), ec.end());
    request.insert(request.end(), {"-keyout", dir + "server.key", "-out", dir + "server.csr", "-subj", "/CN=skarnfell.test"});
    if (!run(ca) || !run(request) ||
        !run({"openssl", "x509", "-req", "-in", dir + "server.csr", "-CA", dir + "ca.pem", "-CAkey", dir + "ca.key",
              "-CAcreateserial", "-out", dir + "server.pem", "-days", "2", "-extfile", dir + "san.cnf"})) {
      GTEST_SKIP() << "openssl could not make the test certificates";
    }
    m_ca = readFile(dir + "ca.pem");
  }

  void TearDown() override {
    if (m_server > 0) {
      ::kill(m_server, SIGTERM);
      ::waitpid(m_server, nullptr, 0);
    }
    if (m_output >= 0) ::close(m_output);
    platform::setHttpCaBundle("");
    platform::setHttpConnectTo({});
    fs::remove_all(m_folder);
  }

  // Starts the server for `connections` connections and answers its port once it accepts.
  int startServer(int connections) {
    const std::string dir = m_folder.string() + "/";
    m_server = spawn({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", dir + "server.pem", "-key",
                      dir + "server.key", "-www", "-naccept", std::to_string(connections)},
                     &m_output);
    if (m_server <= 0) return 0;
    FILE* output = ::fdopen(::dup(m_output), "r");
    char line[256];
    int port = 0;
    while (port == 0 && std::fgets(line, sizeof line, output) != nullptr) {
      const std::string text = line;
      if (text.rfind("ACCEPT ", 0) == 0) port = std::atoi(text.substr(text.rfind(':') + 1).c_str());
    }
    std::fclose(output);
    return port;
  }

  // A GET of "/" over TLS to `host`; the error, or 0 with the response's header block.
  static DWORD get(const char16_t* host, std::u16string* headers) {
    HINTERNET session = InternetOpenW(u"CeHttp", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET server = InternetConnectW(session, host, INTERNET_DEFAULT_HTTPS_PORT, u"", u"", INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(server, u"GET", u"/", u"HTTP/1.0", nullptr, nullptr,
                                         INTERNET_FLAG_SECURE | INTERNET_FLAG_PRAGMA_NOCACHE, 0);
    DWORD error = 0;
    if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
      error = GetLastError();
    } else {
      std::u16string buffer(4096, u'\0');
      DWORD size = static_cast<DWORD>(buffer.size() * 2);
      EXPECT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &size, nullptr));
      headers->assign(buffer.data(), size / 2);
    }
    InternetCloseHandle(request);
    InternetCloseHandle(server);
    InternetCloseHandle(session);
    return error;
  }

  fs::path m_folder;
  std::string m_ca;
  pid_t m_server = -1;
  int m_output = -1;
};

TEST_F(WinInetTlsTest, OnlyACertificateOfATrustedCaForTheUrlsHostPasses) {
  const int port = startServer(3);
  ASSERT_NE(port, 0);
  const std::string target = ":443:127.0.0.1:" + std::to_string(port);
  platform::setHttpConnectTo({"skarnfell.test" + target, "wrong.test" + target});

  std::u16string headers;
  EXPECT_EQ(get(u"skarnfell.test", &headers), ERROR_INTERNET_SEC_INVALID_CERT) << "unknown CA";
  platform::setHttpCaBundle(m_ca);
  ASSERT_EQ(get(u"skarnfell.test", &headers), 0u);
  EXPECT_EQ(headers.rfind(u"HTTP/1.0 200", 0), 0u);
  EXPECT_EQ(get(u"wrong.test", &headers), ERROR_INTERNET_SEC_INVALID_CERT) << "another name";
}

}  // namespace
