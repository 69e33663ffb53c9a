/*
 * Stands in for a DirectShow filter graph: one object implements the interfaces the server asks
 * for, logs the calls made through them and returns results the tests choose. Graphs are made by
 * the factory function and kept in a list until reset, so tests can read a log after the server
 * has released its graph. The list and the one-shot failures share one mutex, while each graph
 * guards its own state with another. Each logged call, pushed event or cancel wakes the threads
 * waiting on that graph.
 */
#include "tests/mediaserver/support/FakeGraph.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace {
std::mutex s_graphsMutex;
std::vector<std::unique_ptr<FakeGraph>> s_graphs;
std::set<std::string> s_failNext;
// Atomic because Release and record change these counters under a graph's own mutex, not
// s_graphsMutex.
std::atomic<int> s_live{0};
std::atomic<int> s_callsAfterRelease{0};
// Waits that the server or a test should end long before this fail instead of hanging the run.
constexpr auto kWaitLimit = std::chrono::seconds(60);
}  // namespace

const GraphFactory FakeGraph::kFactory{&FakeGraph::create, &FakeGraph::cancelWait};

// Destroys the graphs, so pointers from graphs() are dead afterwards and no server thread may
// still be using one. The live count is not zeroed here.
void FakeGraph::reset() {
  std::lock_guard lock(s_graphsMutex);
  s_graphs.clear();
  s_failNext.clear();
  s_callsAfterRelease = 0;
}

std::vector<FakeGraph*> FakeGraph::graphs() {
  std::lock_guard lock(s_graphsMutex);
  std::vector<FakeGraph*> all;
  for (auto& g : s_graphs) all.push_back(g.get());
  return all;
}

void FakeGraph::failNext(std::set<std::string> names) {
  std::lock_guard lock(s_graphsMutex);
  s_failNext = std::move(names);
}
int FakeGraph::live() { return s_live; }
int FakeGraph::callsAfterRelease() { return s_callsAfterRelease; }

// Takes the names given to failNext for this one graph; they then stay in force on it until
// failCalls replaces them. The list mutex is held while QueryInterface and Release take the
// graph's mutex, so code holding a graph's mutex must not take the list's.
HRESULT FakeGraph::create(REFCLSID, IUnknown*, DWORD, REFIID iid, void** out) {
  std::lock_guard lock(s_graphsMutex);
  *out = nullptr;
  std::set<std::string> failing = std::move(s_failNext);
  // A moved-from set has unspecified contents; clearing it makes sure the next graph starts
  // without failures.
  s_failNext.clear();
  if (failing.count("Create")) return E_FAIL;
  auto* graph = new FakeGraph();
  ++s_live;
  s_graphs.emplace_back(graph);
  graph->m_failing = std::move(failing);
  HRESULT hr = graph->QueryInterface(iid, out);
  // Drops the creation reference, leaving the caller the one QueryInterface added. If the query
  // failed, this was the last one and the live count falls back.
  graph->Release();
  return hr;
}

// The cancel is sticky: until it is called again with false, each GetEvent that reaches its wait
// returns E_ABORT, even with events queued.
void FakeGraph::cancelWait(IMediaEvent* events, bool cancelled) {
  auto* graph = static_cast<FakeGraph*>(events);
  std::lock_guard lock(graph->m_mutex);
  graph->m_calls.push_back(cancelled ? "CancelWait" : "UncancelWait");
  graph->m_cancelled = cancelled;
  graph->m_changed.notify_all();
}

void FakeGraph::failCalls(std::set<std::string> names) {
  std::lock_guard lock(m_mutex);
  m_failing = std::move(names);
}

void FakeGraph::pushEvent(LONG code) {
  std::lock_guard lock(m_mutex);
  m_events.push_back(code);
  m_changed.notify_all();
}

std::vector<std::string> FakeGraph::calls() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

// Counts from the graph's creation, not from this call, so a call already logged satisfies it at
// once. Running out of time records a test failure and returns; the test goes on.
void FakeGraph::waitForCalls(const std::string& name, size_t count) const {
  std::unique_lock lock(m_mutex);
  if (!m_changed.wait_for(lock, kWaitLimit, [&] {
        return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), name)) >= count;
      }))
    ADD_FAILURE() << "waited " << kWaitLimit.count() << " s for " << count << " calls of " << name;
}

void FakeGraph::setState(HRESULT hr, OAFilterState state) {
  std::lock_guard lock(m_mutex);
  m_stateResult = hr;
  m_state = state;
}

LONGLONG FakeGraph::lastCurrent() const {
  std::lock_guard lock(m_mutex);
  return m_current;
}

std::u16string FakeGraph::renderedPath() const {
  std::lock_guard lock(m_mutex);
  return m_path;
}

// Logs the call even when it is set to fail. It locks m_mutex, which is not recursive, so callers
// must not hold it; that is why RenderFile and SetPositions store their argument in an inner block
// first.
HRESULT FakeGraph::record(const std::string& name) {
  std::lock_guard lock(m_mutex);
  // A call after the last release is a use after free in a real graph.
  if (m_released) ++s_callsAfterRelease;
  m_calls.push_back(name);
  m_changed.notify_all();
  return m_failing.count(name) ? E_FAIL : S_OK;
}

// An interface that is refused or unknown leaves *out null and the reference count unchanged, but
// the query is still logged.
HRESULT FakeGraph::QueryInterface(REFIID iid, void** out) {
  *out = nullptr;
  std::string name = iid == IID_IGraphBuilder  ? "IGraphBuilder"
                     : iid == IID_IMediaControl ? "IMediaControl"
                     : iid == IID_IMediaEvent   ? "IMediaEvent"
                     : iid == IID_IMediaSeeking ? "IMediaSeeking"
                     : iid == IID_IBasicAudio   ? "IBasicAudio"
                                                : "other";
  if (FAILED(record("Query" + name))) return E_NOINTERFACE;
  // Each interface is a separate base with its own address, so the pointer has to be cast to the
  // one asked for before it becomes void*.
  if (name == "IGraphBuilder") *out = static_cast<IGraphBuilder*>(this);
  else if (name == "IMediaControl") *out = static_cast<IMediaControl*>(this);
  else if (name == "IMediaEvent") *out = static_cast<IMediaEvent*>(this);
  else if (name == "IMediaSeeking") *out = static_cast<IMediaSeeking*>(this);
  else if (name == "IBasicAudio") *out = static_cast<IBasicAudio*>(this);
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG FakeGraph::AddRef() {
  std::lock_guard lock(m_mutex);
  return static_cast<ULONG>(++m_refs);
}

// The record stays (tests read its calls after the server let go); only the count says "freed".
ULONG FakeGraph::Release() {
  std::lock_guard lock(m_mutex);
  int left = --m_refs;
  if (left == 0) {
    m_released = true;
    --s_live;
  }
  return static_cast<ULONG>(left);
}

HRESULT FakeGraph::RenderFile(const WCHAR* file, const WCHAR*) {
  {
    std::lock_guard lock(m_mutex);
    m_path = file ? file : u"";
  }
  return record("RenderFile");
}

HRESULT FakeGraph::Run() { return record("Run"); }
HRESULT FakeGraph::Pause() { return record("Pause"); }
HRESULT FakeGraph::Stop() { return record("Stop"); }

// The result comes from setState alone, so naming GetState in failCalls has no effect. S_FALSE
// counts as success and still delivers the state; a failure leaves *state unwritten.
HRESULT FakeGraph::GetState(LONG, OAFilterState* state) {
  record("GetState");
  std::lock_guard lock(m_mutex);
  if (FAILED(m_stateResult)) return m_stateResult;
  *state = m_state;
  return m_stateResult;
}

// Logs before it waits, so a test that sees the call knows the thread is at or just before the
// wait. An event pushed in between is not lost, because the wait checks the queue first. The
// timeout argument is ignored.
HRESULT FakeGraph::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG) {
  HRESULT hr = record("GetEvent");
  std::unique_lock lock(m_mutex);
  if (FAILED(hr)) return hr;
  if (!m_changed.wait_for(lock, kWaitLimit, [&] { return m_cancelled || !m_events.empty(); })) {
    ADD_FAILURE() << "GetEvent waited " << kWaitLimit.count() << " s for an event or a cancel";
    return E_ABORT;
  }
  if (m_cancelled) return E_ABORT;
  *eventCode = m_events.front();
  m_events.pop_front();
  *param1 = 11;
  *param2 = 22;
  return S_OK;
}

HRESULT FakeGraph::CancelDefaultHandling(LONG) { return record("CancelDefaultHandling"); }
HRESULT FakeGraph::RestoreDefaultHandling(LONG) { return record("RestoreDefaultHandling"); }
HRESULT FakeGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) { return record("FreeEventParams"); }
HRESULT FakeGraph::GetDuration(LONGLONG* d) {
  *d = kStopTime;
  return record("GetDuration");
}
// The position is written even when the call is set to fail.
HRESULT FakeGraph::GetStopPosition(LONGLONG* stop) {
  *stop = kStopTime;
  return record("GetStopPosition");
}
HRESULT FakeGraph::GetCurrentPosition(LONGLONG* c) {
  *c = 0;
  return record("GetCurrentPosition");
}
HRESULT FakeGraph::SetPositions(LONGLONG* current, DWORD, LONGLONG*, DWORD) {
  {
    std::lock_guard lock(m_mutex);
    // Kept even if the call then fails, so lastCurrent tells what was asked for, not what
    // succeeded.
    m_current = *current;
  }
  return record("SetPositions");
}
HRESULT FakeGraph::put_Volume(LONG) { return record("put_Volume"); }
HRESULT FakeGraph::get_Volume(LONG* v) {
  *v = 0;
  return record("get_Volume");
}
