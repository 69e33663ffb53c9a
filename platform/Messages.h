// Message queues: posting, pumping and sending.
//
// Guarantees:
// - Every thread that uses windows or messages has one queue, made on first use and ended with the
//   thread. All calls here are safe from any thread.
// - Posted messages of one queue come out in the order they were posted. WM_QUIT (PostQuitMessage)
//   comes only once no posted message is left; WM_PAINT is made up for a window needing paint only
//   once neither is left, and keeps coming until DefWindowProcW validates the window.
// - SendMessageW to a window of the calling thread calls its window procedure directly. To a window
//   of another thread, the message waits in that thread's queue and is delivered there while that
//   thread pumps (PeekMessageW, GetMessageW, or while it waits in a SendMessageW of its own); the
//   sender waits for the result and meanwhile delivers messages sent to its own thread, so two
//   threads sending to each other do not deadlock. When the window's thread ends first, the
//   result is 0. Sent messages are delivered inside PeekMessageW/GetMessageW and never returned by
//   them.
// - Windows of other processes take WM_COPYDATA and WM_USER..0x7FFF through SendMessageW (Session.h
//   gives the bounds and the time-out); other messages to them, and posting to them, are refused.
// - Input backends deliver keys and pointer events with PostMessageW (WM_KEYDOWN, WM_KEYUP,
//   WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE; lParam holds x in its low and y in its high 16 bits)
//   from any thread. TranslateMessage makes no character messages.
#pragma once
#include "platform/Win32Types.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// The lParam of WM_COPYDATA. Across processes the receiver sees a copy of the cbData bytes, valid
// while its window procedure handles the message.
struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  LPVOID lpData;
};

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_USER = 0x0400;

// SendMessageW to a window of another process that did not answer in time.
constexpr DWORD ERROR_TIMEOUT = 1460;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// NULL posts to the calling thread's own queue.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// hwnd NULL takes messages of any window of the thread and thread messages; (HWND)-1 only thread
// messages. A range of 0..0 takes every message.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);

// Waits for a message; answers 0 for WM_QUIT, -1 for a filter window that is not the thread's.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);

BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
