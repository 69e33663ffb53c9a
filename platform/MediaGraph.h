// The media graph: the filter-graph calls, COM-shaped, over the decoders (MediaDecoders.h) and the
// wave output (WaveOut.h).
//
// Guarantees:
// - CoCreateInstance(CLSID_FilterGraph) makes a graph answering IGraphBuilder, IMediaControl,
//   IMediaEvent, IMediaSeeking and IBasicAudio through QueryInterface; the graph lives until its
//   last Release. Every method is safe from any thread.
// - RenderFile takes a device path, reads the file and opens its decoder by its first bytes: WAVE is
//   loaded whole, MIDI, AMR and Ogg are decoded as they play (PcmStream.h), so a graph holds about two
//   seconds of decoded sound whatever the file's length. Anything else, or a file that cannot be read
//   or opened, fails with VFW_E_UNSUPPORTED_STREAM (or VFW_E_NOT_FOUND) and leaves the graph as it was.
// - Positions are in 100 ns units. Run plays from the current position to the stop position; at the
//   end EC_COMPLETE is queued and, under the default handling, the graph stops (the position stays at
//   the end) and its decoder rests, as after Stop. After CancelDefaultHandling(EC_COMPLETE) the graph
//   stays running, silent, at the end, its decoder ready for a rewind.
// - GetEvent waits up to its time-out (INFINITE waits for ever) and answers E_ABORT without an
//   event; setEventWaitCancelled(true) wakes every waiting GetEvent, and makes later ones answer
//   E_ABORT at once, until it is set back to false.
// - IBasicAudio volumes run -10000 (silent) to 0 (loudest) in hundredths of a decibel; others are
//   E_INVALIDARG.
#pragma once
#include "platform/Win32Types.h"

#include <cstddef>
#include <cstdint>

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef int64_t REFERENCE_TIME;
typedef LONG OAFilterState;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

constexpr OAFilterState State_Stopped = 0;
constexpr OAFilterState State_Paused = 1;
constexpr OAFilterState State_Running = 2;

constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;

constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;

extern const CLSID CLSID_FilterGraph;
extern const IID IID_IUnknown;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaEvent;
extern const IID IID_IMediaSeeking;
extern const IID IID_IBasicAudio;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IGraphBuilder : public IUnknown {
 public:
  virtual HRESULT RenderFile(const WCHAR* file, const WCHAR* playList) = 0;

 protected:
  ~IGraphBuilder() = default;
};

class IMediaControl : public IUnknown {
 public:
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;

 protected:
  ~IMediaControl() = default;
};

class IMediaEvent : public IUnknown {
 public:
  virtual HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
  virtual HRESULT CancelDefaultHandling(LONG eventCode) = 0;
  virtual HRESULT RestoreDefaultHandling(LONG eventCode) = 0;
  virtual HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) = 0;

 protected:
  ~IMediaEvent() = default;
};

class IMediaSeeking : public IUnknown {
 public:
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
  virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
  virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
  virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;

 protected:
  ~IMediaSeeking() = default;
};

class IBasicAudio : public IUnknown {
 public:
  virtual HRESULT put_Volume(LONG volume) = 0;
  virtual HRESULT get_Volume(LONG* volume) = 0;

 protected:
  ~IBasicAudio() = default;
};

HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

namespace platform::media {

// Wakes (true) every GetEvent waiting on this graph, and keeps later ones from waiting until false.
void setEventWaitCancelled(IMediaEvent* events, bool cancelled);

// Graphs alive now (tests).
int liveGraphs();
// Decoded sound a graph holds now, in bytes (tests).
size_t bufferedBytes(IGraphBuilder* graph);

}  // namespace platform::media
