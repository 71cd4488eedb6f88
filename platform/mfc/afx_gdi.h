// The MFC drawing classes: GDI objects that own their handle, and device contexts.
#pragma once

#include "mfc/afx_geometry.h"
#include "mfc/cstring.h"
#include "mfc/winuser.h"

// Ties GDI handles and device contexts to the lifetime of C++ objects. The create and load methods
// of the CGdiObject subclasses hand a new handle to Attach, which deletes the one held before; the
// base destructor deletes the last. CDC forwards its calls to the context in m_hDC and deletes
// that context in its destructor only when owned_ is set, while CPaintDC and CClientDC borrow
// theirs and return it. SelectObject answers the previous object, which callers should select back
// before the object they selected is destroyed.
class CWnd;

// A GDI object that deletes its handle when it ends, unless detached.
class CGdiObject {
 public:
  // The wrapper returned is shared and does not own the handle; it is null for a null handle. The
  // subclasses hide this with versions returning their own type.
  static CGdiObject* FromHandle(HGDIOBJ object);
  CGdiObject() = default;
  // Copying is forbidden because two objects would each delete the same handle.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  // An empty object passes through harmlessly, since DeleteObject returns early on null.
  virtual ~CGdiObject() { DeleteObject(); }
  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  // The caller takes over the handle and must see to its deletion.
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, void* out) const { return ::GetObjectW(m_hObject, size, out); }
  BOOL CreateStockObject(int which);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A constructor cannot report failure; the handle then stays null, which GetSafeHandle shows.
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  // The new pen is made before Attach deletes the old one, so a failed creation costs the caller
  // nothing.
  BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
  // The handle is lent, not given away: it is valid only while this object still holds it.
  operator HPEN() const { return m_hObject; }
  static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
  // The system colour is read once, so the brush does not follow later changes. It is a brush of
  // its own rather than the shared system one, which lets this object delete it.
  BOOL CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }
  operator HBRUSH() const { return m_hObject; }
  static CBrush* FromHandle(HBRUSH brush);
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCWSTR face) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
  // Size in tenths of a point for the screen (96 pixels per inch).
  BOOL CreatePointFont(int pointSize, LPCWSTR face, class CDC* dc = nullptr);
  // Answers the number of bytes written, or 0 when the object holds no font.
  int GetLogFont(LOGFONTW* out) const { return ::GetObjectW(m_hObject, sizeof(LOGFONTW), out); }
  operator HFONT() const { return m_hObject; }
  static CFont* FromHandle(HFONT font);
};

class CBitmap : public CGdiObject {
 public:
  BOOL LoadBitmap(UINT id);
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  int GetBitmap(BITMAP* out) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), out); }
  operator HBITMAP() const { return m_hObject; }
  static CBitmap* FromHandle(HBITMAP bitmap);
};

// A device context; the constructors of the subclasses take it, the destructors give it back.
class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC();
  HDC m_hDC = nullptr;
  // Kept equal to m_hDC by each method here that changes the context; the queries below also read
  // through m_hDC.
  HDC m_hAttribDC = nullptr;
  // No method here sets it, so IsPrinting answers FALSE until a caller changes this field.
  BOOL m_bPrinting = FALSE;
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  BOOL IsPrinting() const { return m_bPrinting; }
  static CDC* FromHandle(HDC dc);

  // Each answers the object selected before, as a temporary of its own type.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectStockObject(int which);
  CFont* GetCurrentFont() const;

  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes the number SaveDC returned; -1 means the state saved last. Restoring also brings back
  // the objects that were selected then.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }
  CPoint SetWindowOrg(int x, int y);
  CPoint SetViewportOrg(int x, int y);
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // The line starts at the current position, which MoveTo sets, and leaves that position at its
  // end. The end point itself is not drawn.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  // The current pen draws the outline and the current brush fills the inside, so both are chosen
  // with SelectObject beforehand. The right and bottom edges are excluded.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(const RECT* r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  // The first four values bound the ellipse; the two points after them set the directions in which
  // the arc starts and ends.
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  // A null brush is passed on as a null handle instead of being dereferenced.
  void FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? HBRUSH(*brush) : nullptr); }
  void FillSolidRect(const RECT* r, COLORREF colour);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
  void FrameRect(const RECT* r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? HBRUSH(*brush) : nullptr); }
  void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
  BOOL DrawEdge(RECT* r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

  BOOL GetTextMetrics(TEXTMETRICW* m) const { return ::GetTextMetricsW(m_hDC, m); }
  CSize GetTextExtent(const CString& text) const;
  BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, const CString& text, const int* dx = nullptr) {
    return ::ExtTextOutW(m_hDC, x, y, options, r, text, static_cast<UINT>(text.GetLength()), dx);
  }
  // With -1 the text is read up to its first null character, whereas TextOut passes the full
  // length of the string.
  int DrawText(const CString& text, RECT* r, UINT format) { return ::DrawTextW(m_hDC, text, -1, r, format); }
  // The rectangle is not const because DT_CALCRECT makes the call write the measured size into it
  // instead of drawing.
  int DrawText(LPCWSTR text, int count, RECT* r, UINT format) { return ::DrawTextW(m_hDC, text, count, r, format); }
  BOOL DrawState(CPoint at, CSize size, HICON icon, UINT flags, CBrush* brush = nullptr);
  BOOL DrawState(CPoint at, CSize size, LPCWSTR text, UINT flags, BOOL prefixText = TRUE, int length = 0,
                 CBrush* brush = nullptr);
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

  // The source may be null for raster operations that read none, such as PATCOPY.
  BOOL BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, rop);
  }
  // When the sizes differ, the mode set by SetStretchBltMode decides how pixels are combined or
  // dropped.
  BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }

 protected:
  // Attach clears it, which keeps the borrowed contexts of FromHandle and the subclasses from
  // being deleted.
  bool owned_ = false;  // made by CreateCompatibleDC: deleted with the object
};

// Meant to live inside the handling of WM_PAINT: BeginPaint also validates the window's update
// region, and the destructor ends the painting.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  // Filled by BeginPaint and handed back to EndPaint, so it must stay intact in between; rcPaint
  // in it is the area to redraw.
  PAINTSTRUCT m_ps;

 protected:
  HWND window_;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 protected:
  // The handle is kept rather than the CWnd pointer, so the destructor does not touch the window
  // object.
  HWND window_;
};
using CWindowDC = CClientDC;
