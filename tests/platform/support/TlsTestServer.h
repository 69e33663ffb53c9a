// A TLS server on 127.0.0.1 for the HTTPS tests: OpenSSL's s_server with the committed test CA's
// certificate for "skarnfell.test" (tests/platform/fixtures/tls, valid until 2099), answering a fixed
// page for a given number of connections, then stopping by itself (or when this object goes).
#pragma once
#include "tests/support/TestPaths.h"
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

class TlsTestServer {
 public:
  TlsTestServer() = default;
  ~TlsTestServer() {
    if (m_server > 0) {
      ::kill(m_server, SIGTERM);
      ::waitpid(m_server, nullptr, 0);
    }
    if (m_output >= 0) ::close(m_output);
  }
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  // The test CA's certificate (PEM), empty when the fixture cannot be read.
  static std::string ca() {
    std::ifstream in(fixture("ca.pem"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Starts the server for `connections` connections and answers its port once it accepts (0 when it
  // could not start).
  int start(int connections) {
    m_server = spawn({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", fixture("server.pem"), "-key",
                      fixture("server.key"), "-www", "-naccept", std::to_string(connections)},
                     &m_output);
    if (m_server <= 0) return 0;
    FILE* output = ::fdopen(::dup(m_output), "r");
    if (output == nullptr) return 0;
    char line[256];
    int port = 0;
    while (port == 0 && std::fgets(line, sizeof line, output) != nullptr) {
      const std::string text = line;
      if (text.rfind("ACCEPT ", 0) == 0) port = std::atoi(text.substr(text.rfind(':') + 1).c_str());
    }
    std::fclose(output);
    return port;
  }

 private:
  static std::string fixture(const char* name) {
    return testpaths::sourceDir() + "/tests/platform/fixtures/tls/" + name;
  }

  static pid_t spawn(const std::vector<std::string>& arguments, int* outputFd) {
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

  pid_t m_server = -1;
  int m_output = -1;
};
