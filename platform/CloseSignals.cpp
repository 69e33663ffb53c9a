#include "platform/CloseSignals.h"

#include "platform/Backend.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

struct Watch {
  int signalFd = -1;
  int stopFd = -1;
  std::thread thread;
};

// Never destroyed: a watch left running at exit must not be joined by a static destructor.
Watch*& watch() {
  static Watch* w = nullptr;
  return w;
}

sigset_t closeSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Blocked everywhere else, the signal is unblocked in this thread alone and sent to it: its default
// action ends the whole process.
[[noreturn]] void endBy(int number) {
  std::signal(number, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, number);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  pthread_kill(pthread_self(), number);
  _exit(128 + number);  // not reached
}

void watchLoop(Watch& w) {
  int taken = 0;
  for (;;) {
    pollfd fds[2] = {{w.signalFd, POLLIN, 0}, {w.stopFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Signals first: one that came with the stop request still counts.
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info;
      if (read(w.signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (++taken > 1) endBy(static_cast<int>(info.ssi_signo));
        requestClose();
      }
      continue;
    }
    if (fds[1].revents & POLLIN) return;
  }
}

}  // namespace

bool watchCloseSignals() {
  if (watch()) return true;
  const sigset_t set = closeSignals();
  sigset_t before;
  if (pthread_sigmask(SIG_BLOCK, &set, &before) != 0) return false;
  auto* w = new Watch;
  w->signalFd = signalfd(-1, &set, SFD_CLOEXEC);
  w->stopFd = eventfd(0, EFD_CLOEXEC);
  if (w->signalFd < 0 || w->stopFd < 0) {
    std::fprintf(stderr, "skarnfell: Ctrl-C and kill cannot close the game cleanly (%s)\n", std::strerror(errno));
    if (w->signalFd >= 0) close(w->signalFd);
    if (w->stopFd >= 0) close(w->stopFd);
    delete w;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return false;
  }
  w->thread = std::thread([w] { watchLoop(*w); });
  watch() = w;
  return true;
}

void stopCloseSignalWatch() {
  Watch* w = watch();
  if (!w) return;
  const uint64_t one = 1;
  (void)!write(w->stopFd, &one, sizeof one);
  w->thread.join();
  close(w->signalFd);
  close(w->stopFd);
  watch() = nullptr;
  delete w;
}

}  // namespace platform
