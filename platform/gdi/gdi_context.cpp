/*
 * Implements the Win32 drawing calls on cairo image surfaces. Handles are pointers to Object and
 * Context records, which Obj and Ctx look up before a call uses them. SelectObject counts how
 * often an object is selected, so that DeleteObject can put off freeing it until Release lets the
 * last selection go. Most drawing opens a short-lived cairo context with Begin, which applies the
 * clip and the origins; plain fills and copies write the pixels directly and work out the same
 * clip and origins themselves. The clip is kept in device pixels, coordinates passed in are
 * logical.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "gdi/gdi_objects.h"

namespace gdi {
namespace {

// Objects made by New_Object and not yet freed. Stock objects and system colour brushes are static
// and do not appear here.
std::unordered_set<Object*> g_objects;
std::unordered_set<Context*> g_contexts;

// Frees at once, whatever the selection count, so callers check that first. An object owns its
// surface, which goes with it.
void Free_Object(Object* o) {
  if (o->surface) cairo_surface_destroy(o->surface);
  g_objects.erase(o);
  delete o;
}

}  // namespace

Object* New_Object(Kind kind) {
  auto* o = new Object;
  o->kind = kind;
  g_objects.insert(o);
  return o;
}

namespace {
// `null` marks a pen or brush that draws nothing; the drawing calls test it instead of the style.
void Set_Stock(Object& o, Kind kind, bool null, int style, int width, COLORREF colour) {
  o.kind = kind;
  o.stock = true;
  o.null = null;
  o.style = style;
  o.width = width;
  o.colour = colour;
}
}  // namespace

Object* Stock(int which) {
  // The slots are indexed by the Win32 stock numbers and filled at the first call. Slots without a
  // definition are still marked as stock, so DeleteObject refuses them.
  static Object objects[18];
  static bool made = false;
  if (!made) {
    made = true;
    for (auto& o : objects) o.stock = true;
    Set_Stock(objects[WHITE_BRUSH], Kind::Brush, false, 0, 0, RGB(255, 255, 255));
    Set_Stock(objects[LTGRAY_BRUSH], Kind::Brush, false, 0, 0, RGB(192, 192, 192));
    Set_Stock(objects[GRAY_BRUSH], Kind::Brush, false, 0, 0, RGB(128, 128, 128));
    Set_Stock(objects[BLACK_BRUSH], Kind::Brush, false, 0, 0, RGB(0, 0, 0));
    Set_Stock(objects[NULL_BRUSH], Kind::Brush, true, 0, 0, 0);
    Set_Stock(objects[WHITE_PEN], Kind::Pen, false, PS_SOLID, 1, RGB(255, 255, 255));
    Set_Stock(objects[BLACK_PEN], Kind::Pen, false, PS_SOLID, 1, RGB(0, 0, 0));
    Set_Stock(objects[NULL_PEN], Kind::Pen, true, PS_NULL, 0, 0);
    objects[DEFAULT_GUI_FONT] = *Default_Font();
  }
  // The check comes before the address is taken; numbers outside 0 to 17 give null.
  if (which < 0 || which >= 18) return nullptr;
  return &objects[which];
}

namespace {

// Undoes one selection. An object that DeleteObject marked while it was selected is freed when its
// count reaches 0; stock objects are not counted.
void Release(Object* o) {
  if (o == nullptr || o->stock) return;
  --o->selected;
  if (o->deleted && o->selected <= 0) Free_Object(o);
}

// The context only borrows the surface: it belongs to a bitmap object, which has to outlive the
// drawing. The pen and brush are the ones a new GDI context starts with.
Context* New_Context(cairo_surface_t* surface) {
  auto* c = new Context;
  c->surface = surface;
  c->pen = Stock(BLACK_PEN);
  c->brush = Stock(WHITE_BRUSH);
  c->font = Default_Font();
  g_contexts.insert(c);
  return c;
}

// Fills device pixels [x0, x1) x [y0, y1) given in logical coordinates.
void Fill_Box(cairo_t* cr, double x0, double y0, double x1, double y1, COLORREF colour) {
  // Corners may come in either order; cairo gets a width and height that are not negative.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  Set_Colour(cr, colour);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_fill(cr);
}

void Stroke_Line(cairo_t* cr, Object* pen, int x0, int y0, int x1, int y1) {
  if (pen == nullptr || pen->null) return;
  // A width of 0 or less is drawn as one pixel.
  const int w = std::max(1, pen->width);
  // From x 5 to 10 the box is 5 to 10, pixels 5 to 9. From 10 to 5 it is 6 to 11, pixels 10 down
  // to 6, so the end pixel is left out in both directions. A line of no length draws nothing.
  if (w == 1 && (x0 == x1 || y0 == y1)) {
    // A one-pixel line covers its start pixel and stops before its end, as GDI draws it.
    if (y0 == y1)
      Fill_Box(cr, std::min(x0, x1 + (x1 < x0 ? 1 : 0)), y0, std::max(x0 + (x1 < x0 ? 1 : 0), x1), y0 + 1, pen->colour);
    else
      Fill_Box(cr, x0, std::min(y0, y1 + (y1 < y0 ? 1 : 0)), x0 + 1, std::max(y0 + (y1 < y0 ? 1 : 0), y1), pen->colour);
    return;
  }
  Set_Colour(cr, pen->colour);
  cairo_set_line_width(cr, w);
  // An odd width is centred on the middle of a pixel so that it covers whole rows: width 3 at y 10
  // spans 9 to 12. An even width already does so from the pixel's edge: width 2 spans 9 to 11.
  const double off = (w % 2) ? 0.5 : 0.0;
  cairo_move_to(cr, x0 + off, y0 + off);
  cairo_line_to(cr, x1 + off, y1 + off);
  cairo_stroke(cr);
}

}  // namespace

Object* Obj(HGDIOBJ handle) {
  auto* o = reinterpret_cast<Object*>(handle);
  if (o == nullptr) return nullptr;
  // Static objects are missing from g_objects, so their stock flag is what lets them through.
  if (o->stock || g_objects.count(o)) return o;
  return nullptr;
}

Context* Ctx(HDC dc) {
  auto* c = reinterpret_cast<Context*>(dc);
  // A null, foreign or deleted handle is not in the set and gives null, which the calls below turn
  // into their failure value.
  return g_contexts.count(c) ? c : nullptr;
}

// The caller destroys the returned cairo context. It starts afresh for each drawing call, so
// changes to the clip or origins take effect at the next one.
cairo_t* Begin(Context* c) {
  cairo_t* cr = cairo_create(c->surface);
  // Without anti-aliasing a pixel gets the full colour or none, as in GDI.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The clip has to be set before the translation, because it is in device pixels and would
  // otherwise move with the origins.
  if (c->clipped) {
    cairo_rectangle(cr, c->clip.left, c->clip.top, c->clip.right - c->clip.left, c->clip.bottom - c->clip.top);
    cairo_clip(cr);
  }
  // Maps the window origin onto the viewport origin: with a window origin of 100 and a viewport
  // origin of 20, logical x 130 lands on device x 50.
  cairo_translate(cr, c->viewport_org.x - c->window_org.x, c->viewport_org.y - c->window_org.y);
  return cr;
}

void Set_Colour(cairo_t* cr, COLORREF colour) {
  // A COLORREF holds red in its low byte and channels of 0 to 255, cairo takes 0 to 1.
  cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

// Takes over the caller's reference to the surface; Free_Object gives it up.
Object* Make_Bitmap_Object(cairo_surface_t* surface) {
  Object* o = New_Object(Kind::Bitmap);
  o->surface = surface;
  return o;
}

// Draws into an existing bitmap through a clip. The bitmap is not counted as selected and does not
// become the context's own, so it has to stay alive as long as the context.
HDC Create_Surface_DC(HBITMAP target, int originX, int originY, const RECT& clip) {
  Object* b = Obj(target);
  if (b == nullptr || b->surface == nullptr) return nullptr;
  Context* c = New_Context(b->surface);
  c->target = b;
  c->viewport_org = {originX, originY};
  // Already in device pixels, so the origin set above does not shift it.
  c->clip = clip;
  c->clipped = true;
  return reinterpret_cast<HDC>(c);
}

// Makes a context together with its bitmap, painted white because cairo starts an image as zeros,
// which is black here. Sizes below 1 are raised to 1.
HDC Create_Bitmap_DC(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height));
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  Object* b = Make_Bitmap_Object(s);
  Context* c = New_Context(s);
  c->target = b;
  // Marks the bitmap for DeleteDC to free along with the context.
  c->own_bitmap = b;
  return reinterpret_cast<HDC>(c);
}

HBITMAP Target_Bitmap(HDC dc) {
  Context* c = Ctx(dc);
  return c ? reinterpret_cast<HBITMAP>(c->target) : nullptr;
}

// Counts objects that are deleted but still selected, and the bitmaps that contexts own, besides
// those the program holds.
int Live_Objects() { return static_cast<int>(g_objects.size()); }

}  // namespace gdi

using gdi::Context;
using gdi::Ctx;
using gdi::Kind;
using gdi::Obj;
using gdi::Object;

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = {left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  // Both sides move, so a width grows by twice dx; negative values shrink the rectangle, as
  // DrawEdge uses them.
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL PtInRect(const RECT* r, POINT p) {
  // Right and bottom are outside: a rectangle from 0 to 10 holds 9 but not 10.
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
// Null and reversed rectangles count as empty too.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  // Worked out in a local first, so `out` may be one of the inputs, as in GetClipBox and
  // IntersectClipRect.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that merely touch have no overlap: 0 to 10 and 10 to 20 give left 10 and right 10.
  // The result is then set to zeros.
  if (IsRectEmpty(&r)) {
    *out = {};
    return FALSE;
  }
  *out = r;
  return TRUE;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  // An empty rectangle is left out of the union; otherwise one at 0,0 would stretch the result to
  // the origin.
  if (IsRectEmpty(a))
    *out = *b;
  else if (IsRectEmpty(b))
    *out = *a;
  else
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return !IsRectEmpty(out);
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product needs 64 bits: 100000 times 100000 is 10000000000, past the range of int. A
  // denominator of 0 has already returned -1.
  const long long p = static_cast<long long>(number) * numerator;
  const long long half = (denominator > 0 ? denominator : -denominator) / 2;
  const long long r = (p >= 0) == (denominator > 0) ? (p + (p >= 0 ? half : -half)) / denominator
                                                    : (p - (p >= 0 ? half : -half)) / denominator;
  return static_cast<int>(r);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  Object* o = gdi::New_Object(Kind::Pen);
  o->style = style;
  // A null pen is recognised by this flag when drawing. The width is kept as given, and the
  // drawing calls raise it to at least 1.
  o->null = style == PS_NULL;
  o->width = width;
  // The top byte of a COLORREF is not part of the colour and is dropped.
  o->colour = colour & 0xFFFFFF;
  return gdi::Handle(o);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  Object* o = gdi::New_Object(Kind::Brush);
  o->colour = colour & 0xFFFFFF;
  return gdi::Handle(o);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // Starts out black, since cairo clears a new image to zeros, and is at least one pixel in each
  // direction.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height));
  return gdi::Handle(gdi::Make_Bitmap_Object(s));
}

HGDIOBJ GetStockObject(int which) { return gdi::Handle(gdi::Stock(which)); }

// Puts the object into the slot of its kind and returns the one that was there, which callers
// select again when they finish. A bad handle changes nothing.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  Context* c = Ctx(dc);
  Object* o = Obj(handle);
  if (c == nullptr || o == nullptr) return nullptr;
  Object** slot = nullptr;
  switch (o->kind) {
    case Kind::Pen:
      slot = &c->pen;
      break;
    case Kind::Brush:
      slot = &c->brush;
      break;
    case Kind::Font:
      slot = &c->font;
      break;
    case Kind::Bitmap:
      // Only memory contexts take bitmaps; the bitmap becomes their drawing surface.
      if (!c->memory) return nullptr;
      slot = &c->target;
      // The surface has to change along with the target, because Begin and the pixel copies draw
      // on the surface, while GetPixel reads from the target.
      c->surface = o->surface;
      break;
    case Kind::Icon:
      return nullptr;
  }
  Object* previous = *slot;
  *slot = o;
  // The new object is counted before the old one is released. When an object marked as deleted is
  // selected again into its own slot, the other order would bring its count to 0 and free it while
  // the slot still points to it.
  if (!o->stock) ++o->selected;
  gdi::Release(previous);
  return gdi::Handle(previous);
}

BOOL DeleteObject(HGDIOBJ handle) {
  Object* o = Obj(handle);
  if (o == nullptr || o->stock) return FALSE;
  // A selected object lives on until its context lets go of it.
  if (o->selected > 0) {
    // The deletion succeeds for the caller; Release does the freeing later.
    o->deleted = true;
    return TRUE;
  }
  gdi::Free_Object(o);
  return TRUE;
}

// Returns the number of bytes written, or 0 when the buffer is too small or the object is of
// another kind, such as a pen or brush.
int GetObjectW(HGDIOBJ handle, int size, void* out) {
  Object* o = Obj(handle);
  if (o == nullptr || out == nullptr) return 0;
  if (o->kind == Kind::Font && size >= static_cast<int>(sizeof(LOGFONTW))) {
    std::memcpy(out, &o->font, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
  }
  if (o->kind == Kind::Bitmap && size >= static_cast<int>(sizeof(BITMAP)) && o->surface) {
    BITMAP b;
    b.bmWidth = cairo_image_surface_get_width(o->surface);
    b.bmHeight = cairo_image_surface_get_height(o->surface);
    // The stride is cairo's own, in bytes, and may be larger than the width needs.
    b.bmWidthBytes = cairo_image_surface_get_stride(o->surface);
    std::memcpy(out, &b, sizeof(BITMAP));
    return sizeof(BITMAP);
  }
  return 0;
}

// Fixed colours, so that drawing does not depend on a desktop theme. DrawEdge and GetSysColorBrush
// take theirs from here, and an index without a case gets the grey of a button face.
DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR:
      return RGB(200, 200, 200);
    case COLOR_BACKGROUND:
      return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION:
      return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION:
      return RGB(191, 205, 219);
    case COLOR_MENU:
      return RGB(240, 240, 240);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(100, 100, 100);
    case COLOR_MENUTEXT:
      return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(105, 105, 105);
    case COLOR_3DLIGHT:
      return RGB(227, 227, 227);
    case COLOR_HOTLIGHT:
      return RGB(0, 102, 204);
    default:
      return RGB(240, 240, 240);
  }
}

HBRUSH GetSysColorBrush(int index) {
  // One static brush for each index, so repeated calls return the same handle. Marked as stock, it
  // is neither counted when selected nor freed by DeleteObject, and callers need not delete it.
  static Object brushes[32];
  if (index < 0 || index >= 32) return nullptr;
  Object& b = brushes[index];
  b.kind = Kind::Brush;
  b.stock = true;
  b.colour = GetSysColor(index);
  return gdi::Handle(&b);
}

HDC CreateCompatibleDC(HDC) {
  // A memory context starts with a one-pixel bitmap of its own until a bitmap is selected.
  HDC dc = gdi::Create_Bitmap_DC(1, 1);
  // This flag is what makes SelectObject accept a bitmap.
  gdi::Ctx(dc)->memory = true;
  return dc;
}

// Lets go of the selected objects first, which frees those whose deletion was waiting for this
// context.
BOOL DeleteDC(HDC dc) {
  Context* c = Ctx(dc);
  if (c == nullptr) return FALSE;
  gdi::Release(c->pen);
  gdi::Release(c->brush);
  gdi::Release(c->font);
  // Only a bitmap put in by SelectObject was counted. The context's own bitmap and the target of
  // Create_Surface_DC were not, so they are not released here.
  if (c->memory && c->target != c->own_bitmap) gdi::Release(c->target);
  if (c->own_bitmap) gdi::Free_Object(c->own_bitmap);
  // Taken out of the set before it is deleted, so that Ctx no longer finds the handle.
  gdi::g_contexts.erase(c);
  delete c;
  return TRUE;
}

// A fixed screen of 1920 by 1080 at 96 dots per inch, whatever the context. A 9-point font height
// worked out as 9 * 96 / 72 is thus 12 pixels. Other indexes give 0.
int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case HORZRES:
      return 1920;
    case VERTRES:
      return 1080;
    default:
      return 0;
  }
}

int GetClipBox(HDC dc, RECT* rect) {
  Context* c = Ctx(dc);
  if (c == nullptr || rect == nullptr) return 0;
  // The surface's bounds limit the box even when no clip is set.
  RECT box{0, 0, cairo_image_surface_get_width(c->surface), cairo_image_surface_get_height(c->surface)};
  if (c->clipped) IntersectRect(&box, &box, &c->clip);
  // Subtracts the offset that Begin adds, to return logical coordinates: a surface 200 wide with a
  // window origin of 50 and a viewport origin of 0 gives 50 to 250.
  OffsetRect(&box, c->window_org.x - c->viewport_org.x, c->window_org.y - c->viewport_org.y);
  *rect = box;
  // The Win32 region codes: 1 for an empty region, 2 for a single rectangle, and 0 above for an
  // error.
  return IsRectEmpty(&box) ? 1 : 2;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Context* c = Ctx(dc);
  if (c == nullptr) return 0;
  // The rectangle is turned into device pixels now, so a later change of the origins does not move
  // the clip.
  const int dx = c->viewport_org.x - c->window_org.x, dy = c->viewport_org.y - c->window_org.y;
  RECT r{left + dx, top + dy, right + dx, bottom + dy};
  // A clip can only shrink here. Where the two do not overlap it becomes empty, and nothing more
  // is drawn through it.
  if (c->clipped) IntersectRect(&r, &r, &c->clip);
  c->clip = r;
  c->clipped = true;
  return 2;
}

// Sets the logical point that falls on the viewport origin. Nothing already drawn moves; the next
// Begin reads the new value.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  Context* c = Ctx(dc);
  if (c == nullptr) return FALSE;
  if (previous) *previous = c->window_org;
  c->window_org = {x, y};
  return TRUE;
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  Context* c = Ctx(dc);
  if (c == nullptr || origin == nullptr) return FALSE;
  *origin = c->window_org;
  return TRUE;
}
// The other half of the mapping, in device pixels: where the window origin lands on the surface.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  Context* c = Ctx(dc);
  if (c == nullptr) return FALSE;
  if (previous) *previous = c->viewport_org;
  c->viewport_org = {x, y};
  return TRUE;
}

// Returns the old colour so that a caller can put it back; CLR_INVALID stands for a bad context.
COLORREF SetTextColor(HDC dc, COLORREF colour) {
  Context* c = Ctx(dc);
  if (!c) return CLR_INVALID;
  const COLORREF old = c->text_colour;
  c->text_colour = colour & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC dc) { return Ctx(dc) ? Ctx(dc)->text_colour : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF colour) {
  Context* c = Ctx(dc);
  if (!c) return CLR_INVALID;
  const COLORREF old = c->back_colour;
  c->back_colour = colour & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC dc) { return Ctx(dc) ? Ctx(dc)->back_colour : CLR_INVALID; }
// The mode is kept as given. 0 means failure, since the Win32 modes are 1 and 2.
int SetBkMode(HDC dc, int mode) {
  Context* c = Ctx(dc);
  if (!c) return 0;
  const int old = c->back_mode;
  c->back_mode = mode;
  return old;
}
int GetBkMode(HDC dc) { return Ctx(dc) ? Ctx(dc)->back_mode : 0; }
// Blit reads this mode: HALFTONE smooths a scaled picture, other values take the nearest pixel.
int SetStretchBltMode(HDC dc, int mode) {
  Context* c = Ctx(dc);
  if (!c) return 0;
  const int old = c->stretch_mode;
  c->stretch_mode = mode;
  return old;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Context* c = Ctx(dc);
  if (!c) return FALSE;
  if (previous) *previous = c->current;
  // Kept in logical coordinates, so a change of origin before LineTo shifts the start of the line
  // as well.
  c->current = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Context* c = Ctx(dc);
  if (!c) return FALSE;
  cairo_t* cr = gdi::Begin(c);
  gdi::Stroke_Line(cr, c->pen, c->current.x, c->current.y, x, y);
  cairo_destroy(cr);
  // The position moves on even when a null pen drew nothing, so the next line starts in the right
  // place.
  c->current = {x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Context* c = Ctx(dc);
  if (!c || count < 2) return FALSE;
  cairo_t* cr = gdi::Begin(c);
  // Neither reads nor moves the current position. With a one-pixel pen, 0,0 to 5,0 to 5,5 covers
  // pixels 0 to 4 of the row, then 0 to 4 of the column: the corner is drawn by the second line,
  // and the last point stays blank.
  for (int i = 1; i < count; ++i)
    gdi::Stroke_Line(cr, c->pen, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  cairo_destroy(cr);
  return TRUE;
}

namespace {

// Interior with the brush, then the outline with the pen inside the rectangle, as GDI's shapes.
BOOL Shape(HDC dc, int left, int top, int right, int bottom, void (*path)(cairo_t*, double, double, double, double)) {
  Context* c = Ctx(dc);
  if (!c) return FALSE;
  // Ordered corners keep the insets below pointing inwards.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  cairo_t* cr = gdi::Begin(c);
  if (c->brush && !c->brush->null) {
    gdi::Set_Colour(cr, c->brush->colour);
    // cairo_fill uses up the path, so the outline builds its own.
    path(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
  }
  if (c->pen && !c->pen->null) {
    const double w = std::max(1, c->pen->width);
    gdi::Set_Colour(cr, c->pen->colour);
    cairo_set_line_width(cr, w);
    // A stroke spreads half its width to both sides, so the path is moved in by that half. For 0
    // to 10 and a pen of 1 it runs from 0.5 to 9.5 and covers pixels 0 and 9; a pen of 3 runs from
    // 1.5 to 8.5 and covers 0 to 2 and 7 to 9.
    path(cr, left + w / 2, top + w / 2, right - left - w, bottom - top - w);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  return TRUE;
}

void Rect_Path(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); }
void Ellipse_Path(cairo_t* cr, double x, double y, double w, double h) {
  // The inset for a wide pen can leave nothing of a small box, and a scale of 0 would put the
  // cairo context into an error state.
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The scale is undone before the caller strokes, so the pen keeps one width all round instead of
  // being stretched with the circle.
  cairo_restore(cr);
}

}  // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return Shape(dc, left, top, right, bottom, Rect_Path);
}
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int, int) {
  return Shape(dc, left, top, right, bottom, Rect_Path);
}
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return Shape(dc, left, top, right, bottom, Ellipse_Path);
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  Context* c = Ctx(dc);
  // A box without width or height would divide by 0 below.
  if (!c || !c->pen || c->pen->null || right == left || bottom == top) return FALSE;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  // GDI arcs run counter-clockwise from the start radial to the end radial (y down on screen).
  const double a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  const double a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  cairo_t* cr = gdi::Begin(c);
  gdi::Set_Colour(cr, c->pen->colour);
  cairo_set_line_width(cr, std::max(1, c->pen->width));
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Falling angles run counter-clockwise on a screen whose y points down: from 0 to -pi/2 is the
  // quarter from the right to the top.
  cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  // As for an ellipse, the path keeps its shape while the pen width is no longer scaled.
  cairo_restore(cr);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Context* c = Ctx(dc);
  if (!c || count < 2) return FALSE;
  cairo_t* cr = gdi::Begin(c);
  // Built once for the fill and once for the stroke, as each uses its path up; closing it joins
  // the last point to the first.
  auto path = [&] {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
  };
  if (c->brush && !c->brush->null) {
    gdi::Set_Colour(cr, c->brush->colour);
    path();
    cairo_fill(cr);
  }
  if (c->pen && !c->pen->null) {
    gdi::Set_Colour(cr, c->pen->colour);
    cairo_set_line_width(cr, std::max(1, c->pen->width));
    // Moves the outline to pixel centres so that a one-pixel pen covers whole pixels. It comes
    // after the fill, which has to stay on the pixel edges.
    cairo_translate(cr, 0.5, 0.5);
    path();
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  return TRUE;
}

namespace {

// A box in one colour written straight into an image's pixels, exactly the pixels cairo would fill without
// anti-aliasing: a progress bar fills a hundred bands a paint, and a cairo context for each cost more than the
// pixels. False when the target is no plain image.
bool Fill_Pixels(const Context& c, const RECT& r, COLORREF colour) {
  cairo_surface_t* s = c.surface;
  if (s == nullptr || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(s);
  // Both formats use 32 bits a pixel, which the writing loop relies on.
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  // The offset that Begin would have applied, since cairo's transformation is bypassed here.
  const long dx = c.viewport_org.x - c.window_org.x, dy = c.viewport_org.y - c.window_org.y;
  // Reversed rectangles are put in order, as Fill_Box does.
  long x0 = std::min(r.left, r.right) + dx, x1 = std::max(r.left, r.right) + dx;
  long y0 = std::min(r.top, r.bottom) + dy, y1 = std::max(r.top, r.bottom) + dy;
  if (c.clipped) {
    x0 = std::max<long>(x0, c.clip.left), x1 = std::min<long>(x1, c.clip.right);
    y0 = std::max<long>(y0, c.clip.top), y1 = std::min<long>(y1, c.clip.bottom);
  }
  // Limits the box to the image itself; past this point the loop writes to memory without further
  // checks.
  x0 = std::max(x0, 0L), y0 = std::max(y0, 0L);
  x1 = std::min<long>(x1, cairo_image_surface_get_width(s)), y1 = std::min<long>(y1, cairo_image_surface_get_height(s));
  // Nothing visible is still a finished fill, so the caller does not try again with cairo.
  if (x0 >= x1 || y0 >= y1) return true;
  // Drawing that cairo still holds back has to reach the pixels before they are written directly.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // cairo's word is alpha, red, green, blue from the top, while a COLORREF has red lowest: RGB(0,
  // 120, 215) becomes FF0078D7.
  const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
                              static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
  // The stride is in bytes, so it is added before the cast; x0 then counts pixels.
  for (long y = y0; y < y1; ++y) std::fill_n(reinterpret_cast<std::uint32_t*>(data + y * stride) + x0, x1 - x0, pixel);
  // Tells cairo that these pixels changed without it.
  cairo_surface_mark_dirty_rectangle(s, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                     static_cast<int>(y1 - y0));
  return true;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Context* c = Ctx(dc);
  Object* b = Obj(brush);
  // A null brush fills nothing and gives 0, the same as a bad handle.
  if (!c || !rect || !b || b->null) return 0;
  // The cairo way below is for surfaces that Fill_Pixels refuses; both leave out the right and
  // bottom edges.
  if (Fill_Pixels(*c, *rect, b->colour)) return 1;
  cairo_t* cr = gdi::Begin(c);
  gdi::Fill_Box(cr, rect->left, rect->top, rect->right, rect->bottom, b->colour);
  cairo_destroy(cr);
  return 1;
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
  Context* c = Ctx(dc);
  Object* b = Obj(brush);
  if (!c || !r || !b || IsRectEmpty(r)) return 0;
  // A window's border is framed at every paint of it: its four sides are written as FillRect writes a box.
  const RECT sides[4] = {{r->left, r->top, r->right, r->top + 1},
                         {r->left, r->bottom - 1, r->right, r->bottom},
                         {r->left, r->top, r->left + 1, r->bottom},
                         {r->right - 1, r->top, r->right, r->bottom}};
  // Refusal depends on the surface alone, so the answer for the first side holds for the other
  // three. The sides overlap at the corners, which does no harm in one colour.
  if (!b->null && Fill_Pixels(*c, sides[0], b->colour)) {
    for (int i = 1; i < 4; ++i) (void)Fill_Pixels(*c, sides[i], b->colour);
    return 1;
  }
  cairo_t* cr = gdi::Begin(c);
  gdi::Fill_Box(cr, r->left, r->top, r->right, r->top + 1, b->colour);
  gdi::Fill_Box(cr, r->left, r->bottom - 1, r->right, r->bottom, b->colour);
  gdi::Fill_Box(cr, r->left, r->top, r->left + 1, r->bottom, b->colour);
  gdi::Fill_Box(cr, r->right - 1, r->top, r->right, r->bottom, b->colour);
  cairo_destroy(cr);
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* r) {
  Context* c = Ctx(dc);
  if (!c || !r) return FALSE;
  // Dotted, every other pixel, in the inverse of what lies under it; black dots read the same in snapshots.
  cairo_t* cr = gdi::Begin(c);
  // Dots start at the left edge and go in steps of two: 0 to 6 gives pixels 0, 2 and 4.
  for (int x = r->left; x < r->right; x += 2) {
    gdi::Fill_Box(cr, x, r->top, x + 1, r->top + 1, 0);
    gdi::Fill_Box(cr, x, r->bottom - 1, x + 1, r->bottom, 0);
  }
  for (int y = r->top; y < r->bottom; y += 2) {
    gdi::Fill_Box(cr, r->left, y, r->left + 1, y + 1, 0);
    gdi::Fill_Box(cr, r->right - 1, y, r->right, y + 1, 0);
  }
  cairo_destroy(cr);
  return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* r, UINT edge, UINT flags) {
  Context* c = Ctx(dc);
  if (!c || !r) return FALSE;
  cairo_t* cr = gdi::Begin(c);
  // Draws one ring of the edge, a pixel wide and only on the sides asked for, then shrinks q so
  // that the next ring lies inside it. Bottom and right are painted last and so take the corners
  // they share with the other sides.
  auto side = [&](RECT& q, COLORREF topLeft, COLORREF bottomRight) {
    if (flags & BF_TOP) gdi::Fill_Box(cr, q.left, q.top, q.right, q.top + 1, topLeft);
    if (flags & BF_LEFT) gdi::Fill_Box(cr, q.left, q.top, q.left + 1, q.bottom, topLeft);
    if (flags & BF_BOTTOM) gdi::Fill_Box(cr, q.left, q.bottom - 1, q.right, q.bottom, bottomRight);
    if (flags & BF_RIGHT) gdi::Fill_Box(cr, q.right - 1, q.top, q.right, q.bottom, bottomRight);
    InflateRect(&q, -1, -1);
  };
  // A copy, so the caller's rectangle stays as it was.
  RECT q = *r;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // For a raised edge from 0 to 20, the outer ring takes pixels 0 and 19 and the inner one 1 and
  // 18. With no outer ring asked for, the inner one is drawn at the rectangle's own border. If
  // raised and sunken are both set, raised wins.
  if (edge & BDR_RAISEDOUTER)
    side(q, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  else if (edge & BDR_SUNKENOUTER)
    side(q, shadow, light);
  if (edge & BDR_RAISEDINNER)
    side(q, light, shadow);
  else if (edge & BDR_SUNKENINNER)
    side(q, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  cairo_destroy(cr);
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  Context* c = Ctx(dc);
  if (!c) return CLR_INVALID;
  cairo_t* cr = gdi::Begin(c);
  // A box of one pixel, so the clip and origins apply as for other drawing. The colour asked for
  // is returned even if the clip hid the pixel.
  gdi::Fill_Box(cr, x, y, x + 1, y + 1, colour);
  cairo_destroy(cr);
  return colour;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Context* c = Ctx(dc);
  if (!c) return CLR_INVALID;
  // Reads by device position, so the origins are added by hand; the clip plays no part.
  return gdi::Bitmap_Pixel(gdi::Handle(c->target), x + c->viewport_org.x - c->window_org.x,
                           y + c->viewport_org.y - c->window_org.y);
}

BOOL GradientFill(HDC dc, TRIVERTEX* v, ULONG count, void* mesh, ULONG meshCount, ULONG mode) {
  Context* c = Ctx(dc);
  if (!c || !v || !mesh) return FALSE;
  auto* rects = static_cast<GRADIENT_RECT*>(mesh);
  cairo_t* cr = gdi::Begin(c);
  for (ULONG i = 0; i < meshCount; ++i) {
    // A rectangle naming a vertex past the array is left out, and the others are still drawn.
    if (rects[i].UpperLeft >= count || rects[i].LowerRight >= count) continue;
    const TRIVERTEX& a = v[rects[i].UpperLeft];
    const TRIVERTEX& b = v[rects[i].LowerRight];
    // The colours run from a to b along one axis and stay constant across it. The positions are
    // those of the vertices, so each colour stays at its own corner even when b lies above or left
    // of a.
    cairo_pattern_t* p = mode == GRADIENT_FILL_RECT_V ? cairo_pattern_create_linear(0, a.y, 0, b.y)
                                                      : cairo_pattern_create_linear(a.x, 0, b.x, 0);
    // TRIVERTEX channels have 16 bits, hence 65535 for full strength.
    cairo_pattern_add_color_stop_rgb(p, 0, a.Red / 65535.0, a.Green / 65535.0, a.Blue / 65535.0);
    cairo_pattern_add_color_stop_rgb(p, 1, b.Red / 65535.0, b.Green / 65535.0, b.Blue / 65535.0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    cairo_fill(cr);
    // The cairo context holds its own reference to the pattern, so this one can go.
    cairo_pattern_destroy(p);
  }
  cairo_destroy(cr);
  return TRUE;
}

namespace {

// A copy of a rectangle between two plain images of one format, at one size and wholly inside the source, written
// row by row: exactly what cairo's SOURCE paint of it writes. A progress bar copies its bands at every step, and
// a cairo context for the copy cost more than the pixels. False when the copy is not of that kind.
bool Copy_Pixels(const Context& d, int x, int y, int w, int h, const Context& s, int sx, int sy) {
  cairo_surface_t* to = d.surface;
  cairo_surface_t* from = s.surface;
  // A copy within one surface may overlap itself, which memcpy does not allow, so it is left to
  // cairo.
  if (to == nullptr || from == nullptr || to == from || w <= 0 || h <= 0) return false;
  if (cairo_surface_get_type(to) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_get_type(from) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  const cairo_format_t format = cairo_image_surface_get_format(to);
  // Equal formats let the bytes be copied unchanged, 4 for each pixel.
  if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || cairo_image_surface_get_format(from) != format)
    return false;
  const long ox = static_cast<long>(sx) + s.viewport_org.x - s.window_org.x;
  const long oy = static_cast<long>(sy) + s.viewport_org.y - s.window_org.y;
  // Pixels outside the source have nothing to be copied from; such copies also go to cairo.
  if (ox < 0 || oy < 0 || ox + w > cairo_image_surface_get_width(from) || oy + h > cairo_image_surface_get_height(from))
    return false;
  const long left = static_cast<long>(x) + d.viewport_org.x - d.window_org.x;
  const long top = static_cast<long>(y) + d.viewport_org.y - d.window_org.y;
  // `left` and `top` keep the unclipped corner, because the source position is measured from
  // there.
  long x0 = left, x1 = left + w, y0 = top, y1 = top + h;
  if (d.clipped) {
    x0 = std::max<long>(x0, d.clip.left), x1 = std::min<long>(x1, d.clip.right);
    y0 = std::max<long>(y0, d.clip.top), y1 = std::min<long>(y1, d.clip.bottom);
  }
  x0 = std::max(x0, 0L), y0 = std::max(y0, 0L);
  x1 = std::min<long>(x1, cairo_image_surface_get_width(to)),
  y1 = std::min<long>(y1, cairo_image_surface_get_height(to));
  // A copy that is clipped away entirely counts as done.
  if (x0 >= x1 || y0 >= y1) return true;
  cairo_surface_flush(from);
  cairo_surface_flush(to);
  const unsigned char* source = cairo_image_surface_get_data(from);
  unsigned char* target = cairo_image_surface_get_data(to);
  const int from_stride = cairo_image_surface_get_stride(from), to_stride = cairo_image_surface_get_stride(to);
  // What is clipped off the target is skipped in the source too: with left -3, ox 10 and x0 0, the
  // first column read is 0 + 3 + 10 = 13.
  for (long row = y0; row < y1; ++row)
    std::memcpy(target + row * to_stride + x0 * 4, source + (row - top + oy) * from_stride + (x0 - left + ox) * 4,
                static_cast<std::size_t>(x1 - x0) * 4);
  cairo_surface_mark_dirty_rectangle(to, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                     static_cast<int>(y1 - y0));
  return true;
}

// Copies (or, with blend, lays over) a source rectangle; a source surface other than the context's own
// (a colour-keyed copy) is given with its origin at the source rectangle.
BOOL Blit(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
          cairo_operator_t op = CAIRO_OPERATOR_SOURCE, double alpha = 1.0, cairo_surface_t* keyed = nullptr) {
  Context* d = Ctx(dest);
  Context* s = Ctx(source);
  // Sizes of 0 are refused because the scale below divides by sw and sh.
  if (!d || !s || w == 0 || h == 0 || sw == 0 || sh == 0) return FALSE;
  // Only an opaque copy at its own size can be done as plain bytes; Copy_Pixels may still refuse
  // it, and cairo then does the work.
  if (op == CAIRO_OPERATOR_SOURCE && alpha >= 1.0 && keyed == nullptr && w == sw && h == sh &&
      Copy_Pixels(*d, x, y, w, h, *s, sx, sy))
    return TRUE;
  cairo_surface_flush(s->surface);
  cairo_t* cr = gdi::Begin(d);
  // The clip is set in the destination's coordinates, before the scale, and keeps the paint from
  // spreading over the rest of the surface.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  // From here one unit is one source pixel: 50 pixels drawn 100 wide give a scale of 2.
  cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
  // The source context's origins count as well; the negative offset brings the rectangle's corner
  // to 0,0.
  const double ox = sx + s->viewport_org.x - s->window_org.x, oy = sy + s->viewport_org.y - s->window_org.y;
  if (keyed != nullptr)
    cairo_set_source_surface(cr, keyed, 0, 0);
  else
    cairo_set_source_surface(cr, s->surface, -ox, -oy);
  // The filter belongs to the source pattern, so it has to be set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr),
                           d->stretch_mode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // SOURCE replaces what lies below, OVER lets it show through transparent pixels.
  cairo_set_operator(cr, op);
  if (alpha < 1.0)
    cairo_paint_with_alpha(cr, alpha);
  else
    cairo_paint(cr);
  cairo_destroy(cr);
  return TRUE;
}

// The source rectangle as a surface of its own whose pixels of the key colour are transparent.
cairo_surface_t* Colour_Keyed(Context* s, int sx, int sy, int sw, int sh, COLORREF key) {
  // Pending drawing has to be in the pixels before they are read. The caller destroys the surface
  // returned.
  cairo_surface_flush(s->surface);
  const int ox = sx + s->viewport_org.x - s->window_org.x, oy = sy + s->viewport_org.y - s->window_org.y;
  const int width = cairo_image_surface_get_width(s->surface), height = cairo_image_surface_get_height(s->surface);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
  const unsigned char* from = cairo_image_surface_get_data(s->surface);
  unsigned char* to = cairo_image_surface_get_data(out);
  const int from_stride = cairo_image_surface_get_stride(s->surface), to_stride = cairo_image_surface_get_stride(out);
  // The key in the order of cairo's pixels: RGB(255, 0, 0) is 0000FF as a COLORREF and FF0000
  // here.
  const std::uint32_t wanted = static_cast<std::uint32_t>(GetRValue(key)) << 16 |
                               static_cast<std::uint32_t>(GetGValue(key)) << 8 | GetBValue(key);
  // An RGB24 image leaves its top byte unused, so it cannot be taken for alpha and is set to
  // opaque below.
  const bool alpha = cairo_image_surface_get_format(s->surface) == CAIRO_FORMAT_ARGB32;
  for (int row = 0; row < sh; ++row) {
    auto* dst = reinterpret_cast<std::uint32_t*>(to + row * to_stride);
    for (int col = 0; col < sw; ++col) {
      const int px = ox + col, py = oy + row;
      std::uint32_t p = 0;
      // Positions outside the source are not read and count as 0.
      if (px >= 0 && py >= 0 && px < width && py < height)
        p = reinterpret_cast<const std::uint32_t*>(from + py * from_stride)[px];
      // The comparison leaves alpha out. A match becomes 0, which is fully transparent in cairo's
      // premultiplied form.
      dst[col] = (p & 0xFFFFFFu) == wanted ? 0u : alpha ? p : (p | 0xFF000000u);
    }
  }
  cairo_surface_mark_dirty(out);
  return out;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, DWORD) {
  // Equal sizes on both sides make this the call that can take the direct copy.
  return Blit(dest, x, y, w, h, source, sx, sy, w, h);
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD) {
  return Blit(dest, x, y, w, h, source, sx, sy, sw, sh);
}

BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, BLENDFUNCTION blend) {
  // The constant alpha becomes a factor, so 128 gives about 0.5. It is applied on top of the alpha
  // that the source's own pixels may have.
  return Blit(dest, x, y, w, h, source, sx, sy, sw, sh, CAIRO_OPERATOR_OVER, blend.SourceConstantAlpha / 255.0);
}

BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, UINT key) {
  Context* s = Ctx(source);
  // The sizes have to be positive because they become those of the keyed surface.
  if (!s || sw <= 0 || sh <= 0) return FALSE;
  cairo_surface_t* keyed = Colour_Keyed(s, sx, sy, sw, sh, key);
  // The keyed surface supplies the pixels; the source sizes are still needed for the scale.
  const BOOL ok = Blit(dest, x, y, w, h, source, sx, sy, sw, sh, CAIRO_OPERATOR_OVER, 1.0, keyed);
  cairo_surface_destroy(keyed);
  return ok;
}

namespace gdi {

// Draws an icon's image scaled to w x h; greyed icons are drawn desaturated and faded.
void Paint_Icon(Context* c, Object* icon, int x, int y, int w, int h, bool greyed, bool stretch) {
  const int iw = cairo_image_surface_get_width(icon->surface), ih = cairo_image_surface_get_height(icon->surface);
  // A size of 0 or less stands for the icon's own, which is how DrawIcon asks for it.
  if (w <= 0) w = iw;
  if (h <= 0) h = ih;
  cairo_t* cr = Begin(c);
  // Without stretching, an icon larger than w by h is cut off here.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  if (stretch) cairo_scale(cr, static_cast<double>(w) / iw, static_cast<double>(h) / ih);
  if (greyed) {
    // The icon is greyed in a group of its own, so that what is already on the surface keeps its
    // colours.
    cairo_push_group(cr);
    cairo_set_source_surface(cr, icon->surface, 0, 0);
    cairo_paint(cr);
    // Painting a grey, which has no saturation, with this operator takes the colour out of the
    // icon and leaves its lightness.
    cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    cairo_pattern_t* p = cairo_pop_group(cr);
    cairo_set_source(cr, p);
    // The grey paint also covered the places where the icon is transparent, so the icon's alpha is
    // used as a mask to keep them out.
    cairo_mask_surface(cr, icon->surface, 0, 0);
    cairo_pattern_destroy(p);
  } else {
    cairo_set_source_surface(cr, icon->surface, 0, 0);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
}

}  // namespace gdi

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int w, int h, UINT, HBRUSH, UINT) {
  Context* c = Ctx(dc);
  Object* o = Obj(reinterpret_cast<HGDIOBJ>(icon));
  // The kind is checked because other objects pass Obj as well and may have no surface.
  if (!c || !o || o->kind != Kind::Icon) return FALSE;
  gdi::Paint_Icon(c, o, x, y, w, h, false, true);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DestroyIcon(HICON icon) {
  Object* o = Obj(reinterpret_cast<HGDIOBJ>(icon));
  if (!o || o->kind != Kind::Icon) return FALSE;
  // Freed at once: SelectObject refuses icons, so none can be in use by a context.
  gdi::Free_Object(o);
  return TRUE;
}

// Cursors are kept as icon objects and freed the same way.
BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }
