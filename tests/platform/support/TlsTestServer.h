// A TLS server on 127.0.0.1 for the HTTPS tests: a CA and a certificate for "skarnfell.test" made
// when the test runs (committed ones would expire), and OpenSSL's s_server answering a fixed page for
// a given number of connections, then stopping by itself (or when this object goes).
#pragma once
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

class TlsTestServer {
 public:
  TlsTestServer() {
    char pattern[] = "/tmp/skarnfell-tls-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) m_folder = pattern;
  }
  ~TlsTestServer() {
    if (m_server > 0) {
      ::kill(m_server, SIGTERM);
      ::waitpid(m_server, nullptr, 0);
    }
    if (m_output >= 0) ::close(m_output);
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  // Makes the CA and the server's key and certificate; false when openssl could not.
  bool makeCertificates() {
    if (m_folder.empty()) return false;
    const std::string dir = m_folder + "/";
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
      return false;
    }
    std::ifstream in(dir + "ca.pem");
    std::stringstream text;
    text << in.rdbuf();
    m_ca = text.str();
    return !m_ca.empty();
  }

  // The CA certificate (PEM).
  const std::string& ca() const { return m_ca; }

  // Starts the server for `connections` connections and answers its port once it accepts (0 when it
  // could not start).
  int start(int connections) {
    const std::string dir = m_folder + "/";
    m_server = spawn({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", dir + "server.pem", "-key",
                      dir + "server.key", "-www", "-naccept", std::to_string(connections)},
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

  static bool run(const std::vector<std::string>& arguments) {
    const pid_t pid = spawn(arguments, nullptr);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string m_folder;
  std::string m_ca;
  pid_t m_server = -1;
  int m_output = -1;
};
