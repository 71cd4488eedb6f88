// Internal records behind the GDI handles; shared by the files of the GDI library only.
#pragma once

#include <cairo.h>

#include <string>

#include "gdi/wingdi.h"

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Icon };

struct Object {
  Kind kind = Kind::Pen;
  bool stock = false;
  bool null = false;  // the null pen or hollow brush
  int style = PS_SOLID;
  int width = 1;
  COLORREF colour = 0;
  LOGFONTW font;
  cairo_surface_t* surface = nullptr;  // bitmaps and icons, owned
  int selected = 0;                    // contexts that hold the object now
  bool deleted = false;                // DeleteObject while selected: freed when deselected
};

struct Context {
  cairo_surface_t* surface = nullptr;  // borrowed from the target bitmap
  Object* target = nullptr;            // the bitmap drawn on
  Object* own_bitmap = nullptr;        // Create_Bitmap_DC's bitmap, deleted with the context
  bool memory = false;
  Object* pen = nullptr;
  Object* brush = nullptr;
  Object* font = nullptr;
  COLORREF text_colour = 0;
  COLORREF back_colour = RGB(255, 255, 255);
  int back_mode = OPAQUE;
  int stretch_mode = COLORONCOLOR;
  POINT current;
  POINT window_org;  // logical point drawn at the viewport origin
  POINT viewport_org;
  RECT clip;  // bitmap coordinates
  bool clipped = false;
};

Object* New_Object(Kind kind);
Object* Stock(int which);
Object* Obj(HGDIOBJ handle);
inline HGDIOBJ Handle(Object* o) { return reinterpret_cast<HGDIOBJ>(o); }
Context* Ctx(HDC dc);
// A cairo context on the target of dc: logical coordinates, clipped, no anti-aliasing.
cairo_t* Begin(Context* c);
void Set_Colour(cairo_t* cr, COLORREF colour);
Object* Default_Font();
Object* Make_Bitmap_Object(cairo_surface_t* surface);

}  // namespace gdi
