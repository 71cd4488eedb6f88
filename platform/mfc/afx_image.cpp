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

BOOL CImage::Draw(HDC dc, int x, int y) const { return Draw(dc, RECT{x, y, x + GetWidth(), y + GetHeight()}); }

BOOL CImage::Draw(HDC dc, const RECT& dest) const { return Draw(dc, dest, RECT{0, 0, GetWidth(), GetHeight()}); }

BOOL CImage::Draw(HDC dc, const RECT& dest, const RECT& source) const {
  if (bitmap_ == nullptr) return FALSE;
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, bitmap_);
  const BOOL ok =
      ::StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory, source.left,
                   source.top, source.right - source.left, source.bottom - source.top, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  return ok;
}
