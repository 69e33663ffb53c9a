// A filter graph for the server's tests: one object answering every interface the server asks for,
// recording each call by name, failing the calls a test names, and handing out the events a test
// feeds. Safe from any thread.
#pragma once
#include "mediaserver/ServerPlayer.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class FakeGraph final : public IGraphBuilder,
                        public IMediaControl,
                        public IMediaEvent,
                        public IMediaSeeking,
                        public IBasicAudio {
 public:
  // The graph the next create hands out (made on demand) and every graph made since reset.
  static void reset();
  static std::vector<FakeGraph*> graphs();
  // Calls the next graph made will fail ("Create" fails its creation).
  static void failNext(std::set<std::string> names);
  static const GraphFactory kFactory;
  static int live();
  // Calls made on a graph after its last release (a use after free in a real graph).
  static int callsAfterRelease();

  // Calls whose name is in the set answer E_FAIL (QueryInterface by interface: "Query<Name>").
  void failCalls(std::set<std::string> names);
  void pushEvent(LONG code);
  std::vector<std::string> calls() const;
  // Waits until `name` has been called `count` times in all; fails the test after a minute.
  void waitForCalls(const std::string& name, size_t count) const;
  void setState(HRESULT hr, OAFilterState state);
  LONGLONG lastCurrent() const;
  std::u16string renderedPath() const;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT RenderFile(const WCHAR* file, const WCHAR* playList) override;
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(LONG msTimeout, OAFilterState* state) override;
  HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override;
  HRESULT CancelDefaultHandling(LONG eventCode) override;
  HRESULT RestoreDefaultHandling(LONG eventCode) override;
  HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT put_Volume(LONG volume) override;
  HRESULT get_Volume(LONG* volume) override;

  static constexpr LONGLONG kStopTime = 0x123456789LL;

 private:
  HRESULT record(const std::string& name);
  static HRESULT create(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
  static void cancelWait(IMediaEvent* events, bool cancelled);

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<std::string> m_calls;
  std::set<std::string> m_failing;
  std::deque<LONG> m_events;
  bool m_cancelled = false;
  int m_refs = 1;
  bool m_released = false;
  HRESULT m_stateResult = S_OK;
  OAFilterState m_state = State_Stopped;
  LONGLONG m_current = -1;
  std::u16string m_path;
};
