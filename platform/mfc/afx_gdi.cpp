// The MFC drawing classes over the GDI of the virtual Windows.
#include "mfc/afx_gdi.h"

#include <map>
#include <memory>

#include "mfc/afx_window.h"
#include "mfc/extension_module.h"

namespace {

// Temporary wrappers of handles nobody owns through MFC; kept for the process, never deleting the handle.
template <class T>
T* Temporary(HGDIOBJ handle) {
  // The handle is the map key and each T has its own map, so one handle asked for as CPen and as
  // CGdiObject gets two separate wrappers. Asking again with the same T returns the same pointer,
  // so callers may keep it but must not delete it.
  if (handle == nullptr) return nullptr;
  struct Holder {
    std::unique_ptr<T> object;
    ~Holder() {
      // Detaching first empties the wrapper, so its destructor finds no handle to delete.
      if (object) object->Detach();
    }
  };
  static auto* temps = new std::map<HGDIOBJ, Holder>();
  Holder& h = (*temps)[handle];
  if (!h.object) {
    h.object = std::make_unique<T>();
    h.object->m_hObject = handle;
  }
  return h.object.get();
}

}  // namespace

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // A null handle is refused before anything is deleted, so a failed creation passed in here
  // returns FALSE and leaves the object holding what it had. The handle given must not be the one
  // already held, because that one is deleted first.
  if (object == nullptr) return FALSE;
  DeleteObject();
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  const BOOL ok = ::DeleteObject(m_hObject);
  // The handle is forgotten even when the deletion fails, so a second call returns FALSE instead
  // of trying again.
  m_hObject = nullptr;
  return ok;
}

BOOL CGdiObject::CreateStockObject(int which) {
  // Stock objects are never deleted: the handle is only borrowed.
  Detach();
  m_hObject = ::GetStockObject(which);
  return m_hObject != nullptr;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return Temporary<CGdiObject>(object); }
CPen* CPen::FromHandle(HPEN pen) { return Temporary<CPen>(pen); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return Temporary<CBrush>(brush); }
CFont* CFont::FromHandle(HFONT font) { return Temporary<CFont>(font); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return Temporary<CBitmap>(bitmap); }

// The height is worked out for 96 pixels per inch whatever context is passed. A size of 90, which
// is 9 points, gives MulDiv(90, 96, 720) = 12 and so lfHeight = -12; the minus sign asks for the
// character height rather than the cell height.
BOOL CFont::CreatePointFont(int pointSize, LPCWSTR face, CDC*) {
  LOGFONTW f;
  f.lfHeight = -MulDiv(pointSize, 96, 720);
  f.lfWeight = FW_NORMAL;
  f.lfCharSet = DEFAULT_CHARSET;
  // A null face copies nothing, and a long one is cut at LF_FACESIZE - 1 characters.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) f.lfFaceName[i] = face[i];
  return CreateFontIndirect(&f);
}

BOOL CBitmap::LoadBitmap(UINT id) {
  // The current resource module is tried first, then the modules of the chain in order until one
  // has the bitmap. When none has it, Attach gets null and returns FALSE, and an earlier bitmap
  // stays in place.
  HBITMAP b = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
  for (HMODULE m : AfxResourceChain())
    if (b == nullptr) b = ::LoadBitmapW(m, MAKEINTRESOURCEW(id));
  return Attach(b);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CDC::~CDC() {
  // Only a context made by CreateCompatibleDC is deleted here; an attached one belongs to someone
  // else.
  if (owned_ && m_hDC) ::DeleteDC(m_hDC);
}

BOOL CDC::Attach(HDC dc) {
  m_hDC = m_hAttribDC = dc;
  owned_ = false;
  return dc != nullptr;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  owned_ = false;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  m_hDC = m_hAttribDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  // Ownership follows success, so after a failure the destructor has nothing to delete and the
  // result is FALSE.
  owned_ = m_hDC != nullptr;
  return owned_;
}

BOOL CDC::DeleteDC() {
  // This deletes the context whether or not it is owned, so it must not be called on a borrowed
  // one.
  if (m_hDC == nullptr) return FALSE;
  const BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = m_hAttribDC = nullptr;
  owned_ = false;
  return ok;
}

CDC* CDC::FromHandle(HDC dc) {
  if (dc == nullptr) return nullptr;
  static auto* temps = new std::map<HDC, std::unique_ptr<CDC>>();
  auto& slot = (*temps)[dc];
  if (!slot) slot = std::make_unique<CDC>();
  // Attaching on every call sets the handle again even if a caller detached the wrapper meanwhile,
  // and keeps it marked as not owned.
  slot->Attach(dc);
  return slot.get();
}

// A null pen passes a null handle, and a null answer from GDI comes back as a null pointer. The
// overloads for the other kinds work alike.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(::SelectObject(m_hDC, font ? font->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int which) {
  // The stock number alone decides the kind of object, so the previous one is returned under the
  // base type.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(which)));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(::GetCurrentObject(m_hDC, 6 /* OBJ_FONT */)); }

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old;
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old;
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::MoveTo(int x, int y) {
  POINT old;
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

void CDC::FillSolidRect(const RECT* r, COLORREF colour) {
  // The brush lives for this one fill, and the context's own brush and background colour are left
  // unchanged.
  HBRUSH b = ::CreateSolidBrush(colour);
  ::FillRect(m_hDC, r, b);
  ::DeleteObject(b);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
  // The right and bottom edges are not painted: x = 10 with cx = 5 fills columns 10 to 14.
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, colour);
}

void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight) {
  const int w = r->right - r->left, h = r->bottom - r->top;
  // The first two strips stop one pixel short, so the top right and bottom left corners take the
  // bottomRight colour. For a rectangle 10 wide and 6 high at the origin, the top strip covers
  // columns 0 to 8 and the left strip rows 0 to 4, while the right and bottom strips run the full
  // length.
  FillSolidRect(r->left, r->top, w - 1, 1, topLeft);
  FillSolidRect(r->left, r->top, 1, h - 1, topLeft);
  FillSolidRect(r->right - 1, r->top, 1, h, bottomRight);
  FillSolidRect(r->left, r->bottom - 1, w, 1, bottomRight);
}

CSize CDC::GetTextExtent(const CString& text) const {
  SIZE s;
  ::GetTextExtentPoint32W(m_hDC, text, text.GetLength(), &s);
  return s;
}

BOOL CDC::DrawState(CPoint at, CSize size, HICON icon, UINT flags, CBrush* brush) {
  return ::DrawStateW(m_hDC, brush ? HBRUSH(*brush) : nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.x, at.y,
                      size.cx, size.cy, flags | DST_ICON);
}
BOOL CDC::DrawState(CPoint at, CSize size, LPCWSTR text, UINT flags, BOOL prefixText, int length, CBrush* brush) {
  // A length of 0 tells DrawStateW that the text ends at its null character. With prefixText set,
  // an ampersand marks the next letter as a mnemonic instead of being drawn.
  return ::DrawStateW(m_hDC, brush ? HBRUSH(*brush) : nullptr, nullptr, reinterpret_cast<LPARAM>(text),
                      static_cast<WPARAM>(length), at.x, at.y, size.cx, size.cy,
                      flags | (prefixText ? DST_PREFIXTEXT : DST_TEXT));
}

CPaintDC::CPaintDC(CWnd* window) : window_(window ? window->m_hWnd : nullptr) { Attach(::BeginPaint(window_, &m_ps)); }
CPaintDC::~CPaintDC() {
  ::EndPaint(window_, &m_ps);
  // EndPaint needs the window and the structure used by BeginPaint. Detaching afterwards leaves
  // the base destructor an empty context.
  Detach();
}

// A null window asks for the context of the whole screen. The handle is stored so that the
// destructor releases the context to the same window.
CClientDC::CClientDC(CWnd* window) : window_(window ? window->m_hWnd : nullptr) { Attach(::GetDC(window_)); }
CClientDC::~CClientDC() { ::ReleaseDC(window_, Detach()); }
