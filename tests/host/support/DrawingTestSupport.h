// Helpers for the tests of Images, Graphics and PNG decoding: a running runtime plus ways to make
// images, read their pixels and see small pictures as text.
#pragma once

#include "classlib/lcdui/javax_microedition_lcdui_Graphics.h"
#include "classlib/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/JavaArray.h"
#include "runtime/host/draw/PixelSurface.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

class DrawingTest : public RuntimeTest {
 protected:
  static uint16_t pixel(Image* image, int x, int y) { return *PixelSurface::of(image).pixel16(x, y); }
  static void setPixel(Image* image, int x, int y, uint16_t value) { *PixelSurface::of(image).pixel16(x, y) = value; }

  // The image as rows of text: '#' where the pixel is ink, '.' where it is 0, '?' for anything else.
  static std::vector<std::string> picture(Image* image, uint16_t ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < image->m_height; ++y) {
      std::string row;
      for (int x = 0; x < image->m_width; ++x) {
        uint16_t p = pixel(image, x, y);
        row += p == ink ? '#' : p == 0 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // One pixel read back as ARGB through getRGB.
  static uint32_t argbAt(Image* image, int x, int y) {
    IntArray* out = IntArray::create(1);
    Image::getRGB(image, out, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0));
  }

  static std::vector<uint8_t> fixture(const std::string& name) {
    std::filesystem::path path = std::filesystem::path(testpaths::sourceDir()) / "tests/host/draw/fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The bytes in a new array that lies above a block freed just now, so that the next collection that
  // compacts (every allocation in the stress build) moves it: a reader that keeps the address of its
  // elements across an allocation then reads poison.
  static ByteArray* byteArrayOf(const std::vector<uint8_t>& bytes, int32_t before = 0, int32_t after = 0) {
    ObjectArray* keep = ObjectArray::create(ID_Object, 1);
    pad(keep);
    ByteArray* array = ByteArray::create(static_cast<int32_t>(bytes.size()) + before + after);
    for (size_t i = 0; i < bytes.size(); ++i) array->data()[before + static_cast<int32_t>(i)] = static_cast<int8_t>(bytes[i]);
    ObjectArray::set(keep, 0, nullptr);
    return array;
  }

 private:
  // Out of line, so that no stack slot of the caller keeps the block alive once it is dropped.
  __attribute__((noinline)) static void pad(ObjectArray* keep) { ObjectArray::set(keep, 0, ByteArray::create(2048)); }
};
