// The native controls: each class keeps its own state and paints itself, and tells its parent what the user
// (or code, where Windows does) changed.
#include <algorithm>
#include <cwchar>

#include "mfc/user_internal.h"
#include "win/unicode.h"

namespace ui {
namespace {

// Implements the standard controls as window procedures over a shared scheme: style, text and id
// live in the Window, and what is particular to a class lives in a state object fetched by State.
// Mouse input changes the state, invalidates the window and reports to the parent through
// Notify_Command; changes made by code are mostly silent, though BM_CLICK and text set in an edit
// do report. List and combo boxes first offer a message to List_Message, which works on their
// common item list. Painting takes font, colours and background from Prepare, or hands the drawing
// to the parent through Owner_Draw. Register_Controls binds the procedures to the class names.
struct Item {
  std::wstring text;
  std::uintptr_t data = 0;
  bool selected = false;
};

// check holds a BST_ value for check boxes and radio buttons. pushed is true between mouse down
// and mouse up, or as BM_SETSTATE leaves it.
struct Button_State : Control_State {
  int check = BST_UNCHECKED;
  bool pushed = false;
};

// Serves both list boxes and combo boxes. current is the index of the chosen item or -1, and has
// to be moved when items are inserted or removed before it. It is separate from the selected flags
// of the items: LB_SETSEL changes the flags and leaves current alone.
struct List_State : Control_State {
  std::vector<Item> items;
  int current = -1;
  int item_height = 16;
};

// pos is kept between the two bounds, whichever of them is larger; step is what PBM_STEPIT adds.
struct Progress_State : Control_State {
  int low = 0, high = 100, pos = 0, step = 10;
};

// Makes the state on the first message a window gets and returns the same object afterwards. The
// cast is unchecked, so one window must stay with one T. An unknown window gives null.
template <class T>
T* State(HWND window) {
  Window* w = Get(window);
  if (w == nullptr) return nullptr;
  if (!w->state) w->state = std::make_unique<T>();
  return static_cast<T*>(w->state.get());
}

// A null pointer counts as empty text.
std::wstring Text_Of(LPARAM lParam) { return lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""; }

// With a null buffer it just reports the length. Otherwise the buffer must hold the length plus
// one character, because the copy has no bound of its own; LB_GETTEXTLEN and CB_GETLBTEXTLEN give
// that length without the terminator.
LRESULT Copy_Text(const std::wstring& text, LPARAM out) {
  if (out) std::wcscpy(reinterpret_cast<LPWSTR>(out), text.c_str());
  return static_cast<LRESULT>(text.size());
}

// Paints the control's text in its parent's colours, as WM_CTLCOLOR* answers them.
HDC Prepare(HWND window, HDC dc, UINT colourMessage, HBRUSH* brush) {
  // The font, text colour and background colour go into dc before Control_Colour runs, so colours
  // that the parent sets in its answer are not overwritten. The returned brush is borrowed:
  // callers fill with it and do not delete it.
  SelectObject(dc, Font_Of(window) ? Font_Of(window) : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(colourMessage == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
  *brush = Control_Colour(window, dc, colourMessage);
  return dc;
}

// Lets the parent draw one item. SendMessageW returns after the parent has finished, so the
// structure can live on the stack and dc stays valid throughout. The disabled flag is added here;
// callers pass just the selection and focus flags.
void Owner_Draw(HWND window, HDC dc, UINT type, UINT item, UINT state, const RECT& r, std::uintptr_t data) {
  Window* w = Get(window);
  DRAWITEMSTRUCT d;
  d.CtlType = type;
  d.CtlID = static_cast<UINT>(w->id);
  d.itemID = item;
  d.itemAction = ODA_DRAWENTIRE;
  d.itemState = state | (IsWindowEnabled(window) ? 0u : ODS_DISABLED);
  d.hwndItem = window;
  d.hDC = dc;
  d.rcItem = r;
  d.itemData = data;
  SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&d));
}

// ---- Button: push, check, radio, group box, owner-drawn ----

namespace {

// The box of a check box or radio button as Windows draws it: a tick when checked, a dot in a round box for
// a radio button, a filled square only for the indeterminate state; greyed when disabled.
void Draw_Check_Box(HDC dc, const RECT& b, bool radio, int check, bool enabled) {
  const COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  // System brushes are shared and must not be deleted, unlike the brushes and pens created further
  // down.
  HBRUSH inside = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
  if (radio) {
    HPEN rim = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, rim);
    HGDIOBJ oldBrush = SelectObject(dc, inside);
    Ellipse(dc, b.left, b.top, b.right, b.bottom);
    if (check == BST_CHECKED) {
      HBRUSH dot = CreateSolidBrush(mark);
      // A null pen keeps the dot free of an outline, so it has the fill colour alone.
      HPEN none = CreatePen(PS_NULL, 0, mark);
      SelectObject(dc, dot);
      SelectObject(dc, none);
      Ellipse(dc, b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
      // The rim pen is put back first because a pen must not be deleted while it is selected.
      SelectObject(dc, rim);
      DeleteObject(none);
      DeleteObject(dot);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(rim);
    return;
  }
  FillRect(dc, &b, inside);
  FrameRect(dc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
  if (check == BST_INDETERMINATE) {
    RECT square = b;
    InflateRect(&square, -3, -3);
    HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FillRect(dc, &square, fill);
    DeleteObject(fill);
  } else if (check == BST_CHECKED) {
    HPEN tick = CreatePen(PS_SOLID, 2, mark);
    HGDIOBJ old = SelectObject(dc, tick);
    // The offsets suit the 13-pixel box that the button's painting passes: down to the low point
    // at (5, 9), then up to (10, 3).
    const POINT stroke[3] = {{b.left + 3, b.top + 6}, {b.left + 5, b.top + 9}, {b.left + 10, b.top + 3}};
    Polyline(dc, stroke, 3);
    SelectObject(dc, old);
    DeleteObject(tick);
  }
}

}  // namespace

// The button type is taken from the style once per message. BM_CLICK is the single place where a
// click takes effect: mouse input ends there too, so a click by code and one by hand have the same
// result.
LRESULT CALLBACK_Button(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  auto* s = State<Button_State>(window);
  const UINT type = w->style & BS_TYPEMASK;
  switch (message) {
    case BM_GETCHECK:
      return s->check;
    case BM_SETCHECK:  // code changes notify nobody
      // Setting the same value again costs no repaint.
      if (s->check != static_cast<int>(wParam)) {
        s->check = static_cast<int>(wParam);
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case BM_GETSTATE:
      // The check value and the flags use separate bits, so they can be joined: a checked button
      // with the focus answers 1 + 8 = 9.
      return s->check | (s->pushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
    case BM_SETSTATE:
      s->pushed = wParam != 0;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case BM_SETSTYLE:
      // Just the low 16 bits, which hold the button's own styles, are replaced; the window styles
      // above them, such as WS_GROUP and WS_DISABLED, stay.
      w->style = (w->style & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(window)) return 0;
      // Any mark, the indeterminate one included, goes to unchecked. Button types without AUTO in
      // their name keep their check here and leave it to the parent that gets BN_CLICKED.
      if (type == BS_AUTOCHECKBOX) s->check = s->check ? BST_UNCHECKED : BST_CHECKED;
      if (type == BS_AUTORADIOBUTTON) {
        // The radio group runs from the WS_GROUP item before it to the next WS_GROUP item.
        Window* p = Get(w->parent);
        // The order of the parent's children decides the group. For A (WS_GROUP), B, C, D
        // (WS_GROUP), a click on C walks back to A, clears A and B, and stops at D.
        auto& sib = p->children;
        auto at = std::find(sib.begin(), sib.end(), window) - sib.begin();
        auto first = at;
        while (first > 0 && !(Get(sib[first])->style & WS_GROUP)) --first;
        for (auto i = first; i < static_cast<long>(sib.size()); ++i) {
          // The first item normally carries WS_GROUP itself, so the test starts with the one after
          // it.
          if (i > first && (Get(sib[i])->style & WS_GROUP)) break;
          Window* c = Get(sib[i]);
          // Other controls inside the group are passed over, as are radio buttons without the
          // automatic style. BM_SETCHECK notifies nobody, so the parent hears of the clicked
          // button alone.
          if ((c->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && sib[i] != window)
            SendMessageW(sib[i], BM_SETCHECK, BST_UNCHECKED, 0);
        }
        s->check = BST_CHECKED;
      }
      InvalidateRect(window, nullptr, TRUE);
      // Sent after the checks are settled, so that the handler reads the new state with
      // BM_GETCHECK.
      Notify_Command(window, BN_CLICKED);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      s->pushed = true;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP:
      // A release without a press on this button first is ignored.
      if (s->pushed) {
        // Cleared before the click is sent: the handler may run for long, for example in a modal
        // dialog, and the button should not look pressed meanwhile.
        s->pushed = false;
        InvalidateRect(window, nullptr, TRUE);
        SendMessageW(window, BM_CLICK, 0, 0);
      }
      return 0;
    case WM_ERASEBKGND:
      // Nothing is erased, which leaves the inside of a group box as the parent painted it.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      HBRUSH brush = nullptr;
      if (type == BS_OWNERDRAW) {
        UINT state = (s->pushed ? ODS_SELECTED : 0u) | (GetFocus() == window ? ODS_FOCUS : 0u);
        Owner_Draw(window, dc, ODT_BUTTON, 0, state, r, 0);
      } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        // Called for the font and text colours; the face below uses the system brush instead of
        // the returned one.
        Prepare(window, dc, WM_CTLCOLORBTN, &brush);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, s->pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        SetBkMode(dc, TRANSPARENT);
        // The caption moves a pixel down and right with the sunken edge.
        if (s->pushed) OffsetRect(&r, 1, 1);
        DrawTextW(dc, w->text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      } else {
        Prepare(window, dc, WM_CTLCOLORSTATIC, &brush);
        // A group box leaves its inside to the parent, which may paint there (previews, swatches).
        if (type != BS_GROUPBOX) FillRect(dc, &r, brush);
        SetBkMode(dc, TRANSPARENT);
        if (type == BS_GROUPBOX) {
          // The frame starts 6 pixels down, at half the height of the 12-pixel caption line, so
          // that the caption sits on its top edge.
          RECT frame{r.left, r.top + 6, r.right, r.bottom};
          DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
          RECT text{r.left + 8, r.top, r.right - 8, r.top + 12};
          // DT_CALCRECT draws nothing but shrinks the rectangle to the text, so the fill that
          // follows interrupts the frame just behind the caption.
          DrawTextW(dc, w->text.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
          FillRect(dc, &text, brush);
          DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE);
        } else {
          // Centred vertically: in a client area 21 pixels high the box runs from 4 to 17, and the
          // label starts 4 pixels to its right.
          const int box = 13, top = r.top + (r.bottom - r.top - box) / 2;
          RECT b{r.left, top, r.left + box, top + box};
          const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
          Draw_Check_Box(dc, b, radio, s->check, IsWindowEnabled(window) != FALSE);
          RECT text{r.left + box + 4, r.top, r.right, r.bottom};
          DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_KILLFOCUS:
      // Owner-drawn buttons are told of the focus while painting, so losing it needs a fresh
      // picture.
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- Static: text, picture, etched lines, owner-drawn ----

struct Static_State : Control_State {
  HANDLE image = nullptr;
};

LRESULT CALLBACK_Static(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  auto* s = State<Static_State>(window);
  const UINT type = w->style & SS_TYPEMASK;
  switch (message) {
    // The new handle stays the property of the sender, and the previous one is returned so that
    // its owner can delete it. How the handle is drawn depends on the style, SS_BITMAP or SS_ICON,
    // so it must match that.
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : lParam);
      InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_LBUTTONUP:
      // Without SS_NOTIFY the parent hears nothing of clicks.
      if (w->style & SS_NOTIFY) Notify_Command(window, STN_CLICKED);
      return 0;
    case WM_ERASEBKGND:
      // Background is painted per type in WM_PAINT; frames and etched lines leave theirs
      // untouched.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      if (type == SS_OWNERDRAW) {
        Owner_Draw(window, dc, ODT_STATIC, 0, 0, r, 0);
      } else if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
        DrawEdge(dc, &r, EDGE_ETCHED,
                 type == SS_ETCHEDHORZ   ? BF_TOP | BF_BOTTOM
                 : type == SS_ETCHEDVERT ? BF_LEFT | BF_RIGHT
                                         : BF_RECT);
      } else if (type == SS_BLACKFRAME) {
        // Only the frame: what the dialog paints inside it stays visible.
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FrameRect(dc, &r, black);
        DeleteObject(black);
      } else {
        HBRUSH brush = nullptr;
        Prepare(window, dc, WM_CTLCOLORSTATIC, &brush);
        FillRect(dc, &r, brush);
        if (type == SS_BITMAP && s->image) {
          HDC mem = CreateCompatibleDC(dc);
          HGDIOBJ old = SelectObject(mem, static_cast<HBITMAP>(s->image));
          BITMAP b;
          GetObjectW(static_cast<HBITMAP>(s->image), sizeof b, &b);
          // Drawn at its own size from the top left corner, without scaling.
          BitBlt(dc, 0, 0, b.bmWidth, b.bmHeight, mem, 0, 0, SRCCOPY);
          // The bitmap has to be deselected before the memory context goes, so that its owner can
          // use or delete it.
          SelectObject(mem, old);
          DeleteDC(mem);
        } else if (type == SS_ICON && s->image) {
          DrawIconEx(dc, 0, 0, static_cast<HICON>(s->image), 0, 0, 0, nullptr, DI_NORMAL);
        } else if (type != SS_ICON && type != SS_BITMAP) {
          UINT format = DT_WORDBREAK | DT_NOCLIP;
          if (type == SS_CENTER) format |= DT_CENTER;
          if (type == SS_RIGHT) format |= DT_RIGHT;
          // Replaces the flags gathered so far, so the tests for the further styles must come
          // after it.
          if (type == SS_LEFTNOWORDWRAP) format = DT_SINGLELINE;
          if (w->style & SS_NOPREFIX) format |= DT_NOPREFIX;
          // DT_VCENTER works on single lines alone, so word wrapping is taken out.
          if (w->style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
          if (w->style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS | DT_SINGLELINE;
          DrawTextW(dc, w->text.c_str(), -1, &r, format);
        }
      }
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- Edit ----

struct Edit_State : Control_State {
  int sel_start = 0, sel_end = 0;
  int limit = 0;
};

LRESULT CALLBACK_Edit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  auto* s = State<Edit_State>(window);
  switch (message) {
    case WM_SETTEXT:
      // As on Windows, text set by code raises EN_UPDATE and EN_CHANGE too.
      w->text = Text_Of(lParam);
      // With a limit of 5, "1234567" is kept as "12345".
      if (s->limit > 0 && static_cast<int>(w->text.size()) > s->limit)
        w->text.resize(static_cast<std::size_t>(s->limit));
      s->sel_start = s->sel_end = 0;
      InvalidateRect(window, nullptr, TRUE);
      // Both notifications go out when text and selection are final. A handler that sets this
      // edit's text again comes back into this case, so it needs its own stop condition.
      Notify_Command(window, EN_UPDATE);
      Notify_Command(window, EN_CHANGE);
      return TRUE;
    case EM_SETSEL:
      s->sel_start = static_cast<int>(wParam);
      s->sel_end = static_cast<int>(lParam);
      return 0;
    case EM_GETSEL:
      return MAKELONG(s->sel_start, s->sel_end);
    case EM_LIMITTEXT:
      // Text already present is not shortened; the limit applies from the next WM_SETTEXT.
      s->limit = static_cast<int>(wParam);
      return 0;
    case EM_SETREADONLY:
      if (wParam)
        w->style |= ES_READONLY;
      else
        w->style &= ~ES_READONLY;
      return TRUE;
    case WM_SETFOCUS:
      Notify_Command(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify_Command(window, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      HBRUSH brush = nullptr;
      // Read-only and disabled edits ask for their colours through WM_CTLCOLORSTATIC, as on
      // Windows, so a parent that colours edits must answer that message as well.
      const bool readOnly = (w->style & ES_READONLY) || !IsWindowEnabled(window);
      Prepare(window, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, &brush);
      FillRect(dc, &r, brush);
      RECT text = r;
      InflateRect(&text, -2, 0);
      // Multi-line edits wrap from the top; DT_VCENTER needs a single line and is used for the
      // others.
      UINT format = DT_NOPREFIX | ((w->style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
      if (w->style & ES_CENTER) format |= DT_CENTER;
      if (w->style & ES_RIGHT) format |= DT_RIGHT;
      // One asterisk per character, so the picture shows the length of a password but not its
      // text.
      std::wstring shown = (w->style & ES_PASSWORD) ? std::wstring(w->text.size(), L'*') : w->text;
      DrawTextW(dc, shown.c_str(), -1, &text, format);
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- List box and combo box share their item list ----

bool win_equal(const std::wstring& a, const std::wstring& b) { return win::Equal_No_Case(a, b); }
// Tests whether a begins with b, ignoring case. The length test comes first, so a shorter text
// fails at once; an empty b fits every text.
bool win_prefix(const std::wstring& a, const std::wstring& b) {
  return a.size() >= b.size() && win::Equal_No_Case(std::wstring_view(a).substr(0, b.size()), b);
}

// Searches in a circle from the item behind after and tries after itself last: with four items and
// after 1 the order is 2, 3, 0, 1. With -1 it starts at 0. An empty list skips the loop, so there
// is no division by zero, and gives -1.
int Find(const std::vector<Item>& items, int after, const std::wstring& text, bool exact) {
  const int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = (after + k + n) % n;
    const std::wstring& t = items[static_cast<std::size_t>(i)].text;
    if (exact ? win_equal(t, text) : win_prefix(t, text)) return i;
  }
  return -1;
}

// Messages common to both lists; base is LB_ADDSTRING or CB_ADDSTRING's numbering.
bool List_Message(List_State* s, HWND window, UINT m, WPARAM wParam, LPARAM lParam, bool combo, LRESULT& out) {
  // True means that the message was handled and out holds the answer; false leaves it to the
  // caller's own switch. The count n is taken before any change to the list.
  auto& items = s->items;
  const int n = static_cast<int>(items.size());
  // Taken through a signed type so that a wParam of -1 arrives as -1, which several messages use
  // for "none" or "at the end".
  const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  const LRESULT err = -1;
  auto valid = [&](int i) { return i >= 0 && i < n; };
  Window* w = Get(window);
  const bool sorted = combo ? (w->style & CBS_SORT) : (w->style & LBS_SORT);
  // Combo messages are renamed to their list box twins, so that one switch below serves both
  // controls.
  UINT k = m;
  if (combo) {
    switch (m) {
      case CB_ADDSTRING:
        k = LB_ADDSTRING;
        break;
      case CB_INSERTSTRING:
        k = LB_INSERTSTRING;
        break;
      case CB_DELETESTRING:
        k = LB_DELETESTRING;
        break;
      case CB_RESETCONTENT:
        k = LB_RESETCONTENT;
        break;
      case CB_GETCOUNT:
        k = LB_GETCOUNT;
        break;
      case CB_GETCURSEL:
        k = LB_GETCURSEL;
        break;
      case CB_SETCURSEL:
        k = LB_SETCURSEL;
        break;
      case CB_GETLBTEXT:
        k = LB_GETTEXT;
        break;
      case CB_GETLBTEXTLEN:
        k = LB_GETTEXTLEN;
        break;
      case CB_GETITEMDATA:
        k = LB_GETITEMDATA;
        break;
      case CB_SETITEMDATA:
        k = LB_SETITEMDATA;
        break;
      case CB_FINDSTRING:
        k = LB_FINDSTRING;
        break;
      case CB_FINDSTRINGEXACT:
        k = LB_FINDSTRINGEXACT;
        break;
      case CB_SETITEMHEIGHT:
        k = LB_SETITEMHEIGHT;
        break;
      case CB_GETITEMHEIGHT:
        k = LB_GETITEMHEIGHT;
        break;
      default:
        // Messages with no twin, such as WM_PAINT, go back to the combo box.
        return false;
    }
  }
  switch (k) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      // Inserting at -1 appends; a position beyond the end is an error.
      int at = k == LB_ADDSTRING ? n : (index < 0 ? n : index);
      if (at > n) {
        out = err;
        return true;
      }
      Item item{Text_Of(lParam)};
      // LB_INSERTSTRING keeps the given position even in a sorted list. LB_ADDSTRING looks for the
      // first greater text without regard to case, and places equals after those present: "banana"
      // goes to 1 between "apple" and "Cherry".
      if (sorted && k == LB_ADDSTRING) {
        at = 0;
        while (at < n && win::To_Lower(items[static_cast<std::size_t>(at)].text) <= win::To_Lower(item.text)) ++at;
      }
      items.insert(items.begin() + at, item);
      // Keeps current on the same item when the new one lands at or before it.
      if (s->current >= at) ++s->current;
      out = at;
      break;
    }
    case LB_DELETESTRING:
      if (!valid(index)) {
        out = err;
        return true;
      }
      items.erase(items.begin() + index);
      // Removing the chosen item leaves no choice; removing one before it moves the index down, so
      // 3 becomes 2.
      if (s->current == index)
        s->current = -1;
      else if (s->current > index)
        --s->current;
      out = static_cast<LRESULT>(items.size());
      break;
    case LB_RESETCONTENT:
      items.clear();
      s->current = -1;
      if (combo) w->text.clear();
      out = 0;
      break;
    case LB_GETCOUNT:
      out = n;
      break;
    case LB_GETCURSEL:
      out = s->current;
      break;
    case LB_SETCURSEL:  // code selection: no notification, as on Windows
      // An index outside the list, -1 included, clears the selection and still answers -1.
      s->current = valid(index) ? index : -1;
      // Rewrites the flags of the whole list, so at most one item is selected afterwards.
      for (int i = 0; i < n; ++i) items[static_cast<std::size_t>(i)].selected = i == s->current;
      // A combo box paints its window text, so the chosen item's text has to be copied there.
      if (combo) w->text = s->current >= 0 ? items[static_cast<std::size_t>(s->current)].text : L"";
      out = valid(index) ? index : err;
      break;
    case LB_GETTEXT:
      out = valid(index) ? Copy_Text(items[static_cast<std::size_t>(index)].text, lParam) : err;
      break;
    case LB_GETTEXTLEN:
      out = valid(index) ? static_cast<LRESULT>(items[static_cast<std::size_t>(index)].text.size()) : err;
      break;
    case LB_GETITEMDATA:
      out = valid(index) ? static_cast<LRESULT>(items[static_cast<std::size_t>(index)].data) : err;
      break;
    case LB_SETITEMDATA:
      if (!valid(index)) {
        out = err;
        return true;
      }
      items[static_cast<std::size_t>(index)].data = static_cast<std::uintptr_t>(lParam);
      out = 0;
      break;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      // The search starts behind the given index, so passing the last hit finds the next one.
      out = n ? Find(items, index, Text_Of(lParam), k == LB_FINDSTRINGEXACT) : err;
      break;
    case LB_SETITEMHEIGHT:
      // One height serves all rows; in a combo box it also sets the height of the closed field.
      s->item_height = static_cast<int>(LOWORD(lParam));
      out = 0;
      break;
    case LB_GETITEMHEIGHT:
      out = s->item_height;
      break;
    default:
      return false;
  }
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

LRESULT CALLBACK_ListBox(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  auto* s = State<List_State>(window);
  LRESULT out = 0;
  // Must come first: the switch below has just the messages that a combo box does not share.
  if (List_Message(s, window, message, wParam, lParam, false, out)) return out;
  switch (message) {
    case LB_GETSEL: {
      const int i = static_cast<int>(wParam);
      return i >= 0 && i < static_cast<int>(s->items.size()) ? s->items[static_cast<std::size_t>(i)].selected : -1;
    }
    case LB_SETSEL:
      for (std::size_t i = 0; i < s->items.size(); ++i)
        if (static_cast<LPARAM>(i) == lParam || lParam == -1) s->items[i].selected = wParam != 0;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_GETSELCOUNT:
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& i) { return i.selected; });
    case LB_GETTOPINDEX:
      // The list does not scroll, so row 0 is at the top, and the item rectangles count from
      // there.
      return 0;
    case LB_GETITEMRECT: {
      RECT r;
      GetClientRect(window, &r);
      const int i = static_cast<int>(wParam);
      *reinterpret_cast<RECT*>(lParam) = {0, i * s->item_height, r.right, (i + 1) * s->item_height};
      return 0;
    }
    case WM_CREATE: {
      if (w->style & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT m;
        m.CtlType = ODT_LISTBOX;
        m.CtlID = static_cast<UINT>(w->id);
        // Filled in beforehand, so a parent that leaves the field alone keeps the default height.
        // The question is put during creation, so the parent must be ready for WM_MEASUREITEM by
        // the time its children are made.
        m.itemHeight = static_cast<UINT>(s->item_height);
        SendMessageW(w->parent, WM_MEASUREITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&m));
        s->item_height = static_cast<int>(m.itemHeight);
      }
      return 0;
    }
    case WM_SETFOCUS:
      Notify_Command(window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify_Command(window, LBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      HBRUSH brush = nullptr;
      Prepare(window, dc, WM_CTLCOLORLISTBOX, &brush);
      FillRect(dc, &r, brush);
      for (std::size_t i = 0; i < s->items.size(); ++i) {
        RECT row{0, static_cast<LONG>(i) * s->item_height, r.right, static_cast<LONG>(i + 1) * s->item_height};
        // Rows that start below the client area are not drawn; a partly visible last row is.
        if (row.top >= r.bottom) break;
        const Item& item = s->items[i];
        if (w->style & LBS_OWNERDRAWFIXED) {
          // The parent gets the item's data along with its index, and the row is left wholly to
          // it.
          Owner_Draw(window, dc, ODT_LISTBOX, static_cast<UINT>(i), item.selected ? ODS_SELECTED : 0u, row, item.data);
          continue;
        }
        if (item.selected) {
          FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
          SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
          // Set again for each row, because a selected row leaves the highlight colour in dc.
          SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        }
        SetBkMode(dc, TRANSPARENT);
        RECT text = row;
        text.left += 2;
        DrawTextW(dc, item.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK_ComboBox(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(window);
  auto* s = State<List_State>(window);
  LRESULT out = 0;
  if (List_Message(s, window, message, wParam, lParam, true, out)) return out;
  // The combo type is a number in the low two bits, not a set of flags: CBS_DROPDOWNLIST is 3 and
  // shares a bit with CBS_DROPDOWN, 2, so both bits are compared.
  const bool dropList = (w->style & 0x3u) == CBS_DROPDOWNLIST;
  switch (message) {
    case WM_SETTEXT:
      // Only the edit part of an editable combo takes text; a drop list selects the matching item.
      if (dropList) {
        // The whole text must match, without regard to case. Without a match the selection stays
        // and the answer is CB_ERR.
        const int i = Find(s->items, -1, Text_Of(lParam), true);
        if (i < 0) return CB_ERR;
        // Goes through CB_SETCURSEL so that current, the item flags and the shown text change
        // together.
        SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return TRUE;
      }
      w->text = Text_Of(lParam);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case CB_SHOWDROPDOWN:
      return TRUE;
    case CB_GETDROPPEDSTATE:
      // No list is ever opened, so the answer is fixed.
      return FALSE;
    case CB_LIMITTEXT:
      return TRUE;
    case CB_SETEDITSEL:
      return TRUE;
    case CB_GETEDITSEL:
      return 0;
    case WM_SETFOCUS:
      Notify_Command(window, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify_Command(window, CBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      // The window's height may include room for the opened list. The closed field takes the row
      // height plus 6, 22 pixels by default, and the rest is left unpainted.
      r.bottom = std::min(r.bottom, static_cast<LONG>(s->item_height + 6));
      HBRUSH brush = nullptr;
      Prepare(window, dc, dropList ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, &brush);
      FillRect(dc, &r, dropList ? GetSysColorBrush(COLOR_BTNFACE) : brush);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      RECT arrow{r.right - 17, r.top, r.right, r.bottom};
      SetBkMode(dc, TRANSPARENT);
      {
        // The drop arrow is drawn, not written: the CJK font has no such glyph.
        const int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
        const POINT down[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
        HBRUSH ink = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
        HPEN edge = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ oldBrush = SelectObject(dc, ink), oldPen = SelectObject(dc, edge);
        Polygon(dc, down, 3);
        // The old objects go back first, since selected brushes and pens must not be deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(ink);
        DeleteObject(edge);
      }
      // Ends 18 pixels from the right edge, clear of the 17 that the arrow takes.
      RECT text{r.left + 3, r.top, r.right - 18, r.bottom};
      DrawTextW(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// ---- Progress bar ----

LRESULT CALLBACK_Progress(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = State<Progress_State>(window);
  auto set = [&](int pos) {
    const int old = s->pos;
    // The bounds are ordered for std::clamp, as a caller may give them reversed. The old position
    // is returned, which is what PBM_SETPOS and its relatives answer.
    s->pos = std::clamp(pos, std::min(s->low, s->high), std::max(s->low, s->high));
    InvalidateRect(window, nullptr, TRUE);
    return old;
  };
  switch (message) {
    case PBM_SETRANGE: {
      // 16-bit bounds, as the native control keeps them.
      const LRESULT old = MAKELONG(s->low, s->high);
      // Both words are unsigned here, so bounds reach from 0 to 65535; negative ones need
      // PBM_SETRANGE32. The position is clamped again afterwards.
      s->low = LOWORD(lParam), s->high = HIWORD(lParam);
      set(s->pos);
      return old;
    }
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELONG(s->low, s->high);
      s->low = static_cast<int>(wParam), s->high = static_cast<int>(lParam);
      set(s->pos);
      return old;
    }
    case PBM_GETRANGE:
      return wParam ? s->low : s->high;
    case PBM_SETPOS:
      return set(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      // Stops at the bound, unlike PBM_STEPIT: 95 plus 10 in a range to 100 gives 100.
      return set(s->pos + static_cast<int>(wParam));
    case PBM_GETPOS:
      return s->pos;
    case PBM_SETSTEP: {
      const int old = s->step;
      s->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // The native bar wraps to its lower bound when a step passes the upper one.
      int next = s->pos + s->step;
      // 95 plus 10 goes back to 0 in a range of 0 to 100, while 90 plus 10 rests at 100, as
      // reaching the bound is not passing it.
      if (next > s->high) next = s->low;
      return set(next);
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      // Without this test an empty range would divide by zero. At 25 of 0 to 100, a bar 200 pixels
      // wide is filled for 50.
      if (s->high > s->low) {
        RECT done = r;
        done.right = r.left + static_cast<LONG>(static_cast<long long>(r.right - r.left) * (s->pos - s->low) /
                                                (s->high - s->low));
        HBRUSH b = CreateSolidBrush(RGB(6, 176, 37));
        FillRect(dc, &done, b);
        DeleteObject(b);
      }
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

// These declarations stand outside the unnamed namespace because inside it they would name
// different functions, local to this source, and the link would fail.
LRESULT Dialog_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT List_View_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Register_Common_Controls();

// May be called repeatedly; the flag lets the first call through alone. The names are those that
// dialog templates give in window_class, and "#32770" is the class Windows uses for dialogs.
void Register_Controls() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClassW_Proc(L"Button", CALLBACK_Button);
  RegisterClassW_Proc(L"Static", CALLBACK_Static);
  RegisterClassW_Proc(L"Edit", CALLBACK_Edit);
  RegisterClassW_Proc(L"ListBox", CALLBACK_ListBox);
  RegisterClassW_Proc(L"ComboBox", CALLBACK_ComboBox);
  RegisterClassW_Proc(L"msctls_progress32", CALLBACK_Progress);
  Register_Common_Controls();
  RegisterClassW_Proc(L"SysListView32", List_View_Proc);
  RegisterClassW_Proc(L"#32770", Dialog_Proc);
}

}  // namespace ui
