// A DIB section selected into its own memory DC, with direct pixel access, for GDI tests.
#pragma once
#include "platform/Gdi.h"

#include <cstring>

// Owns the DC and the bitmap. at and set address the section's memory directly, so with bottomUp,
// y 0 is the lowest row of the picture.
class TestDib {
 public:
  // bits 16: RGB565 (BI_BITFIELDS); bits 32: 0x00RRGGBB (BI_RGB). Top-down unless bottomUp.
  TestDib(int width, int height, int bits, bool bottomUp = false) : width_(width), height_(height), bits_(bits) {
    // BITMAPINFO has room for a single colour entry, while BI_BITFIELDS needs three masks right
    // after the header.
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    // A negative height makes the first row in memory the top one.
    info.header.biHeight = bottomUp ? height : -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bits);
    info.header.biCompression = bits == 16 ? BI_BITFIELDS : BI_RGB;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &memory_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~TestDib() {
    // The bitmap must leave the DC before it is deleted, so the previous one goes back first.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  TestDib(const TestDib&) = delete;
  TestDib& operator=(const TestDib&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  void* memory() const { return memory_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows are padded to 4 bytes: 3 pixels of 16 bits make 48 bits, which round up to 8 bytes, not
  // 6.
  int stride() const { return ((width_ * bits_ + 31) / 32) * 4; }

  // Raw pixel value (565 or 0x00RRGGBB), by row in memory order.
  uint32_t at(int x, int y) const {
    // x and y must lie inside the bitmap.
    const BYTE* p = static_cast<const BYTE*>(memory_) + y * stride() + x * bits_ / 8;
    if (bits_ == 16) {
      uint16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  void set(int x, int y, uint32_t value) {
    BYTE* p = static_cast<BYTE*>(memory_) + y * stride() + x * bits_ / 8;
    if (bits_ == 16) {
      // Only the low 16 bits are kept: 0x1F800 is stored as 0xF800.
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(p, &v, sizeof v);
    } else {
      std::memcpy(p, &value, sizeof value);
    }
  }
  void fillAll(uint32_t value) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) set(x, y, value);
  }

 private:
  int width_, height_, bits_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* memory_ = nullptr;
};
