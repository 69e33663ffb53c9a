/*
 * Builds a filter graph for one media file, steers it and replays it from a thread of its own.
 * buildGraph obtains the interfaces the other methods call through, and close gives them back. The
 * loop thread borrows those same pointers without references of its own, which is why close joins
 * it before any release. The atomic thread id cell tells startLoopThread whether a loop is still
 * running.
 */
#include "mediaserver/ServerPlayer.h"

#include "platform/Threads.h"

#include <cstdio>
#include <type_traits>

namespace {

const GraphFactory kPlatformGraphs{&CoCreateInstance, &platform::media::setEventWaitCancelled};
std::atomic<const GraphFactory*> s_factory{&kPlatformGraphs};

// Clearing the pointer makes a second release harmless and lets the null checks of the other
// methods see that the interface is gone.
template <typename T>
void releaseInto(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

}  // namespace

// Only the pointer is stored, so a factory passed in must outlive its use; joinLoopThread reads it
// again when a player closes.
void setGraphFactory(const GraphFactory* factory) { s_factory = factory ? factory : &kPlatformGraphs; }

// Needs m_path to be set. It stops at the first failure and keeps what it has obtained so far,
// which close then releases piece by piece.
bool ServerPlayer::buildGraph() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return false;
  // Each successful CoInitializeEx needs one CoUninitialize, and close reads this flag to know
  // whether it owes one.
  m_comInitialized = true;
  const GraphFactory* graphs = s_factory;
  if (FAILED(graphs->create(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                            reinterpret_cast<void**>(&m_graph))) ||
      !m_graph) {
    m_graph = nullptr;
    return false;
  }
  // QueryInterface adds a reference for each interface it returns, so each of the four is released
  // separately from the graph.
  auto query = [this](const IID& iid, auto** out) {
    void* p = nullptr;
    if (FAILED(m_graph->QueryInterface(iid, &p)) || !p) return false;
    *out = static_cast<std::remove_reference_t<decltype(**out)>*>(p);
    return true;
  };
  if (!query(IID_IBasicAudio, &m_audio)) return false;
  if (!query(IID_IMediaControl, &m_control)) return false;
  if (!query(IID_IMediaEvent, &m_event)) return false;
  if (!query(IID_IMediaSeeking, &m_seeking)) return false;
  return SUCCEEDED(m_graph->RenderFile(m_path, nullptr));
}

void ServerPlayer::joinLoopThread() {
  if (!m_loopThread) return;
  const GraphFactory* graphs = s_factory;
  // The cancel wakes a GetEvent that would otherwise wait without limit; the thread sees E_ABORT
  // and leaves its loop. It is taken back only after the join, so that later waits on this event
  // object work again.
  if (m_event) graphs->cancelEventWait(m_event, true);
  WaitForSingleObject(m_loopThread, INFINITE);
  CloseHandle(m_loopThread);
  m_loopThread = nullptr;
  if (m_event) graphs->cancelEventWait(m_event, false);
}

bool ServerPlayer::close() {
  joinLoopThread();
  releaseInto(m_audio);
  releaseInto(m_seeking);
  releaseInto(m_event);
  releaseInto(m_control);
  releaseInto(m_graph);
  // COM is left only after the last interface has been released. A repeated close finds null
  // pointers and a cleared flag and does nothing.
  if (m_comInitialized) {
    CoUninitialize();
    m_comInitialized = false;
  }
  return true;
}

// Answers the stop time, 0 when an interface is missing or -1 when the move fails. The graph is
// left paused, and m_playerState keeps its old value until the next query.
int64_t ServerPlayer::seek(int64_t position) {
  if (!m_control || !m_seeking) return 0;
  m_control->Pause();
  LONGLONG stop = 0;
  m_seeking->GetStopPosition(&stop);
  LONGLONG current = position;
  if (FAILED(m_seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop,
                                     AM_SEEKING_AbsolutePositioning))) {
    return -1;
  }
  return stop;
}

int32_t ServerPlayer::queryState() {
  if (!m_control) return 0;
  // The zero timeout asks for the state without waiting for a change of state to finish.
  OAFilterState state = 0;
  // A failed query keeps what we knew rather than taking the untouched local for "stopped".
  if (FAILED(m_control->GetState(0, &state))) return m_playerState;
  switch (state) {
    case State_Stopped: m_playerState = 600; break;
    case State_Paused: m_playerState = 500; break;
    case State_Running: m_playerState = 400; break;
    default: break;
  }
  return m_playerState;
}

void ServerPlayer::startLoopThread(IMediaEvent* event, IMediaControl* control, IMediaSeeking* seeking,
                                   int32_t plays, std::atomic<uint32_t>* threadIdCell) {
  if (!event || !control || !seeking) return;
  // A nonzero cell means a loop thread is still running, and the new request is ignored rather
  // than queued.
  if (threadIdCell->load() != 0) return;
  // The previous loop thread has ended (its cell is clear): collect it before starting another.
  if (m_loopThread) {
    WaitForSingleObject(m_loopThread, INFINITE);
    CloseHandle(m_loopThread);
    m_loopThread = nullptr;
  }
  // The thread owns the arguments once it exists and deletes them itself; they are freed here only
  // when it could not be created.
  auto* args = new LoopThreadArgs{threadIdCell, event, control, seeking, plays};
  // Started suspended so that the cell holds the id before the thread can clear it.
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &ServerPlayer::loopThread, args, CREATE_SUSPENDED, &id);
  if (!thread) {
    delete args;
    return;
  }
  threadIdCell->store(id);
  m_loopThread = thread;
  ResumeThread(thread);
}

// The play count includes the playing already under way: with 3 it rewinds twice, n going 3, 2, 1.
// With 1 or less the loop is skipped and the thread ends at once.
DWORD ServerPlayer::loopThread(LPVOID param) {
  auto* args = static_cast<LoopThreadArgs*>(param);
  int32_t n = args->plays;
  int failures = 0;
  args->event->CancelDefaultHandling(EC_COMPLETE);
  while (n > 1) {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    HRESULT hr = args->event->GetEvent(&code, &param1, &param2, static_cast<LONG>(INFINITE));
    if (hr == E_ABORT) break;  // the player is closing
    if (FAILED(hr)) {
      // The count is never reset, so it covers the whole life of the thread: failures 1 to 50 each
      // sleep 20 ms and retry, about a second in all, and the 51st ends the loop.
      if (++failures > kMaxEventRetries) break;
      Sleep(20);
      std::printf("ERROR - Could not get event.\n");
      std::fflush(stdout);
      continue;
    }
    if (code == EC_COMPLETE) {
      args->control->Pause();
      LONGLONG stop = 0;
      // The stop position is read and handed back unchanged, so only the current position moves.
      args->seeking->GetStopPosition(&stop);
      LONGLONG start = 0;
      if (FAILED(args->seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop,
                                             AM_SEEKING_AbsolutePositioning))) {
        std::printf("ERROR - Could not rewind the stream.\n");
        std::fflush(stdout);
        // The break skips the release at the end of the loop body, so the event's parameters are
        // freed here.
        args->event->FreeEventParams(code, param1, param2);
        break;
      }
      args->control->Run();
      --n;
    }
    args->event->FreeEventParams(code, param1, param2);
  }
  args->event->RestoreDefaultHandling(EC_COMPLETE);
  // The cell's address is copied out because the arguments that hold it are deleted first.
  std::atomic<uint32_t>* cell = args->threadIdCell;
  delete args;
  cell->store(0);
  return 0;
}
