// The SDL backend. The main thread does all SDL work; other threads tell it the screen changed and
// hand it message boxes, and a wake-up thread asks it, through a message sent to a hidden window of the main
// thread, to do that work the next time it pumps messages. Sent messages are the one thing the
// message queue runs inside PeekMessageW, GetMessageW and SendMessageW's wait, so no drawing
// thread ever waits for the main thread.
#include "platform/sdl/SdlBackend.h"

#include "platform/Gdi.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/WindowInternal.h"
#include "platform/headless/ControlChannel.h"
#include "platform/headless/Headless.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::sdl {
namespace {

// How often the main thread is asked to run SDL events when nothing else wakes it.
constexpr auto EVENT_INTERVAL = std::chrono::milliseconds(10);
constexpr UINT WM_SERVICE = WM_USER + 0x100;
constexpr const char16_t* PUMP_CLASS = u"SkarnfellSdlPump";

struct BoxRequest {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
  bool done = false;
};

class SdlBackend;
std::atomic<SdlBackend*> g_open{nullptr};

// SDL's drivers that draw into memory only.
bool showsOnADisplay(const char* driver) {
  return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

LRESULT pumpWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

const char* buttonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    default: return "No";
  }
}

Uint32 boxFlags(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

class SdlBackend final : public detail::Backend {
 public:
  BackendKind kind() const override { return BackendKind::Sdl; }

  bool open() override {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A frame is small: the software renderer on the window's own surface shows it pixel for pixel
    // and needs no GL driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      return false;
    }
    // Without a display server SDL settles on a driver that shows nothing, and the game would run
    // where nobody can see it. A driver the user chose through SDL_VIDEODRIVER is theirs to keep.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if ((!chosen || !*chosen) && (!driver || !showsOnADisplay(driver))) {
      std::fprintf(stderr,
                   "SDL: no display found (SDL found only its \"%s\" video driver); set DISPLAY or "
                   "WAYLAND_DISPLAY, or run with SKARNFELL_BACKEND=headless\n",
                   driver ? driver : "none");
      releaseSdl();
      return false;
    }
    const SIZE size = screenSize();
    window_ = SDL_CreateWindow("Skarnfell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.cx, size.cy, 0);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_ || !fitTexture(size.cx, size.cy)) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      releaseSdl();
      return false;
    }
    input_.setWindow(SDL_GetWindowID(window_));
    mainThread_ = GetCurrentThreadId();
    mainQueue_ = detail::currentQueue();
    WNDCLASSW pumpClass{};
    pumpClass.lpfnWndProc = pumpWindowProc;
    pumpClass.lpszClassName = PUMP_CLASS;
    RegisterClassW(&pumpClass);  // already there after an earlier open
    pumpWindow_ = CreateWindowExW(0, PUMP_CLASS, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!pumpWindow_) {
      releaseSdl();
      return false;
    }
    g_open.store(this);
    present();
    // A test driving this process sees the frames as it would on the headless backend.
    if (const char* name = std::getenv("SKARNFELL_CONTROL"); name && *name) {
      control_ = headless::startControlServer(name);
      if (!control_) std::fprintf(stderr, "SKARNFELL_CONTROL: no control channel \"%s\"\n", name);
    }
    setScreenHook([this](const ScreenPixels& screen, const RECT&) {
      screenChanged();
      if (control_) headless::recordFrame(screen);
    });
    waker_ = std::thread([this] { wakeLoop(); });
    return true;
  }

  void close() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      for (BoxRequest* box : boxes_) box->done = true;  // answers 0
      boxes_.clear();
    }
    work_.notify_all();
    boxDone_.notify_all();
    waker_.join();
    if (control_) headless::stopControlServer();
    setScreenHook({});
    // Only once no drawing thread can be in the hook that reads it.
    control_ = false;
    g_open.store(nullptr);
    DestroyWindow(pumpWindow_);
    releaseSdl();
  }

  // A focus change among the events runs the game's focus handlers here; when they sleep, that
  // services the backend again, inside this call: the later events are then taken there, in order.
  void service() override {
    wakeQueued_.store(false);
    bool redraw = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) redraw = true;
      input_.translate(event);
    }
    bool fresh = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fresh = std::exchange(screenFresh_, false);
    }
    if (fresh && showScreen()) redraw = true;
    if (redraw) present();
    showWaitingBoxes();
  }

  int messageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type) override {
    BoxRequest box{owner, detail::utf8Of(text), detail::utf8Of(caption), type, 0, false};
    if (GetCurrentThreadId() == mainThread_) return showBox(box);
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) return 0;
    boxes_.push_back(&box);
    poked_ = true;
    work_.notify_all();
    boxDone_.wait(lock, [&] { return box.done; });
    return box.answer;
  }

  bool readBack(std::vector<uint32_t>* pixels, int* width, int* height) {
    if (GetCurrentThreadId() != mainThread_ || SDL_GetRendererOutputSize(renderer_, width, height) != 0) return false;
    pixels->assign(static_cast<size_t>(*width) * *height, 0);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(),
                             *width * static_cast<int>(sizeof(uint32_t))) != 0)
      return false;
    for (uint32_t& p : *pixels) p &= 0xFFFFFFu;  // SDL may leave its alpha in the unused byte
    return true;
  }

 private:
  // Drawing thread, GDI lock held.
  void screenChanged() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      screenFresh_ = true;
      poked_ = true;
    }
    work_.notify_all();
  }

  // Main thread: copies the screen's rows into the texture, holding the GDI lock only for the copy.
  // False when nothing was copied; a screen resized meanwhile is copied at the next service.
  bool showScreen() {
    const SIZE size = screenSize();
    if (!fitTexture(size.cx, size.cy)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    bool copied = false;
    readScreen([&](const ScreenPixels& screen) {
      if (screen.width != textureWidth_ || screen.height != textureHeight_) return;
      const size_t rowBytes = static_cast<size_t>(screen.width) * sizeof(uint16_t);
      for (int y = 0; y < screen.height; ++y)
        std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    screen.pixels + static_cast<size_t>(y) * static_cast<size_t>(screen.stride), rowBytes);
      copied = true;
    });
    SDL_UnlockTexture(texture_);
    if (!copied) {
      std::lock_guard<std::mutex> lock(mutex_);
      screenFresh_ = true;
    }
    return copied;
  }

  // Asks the main thread to service the backend: at once when work arrives, else every interval for
  // SDL events. One request at a time is outstanding.
  void wakeLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      work_.wait_for(lock, EVENT_INTERVAL, [this] { return stopping_ || poked_; });
      if (stopping_) break;
      poked_ = false;
      if (wakeQueued_.exchange(true)) continue;
      lock.unlock();
      auto request = std::make_shared<detail::SentMessage>();
      request->hwnd = pumpWindow_;
      request->message = WM_SERVICE;
      if (!detail::queueSentMessage(mainQueue_, std::move(request))) wakeQueued_.store(false);
      lock.lock();
    }
  }

  void showWaitingBoxes() {
    for (;;) {
      BoxRequest* box;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (boxes_.empty()) return;
        box = boxes_.front();
        boxes_.pop_front();
      }
      int answer = showBox(*box);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        box->answer = answer;
        box->done = true;
      }
      boxDone_.notify_all();
    }
  }

  // Main thread. A box closed without a button answers as its escape button; a box that cannot be
  // shown answers 0, which no caller takes as a yes, and says why on standard error.
  int showBox(const BoxRequest& box) {
    detail::ButtonSet set;
    detail::buttonsOf(box.type, &set);
    SDL_MessageBoxButtonData buttons[2]{};
    for (int i = 0; i < set.count; ++i) {
      buttons[i].buttonid = set.ids[i];
      buttons[i].text = buttonText(set.ids[i]);
    }
    buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons[set.count - 1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    SDL_MessageBoxData data{};
    data.flags = boxFlags(box.type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = window_;
    data.title = box.caption.c_str();
    data.message = box.text.c_str();
    data.numbuttons = set.count;
    data.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
      // SDL draws its X11 boxes in a child process with the X server's core fonts; when that child
      // fails, its reason stays there and SDL says only that no box was shown, so what it needs is
      // named.
      const char* driver = SDL_GetCurrentVideoDriver();
      const bool x11 = driver && std::strcmp(driver, "x11") == 0;
      std::fprintf(stderr,
                   "skarnfell: the message box \"%s: %s\" could not be shown (SDL: %s)%s; it is taken as unanswered\n",
                   box.caption.c_str(), box.text.c_str(), SDL_GetError(),
                   x11 ? "; on X11 it needs core fonts on the X server, as Debian's xfonts-base installs" : "");
      return 0;
    }
    return chosen < 0 ? set.ids[set.count - 1] : chosen;
  }

  bool fitTexture(int width, int height) {
    if (texture_ && width == textureWidth_ && height == textureHeight_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // The screen's own format: the software renderer keeps a texture of it as it is, and converts
    // while it copies the texture onto the window.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    textureWidth_ = width;
    textureHeight_ = height;
    SDL_RenderSetLogicalSize(renderer_, width, height);
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(window_, &shownWidth, &shownHeight);
    if (shownWidth != width || shownHeight != height) SDL_SetWindowSize(window_, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(height));
      SDL_UnlockTexture(texture_);
    }
    return true;
  }

  void present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void releaseSdl() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  DWORD mainThread_ = 0;
  detail::QueueRef mainQueue_;
  HWND pumpWindow_ = nullptr;
  EventTranslator input_;
  std::thread waker_;
  bool control_ = false;  // serving a control channel; set before the screen hook
  std::atomic<bool> wakeQueued_{false};

  // Guarded by mutex_.
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable boxDone_;
  bool stopping_ = false;
  bool poked_ = false;
  bool screenFresh_ = false;  // the screen changed since the texture last took it
  std::deque<BoxRequest*> boxes_;
};

LRESULT pumpWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SERVICE) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (SdlBackend* backend = g_open.load()) backend->service();
  return 0;
}

}  // namespace

bool readPresented(std::vector<uint32_t>* pixels, int* width, int* height) {
  SdlBackend* backend = g_open.load();
  return backend && backend->readBack(pixels, width, height);
}

}  // namespace platform::sdl

namespace platform::detail {

Backend* makeSdlBackend() { return new sdl::SdlBackend(); }

}  // namespace platform::detail
