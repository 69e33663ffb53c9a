// A scripted HTTP server on 127.0.0.1 for the network tests: it answers the given raw replies, one
// per connection in order, records each request's head, and stops after the last reply (or when
// nobody connects for 30 s, so a failing test never leaves it running). An optional hook runs on the
// server's thread after each request was read and before its reply is sent.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::vector<std::string> replies, std::function<void()> beforeReply = {})
      : m_replies(std::move(replies)), m_beforeReply(std::move(beforeReply)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    ::listen(m_listener, 8);
    m_thread = std::thread([this] { serve(); });
  }
  ~LoopbackHttpServer() {
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
  }
  int port() const { return m_port; }
  // Waits for the server to finish its replies, then gives the request heads it received.
  std::vector<std::string> requests() {
    if (m_thread.joinable()) {
      m_thread.join();
      m_thread = std::thread([] {});
    }
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
  }

 private:
  void serve() {
    for (const std::string& reply : m_replies) {
      pollfd waiting{m_listener, POLLIN, 0};
      if (::poll(&waiting, 1, 30000) <= 0 || !(waiting.revents & POLLIN)) return;
      const int peer = ::accept(m_listener, nullptr, nullptr);
      if (peer < 0) return;
      std::string head;
      char buffer[1024];
      while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<size_t>(got));
      }
      {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(head);
      }
      if (m_beforeReply) m_beforeReply();
      size_t sent = 0;
      while (sent < reply.size()) {
        const ssize_t wrote = ::send(peer, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) break;
        sent += static_cast<size_t>(wrote);
      }
      ::shutdown(peer, SHUT_WR);
      while (::recv(peer, buffer, sizeof buffer, 0) > 0) {
      }
      ::close(peer);
    }
  }

  std::vector<std::string> m_replies;
  std::function<void()> m_beforeReply;
  int m_listener = -1;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_lock;
  std::vector<std::string> m_requests;
};
