// Natives of the MIDlet: the application descriptor and properties, platform requests (the browser)
// and the end of the program.
#include "classlib/midlet/javax_microedition_midlet_MIDlet.h"
#include "classlib/util/java_util_Hashtable.h"
#include "platform/Backend.h"
#include "platform/Window.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/String.h"
#include "runtime/host/files/AppDescriptor.h"
#include "runtime/host/app/ApplicationLifeCycle.h"
#include "runtime/host/app/LocalizedMessages.h"
#include "runtime/host/app/WindowProc.h"
#include "runtime/host/app/WindowState.h"

#include <cstdint>
#include <string>

using MIDlet = javax_microedition_midlet_MIDlet;

namespace {

constexpr char PLATFORM_KEY[] = "microedition.platform";
constexpr char PLATFORM_NAME[] = "windows mobile";
// The request's buffer held 255 characters and a terminator; a longer URL would open a different page.
constexpr size_t MAX_URL_LENGTH = 255;
constexpr char16_t REQUEST_CAPTION[] = u"Skarnfell";

// Back to the game, as after a No: the window in front, the input panel out of the way.
void bringGameBack() {
  if (HWND window = g_WindowState().window)
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) | 1));
  g_HideInputPanel();
}

// Asks, and opens url on an explicit Yes only: a question that could not be shown (0) opens nothing.
// Works on native memory only: it runs in a safe region, because the box waits for the user and the
// focus changes wait for the main thread.
void askAndOpen(const std::u16string& url) {
  HWND front = GetForegroundWindow();
  if (front) ShowWindow(front, SW_MINIMIZE);
  int answer = MessageBoxW(GetForegroundWindow(), g_GetMessage(MESSAGE_CONNECT_TO_INTERNET), REQUEST_CAPTION,
                           MB_YESNO | MB_ICONQUESTION);
  if (answer == 0) {
    g_DebugLog(
        "\njavax_microedition_midlet_MIDlet::platformRequest: the question could not be asked; the link is not opened");
  }
  if (answer == IDYES) {
    // The game stays minimised behind the browser; its focus loss has paused it.
    if (g_CallBrowser(url.c_str())) return;
    g_DebugLog("\njavax_microedition_midlet_MIDlet::platformRequest: g_CallBrowser() Error: %d",
               static_cast<int>(GetLastError()));
  }
  bringGameBack();
}

}  // namespace

String* MIDlet::readJad() { return AppDescriptor::readJad(); }

String* MIDlet::getAppProperty(String* key) {
  CallTraceGuard trace("javax_microedition_midlet_MIDlet::getAppProperty");
  MIDlet* self = this;
  if (key && key->equalsCString(PLATFORM_KEY)) return String::fromCString(PLATFORM_NAME);
  java_util_Hashtable* table = self->properties;
  if (!table) return nullptr;
  return static_cast<String*>(table->get(key));
}

void MIDlet::notifyDestroyed(MIDlet*) { g_Running.store(0); }

bool MIDlet::platformRequest(MIDlet*, String* url) {
  CallTraceGuard trace("javax_microedition_midlet_MIDlet::platformRequest");
  if (!Application::nullCheck(url)) return false;
  std::u16string target = url->toUtf16();
  if (target.size() > MAX_URL_LENGTH) {
    g_Tally(DebugTally::Refused);
    g_DebugLog("javax_microedition_midlet_MIDlet::platformRequest: URL of %zu characters refused", target.size());
    ApplicationImpl::instance()->safeRegion([] { bringGameBack(); });
    return false;
  }
  ApplicationImpl::instance()->safeRegion([&target] { askAndOpen(target); });
  return false;
}
