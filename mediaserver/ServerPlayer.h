// One media player of the server: a filter graph opened on a device file, and at most one loop
// thread that rewinds and replays it when it completes.
//
// Guarantees:
// - A record starts zeroed; every operation checks the interfaces it calls through and does
//   nothing (answering its failure value) when one is missing.
// - The loop thread's id cell is set before the thread runs and cleared by the thread as its last
//   act on the record; close cancels the thread's event wait and joins it before releasing any
//   interface, so the thread never calls an interface after its release.
#pragma once
#include "platform/MediaGraph.h"
#include "platform/Win32Types.h"

#include <atomic>
#include <cstdint>
#include <string>

// How the server makes graphs and wakes a waiting GetEvent: the platform's by default; tests put in
// a recording fake.
struct GraphFactory {
  HRESULT (*create)(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
  void (*cancelEventWait)(IMediaEvent* events, bool cancelled);
};
void setGraphFactory(const GraphFactory* factory);  // nullptr: the platform's

struct LoopThreadArgs {
  std::atomic<uint32_t>* threadIdCell;
  IMediaEvent* event;
  IMediaControl* control;
  IMediaSeeking* seeking;
  int32_t plays;
};

struct ServerPlayer {
  int32_t m_playerState = 0;
  IGraphBuilder* m_graph = nullptr;
  IMediaControl* m_control = nullptr;
  IMediaEvent* m_event = nullptr;
  IMediaSeeking* m_seeking = nullptr;
  IBasicAudio* m_audio = nullptr;
  HANDLE m_loopThread = nullptr;
  std::atomic<uint32_t> m_loopThreadId{0};
  const WCHAR* m_path = nullptr;
  // The record's own copy of the path: the message's block is gone once the message is handled.
  std::u16string m_pathCopy;
  bool m_comInitialized = false;

  bool buildGraph();
  bool close();
  int64_t seek(int64_t position);
  int32_t queryState();
  void startLoopThread(IMediaEvent* event, IMediaControl* control, IMediaSeeking* seeking, int32_t plays,
                       std::atomic<uint32_t>* threadIdCell);
  static DWORD loopThread(LPVOID args);

 private:
  // Cancels the loop thread's event wait and joins it (or joins one that ended by itself).
  void joinLoopThread();
};

// Failed event waits the loop thread retries before giving up (a closed graph answers at once).
constexpr int kMaxEventRetries = 50;
