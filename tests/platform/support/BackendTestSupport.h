// Helpers for the backend tests: environment settings for one test, posted input as the window saw
// it, a PNG reader.
#pragma once
#include "platform/Backend.h"
#include "platform/Gdi.h"
#include "tests/platform/support/EnvSetting.h"
#include "tests/platform/support/WindowTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <png.h>
#include <string>
#include <vector>

namespace backendtest {

// A fresh temporary folder for the test's files.
struct TempFolder {
  std::string path;
  TempFolder() {
    char name[] = "/tmp/skarnfell-files-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    return names;
  }
};

// One input message as a window received it.
struct Input {
  UINT message;
  WPARAM wParam;
  int x;
  int y;
  bool operator==(const Input&) const = default;
};

inline Input key(UINT message, UINT vk) { return Input{message, vk, 0, 0}; }
inline Input point(UINT message, int x, int y) { return Input{message, 0, x, y}; }

inline bool isInput(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE ||
         message == WM_LBUTTONUP || message == WM_CLOSE;
}

// The input messages the window got, in order (pointer coordinates unpacked from lParam).
inline std::vector<Input> inputOf(HWND hwnd) {
  std::vector<Input> out;
  for (const wintest::Event& e : wintest::events()) {
    if (e.hwnd != hwnd || !isInput(e.message)) continue;
    bool pointer = e.message == WM_LBUTTONDOWN || e.message == WM_MOUSEMOVE || e.message == WM_LBUTTONUP;
    out.push_back(pointer ? point(e.message, static_cast<int16_t>(e.lParam & 0xFFFF),
                                  static_cast<int16_t>((e.lParam >> 16) & 0xFFFF))
                          : key(e.message, static_cast<UINT>(e.wParam)));
  }
  return out;
}

struct Picture {
  int width = 0;
  int height = 0;
  bool rgb8 = false;  // stored as 8-bit RGB without alpha
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  // 0xFFFFFFFF (no colour) outside the picture.
  uint32_t at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[static_cast<size_t>(y) * width + x] : 0xFFFFFFFFu;
  }
};

// Reads a PNG as 8-bit RGB; nothing when it does not decode.
inline std::optional<Picture> readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  const bool rgb8 = image.format == PNG_FORMAT_RGB;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
  Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), rgb8, {}};
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  return picture;
}

// Fills the whole screen (through a window DC, as a present does) with one colour.
inline void fillScreen(COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HBRUSH brush = CreateSolidBrush(colour);
  const SIZE size = platform::screenSize();
  RECT all{0, 0, size.cx, size.cy};
  FillRect(screen, &all, brush);
  DeleteObject(brush);
  ReleaseDC(nullptr, screen);
}

}  // namespace backendtest
