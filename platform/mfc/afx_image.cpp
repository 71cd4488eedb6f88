// CImage over the GDI's picture decoding.
#include "mfc/afx_image.h"

#include <cmath>

#include "gdi/picture_decoding.h"
#include "win/vfs.h"

namespace {

// No screen here (1920 x 1080) shows more of a picture along a side.
constexpr int kMost_Kept_Side = 2048;

// Answers 0 for a null bitmap or one GetObjectW cannot describe.
int Bitmap_Width(HBITMAP bitmap) {
  BITMAP b;
  return bitmap && ::GetObjectW(bitmap, sizeof b, &b) ? b.bmWidth : 0;
}

int Bitmap_Height(HBITMAP bitmap) {
  BITMAP b;
  return bitmap && ::GetObjectW(bitmap, sizeof b, &b) ? b.bmHeight : 0;
}

}  // namespace

HRESULT CImage::Load(LPCWSTR path) {
  // The old picture goes first, so a failed load leaves the image empty and without a transparent
  // colour.
  Destroy();
  gdi::Picture_Request request;
  request.longest = kMost_Kept_Side;
  const gdi::Decoded_Picture picture = gdi::Decode_Picture_File(win::To_Host_Path(path ? path : L""), request);
  if (picture.status == gdi::Picture_Status::Too_Many_Pixels) return E_OUTOFMEMORY;
  bitmap_ = gdi::Bitmap_From_Picture(picture);
  if (bitmap_ == nullptr) return E_FAIL;
  // These are the file's sizes, which can exceed those of the bitmap kept; the scales are derived
  // from the difference.
  width_ = picture.file_width;
  height_ = picture.file_height;
  return S_OK;
}

// Nothing is returned, so callers learn of a failure through IsNull.
void CImage::LoadFromResource(HINSTANCE module, UINT id) { Attach(::LoadBitmapW(module, MAKEINTRESOURCEW(id))); }

// The image takes ownership, and Destroy deletes the bitmap later. Its size is read from the
// bitmap itself, so both scales are 1.
void CImage::Attach(HBITMAP bitmap) {
  Destroy();
  bitmap_ = bitmap;
  width_ = Bitmap_Width(bitmap);
  height_ = Bitmap_Height(bitmap);
}

HBITMAP CImage::Detach() {
  HBITMAP b = bitmap_;
  bitmap_ = nullptr;
  return b;
}

void CImage::Destroy() {
  if (bitmap_) ::DeleteObject(bitmap_);
  bitmap_ = nullptr;
  width_ = height_ = 0;
  transparent_ = CLR_INVALID;
}

// The bitmap is checked because Detach leaves width_ and height_ as they were.
int CImage::GetWidth() const { return bitmap_ ? width_ : 0; }

int CImage::GetHeight() const { return bitmap_ ? height_ : 0; }

// Bitmap pixels per file pixel: a picture 4096 wide kept at 2048 gives 0.5. Without a size the
// factor is 1, which avoids dividing by zero.
double CImage::Scale_X() const { return width_ > 0 ? static_cast<double>(Bitmap_Width(bitmap_)) / width_ : 1; }
double CImage::Scale_Y() const { return height_ > 0 ? static_cast<double>(Bitmap_Height(bitmap_)) / height_ : 1; }

COLORREF CImage::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return CLR_INVALID;
  // Truncation keeps the last pixel in range: at a scale of 0.5, x = 4095 becomes 2047.5 and reads
  // column 2047.
  return gdi::Bitmap_Pixel(bitmap_, static_cast<int>(x * Scale_X()), static_cast<int>(y * Scale_Y()));
}

COLORREF CImage::SetTransparentColor(COLORREF colour) {
  const COLORREF old = transparent_;
  transparent_ = colour;
  return old;
}

// The target has the file's size, so a reduced picture is stretched back to it.
BOOL CImage::Draw(HDC dc, int x, int y) const { return Draw(dc, RECT{x, y, x + GetWidth(), y + GetHeight()}); }

BOOL CImage::Draw(HDC dc, const RECT& dest) const { return Draw(dc, dest, RECT{0, 0, GetWidth(), GetHeight()}); }

BOOL CImage::Draw(HDC dc, const RECT& dest, const RECT& source) const {
  if (bitmap_ == nullptr) return FALSE;
  HDC memory = ::CreateCompatibleDC(dc);
  // The former bitmap is remembered and selected back before the context is deleted, leaving
  // bitmap_ free for the next drawing or deletion.
  HGDIOBJ old = ::SelectObject(memory, bitmap_);
  const int w = dest.right - dest.left, h = dest.bottom - dest.top;
  // The source rectangle is in the picture's pixels; a reduced picture takes its own.
  const int sx = static_cast<int>(std::lround(source.left * Scale_X()));
  const int sy = static_cast<int>(std::lround(source.top * Scale_Y()));
  // The edges are rounded, not the width, so neighbouring source rectangles meet. At a scale of
  // 0.5, 3 to 6 becomes 2 to 3 and 6 to 9 becomes 3 to 5.
  const int sw = static_cast<int>(std::lround(source.right * Scale_X())) - sx;
  const int sh = static_cast<int>(std::lround(source.bottom * Scale_Y())) - sy;
  BOOL ok = FALSE;
  // A transparent colour takes precedence: once it is set, the bitmap's alpha channel is not
  // consulted.
  if (transparent_ != CLR_INVALID) {
    ok = ::TransparentBlt(dc, dest.left, dest.top, w, h, memory, sx, sy, sw, sh, transparent_);
  } else if (gdi::Bitmap_Has_Alpha(bitmap_)) {
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    ok = ::AlphaBlend(dc, dest.left, dest.top, w, h, memory, sx, sy, sw, sh, blend);
  } else {
    ok = ::StretchBlt(dc, dest.left, dest.top, w, h, memory, sx, sy, sw, sh, SRCCOPY);
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return ok;
}
