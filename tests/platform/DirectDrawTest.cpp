/*
 * Checks the loader calls for missing, registered and freed modules, then walks through the
 * DirectDraw display steps against a fake ddraw.dll. Fake modules are registered by name for the
 * whole process, so a test that adds one takes it out again; the first test relies on ddraw.dll
 * being absent.
 */
#include "platform/DirectDraw.h"
#include "platform/DirectDrawLoader.h"

#include "tests/support/platform/FakeDirectDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

intptr_t answer() { return 42; }

TEST(DirectDrawTest, DdrawIsMissingOnThisPlatform) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadLibraryW(u"ddraw.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetProcAddressW(nullptr, u"DirectDrawCreate"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(DirectDrawTest, RegisteredFakeModuleIsLoadedUntilFreed) {
  platform::registerFakeModule(u"fake.dll", {{u"Answer", reinterpret_cast<FARPROC>(&answer)}});
  // Module names match in any case, while procedure names have to match exactly, as "answer" shows
  // below. Both loads give the same handle, but each one counts and needs a FreeLibrary of its
  // own.
  HMODULE first = LoadLibraryW(u"FAKE.DLL");
  HMODULE second = LoadLibraryW(u"fake.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  FARPROC proc = GetProcAddressW(first, u"Answer");
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(proc)(), 42);
  EXPECT_EQ(GetProcAddressW(first, u"answer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  // Unregistering only stops new loads. The handle keeps working until the second free; after that
  // a third free fails and the handle is invalid.
  platform::unregisterFakeModule(u"fake.dll");
  EXPECT_EQ(LoadLibraryW(u"fake.dll"), nullptr);
  EXPECT_NE(GetProcAddressW(first, u"Answer"), nullptr);  // still loaded twice
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetProcAddressW(first, u"Answer"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The steps of the DirectDraw display, against the fake.
TEST(DirectDrawTest, FakeDirectDrawServesTheDisplaySteps) {
  fake_ddraw::install(400, 240);
  HMODULE module = LoadLibraryW(u"ddraw.dll");
  ASSERT_NE(module, nullptr);
  auto create = reinterpret_cast<DirectDrawCreateProc>(GetProcAddressW(module, u"DirectDrawCreate"));
  ASSERT_NE(create, nullptr);
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(create(nullptr, &dd, nullptr), DD_OK);
  HWND window = reinterpret_cast<HWND>(0x40);
  EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(fake_ddraw::state().cooperativeWindow, window);

  DDSURFACEDESC primaryDesc{};
  primaryDesc.dwSize = sizeof(DDSURFACEDESC);
  primaryDesc.dwFlags = DDSD_CAPS;
  primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&primaryDesc, &primary, nullptr), DD_OK);
  // Lock fills in the same description that created the surface; its pixel format is reused for
  // the frame further down.
  ASSERT_EQ(primary->Lock(nullptr, &primaryDesc, DDLOCK_WAITNOTBUSY, nullptr), DD_OK);
  EXPECT_EQ(primaryDesc.dwWidth, 400u);
  EXPECT_EQ(primaryDesc.dwHeight, 240u);
  EXPECT_EQ(primaryDesc.ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(primaryDesc.lXPitch, 2);
  primary->Unlock(nullptr);

  DDSURFACEDESC frameDesc{};
  frameDesc.dwSize = sizeof(DDSURFACEDESC);
  frameDesc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  frameDesc.dwWidth = 800;
  frameDesc.dwHeight = 480;
  frameDesc.ddpfPixelFormat = primaryDesc.ddpfPixelFormat;
  IDirectDrawSurface* frame = nullptr;
  ASSERT_EQ(dd->CreateSurface(&frameDesc, &frame, nullptr), DD_OK);
  ASSERT_EQ(frame->Lock(nullptr, &frameDesc, DDLOCK_WAITNOTBUSY, nullptr), DD_OK);
  frame->Unlock(nullptr);
  // 800 pixels of 2 bytes each, with no padding at the end of a row.
  EXPECT_EQ(frameDesc.lPitch, 1600);
  auto* frameBuffer = static_cast<uint16_t*>(frameDesc.lpSurface);
  std::fill(frameBuffer, frameBuffer + 800 * 480, uint16_t{0xF800});

  DDBLTFX fx{};
  fx.dwSize = sizeof(DDBLTFX);
  fx.dwROP = 0x00CC0020;
  // A lost surface has to be restored before the copy.
  fake_ddraw::lose(primary);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Restore(), DD_OK);
  EXPECT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_ROP, &fx), DD_OK);
  ASSERT_EQ(primary->Lock(nullptr, &primaryDesc, DDLOCK_WAITNOTBUSY, nullptr), DD_OK);
  // The bottom right pixel, index 95999 of 96000, shows that the copy reached the far corner of
  // the primary, which is half as wide and high as the frame.
  EXPECT_EQ(static_cast<uint16_t*>(primaryDesc.lpSurface)[399 + 239 * 400], 0xF800);
  primary->Unlock(nullptr);

  frame->Release();
  primary->Release();
  dd->Release();
  // Counted after all three releases, so a reference left over on a surface or on the DirectDraw
  // object would show here.
  EXPECT_EQ(fake_ddraw::state().liveObjects, 0);
  EXPECT_TRUE(FreeLibrary(module));
  fake_ddraw::uninstall();
  EXPECT_EQ(LoadLibraryW(u"ddraw.dll"), nullptr);
}

}  // namespace
