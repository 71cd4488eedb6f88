/*
 * Emulates the window side of the Win32 API inside one process: windows are records found by
 * handle, and top-level windows draw into bitmaps of their own. CreateWindowExW copies the
 * procedure of a registered class into a new record, and SendMessageW calls that procedure
 * directly, while PostMessageW puts messages in a queue for PeekMessageW. When no queued message
 * matches, PeekMessageW paints what is invalid and may then carry out scripted actions. Painting
 * goes from the top-level window down to its children, all on the same bitmap, with Surface_Origin
 * giving each its offset. A message handler may destroy windows, so code that goes on after a send
 * has to look the handle up again before using the record.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <map>
#include <thread>
#include <unordered_map>

#include "mfc/ui_host.h"
#include "mfc/user_internal.h"
#include "win/code_page.h"
#include "win/keys.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace ui {
namespace {

// Windows by handle. Handles are numbers counted up and never handed out twice in a process, as Windows does
// not give a fresh window the handle just freed: a stale handle answers IsWindow with FALSE, not for a newer window.
// Never destroyed: windows still open at exit (the host's main window) stay reachable through it.
std::unordered_map<HWND, Window*>& g_windows = *new std::unordered_map<HWND, Window*>;
// CreateWindowExW steps this by 4, so the first two windows get 0x10010 and 0x10014.
std::uintptr_t g_next_window = 0x10010;
// Top-level windows in creation order, with the last one taken as the frontmost by
// WindowFromPoint. A window created with WS_CHILD but no live parent is listed here too.
std::vector<HWND> g_top;
// Keyed by the lower-cased class name. Registering a name again affects only windows created
// later, since each window carries its own copy of the procedure.
std::map<std::wstring, WNDPROC> g_classes;
// Posted messages only, oldest first; sent ones go straight to the window procedure.
std::deque<MSG> g_queue;
// This handle and the focus and active ones below may outlive their windows, so the public getters
// pass them through Get and answer null for a dead one.
HWND g_capture = nullptr;
HWND g_focus = nullptr;
HWND g_active = nullptr;
HCURSOR g_cursor = nullptr;
// Right and bottom are exclusive: the last pixel is 1919, 1079. The address of this rectangle also
// serves as the handle of the only monitor.
RECT g_screen{0, 0, 1920, 1080};

bool Same_Class(const std::wstring& a, const std::wstring& b) { return win::Equal_No_Case(a, b); }

// "@screen W H" and "@cursor X Y": whole numbers, sizes at least 1.
bool Two_Numbers(const win::Script_Line& line, int low, int& a, int& b) {
  int* out[2] = {&a, &b};
  for (std::size_t i = 0; i < 2; ++i) {
    wchar_t* end = nullptr;
    // A missing argument leaves end null, which fails the check below before *end is read.
    // Trailing characters fail as well: "12x" stops the conversion at the x.
    const long v = i < line.args.size() ? std::wcstol(line.args[i].c_str(), &end, 10) : low - 1;
    if (end == nullptr || *end != 0 || v < low || v > 100000) {
      win::Script_Fail(L"script line " + std::to_wstring(line.number) + L": @" + line.verb + L" wants two numbers");
      return false;
    }
    *out[i] = static_cast<int>(v);
  }
  return true;
}

// The lambda runs while this file's statics are initialised, which registers both settings without
// a call from elsewhere. It has to stay below g_screen, which the handlers change.
const bool kSettingsRegistered = [] {
  win::Script_Register_Setting(L"screen", [](const win::Script_Line& line) {
    int w = 0, h = 0;
    if (Two_Numbers(line, 1, w, h)) Set_Screen(w, h);
  });
  win::Script_Register_Setting(L"cursor", [](const win::Script_Line& line) {
    int x = 0, y = 0;
    // Negative positions are accepted here and then clamped by SetCursorPos, so "@cursor -5 10"
    // puts the cursor at 0, 10.
    if (Two_Numbers(line, -100000, x, y)) SetCursorPos(x, y);
  });
  return true;
}();

}  // namespace

// A static inside the function is built on first use, so static initialisers elsewhere can call
// this whatever order they run in.
Input_State& Input() {
  static Input_State s;
  return s;
}

// The pointer holds good only until the window is destroyed. Keep the handle across anything that
// sends a message and call this again afterwards.
Window* Get(HWND window) {
  const auto it = g_windows.find(window);
  return it == g_windows.end() ? nullptr : it->second;
}

std::vector<HWND>& Top_Windows() { return g_top; }

// Climbs only through WS_CHILD windows. The parent of a pop-up is its owner, so a pop-up is its
// own top-level window and the climb does not go on to the owner.
HWND Top_Level(HWND window) {
  Window* w = Get(window);
  while (w && (w->style & WS_CHILD) && Get(w->parent)) w = Get(w->parent);
  return Handle(w);
}

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared;
// testing for any bit would give a caption to a window that has just a border.
int Caption_Height(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION ? 23 : 0; }
// A captioned window contains WS_DLGFRAME and so gets the 3 pixel frame. Callers asking about a
// child pass only its WS_BORDER bit, because the DS_MODALFRAME bit means something else in control
// styles, such as ES_AUTOHSCROLL in an edit.
int Frame_Width(DWORD style) {
  if (style & (WS_THICKFRAME | WS_DLGFRAME | DS_MODALFRAME)) return 3;
  return (style & WS_BORDER) ? 1 : 0;
}

// Gives the client origin of a window in pixels of its top-level bitmap. A bordered child at 10,
// 20 in a captioned window lies at 10 + 1 + 3 = 14 across and 20 + 1 + 3 + 23 = 47 down.
// GetClientRect takes off the same edges, so the two must change together.
POINT Surface_Origin(HWND window) {
  Window* w = Get(window);
  POINT p{0, 0};
  while (w && (w->style & WS_CHILD)) {
    p.x += w->rect.left + Frame_Width(w->style & WS_BORDER);
    p.y += w->rect.top + Frame_Width(w->style & WS_BORDER);
    w = Get(w->parent);
  }
  if (w) {
    p.x += Frame_Width(w->style);
    p.y += Frame_Width(w->style) + Caption_Height(w->style);
  }
  return p;
}

bool Is_Dialog(HWND window) {
  Window* w = Get(window);
  return w && w->dialog != nullptr;
}

HFONT Font_Of(HWND window) {
  Window* w = Get(window);
  return w ? w->font : nullptr;
}

// An active pop-up that hides or goes hands the activation to its owner, when that can take it.
void Activate_Owner(HWND window) {
  Window* w = Get(window);
  // The owner may itself be a child, in which case its top-level window is the one considered.
  // With no fit owner nothing is active afterwards.
  HWND owner = w && !(w->style & WS_CHILD) ? Top_Level(w->parent) : nullptr;
  g_active = owner && IsWindowVisible(owner) && IsWindowEnabled(owner) ? owner : nullptr;
}

// Also moves the cursor to the centre, so a cursor position set earlier is lost: 800 by 600 puts
// it at 400, 300.
void Set_Screen(int width, int height) {
  g_screen = {0, 0, width, height};
  Input().cursor = {width / 2, height / 2};
}
RECT Screen_Rect() { return g_screen; }

// The loop relies on DestroyWindow taking each window off g_top. Registered classes and the handle
// counter are kept, so handles from before a reset stay dead.
void Reset() {
  while (!g_top.empty()) DestroyWindow(g_top.back());
  // Cleared after the windows are gone, because their WM_DESTROY handlers may still post messages
  // or move the focus.
  g_queue.clear();
  g_capture = g_focus = g_active = nullptr;
  g_cursor = nullptr;
  g_screen = {0, 0, 1920, 1080};
  Input() = Input_State{};
}

// Sent, not posted: the parent has handled the command when this returns, and may have destroyed
// the control meanwhile. Id and code are packed into 16 bits each. A control without a live parent
// reports nothing.
void Notify_Command(HWND control, int code) {
  Window* w = Get(control);
  if (w == nullptr || !Get(w->parent)) return;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

// Fills in the sender's handle and id; the code must already be set by the caller. The header may
// be the first member of a larger structure, which the parent reaches through the same pointer.
// The result is the parent's answer, or 0 without a parent.
LRESULT Notify(HWND control, NMHDR& header) {
  Window* w = Get(control);
  if (w == nullptr || !Get(w->parent)) return 0;
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(w->id);
  return SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&header));
}

// Lets the parent choose the brush by sending it the WM_CTLCOLOR message, with the DC so that it
// can set text colours too. A null answer falls back to the window colour for edits and list boxes
// and to the button face for the rest.
HBRUSH Control_Colour(HWND control, HDC dc, UINT message) {
  Window* w = Get(control);
  if (w && Get(w->parent))
    if (auto b = reinterpret_cast<HBRUSH>(
            SendMessageW(w->parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))))
      return b;
  return GetSysColorBrush(message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE);
}

// ---- painting ----

namespace {

// The client area in pixels of the top-level bitmap, cut down by each ancestor's client area in
// turn. A child lying wholly outside its parent ends up with an empty rectangle, and so draws
// nothing.
RECT Visible_Client(HWND window) {
  Window* w = Get(window);
  RECT client;
  GetClientRect(window, &client);
  const POINT o = Surface_Origin(window);
  OffsetRect(&client, o.x, o.y);
  if (w && (w->style & WS_CHILD)) {
    RECT parent = Visible_Client(w->parent);
    IntersectRect(&client, &client, &parent);
  }
  return client;
}

// A child counts as shown only if its ancestors up to the top-level window are visible too. An
// owner is not asked: a pop-up stays shown when its owner is hidden.
bool Shown(HWND window) {
  for (Window* w = Get(window); w; w = (w->style & WS_CHILD) ? Get(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// Draws the border and caption in whole-window coordinates, where 0, 0 is the corner of the bitmap
// and not of the client area.
void Paint_Frame(Window* w) {
  const RECT all{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  HDC dc = gdi::Create_Surface_DC(w->surface, 0, 0, all);
  const int f = Frame_Width(w->style), c = Caption_Height(w->style);
  if (f > 0) {
    HBRUSH frame = CreateSolidBrush(RGB(100, 100, 100));
    FrameRect(dc, &all, frame);
    DeleteObject(frame);
    RECT inner = all;
    InflateRect(&inner, -1, -1);
    // With a frame of 3 this adds two rings in the caption colour inside the grey outer line; with
    // a frame of 1 it adds none.
    for (int i = 1; i < f; ++i, InflateRect(&inner, -1, -1))
      FrameRect(dc, &inner, GetSysColorBrush(COLOR_ACTIVECAPTION));
  }
  if (c > 0) {
    RECT bar{f, f, all.right - f, f + c};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    HGDIOBJ old = SelectObject(dc, w->font ? w->font : GetStockObject(DEFAULT_GUI_FONT));
    RECT text = bar;
    // The icon starts 4 pixels in and is 16 wide, so text at 26 keeps the 6 pixel gap that it has
    // without an icon. In the 23 pixel caption the icon sits (23 - 16) / 2 = 3 pixels down.
    text.left += w->small_icon ? 26 : 6;
    if (w->small_icon) DrawIconEx(dc, f + 4, f + (c - 16) / 2, w->small_icon, 16, 16, 0, nullptr, DI_NORMAL);
    DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (w->style & WS_SYSMENU) {
      RECT close{bar.right - 28, bar.top, bar.right, bar.bottom};
      DrawTextW(dc, L"✕", -1, &close, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
  }
  DeleteDC(dc);
}

// Arrow boxes at both ends and a thumb sized by the page, placed by the position, as Windows 10 draws them.
void Paint_Vertical_Scroll_Bar(HDC dc, const RECT& bar, const Window& w) {
  HBRUSH trough = CreateSolidBrush(RGB(240, 240, 240));
  FillRect(dc, &bar, trough);
  DeleteObject(trough);
  const int width = bar.right - bar.left;
  // Arrow boxes are square until the bar gets too short for two of them. A bar 17 wide and 20 high
  // gets boxes of 10, which leaves no track, and the thumb is skipped below.
  const int arrow = std::min(width, static_cast<int>(bar.bottom - bar.top) / 2);
  HBRUSH glyph = CreateSolidBrush(RGB(96, 96, 96));
  // A null pen keeps the triangles from getting an outline.
  HPEN none = CreatePen(PS_NULL, 0, 0);
  HGDIOBJ oldBrush = SelectObject(dc, glyph);
  HGDIOBJ oldPen = SelectObject(dc, none);
  const int cx = bar.left + width / 2;
  const POINT up[3] = {
      {cx - 4, bar.top + arrow / 2 + 2}, {cx + 4, bar.top + arrow / 2 + 2}, {cx, bar.top + arrow / 2 - 2}};
  const POINT down[3] = {
      {cx - 4, bar.bottom - arrow / 2 - 2}, {cx + 4, bar.bottom - arrow / 2 - 2}, {cx, bar.bottom - arrow / 2 + 2}};
  Polygon(dc, up, 3);
  Polygon(dc, down, 3);
  // The brush and pen have to be out of the DC before they are deleted, as GDI does not delete an
  // object that is still selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(none);
  DeleteObject(glyph);
  const int track = static_cast<int>(bar.bottom - bar.top) - 2 * arrow;
  if (w.scroll_range <= 0 || track <= 0) return;
  const int page = std::min(w.scroll_page, w.scroll_range);
  // With a track of 100, a range of 200 and a page of 50 the thumb is 100 * 50 / 200 = 25 long.
  // The lower limit of 8 keeps it visible when the range is huge.
  const int length = std::max(8, track * page / w.scroll_range);
  // The furthest position is the range less one page. It is kept at 1 or more to avoid dividing by
  // zero when the page covers the whole range.
  const int room = std::max(1, w.scroll_range - page);
  // Going on with those numbers, room is 150, and position 75 puts the thumb 75 * 75 / 150 = 37
  // pixels below the upper arrow. Positions past the end are clamped, so the thumb stays on the
  // track.
  const int top = bar.top + arrow + (track - length) * std::clamp(w.scroll_pos, 0, room) / room;
  RECT thumb{bar.left + 2, top, bar.right - 2, top + length};
  HBRUSH fill = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(dc, &thumb, fill);
  DeleteObject(fill);
}

void Paint_Window(HWND window, bool force);

void Paint_Children(Window* w, bool force) {
  // Iterates over a copy, since paint handlers may create or destroy children; the ones destroyed
  // on the way are skipped by the lookup.
  const std::vector<HWND> children = w->children;
  for (HWND child : children)
    if (Get(child)) Paint_Window(child, force);
}

// Paints a window if it is invalid or forced, then descends either way. A repainted window forces
// its children, because it has just drawn over them, while under a valid one only the invalid
// descendants are painted.
void Paint_Window(HWND window, bool force) {
  Window* w = Get(window);
  // Stops for the whole subtree. The invalid flags stay set, so the painting is still due when the
  // window is shown.
  if (w == nullptr || !Shown(window)) return;
  const bool paint = force || w->invalid;
  if (paint) {
    HWND top = Top_Level(window);
    Window* t = Get(top);
    const POINT o = Surface_Origin(window);
    RECT clip = Visible_Client(window);
    // Stored in the window so that BeginPaint, called from the WM_PAINT handler, picks up this
    // very DC. It belongs to this function, which deletes it on both ways out.
    w->paint_dc = gdi::Create_Surface_DC(t->surface, o.x, o.y, clip);
    HDC dc = w->paint_dc;
    w->invalid = false;
    if (force || w->erase) SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    w->erase = false;
    SendMessageW(window, WM_PAINT, 0, 0);
    // The handler may have destroyed the window. The DC is still deleted then, through the local
    // copy, as the record that held it is gone.
    if ((w = Get(window)) == nullptr) {
      DeleteDC(dc);
      return;
    }
    w->paint_dc = nullptr;
    DeleteDC(dc);
    // Non-client parts of children: the vertical scroll bar and the edge of bordered ones.
    const bool bordered = (w->style & WS_BORDER) || (w->ex_style & WS_EX_CLIENTEDGE);
    // Drawn after WM_PAINT with a second DC that is clipped to the parent's client area, since the
    // window's own DC leaves out its border and scroll bar.
    if ((w->style & WS_CHILD) && (bordered || w->v_scroll)) {
      POINT po = Surface_Origin(w->parent);
      // A child's rectangle is relative to its parent's client area, so adding the parent's origin
      // gives bitmap pixels.
      RECT onSurface{w->rect.left + po.x, w->rect.top + po.y, w->rect.right + po.x, w->rect.bottom + po.y};
      RECT parentClip = Visible_Client(w->parent);
      HDC edge = gdi::Create_Surface_DC(t->surface, onSurface.left, onSurface.top, parentClip);
      RECT box{0, 0, onSurface.right - onSurface.left, onSurface.bottom - onSurface.top};
      if (w->v_scroll) {
        // Only a WS_BORDER edge takes up space, so only that one moves the bar inwards;
        // GetClientRect reckons the same way.
        const int inset = (w->style & WS_BORDER) ? 1 : 0;
        Paint_Vertical_Scroll_Bar(
            edge, {box.right - inset - kScroll_Bar_Width, inset, box.right - inset, box.bottom - inset}, *w);
      }
      if (bordered) FrameRect(edge, &box, GetSysColorBrush(COLOR_BTNSHADOW));
      DeleteDC(edge);
    }
  }
  Paint_Children(w, paint);
}

// Makes sure that the bitmap has the size of the window, at least 1 by 1. A new bitmap is blank,
// so the window is marked for erasing and painting in full.
void Ensure_Surface(Window* w) {
  const int width = std::max(1, static_cast<int>(w->rect.right - w->rect.left));
  const int height = std::max(1, static_cast<int>(w->rect.bottom - w->rect.top));
  BITMAP b;
  if (w->surface && GetObjectW(w->surface, sizeof b, &b) && b.bmWidth == width && b.bmHeight == height) return;
  if (w->surface) DeleteObject(w->surface);
  w->surface = CreateCompatibleBitmap(nullptr, width, height);
  w->invalid = w->erase = true;
}

}  // namespace

void Paint_Pending() {
  // A copy, because paint handlers may open or close top-level windows during the loop.
  const std::vector<HWND> tops = g_top;
  for (HWND top : tops) {
    Window* w = Get(top);
    if (w == nullptr || !(w->style & WS_VISIBLE)) continue;
    // Has to be read before Ensure_Surface creates the bitmap, or a first painting would not be
    // recognised.
    const bool whole = w->surface == nullptr;
    Ensure_Surface(w);
    // The frame comes first because Paint_Window clears the invalid flag tested here. A child that
    // is invalid on its own does not cause the frame to be redrawn.
    if (whole || w->invalid) Paint_Frame(w);
    Paint_Window(top, whole);
  }
}

// Returns the bitmap of the whole top-level window, frame included, even when asked about a child.
// The window keeps ownership: callers must not delete it, and it is replaced when the size changes
// and deleted with the window.
HBITMAP Window_Bitmap(HWND window) {
  HWND top = Top_Level(window);
  Window* w = Get(top);
  if (w == nullptr) return nullptr;
  // Painted even when hidden, so a snapshot of any window shows its content.
  const DWORD style = w->style;
  // Just the top-level window is made visible for the snapshot; children without WS_VISIBLE are
  // still left out.
  w->style |= WS_VISIBLE;
  Ensure_Surface(w);
  Paint_Frame(w);
  Paint_Window(top, true);
  w->style = style;
  return w->surface;
}

// Repaints the whole top-level window at each call, so reading many pixels is better done with
// Client_Pixels, which paints once.
COLORREF Client_Pixel(HWND window, int x, int y) {
  HBITMAP b = Window_Bitmap(window);
  const POINT o = Surface_Origin(window);
  return gdi::Bitmap_Pixel(b, x + o.x, y + o.y);
}

std::vector<COLORREF> Client_Pixels(HWND window, const RECT& area) {
  HBITMAP b = Window_Bitmap(window);
  const POINT o = Surface_Origin(window);
  // Filled row by row with right and bottom exclusive: an area of 3 by 2 gives 6 colours, with x,
  // y counted from its corner at index y * 3 + x.
  std::vector<COLORREF> colours;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) colours.push_back(gdi::Bitmap_Pixel(b, x + o.x, y + o.y));
  return colours;
}

bool Save_Window_Png(HWND window, const std::string& hostPath) {
  HBITMAP b = Window_Bitmap(window);
  return b && gdi::Save_Png(b, hostPath);
}

}  // namespace ui

using ui::Get;
using ui::Window;

// Names are stored in lower case to match the lookup in CreateWindowExW, which makes class names
// case-insensitive. The returned atom is the same for all classes and only signals success.
ATOM RegisterClassW_Proc(LPCWSTR className, WNDPROC proc) {
  ui::g_classes[win::To_Lower(className)] = proc;
  return 1;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR text, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU idOrMenu, HINSTANCE, LPVOID param) {
  // Comes before the lookup, so that classes registered by this call can already be found by it.
  ui::Register_Controls();
  auto it = ui::g_classes.find(win::To_Lower(className ? className : L""));
  if (it == ui::g_classes.end()) return nullptr;
  auto* w = new Window;
  w->window_class = className;
  w->text = text ? text : L"";
  w->style = style;
  w->ex_style = exStyle;
  // A dead parent is stored as null, and the window then goes on the top-level list even with
  // WS_CHILD.
  w->parent = Get(parent) ? parent : nullptr;
  // For a child the menu argument carries the control id, as on Windows; for other windows it is
  // ignored and the id is 0.
  w->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::intptr_t>(idOrMenu)) : 0;
  // Relative to the parent's client area for a child and in screen coordinates for a top-level
  // window. GetWindowRect and the hit test rely on this difference.
  w->rect = {x, y, x + width, y + height};
  w->proc = it->second;
  w->handle = reinterpret_cast<HWND>(ui::g_next_window);
  ui::g_next_window += 4;
  // Table, parent and font are set up before WM_CREATE goes out, so its handler can already use
  // the handle, create children and measure text.
  ui::g_windows.emplace(w->handle, w);
  HWND h = w->handle;
  if ((style & WS_CHILD) && w->parent) {
    Get(w->parent)->children.push_back(h);
    // Inherited once, at creation: a font set on the parent later does not reach existing children
    // through DefWindowProcW.
    w->font = Get(w->parent)->font;
  } else {
    ui::g_top.push_back(h);
  }
  // The handler gets the bare creation parameter in lParam, not a CREATESTRUCT. An answer of -1
  // refuses the window, which is then destroyed in the usual way.
  if (SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  return h;
}

// Any message sent here can lead the handler to destroy the same window again. The nested call
// then finishes the work, and the lookup after each step makes the outer one return TRUE without
// touching the freed record.
BOOL DestroyWindow(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return FALSE;
  // Owned pop-ups go first, then the children, then the window itself, as Windows orders it.
  for (HWND top : std::vector<HWND>(ui::g_top))
    if (Get(top) && Get(top)->parent == window && top != window) DestroyWindow(top);
  // Drops the focus without WM_KILLFOCUS, also when it is held by a child somewhere inside this
  // top-level window.
  if (ui::g_focus && (ui::g_focus == window || ui::Top_Level(ui::g_focus) == window)) ui::g_focus = nullptr;
  // Done while the handle is still live, so the window gets its WM_CAPTURECHANGED.
  if (ui::g_capture == window) ReleaseCapture();
  ui::Forget_Mouse_Tracking(window);
  SendMessageW(window, WM_DESTROY, 0, 0);
  if ((w = Get(window)) == nullptr) return TRUE;
  // Copied because each child takes itself off this list as it goes.
  for (HWND child : std::vector<HWND>(w->children)) DestroyWindow(child);
  if ((w = Get(window)) == nullptr) return TRUE;
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  if ((w = Get(window)) == nullptr) return TRUE;
  if (Window* p = Get(w->parent); p && (w->style & WS_CHILD))
    p->children.erase(std::remove(p->children.begin(), p->children.end(), window), p->children.end());
  ui::g_top.erase(std::remove(ui::g_top.begin(), ui::g_top.end(), window), ui::g_top.end());
  // Messages still queued for the window go with it, so the pump does not hand out a dead handle.
  std::erase_if(ui::g_queue, [&](const MSG& m) { return m.hwnd == window; });
  // Has to come before the window leaves the table, as Activate_Owner looks it up to find the
  // owner.
  if (ui::g_active == window) ui::Activate_Owner(window);
  // The window owns its bitmap and own_font. The plain font is only borrowed, from the parent or
  // through WM_SETFONT, and is not deleted here.
  if (w->surface) DeleteObject(w->surface);
  if (w->own_font) DeleteObject(w->own_font);
  ui::g_windows.erase(window);
  delete w;
  return TRUE;
}

BOOL IsWindow(HWND window) { return Get(window) != nullptr; }

// Calls the procedure at once, on the caller's stack. It is read from the record for each message,
// so a procedure replaced with SetWindowLongPtrW takes effect from the next one. A null or dead
// handle gives 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  if (w == nullptr || w->proc == nullptr) return 0;
  return w->proc(window, message, wParam, lParam);
}

// A null window is allowed and queues a message for no window, which DispatchMessageW later drops
// with 0. The cursor position is the one at posting time, not at retrieval.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != nullptr && !Get(window)) return FALSE;
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.pt = ui::Input().cursor;
  ui::g_queue.push_back(m);
  return TRUE;
}

namespace {

// "@wait PATH" taken by a message pump: the command stays where it is until another program makes the file,
// so two sessions can be run against each other without timing.
void Wait_For_File(const win::Script_Line& action) {
  if (action.args.size() != 1) {
    win::Script_Fail(L"script line " + std::to_wstring(action.number) + L": @wait wants one PATH");
    return;
  }
  const std::wstring& path = action.args[0];
  // A path starting with a slash is taken as a host path as it stands; any other goes through
  // To_Host_Path.
  const std::string host = !path.empty() && path[0] == L'/' ? win::Wide_To_Utf8(path) : win::To_Host_Path(path);
  // The steady clock keeps the ten minute limit right even if the system time is changed during
  // the wait.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (!std::filesystem::exists(host)) {
    if (std::chrono::steady_clock::now() > give_up) {
      win::Script_Fail(L"script line " + std::to_wstring(action.number) + L": @wait: " + path + L" did not appear");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

// Tries three sources in order: queued messages that match the filter, then pending painting, then
// scripted actions. Painting is done on the spot by the window procedures, so no WM_PAINT is
// returned to the caller for it.
BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  for (auto it = ui::g_queue.begin(); it != ui::g_queue.end(); ++it) {
    if (window && it->hwnd != window) continue;
    // Two zeros mean no filter by message; otherwise both ends of the range are included.
    if ((first || last) && (it->message < first || it->message > last)) continue;
    *msg = *it;
    // Erasing invalidates the iterator, which is fine only because the function returns right
    // after.
    if (remove & PM_REMOVE) ui::g_queue.erase(it);
    return TRUE;
  }
  // With the queue empty, Windows delivers paint; the scripted user's queued actions for a modeless
  // dialog come next, as its input would.
  ui::Paint_Pending();
  // A caller that merely looks must not use up script lines, and while a modal dialog is running
  // the script is left to it.
  if (!(remove & PM_REMOVE) || ui::Modal_Depth() > 0) return FALSE;
  const win::Script_Line* next = win::Script_Peek();
  if (next != nullptr && next->action && next->verb == L"wait") {
    // Copied before the script moves on, so the command does not depend on what the peeked pointer
    // refers to after the skip.
    const win::Script_Line action = *next;
    win::Script_Skip();
    Wait_For_File(action);
    // Starts over, since handlers run by the painting above may have posted messages. One call can
    // therefore use up several script lines before it returns.
    return PeekMessageW(msg, window, first, last, remove);
  }
  HWND target = ui::Action_Target();
  if (next == nullptr || !next->action || target == nullptr) return FALSE;
  const auto& verbs = ui::Dialog_Verbs();
  // Only dialog verbs are taken by the pump, and "key" is left in the script even if it is listed
  // among them.
  if (std::find(verbs.begin(), verbs.end(), next->verb) == verbs.end() || next->verb == L"key") return FALSE;
  if (!ui::Pump_Takes_Action(target, *next)) return FALSE;
  const win::Script_Line action = *next;
  win::Script_Skip();
  // The action may post messages, close the dialog or invalidate windows, so the search begins
  // again from the queue.
  ui::Perform_Action(target, action);
  return PeekMessageW(msg, window, first, last, remove);
}

// Key messages are not turned into WM_CHAR here, and FALSE says so.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  return msg ? SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

// Lets a replacement procedure pass a message on to the one it replaced, whose address
// SetWindowLongPtrW returned.
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// Keeps the text, fonts and icon that the public calls reach through messages. A class that stores
// its own text must answer the text messages itself instead of passing them on.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      // wParam counts the terminating null. A buffer of 5 for "Hello" receives "Hell" and the
      // null, and the result is 4.
      const std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(wParam - 1));
      std::wmemcpy(out, w->text.c_str(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      // Just the handle is kept; whoever created the font must keep it alive while the window uses
      // it.
      w->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      HICON old = w->small_icon;
      w->small_icon = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    // Draws nothing, but the pair of calls marks the window as painted, like a handler with an
    // empty body.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      // Children leave the cursor to their parent first, as Windows asks the parent.
      if ((w->style & WS_CHILD) && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      return FALSE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    default:
      return 0;
  }
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  Window* w = Get(window);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->ex_style);
    case GWL_ID:
      return w->id;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA:
      return w->user_data;
    case DWLP_MSGRESULT:
      return w->dialog_result_slot;
    default:
      return 0;
  }
}

// Returns the previous value, and 0 both for a dead window and for an index not handled. Changing
// the style only stores it: there is no message and no repaint, so a caller who alters the look
// must invalidate the window.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Window* w = Get(window);
  if (w == nullptr) return 0;
  const LONG_PTR old = GetWindowLongPtrW(window, index);
  switch (index) {
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      w->ex_style = static_cast<DWORD>(value);
      break;
    case GWL_ID:
      w->id = static_cast<int>(value);
      break;
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA:
      w->user_data = value;
      break;
    case DWLP_MSGRESULT:
      w->dialog_result_slot = value;
      break;
    default:
      break;
  }
  return old;
}

int GetClassNameW(HWND window, LPWSTR name, int size) {
  Window* w = Get(window);
  if (!w || !name || size <= 0) return 0;
  // Leaves room for the null: a size of 4 for "Button" gives "But" and returns 3.
  const std::size_t n = std::min(w->window_class.size(), static_cast<std::size_t>(size - 1));
  std::wmemcpy(name, w->window_class.c_str(), n);
  name[n] = 0;
  return static_cast<int>(n);
}

// For a pop-up this is the owner, which is kept in the same field as a child's parent.
HWND GetParent(HWND window) {
  Window* w = Get(window);
  return w ? w->parent : nullptr;
}

// GW_CHILD gives the first child created and GW_HWNDNEXT the following sibling, so the two
// together walk the children in creation order until null. Relations not handled give null.
HWND GetWindow(HWND window, UINT relation) {
  Window* w = Get(window);
  if (w == nullptr) return nullptr;
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->parent;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_HWNDNEXT && (w->style & WS_CHILD)) {
    auto& siblings = Get(w->parent)->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
  }
  return nullptr;
}

// Searches direct children only. If several share an id, the one created first is found.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Get(dialog);
  if (w == nullptr) return nullptr;
  for (HWND child : w->children)
    if (Get(child)->id == id) return child;
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  Window* w = Get(window);
  return w ? w->id : 0;
}

// Goes through WM_SETTEXT rather than writing the record, so a control's own procedure sees the
// change; the getters below use messages for the same reason. A null text clears it.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  return static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
}
int GetWindowTextW(HWND window, LPWSTR text, int size) {
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}
int GetWindowTextLengthW(HWND window) { return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dialog, id), text, size));
}
BOOL SetWindowTextA(HWND window, LPCSTR text) {
  return SetWindowTextW(window, win::Ansi_To_Wide(text ? text : "").c_str());
}
int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (text == nullptr || size <= 0) return 0;
  const int length = GetWindowTextLengthW(window);
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  // Cut to the number of characters really copied, which also removes the null that the extra
  // place was for.
  wide.resize(static_cast<std::size_t>(GetWindowTextW(window, wide.data(), length + 1)));
  // Whole characters only: a cut inside a double-byte character would leave half of it.
  std::string ansi;
  for (wchar_t c : wide) {
    const std::string one = win::Wide_To_Ansi(std::wstring(1, c));
    // The comparison keeps one byte for the null. With a size of 4, one single-byte character and
    // one double-byte character make 3 bytes; another double-byte one would make 5, so the loop
    // stops and 3 is returned.
    if (ansi.size() + one.size() >= static_cast<std::size_t>(size)) break;
    ansi += one;
  }
  std::copy(ansi.begin(), ansi.end(), text);
  text[ansi.size()] = 0;
  return static_cast<int>(ansi.size());
}
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, check, 0);
  return TRUE;
}
UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = Get(window);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  // A child's rectangle is stored relative to its parent's client area, so it is shifted by where
  // that area lies on the screen.
  if (w->style & WS_CHILD) {
    POINT o{0, 0};
    ClientToScreen(w->parent, &o);
    OffsetRect(rect, o.x, o.y);
  }
  return TRUE;
}

// A captioned window of 200 by 100 has a client area of 200 - 6 = 194 by 100 - 6 - 23 = 71. A
// child loses only its one pixel border and the scroll bar; the edge drawn for WS_EX_CLIENTEDGE
// takes no space. Sizes too small for the frame give 0 instead of a negative number.
BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = Get(window);
  if (!w || !rect) return FALSE;
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (w->style & WS_CHILD) {
    const int edge = (w->style & WS_BORDER) ? 1 : 0;
    width -= 2 * edge, height -= 2 * edge;
    if (w->v_scroll) width -= ui::kScroll_Bar_Width;
  } else {
    width -= 2 * ui::Frame_Width(w->style);
    height -= 2 * ui::Frame_Width(w->style) + ui::Caption_Height(w->style);
  }
  *rect = {0, 0, std::max(0, width), std::max(0, height)};
  return TRUE;
}

// The window to insert after is ignored: stacking stays in creation order. The new rectangle is
// worked out first, so that nothing is sent or repainted when neither place nor size changes.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  Window* w = Get(window);
  if (w == nullptr) return FALSE;
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
  // Measured from the corner after the move above, so the order of these two steps matters.
  if (!(flags & SWP_NOSIZE)) r.right = r.left + width, r.bottom = r.top + height;
  const bool sized =
      (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
  const bool moved = r.left != w->rect.left || r.top != w->rect.top;
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  if (!sized && !moved) return TRUE;
  // The parent has to repaint the area that the child uncovers.
  if (w->style & WS_CHILD) InvalidateRect(w->parent, nullptr, TRUE);
  w->rect = r;
  if (sized) {
    RECT c;
    GetClientRect(window, &c);
    // Carries the new client size, not the outer size, and goes out after the rectangle is stored
    // so that the handler measures the new one.
    SendMessageW(window, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
  }
  if (moved) SendMessageW(window, WM_MOVE, 0, 0);
  if (Get(window) && !(flags & SWP_NOREDRAW)) InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0u : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call worked. Nothing is sent, and
// the activation is left alone, if the state does not change.
BOOL ShowWindow(HWND window, int command) {
  Window* w = Get(window);
  if (w == nullptr) return FALSE;
  const bool was = w->style & WS_VISIBLE;
  const bool show = command != SW_HIDE;
  if (was == show) return was;
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  // Sent after the flag has changed, so the handler sees the new state. It may destroy the window,
  // hence the lookup before the record is used again.
  SendMessageW(window, WM_SHOWWINDOW, show, 0);
  if (Get(window)) {
    if (w->style & WS_CHILD)
      InvalidateRect(w->parent, nullptr, TRUE);
    else
      InvalidateRect(window, nullptr, TRUE);
    // SW_SHOWNA shows a window without making it the active one; children do not become active at
    // all.
    if (show && !(w->style & WS_CHILD) && command != SW_SHOWNA) ui::g_active = window;
  }
  if (!show && ui::g_focus && (ui::g_focus == window)) SetFocus(nullptr);
  if (!show && ui::g_active == window) ui::Activate_Owner(window);
  return was;
}

BOOL IsWindowVisible(HWND window) { return ui::Shown(window); }

// Returns whether the window was disabled before, as Windows does. WM_ENABLE and the repaint
// follow only a real change, and a window being disabled gives up the focus.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = Get(window);
  if (w == nullptr) return FALSE;
  const bool wasDisabled = w->style & WS_DISABLED;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (wasDisabled != !enable) {
    SendMessageW(window, WM_ENABLE, enable, 0);
    InvalidateRect(window, nullptr, TRUE);
  }
  if (!enable && ui::g_focus == window) SetFocus(nullptr);
  return wasDisabled;
}

// Looks at the window's own flag only: a control in a disabled dialog still counts as enabled.
BOOL IsWindowEnabled(HWND window) {
  Window* w = Get(window);
  return w && !(w->style & WS_DISABLED);
}

// Adds the offset in the top-level bitmap to the screen position of that window. For a borderless
// child at 10, 20 in a captioned window at 100, 50, the point 0, 0 becomes 113, 96.
BOOL ClientToScreen(HWND window, POINT* p) {
  Window* w = Get(window);
  if (!w || !p) return FALSE;
  HWND top = ui::Top_Level(window);
  const POINT o = ui::Surface_Origin(window);
  p->x += o.x + Get(top)->rect.left;
  p->y += o.y + Get(top)->rect.top;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* p) {
  Window* w = Get(window);
  if (!w || !p) return FALSE;
  // The inverse is found by converting the client origin and subtracting it, so the two directions
  // cannot drift apart.
  POINT o{0, 0};
  ClientToScreen(window, &o);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null window stands for the screen, whose offset is 0. The result packs the shift that was
// applied, across in the low word and down in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) ClientToScreen(from, &a);
  if (to) ClientToScreen(to, &b);
  for (UINT i = 0; i < count; ++i) points[i].x += a.x - b.x, points[i].y += a.y - b.y;
  return MAKELONG(a.x - b.x, a.y - b.y);
}

namespace {

// Statics without SS_NOTIFY and group boxes let the mouse through to their parent, as on Windows.
bool Transparent_To_Mouse(Window* w) {
  if (ui::Same_Class(w->window_class, L"Static")) return !(w->style & SS_NOTIFY);
  // The button type is a number in the masked bits, not a flag, so it has to be compared as a
  // whole.
  if (ui::Same_Class(w->window_class, L"Button")) return (w->style & BS_TYPEMASK) == BS_GROUPBOX;
  return false;
}

// Goes through the children from the last created, which is painted on top, and descends into the
// first one hit until none contains the point. Disabled children are still returned, so callers
// must check for that themselves.
HWND Child_At(HWND parent, POINT screen) {
  Window* w = Get(parent);
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window* c = Get(*it);
    if (!c || !(c->style & WS_VISIBLE) || Transparent_To_Mouse(c)) continue;
    RECT r;
    GetWindowRect(*it, &r);
    if (PtInRect(&r, screen)) return Child_At(*it, screen);
  }
  return parent;
}

}  // namespace

HWND WindowFromPoint(POINT p) {
  for (auto it = ui::g_top.rbegin(); it != ui::g_top.rend(); ++it) {
    Window* w = Get(*it);
    // The rectangle of a top-level window is already in screen coordinates and includes the frame,
    // so a point on the caption finds the window as well.
    if (w && (w->style & WS_VISIBLE) && PtInRect(&w->rect, p)) return Child_At(*it, p);
  }
  return nullptr;
}

// The rectangle is ignored and the whole window marked. A request to erase stays in force until
// the next painting: a later call with FALSE does not take it back.
BOOL InvalidateRect(HWND window, const RECT*, BOOL erase) {
  Window* w = Get(window);
  if (w == nullptr) return FALSE;
  w->invalid = true;
  if (erase) w->erase = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (!Get(window)) return FALSE;
  // Paints whatever is pending in all top-level windows, not only in the one named.
  ui::Paint_Pending();
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  // The region is ignored, and RDW_ERASE counts only together with RDW_INVALIDATE.
  if (flags & RDW_INVALIDATE) InvalidateRect(window, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW) UpdateWindow(window);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = Get(window);
  if (w == nullptr || paint == nullptr) return nullptr;
  if (w->paint_dc == nullptr) {
    // Painting outside the paint pass (a handler calling it directly) draws on the window as it is.
    paint->hdc = GetDC(window);
    paint->fErase = FALSE;
    GetClientRect(window, &paint->rcPaint);
    return paint->hdc;
  }
  // Inside a paint pass the handler gets the DC made by Paint_Window. WM_ERASEBKGND has been dealt
  // with by then, so fErase is FALSE.
  paint->hdc = w->paint_dc;
  paint->fErase = FALSE;
  GetClientRect(window, &paint->rcPaint);
  // An InvalidateRect call made after this point in the handler survives and leads to another
  // painting in the next pass.
  w->invalid = false;
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  Window* w = Get(window);
  // Only a DC that BeginPaint took from GetDC is released; the one of the paint pass is deleted by
  // Paint_Window.
  if (w && paint && paint->hdc != w->paint_dc) ReleaseDC(window, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  Window* w = Get(window);
  // Without a live window the caller still gets a usable DC, on a bitmap of one pixel, to query
  // and then release.
  if (w == nullptr) return gdi::Create_Bitmap_DC(1, 1);
  Window* t = Get(ui::Top_Level(window));
  // The window may not have been painted yet or may have changed size, so the bitmap is brought up
  // to date before a DC is put on it.
  ui::Ensure_Surface(t);
  const POINT o = ui::Surface_Origin(window);
  return gdi::Create_Surface_DC(t->surface, o.x, o.y, ui::Visible_Client(window));
}

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }

HWND SetCapture(HWND window) {
  HWND old = ui::g_capture;
  if (old == window) return old;
  // Set before the old holder is told, so that its handler already sees the new one.
  ui::g_capture = window;
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = ui::g_capture;
  // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
  // release and the calls do not go round.
  ui::g_capture = nullptr;
  if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Get(ui::g_capture) ? ui::g_capture : nullptr; }

HWND SetFocus(HWND window) {
  HWND old = Get(ui::g_focus) ? ui::g_focus : nullptr;
  if (old == window) return old;
  // Changed before either message, so both handlers see the new focus. The WM_KILLFOCUS handler
  // may destroy the new window, which is why it is looked up before WM_SETFOCUS.
  ui::g_focus = window;
  if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window && Get(window)) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Get(ui::g_focus) ? ui::g_focus : nullptr; }

HWND GetActiveWindow() { return Get(ui::g_active) ? ui::g_active : nullptr; }
HWND SetActiveWindow(HWND window) {
  HWND old = GetActiveWindow();
  // Changes the record only; no activation message is sent.
  ui::g_active = window;
  return old;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  *p = ui::Input().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Keeps the cursor on the screen. The right and bottom edges are exclusive, so on a width of
  // 1920 the largest x is 1919.
  ui::Input().cursor = {std::clamp(x, ui::g_screen.left, static_cast<int>(ui::g_screen.right - 1)),
                        std::clamp(y, ui::g_screen.top, static_cast<int>(ui::g_screen.bottom - 1))};
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = ui::g_cursor;
  ui::g_cursor = cursor;
  return old;
}
HCURSOR GetCursor() { return ui::g_cursor; }

short GetKeyState(int key) {
  const auto& in = ui::Input();
  const bool down = (key == VK_LBUTTON && in.left) || (key == VK_RBUTTON && in.right) ||
                    (key == VK_SHIFT && in.shift) || (key == VK_CONTROL && in.control) || win::Is_Key_Held(key);
  // The high bit means held down and makes the result negative, so tests against 0x8000 and for
  // less than 0 both work. The toggle bit in the lowest place is not set.
  return down ? static_cast<short>(0x8000) : 0;
}
short GetAsyncKeyState(int key) { return GetKeyState(key); }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return ui::g_screen.right - ui::g_screen.left;
    case SM_CYSCREEN:
      return ui::g_screen.bottom - ui::g_screen.top;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}

// There is one monitor whatever the point, and its handle is the address of g_screen, which
// GetMonitorInfoW compares against.
HMONITOR MonitorFromPoint(POINT, DWORD) { return reinterpret_cast<HMONITOR>(&ui::g_screen); }

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  if (monitor != reinterpret_cast<HMONITOR>(&ui::g_screen) || info == nullptr) return FALSE;
  // The caller has to fill in cbSize beforehand, as on Windows, or the call fails.
  if (info->cbSize != sizeof(MONITORINFO)) return FALSE;
  info->rcMonitor = ui::g_screen;
  info->rcWork = ui::g_screen;
  // On the default screen the work area ends at 1080 - 40 = 1040.
  info->rcWork.bottom -= 40;  // the task bar
  info->dwFlags = 1;
  return TRUE;
}
