/*
 * Backs the platform's DirectDraw interfaces with ordinary memory. install registers create under
 * the name DirectDrawCreate; the object it makes hands out Surface instances whose pixels sit in a
 * vector. The objects update the shared State and the primary pointer themselves as they are made,
 * blitted, restored and released. install has to come before a primary surface is created, since
 * that surface takes its size from the values stored there.
 */
#include "tests/platform/support/FakeDirectDraw.h"

#include "platform/DirectDrawLoader.h"

#include <vector>

namespace fake_ddraw {

namespace {

int g_screenWidth = 0;
int g_screenHeight = 0;
// Holds no reference of its own: the newest primary replaces it, and that surface clears it on its
// last Release.
IDirectDrawSurface* g_primary = nullptr;

State& stateRef() {
  static State s;
  return s;
}

class Surface final : public IDirectDrawSurface {
 public:
  Surface(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {
    ++stateRef().liveObjects;
  }
  DWORD Release() override {
    const DWORD left = static_cast<DWORD>(--references_);
    if (left == 0) {
      // An older primary released after a newer one was made must leave the newer pointer alone.
      if (g_primary == this) g_primary = nullptr;
      --stateRef().liveObjects;
      delete this;
    }
    return left;
  }
  HRESULT Lock(RECT*, DDSURFACEDESC* desc, DWORD, HANDLE) override {
    if (lost_) return DDERR_SURFACELOST;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    describe(desc);
    return DD_OK;
  }
  HRESULT Unlock(RECT*) override { return DD_OK; }
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD, DDBLTFX*) override {
    auto* from = static_cast<Surface*>(source);
    if (destRect || sourceRect || !from) return DDERR_INVALIDPARAMS;
    if (lost_ || from->lost_) return DDERR_SURFACELOST;
    ++stateRef().blts;
    // Nearest pixel by integer division, rounding down: stretching width 2 to width 4 reads source
    // columns 0, 0, 1, 1.
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        pixels_[static_cast<size_t>(y) * width_ + x] =
            from->pixels_[static_cast<size_t>(y * from->height_ / height_) * from->width_ + x * from->width_ / width_];
    return DD_OK;
  }
  HRESULT IsLost() override { return lost_ ? DDERR_SURFACELOST : DD_OK; }
  HRESULT Restore() override {
    ++stateRef().restores;
    lost_ = false;
    return DD_OK;
  }

  // lpSurface points into the vector, which is never resized, so it stays valid until the surface
  // is deleted.
  void describe(DDSURFACEDESC* desc) {
    desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width_);
    desc->dwHeight = static_cast<DWORD>(height_);
    // The pitch is in bytes and rows are not padded: width 3 gives 6.
    desc->lPitch = width_ * 2;
    desc->lXPitch = 2;
    desc->lpSurface = pixels_.data();
    desc->ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
  }
  // While set, Lock and Blt fail with DDERR_SURFACELOST; Restore clears it and leaves the pixels
  // as they were.
  bool lost_ = false;

 private:
  int references_ = 1;
  int width_, height_;
  std::vector<uint16_t> pixels_;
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
    stateRef().cooperativeWindow = window;
    stateRef().cooperativeLevel = level;
    return DD_OK;
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void*) override {
    if (!desc || !surface || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    // A primary ignores any width and height in the description.
    if ((desc->dwFlags & DDSD_CAPS) && (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE)) {
      *surface = g_primary = new Surface(g_screenWidth, g_screenHeight);
      return DD_OK;
    }
    // Other surfaces need both sizes, each from 1 to 4096.
    const DWORD size = DDSD_WIDTH | DDSD_HEIGHT;
    if ((desc->dwFlags & size) != size || desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > 4096 ||
        desc->dwHeight > 4096)
      return DDERR_INVALIDPARAMS;
    if ((desc->dwFlags & DDSD_PIXELFORMAT) && desc->ddpfPixelFormat.dwRGBBitCount != 16) return DDERR_INVALIDPARAMS;
    *surface = new Surface(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight));
    return DD_OK;
  }

 private:
  int references_ = 1;
};

HRESULT create(void*, IDirectDraw** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new DirectDraw();
  return DD_OK;
}

}  // namespace

void install(int screenWidth, int screenHeight) {
  g_screenWidth = screenWidth;
  g_screenHeight = screenHeight;
  // Release earlier objects first: one that outlives this reset takes liveObjects to -1.
  stateRef() = State{};
  platform::registerFakeModule(u"ddraw.dll", {{u"DirectDrawCreate", reinterpret_cast<FARPROC>(&create)}});
}

void uninstall() { platform::unregisterFakeModule(u"ddraw.dll"); }

State& state() { return stateRef(); }

IDirectDrawSurface* primary() { return g_primary; }

// The cast requires a non-null surface made by this file.
void lose(IDirectDrawSurface* surface) { static_cast<Surface*>(surface)->lost_ = true; }

}  // namespace fake_ddraw
