// CImage: a picture loaded from a PNG, JPEG or BMP file or a bitmap resource, drawn on a context: blended
// through its alpha channel when it has one, its transparent colour left out when one is set. A picture larger
// than a screen shows is kept reduced; its size and the rectangles drawn are still in the file's pixels.
#pragma once

#include "mfc/afx_geometry.h"
#include "mfc/winuser.h"
#include "win/com_base.h"

class CImage {
 public:
  CImage() = default;
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  ~CImage() { Destroy(); }
  // A Windows path; S_OK, E_FAIL, or E_OUTOFMEMORY for a picture past the decoder's limits
  // (gdi::kMost_Picture_Pixels), refused by its header.
  HRESULT Load(LPCWSTR path);
  void LoadFromResource(HINSTANCE module, UINT id);
  void Attach(HBITMAP bitmap);
  HBITMAP Detach();
  void Destroy();
  bool IsNull() const { return bitmap_ == nullptr; }
  int GetWidth() const;
  int GetHeight() const;
  COLORREF GetPixel(int x, int y) const;
  // CLR_INVALID: none.
  COLORREF SetTransparentColor(COLORREF colour);
  COLORREF GetTransparentColor() const { return transparent_; }
  BOOL Draw(HDC dc, int x, int y) const;
  BOOL Draw(HDC dc, const RECT& dest) const;
  BOOL Draw(HDC dc, const RECT& dest, const RECT& source) const;
  operator HBITMAP() const { return bitmap_; }

 private:
  // The file's pixels a pixel of the bitmap stands for, across and down.
  double Scale_X() const;
  double Scale_Y() const;

  HBITMAP bitmap_ = nullptr;
  int width_ = 0, height_ = 0;  // the picture's own size
  COLORREF transparent_ = CLR_INVALID;
};
