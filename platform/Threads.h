// Threads, critical sections, events, sleeping and the tick clock.
//
// Guarantees:
// - A thread made with CREATE_SUSPENDED runs no code of its entry until ResumeThread opens its start
//   gate; its id (GetCurrentThreadId inside the thread) is known to the creator before that.
// - Critical sections are re-entrant, as the host code expects.
// - The tick clock is 64-bit and monotonic; GetTickCount is its low 32 bits. Tests may replace the
//   clock with a virtual one (platform::setTickSource); Sleep always sleeps in real time.
#pragma once
#include "platform/Win32Types.h"
#include <pthread.h>

struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID param);

// Thread handles and event handles are both waitable with WaitForSingleObject and released with
// CloseHandle. A thread handle signals when the thread has ended.
HANDLE CreateThread(void* securityAttributes, size_t stackSize, LPTHREAD_START_ROUTINE entry, LPVOID param,
                    DWORD creationFlags, DWORD* threadId);
DWORD ResumeThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();

HANDLE CreateEventW(void* securityAttributes, BOOL manualReset, BOOL initialState, const WCHAR* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

void Sleep(DWORD milliseconds);
DWORD GetTickCount();

namespace platform {

// 64-bit monotonic milliseconds since an arbitrary start.
uint64_t tickCount64();

// Replaces the clock behind GetTickCount/tickCount64 (nullptr restores the real one).
using TickSource = uint64_t (*)();
void setTickSource(TickSource source);
// True while a replaced clock is in use.
bool tickSourceReplaced();

// Timed waits measured on a replaced clock cannot sleep for its time: they wait until told that the
// clock moved. Whoever moves a replaced clock calls clockAdvanced afterwards (the headless backend's
// advanceClock does); it runs the hook that the waiting side installed. Changing the source runs it too.
using ClockAdvanceHook = void (*)();
void setClockAdvanceHook(ClockAdvanceHook hook);
void clockAdvanced();

// Called at the start of every Sleep (the display backend takes its frame on the main thread there).
using SleepHook = void (*)();
void setSleepHook(SleepHook hook);

// Lowest and highest address of the calling thread's stack.
void currentThreadStackBounds(char** low, char** high);

// Processor time the calling thread has used, in nanoseconds.
uint64_t threadCpuNanos();

}  // namespace platform
