// CImage over the GDI's picture decoding.
#include "mfc/afx_image.h"

#include "win/vfs.h"

HRESULT CImage::Load(LPCWSTR path) {
  Destroy();
  bitmap_ = gdi::Load_Bitmap_File(win::To_Host_Path(path ? path : L""));
  return bitmap_ ? 0 : static_cast<HRESULT>(0x80004005u);
}

void CImage::LoadFromResource(HINSTANCE module, UINT id) {
  Destroy();
  bitmap_ = ::LoadBitmapW(module, MAKEINTRESOURCEW(id));
}

void CImage::Attach(HBITMAP bitmap) {
  Destroy();
  bitmap_ = bitmap;
}

HBITMAP CImage::Detach() {
  HBITMAP b = bitmap_;
  bitmap_ = nullptr;
  return b;
}

void CImage::Destroy() {
  if (bitmap_) ::DeleteObject(bitmap_);
  bitmap_ = nullptr;
  transparent_ = CLR_INVALID;
}

int CImage::GetWidth() const {
  BITMAP b;
  return bitmap_ && ::GetObjectW(bitmap_, sizeof b, &b) ? b.bmWidth : 0;
}

int CImage::GetHeight() const {
  BITMAP b;
  return bitmap_ && ::GetObjectW(bitmap_, sizeof b, &b) ? b.bmHeight : 0;
}

COLORREF CImage::GetPixel(int x, int y) const { return gdi::Bitmap_Pixel(bitmap_, x, y); }

COLORREF CImage::SetTransparentColor(COLORREF colour) {
  const COLORREF old = transparent_;
  transparent_ = colour;
  return old;
}

BOOL CImage::Draw(HDC dc, int x, int y) const { return Draw(dc, RECT{x, y, x + GetWidth(), y + GetHeight()}); }

BOOL CImage::Draw(HDC dc, const RECT& dest) const { return Draw(dc, dest, RECT{0, 0, GetWidth(), GetHeight()}); }

BOOL CImage::Draw(HDC dc, const RECT& dest, const RECT& source) const {
  if (bitmap_ == nullptr) return FALSE;
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, bitmap_);
  const int w = dest.right - dest.left, h = dest.bottom - dest.top;
  const int sw = source.right - source.left, sh = source.bottom - source.top;
  BOOL ok = FALSE;
  if (transparent_ != CLR_INVALID) {
    ok = ::TransparentBlt(dc, dest.left, dest.top, w, h, memory, source.left, source.top, sw, sh, transparent_);
  } else if (gdi::Bitmap_Has_Alpha(bitmap_)) {
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    ok = ::AlphaBlend(dc, dest.left, dest.top, w, h, memory, source.left, source.top, sw, sh, blend);
  } else {
    ok = ::StretchBlt(dc, dest.left, dest.top, w, h, memory, source.left, source.top, sw, sh, SRCCOPY);
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return ok;
}
