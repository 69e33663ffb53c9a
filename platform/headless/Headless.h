// The headless backend: the display and input of tests.
//
// Guarantees:
// - While it is open, every GDI call that changes the screen surface makes one frame: a copy of the
//   whole screen, numbered from 1 in the order drawn, stamped with the tick count. The last
//   `frameCapacity()` frames are kept (8 unless set), in the screen's 16 bits, and widened to
//   0x00RRGGBB when read; older ones are dropped. With a capacity of 0 frames are counted (and waited
//   for) but none is copied or kept.
// - Injected input takes the same path as the SDL backend's events (Backend.h: deliverKey,
//   deliverPointer, deliverClose), so it arrives as posted messages in the order injected.
// - Message boxes never wait for a person: each takes the next scripted answer, or without one the
//   first button (IDOK, IDYES). Every box is recorded with its answer, in the order asked.
// - Opening the backend forgets earlier frames, boxes and scripted answers; closing it puts the real
//   clock back and keeps the frames and the record for reading.
// - The virtual clock, once used, is what GetTickCount answers until the real one is put back; it
//   moves only when told. Sleep still sleeps in real time; timed monitor waits measure on it, and
//   advancing it wakes them to re-check (platform::clockAdvanced).
// - With SKARNFELL_CONTROL=<name> set when the backend (this one or the sdl one) opens, the process
//   takes commands from other processes of the same user through the socket `control-<name>.sock`
//   in the session folder (Session.h); ControlChannel.h describes the commands. The name is 1 to 64 of the
//   characters A-Z, a-z, 0-9, '-', '_' (anything else opens no channel).
#pragma once
#include "platform/Backend.h"
#include "platform/Gdi.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

struct Frame {
  uint64_t number = 0;  // 1 for the first frame since the backend opened
  uint64_t tick = 0;    // tickCount64() when it was drawn
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, width per row, top row first

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// --- frames ---
std::optional<Frame> lastFrame();
// Keeps a frame another backend shows, as this backend keeps its own (the sdl backend does so while
// it serves a control channel, so that `frames`, `wait-frames` and `png` work there too). Called
// with the screen locked.
void recordFrame(const ScreenPixels& screen);
// The frames still kept, oldest first.
std::vector<Frame> frames();
// How many frames were made since the backend opened (kept or not).
uint64_t frameCount();
// Waits until at least `count` frames were made; false when `timeoutMs` passed first.
bool waitForFrameCount(uint64_t count, DWORD timeoutMs);
// The same, but false as soon as `cancelled` answers true; it is asked at the start, at least every
// 100 ms, and whenever wakeFrameWaiters() is called, with the frame lock held (so it must not call
// this backend).
bool waitForFrameCountUnless(uint64_t count, DWORD timeoutMs, const std::function<bool()>& cancelled);
void wakeFrameWaiters();
// How many calls are waiting for frames now (for tests that must act while one waits).
size_t frameWaiters();
// Drops the oldest frames beyond it; 0 keeps none.
void setFrameCapacity(size_t capacity);
size_t frameCapacity();
// An 8-bit RGB PNG of the frame, replacing `path` only once complete: false, with `path` as it was,
// when it cannot be written.
bool savePng(const Frame& frame, const std::string& path);
// The last frame; false when there is none.
bool savePng(const std::string& path);

// --- input ---
bool key(UINT virtualKey, bool down);
// Down then up.
bool keyPress(UINT virtualKey);
bool pointer(PointerAction action, int x, int y);
bool close();
// Brings the window to front (the person switched to it).
bool focus(HWND hwnd);
// The window in front leaves it, minimised (the person switched to another application); false when
// no window is in front.
bool focusAway();

// A power transition (PBT_TRANSITION with these POWER_STATE_* flags and state name) reaches every
// power notification queue that asked for transitions (Power.h); answers how many took it.
int power(DWORD powerState, std::u16string_view stateName = {});
// The person turned the device to this DMDO_* orientation (Orientation.h); the window in front gets
// WM_SETTINGCHANGE. False for a value that is not an orientation.
bool orientation(DWORD orientation);

// --- message boxes ---
struct MessageBoxRecord {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  int answer = 0;
};
// Queued: each box takes the oldest.
void scriptMessageBoxAnswer(int answer);
std::vector<MessageBoxRecord> messageBoxes();
// Forgets the record and the answers not taken yet (opening the backend does too).
void clearMessageBoxes();

// --- clock ---
// GetTickCount answers `startMs` (low 32 bits) from now on, until advanced.
void useVirtualClock(uint64_t startMs);
void advanceClock(uint64_t milliseconds);
void useRealClock();
bool virtualClockInUse();

}  // namespace platform::headless
