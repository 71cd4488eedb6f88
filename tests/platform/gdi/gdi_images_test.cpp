#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/wingdi.h"
#include "support/picture_files.h"

namespace {

// The icon's pixels as it draws at its own size.
std::vector<COLORREF> Drawn(HICON icon, int size) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, size, size);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels.push_back(gdi::Bitmap_Pixel(bitmap, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

HICON Icon_Of(const std::string& bytes, int width = 0, int height = 0) {
  return gdi::Icon_From_Bytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), width, height);
}

// Icons are kept by the bytes they come from: the same bytes in the same place, rewritten, make the new
// picture; each icon is a copy of its own, destroyed alone.
TEST(Gdi_Images, AnIconIsMadeFromItsBytesAsTheyAreNowWhereverTheyLie) {
  std::string bytes = test_support::Grey_Png(4, 4, 10);
  HICON first = Icon_Of(bytes);
  ASSERT_NE(first, nullptr);
  const std::vector<COLORREF> dark = Drawn(first, 4);
  EXPECT_EQ(dark[5], RGB(10, 10, 10));
  HICON again = Icon_Of(bytes);
  EXPECT_NE(again, first);
  EXPECT_EQ(Drawn(again, 4), dark);
  EXPECT_TRUE(DestroyIcon(first));
  EXPECT_EQ(Drawn(again, 4), dark);

  const std::string light = test_support::Grey_Png(4, 4, 200);
  ASSERT_EQ(light.size(), bytes.size());
  bytes.replace(0, bytes.size(), light);
  HICON rewritten = Icon_Of(bytes);
  EXPECT_EQ(Drawn(rewritten, 4)[5], RGB(200, 200, 200));
  EXPECT_EQ(Drawn(again, 4), dark);

  // Another size asked of the same bytes is a picture of that size.
  HICON larger = Icon_Of(bytes, 8, 8);
  EXPECT_EQ(gdi::Icon_Size(larger), 8);
  EXPECT_EQ(gdi::Icon_Size(rewritten), 4);
  for (HICON icon : {again, rewritten, larger}) EXPECT_TRUE(DestroyIcon(icon));
}

}  // namespace
