/*
 * Stands in for ddraw.dll with surfaces held in memory. install resets the counters and registers
 * the module; create then hands out a DirectDraw whose CreateSurface makes the primary or a frame,
 * and Lock, Blt and Restore work on the surfaces' byte buffers. The options choose sizes and the
 * failing step, while one shared State records the calls. g_primary and g_frame point at the
 * latest surfaces without owning them. Release one test's objects before the next install, because
 * it sets the live count back to zero.
 */
#include "tests/support/platform/FakeDirectDraw.h"

#include "platform/DirectDrawLoader.h"

#include <vector>

namespace fake_ddraw {

namespace {

Options g_options;
IDirectDrawSurface* g_primary = nullptr;
IDirectDrawSurface* g_frame = nullptr;
HMODULE g_module = nullptr;

State& stateRef() {
  static State s;
  return s;
}

class Surface final : public IDirectDrawSurface {
 public:
  Surface(int width, int height, int pitch, const DDPIXELFORMAT& format, bool isPrimary)
      : isPrimary_(isPrimary), format_(format) {
    resize(width, height, pitch);
    ++stateRef().liveObjects;
  }
  DWORD Release() override {
    const DWORD left = static_cast<DWORD>(--references_);
    if (left == 0) {
      // Cleared only if it still names this surface, so releasing an older one leaves the pointer
      // to its successor alone.
      if (g_primary == this) g_primary = nullptr;
      if (g_frame == this) g_frame = nullptr;
      --stateRef().liveObjects;
      delete this;
    }
    return left;
  }
  HRESULT Lock(RECT*, DDSURFACEDESC* desc, DWORD, HANDLE) override {
    // The chosen failure is tested before the lost state, and a refused lock of either kind is not
    // counted.
    if (g_options.failure == (isPrimary_ ? Failure::PrimaryLock : Failure::FrameLock)) return DDERR_GENERIC;
    if (lost_) return DDERR_SURFACELOST;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    ++stateRef().locks;
    desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width_);
    desc->dwHeight = static_cast<DWORD>(height_);
    desc->lPitch = pitch_;
    // Bytes from one pixel to the next: 2 for a 16-bit format.
    desc->lXPitch = static_cast<LONG>(format_.dwRGBBitCount / 8);
    // Points straight into the vector, so it may dangle once a Restore with a size has refilled
    // the buffer.
    desc->lpSurface = bytes_.data();
    desc->ddpfPixelFormat = format_;
    return DD_OK;
  }
  HRESULT Unlock(RECT*) override {
    ++stateRef().unlocks;
    return DD_OK;
  }
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) override {
    auto* from = static_cast<Surface*>(source);
    // Rectangles are refused because only whole surfaces are stretched.
    if (destRect || sourceRect || !from || !fx || fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
    if (lost_ || from->lost_) return DDERR_SURFACELOST;
    State& s = stateRef();
    ++s.blts;
    s.lastBltFlags = flags;
    s.lastBltFxSize = fx->dwSize;
    s.lastBltRop = fx->dwROP;
    // Each target pixel takes the source pixel at the scaled-down position. From a 400-wide frame
    // to an 800-wide screen, x = 799 reads 799 * 400 / 800 = 399, the last column. Pixels are
    // copied as 16-bit values with no format conversion.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        *at(x, y) = *from->at(static_cast<int>(int64_t{x} * from->width_ / width_),
                              static_cast<int>(int64_t{y} * from->height_ / height_));
    return DD_OK;
  }
  HRESULT IsLost() override { return lost_ ? DDERR_SURFACELOST : DD_OK; }
  HRESULT Restore() override {
    ++stateRef().restores;
    // Without a stored width the surface keeps its size and old pixels. With one, the rows are
    // packed at two bytes a pixel, so a width of 480 gives a pitch of 960.
    if (lost_ && restoredWidth_ > 0) resize(restoredWidth_, restoredHeight_, restoredWidth_ * 2);
    lost_ = false;
    restoredWidth_ = restoredHeight_ = 0;
    return DD_OK;
  }

  // The row is stepped in bytes and the column in 16-bit units, so the cast must come before
  // adding x. With a pitch of 1600, pixel (3, 2) lies at byte 3200 + 6 = 3206. The position must
  // lie inside the surface.
  uint16_t* at(int x, int y) {
    return reinterpret_cast<uint16_t*>(bytes_.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch_)) + x;
  }

  bool lost_ = false;
  int restoredWidth_ = 0, restoredHeight_ = 0;

 private:
  void resize(int width, int height, int pitch) {
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    bytes_.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height), 0);
  }

  bool isPrimary_;
  DDPIXELFORMAT format_;
  int references_ = 1;
  int width_ = 0, height_ = 0, pitch_ = 0;
  std::vector<uint8_t> bytes_;
};

class DirectDraw final : public IDirectDraw {
 public:
  DirectDraw() { ++stateRef().liveObjects; }
  DWORD Release() override {
    const DWORD left = static_cast<DWORD>(--references_);
    if (left == 0) {
      --stateRef().liveObjects;
      delete this;
    }
    return left;
  }
  HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
    if (g_options.failure == Failure::CooperativeLevel) return DDERR_GENERIC;
    stateRef().cooperativeWindow = window;
    stateRef().cooperativeLevel = level;
    return DD_OK;
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void*) override {
    if (!desc || !surface || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    const int bytesPerPixel = static_cast<int>(g_options.format.dwRGBBitCount / 8);
    if ((desc->dwFlags & DDSD_CAPS) && (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)) {
      if (g_options.failure == Failure::PrimarySurface) return DDERR_GENERIC;
      *surface = g_primary = new Surface(g_options.screenWidth, g_options.screenHeight,
                                         g_options.screenWidth * bytesPerPixel, g_options.format, true);
      return DD_OK;
    }
    if (g_options.failure == Failure::FrameSurface) return DDERR_GENERIC;
    const DWORD size = DDSD_WIDTH | DDSD_HEIGHT;
    // A surface that is not the primary must state both sizes, each from 1 to 4096; the primary
    // takes its size from the options instead.
    if ((desc->dwFlags & size) != size || desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > 4096 ||
        desc->dwHeight > 4096)
      return DDERR_INVALIDPARAMS;
    const DDPIXELFORMAT format = (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat : g_options.format;
    const int width = static_cast<int>(desc->dwWidth);
    // With an extraPitch of 32, a 400-pixel row of 16 bits takes 400 * 2 + 32 = 832 bytes, which
    // exposes callers that take the pitch to be width times pixel size.
    const int pitch = width * static_cast<int>(format.dwRGBBitCount / 8) + g_options.extraPitch;
    *surface = g_frame = new Surface(width, static_cast<int>(desc->dwHeight), pitch, format, false);
    return DD_OK;
  }

 private:
  int references_ = 1;
};

HRESULT create(void*, IDirectDraw** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (g_options.failure == Failure::Create) return DDERR_GENERIC;
  *out = new DirectDraw();
  return DD_OK;
}

}  // namespace

void install(const Options& options) {
  g_options = options;
  stateRef() = State{};
  std::vector<platform::FakeExport> exports;
  // Under NoExport the module is still registered, so loading it works and only the lookup of the
  // function fails.
  if (options.failure != Failure::NoExport) exports.push_back({u"DirectDrawCreate", reinterpret_cast<FARPROC>(&create)});
  platform::registerFakeModule(u"ddraw.dll", std::move(exports));
  // A reference taken and given back at once: the handle stays valid for moduleLoaded.
  g_module = LoadLibraryW(u"ddraw.dll");
  FreeLibrary(g_module);
}

void uninstall() { platform::unregisterFakeModule(u"ddraw.dll"); }

State& state() { return stateRef(); }

bool moduleLoaded() {
  if (!g_module) return false;
  // An ERROR_PROC_NOT_FOUND left by an earlier call would otherwise make a freed module look
  // loaded.
  SetLastError(ERROR_SUCCESS);
  // A freed module is refused as a handle; a loaded one without the export answers "not found".
  return GetProcAddressW(g_module, u"DirectDrawCreate") != nullptr || GetLastError() == ERROR_PROC_NOT_FOUND;
}

IDirectDrawSurface* primary() { return g_primary; }

IDirectDrawSurface* frame() { return g_frame; }

// The size waits here until Restore applies it. Restore tests only the width, so pass both values
// or neither.
void lose(IDirectDrawSurface* surface, int restoredWidth, int restoredHeight) {
  auto* s = static_cast<Surface*>(surface);
  s->lost_ = true;
  s->restoredWidth_ = restoredWidth;
  s->restoredHeight_ = restoredHeight;
}

uint16_t pixel(IDirectDrawSurface* surface, int x, int y) { return *static_cast<Surface*>(surface)->at(x, y); }

}  // namespace fake_ddraw
