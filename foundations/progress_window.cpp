/*
 * Shows the progress of long work in a modeless window whose bar paints a colour gradient and a
 * counter. Open_Progress closes the previous window, creates a new one and keeps it in G_Progress,
 * where Progress_Step and Close_Progress find it. A step first pumps the waiting messages and then
 * advances the bar, which holds its own range and position for painting beside those of the native
 * control. The window stays until Close_Progress deletes it.
 */
#include "foundations/progress_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/module_instance.h"
#include "core/monitor.h"
#include "mfc/extension_module.h"

// Null while no window is open. Handlers run by Pump_Messages may change it, so a copy read before
// pumping must not be used afterwards.
Dlg_Progress* G_Progress = nullptr;

namespace {

constexpr int kTemplate = 455;
constexpr int kBar = 488;
constexpr int kFontItem = 229;

// The plug-in's resources are current while a window of it is made; the previous module comes back after.
}  // namespace

// ---- gradient bar ----

BEGIN_MESSAGE_MAP(CGradientProgressCtrl, CProgressCtrl)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CGradientProgressCtrl::CGradientProgressCtrl() : Back_Colour(GetSysColor(COLOR_BTNFACE)) {}

CGradientProgressCtrl::~CGradientProgressCtrl() { delete Text_Font; }

void CGradientProgressCtrl::SetPos(int position) {
  // Set before the message is sent, so that a repaint it causes already reads the new position.
  Position_ = position;
  SendMessage(PBM_SETPOS, static_cast<WPARAM>(position));
}

void CGradientProgressCtrl::SetRange(int lower, int upper) {
  Lower_ = lower;
  Upper_ = upper;
  Position_ = lower;
  // The native range holds 16-bit bounds only.
  SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

void CGradientProgressCtrl::SetStep(int step) {
  Step_ = step;
  SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step));
}

void CGradientProgressCtrl::StepIt() {
  // The current position comes from the native control, not from Position_. Past the upper bound
  // the bar starts again: with range 0 to 5 and step 1, a step at 5 gives 6 and so returns to 0.
  int next = static_cast<int>(SendMessage(PBM_GETPOS)) + Step_;
  if (next > Upper_) next = Lower_;
  SetPos(next);
}

void CGradientProgressCtrl::Set_Text_Font(CWnd* dialog, int item) {
  // The first call wins; the destructor deletes the font.
  if (Text_Font) return;
  CString face = L"宋体";
  int height = 12;
  CWnd* control = dialog ? dialog->GetDlgItem(item) : nullptr;
  if (auto font = control ? reinterpret_cast<HFONT>(control->SendMessage(WM_GETFONT)) : nullptr) {
    LOGFONTW f;
    ::GetObjectW(font, sizeof f, &f);
    face = f.lfFaceName;
    // The sign is dropped and 12 is the least: -16 gives 16, -9 gives 12.
    height = std::max(12, std::abs(static_cast<int>(f.lfHeight)));
  }
  Text_Font = new CFont;
  Text_Font->CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Reporting the background as erased avoids flicker; OnPaint covers the whole client area itself.
BOOL CGradientProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

CString CGradientProgressCtrl::Counter_Text() const {
  CString text;
  if (Position_ < Lower_ || Position_ > Upper_) return text;
  if (Text_Mode == 1) {
    // An upper bound of 0 (nothing to count) reads 0%: the fraction is never taken of 0.
    const float percent = Upper_ > 0 ? static_cast<float>(Position_) * 100.0f / static_cast<float>(Upper_) : 0.0f;
    // The cast drops the fraction, so 3 of 8 reads 37%. The clamp keeps the value within int,
    // which a large negative position over a small upper bound would exceed.
    text.Format(L"%d%%", static_cast<int>(std::clamp(percent, -1.0e9f, 1.0e9f)));
  } else if (Text_Mode == 0) {
    text.Format(L"第%d张 / 共%d张", Position_, Upper_);
  } else {
    text.Format(L"第%d个文件 / 共%d个文件", Position_, Upper_);
  }
  return text;
}

void CGradientProgressCtrl::Paint_Gradient(CDC& dc, const CRect& client, int filled) {
  const int d[3] = {GetRValue(End_Colour) - GetRValue(Start_Colour), GetGValue(End_Colour) - GetGValue(Start_Colour),
                    GetBValue(End_Colour) - GetBValue(Start_Colour)};
  // One band for each step of the channel that changes most. The default colours differ by 255,
  // 108 and 0, so there are 255 bands, each 2 pixels wide in a client 510 wide.
  const int bands = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  if (bands == 0) {
    // One colour: no bands to step through, the filled part in it and the rest in the background.
    dc.FillSolidRect(CRect(0, 0, filled, client.Height() + 1), Start_Colour);
    dc.FillSolidRect(CRect(filled, 0, client.Width(), client.Height()), Back_Colour);
    return;
  }
  const float width = static_cast<float>(client.Width()) / static_cast<float>(bands);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  const CSize size(client.Width(), client.Height() + 1);
  // The bands are painted again just when the size or an end colour has changed; other paints
  // reuse the bitmap.
  if (!Bands.GetSafeHandle() || !(Bands_Size == size) || Bands_Start != Start_Colour || Bands_End != End_Colour) {
    // A fresh bitmap is black where no band reaches, as the bar shows it when every band is painted.
    Bands.DeleteObject();
    Bands.CreateCompatibleBitmap(&dc, size.cx, size.cy);
    CBitmap* old = memory.SelectObject(&Bands);
    const float step[3] = {static_cast<float>(d[0]) / bands, static_cast<float>(d[1]) / bands,
                           static_cast<float>(d[2]) / bands};
    const int start[3] = {GetRValue(Start_Colour), GetGValue(Start_Colour), GetBValue(Start_Colour)};
    for (int i = 0; i < bands; ++i) {
      const int left = static_cast<int>(static_cast<float>(i) * width);
      // Both edges are rounded from the same products, so a band ends exactly where the next one
      // starts. In a client narrower than the number of bands, some bands are empty.
      const int right = static_cast<int>(static_cast<float>(i + 1) * width);
      int channel[3];
      for (int k = 0; k < 3; ++k)
        channel[k] = static_cast<int>(static_cast<float>(start[k]) + static_cast<float>(i) * step[k]) & 0xFF;
      CBrush brush(RGB(channel[0], channel[1], channel[2]));
      const CRect band(left, 0, right, size.cy);
      memory.FillRect(&band, &brush);
    }
    memory.SelectObject(old);
    Bands_Size = size;
    Bands_Start = Start_Colour;
    Bands_End = End_Colour;
  }
  // The bands up to the first one reaching past the filled part show; the background follows it.
  int shown = client.Width();
  bool rest = false;
  for (int i = 0; i < bands && !rest; ++i) {
    const int right = static_cast<int>(static_cast<float>(i + 1) * width);
    // With 2-pixel bands and filled at 101, the band ending at 102 is the first to reach past it,
    // so 102 pixels show. At filled 0 the first band still shows; at full width none reaches past,
    // and no background is drawn.
    if (right > filled) shown = right, rest = true;
  }
  CBitmap* old = memory.SelectObject(&Bands);
  dc.BitBlt(0, 0, shown, size.cy, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
  if (rest) dc.FillSolidRect(CRect(shown, 0, client.Width(), client.Height()), Back_Colour);
}

void CGradientProgressCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (Position_ < Lower_ || Position_ > Upper_) {
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    return;
  }
  // The fraction is of the upper bound; a bound of 0 (or less) fills nothing instead of dividing by zero.
  const float fraction =
      Upper_ > 0 ? std::clamp(static_cast<float>(Position_) / static_cast<float>(Upper_), 0.0f, 1.0f) : 0.0f;
  const int filled = static_cast<int>(fraction * static_cast<float>(client.Width()));
  Paint_Gradient(dc, client, filled);
  if (!Show_Text) return;
  dc.SetTextColor(Text_Colour);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = Text_Font ? dc.SelectObject(Text_Font) : nullptr;
  dc.DrawText(Counter_Text(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

// ---- stand-alone progress window ----

Dlg_Progress::Dlg_Progress(CWnd* parent) : CDialog(kTemplate, parent) {}

Dlg_Progress::~Dlg_Progress() {
  // The window goes while Bar and Icon still exist, since members are destroyed after this body.
  if (m_hWnd) DestroyWindow();
}

void Dlg_Progress::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Attaches Bar to the template's control. CDialog::OnInitDialog gets here through UpdateData, so
  // Bar can take messages by the time Create returns.
  DDX_Control(dx, kBar, Bar);
}

BOOL Dlg_Progress::OnInitDialog() {
  CDialog::OnInitDialog();
  Icon.Apply(*this);
  CRect outer;
  GetWindowRect(&outer);
  CPoint cursor;
  GetCursorPos(&cursor);
  const int width = outer.Width(), height = outer.Height();
  CRect r(cursor.x - width / 2, cursor.y - height / 2, 0, 0);
  r.right = r.left + width;
  r.bottom = r.top + height;
  Clamp_To_Cursor_Monitor(r.left, r.top, r.right, r.bottom);
  MoveWindow(r.left, r.top, width, height, TRUE);
  Bar.Set_Text_Font(this, kFontItem);
  return TRUE;
}

void Open_Progress(const CString& title, int upper, int text_mode) {
  Close_Progress();
  Plugin_Resource_Scope resources;
  auto* window = new Dlg_Progress(gdsw_gcadMainWnd());
  if (!window->Create(kTemplate, gdsw_gcadMainWnd())) {
    delete window;
    return;
  }
  G_Progress = window;
  window->ShowWindow(SW_SHOW);
  window->Bar.Text_Mode = text_mode;
  window->SetWindowText(title);
  Progress_Set_Range(G_Progress, 0, upper);
  Progress_Set_Pos(G_Progress, 0);
}

void Progress_Step() {
  if (G_Progress == nullptr) return;
  Pump_Messages();
  // A handler run by the pump may have closed the window.
  if (G_Progress) G_Progress->Bar.StepIt();
}

void Progress_Set_Range(Dlg_Progress* window, int lower, int upper) {
  if (window == nullptr) return;
  window->Bar.SetRange(lower, upper);
  window->Bar.SetPos(0);
}

void Progress_Set_Pos(Dlg_Progress* window, int position) {
  if (window) window->Bar.SetPos(position);
}

void Close_Progress() {
  Dlg_Progress* window = G_Progress;
  // Cleared before the delete, so that code run while the window is destroyed finds none, and a
  // nested Close_Progress deletes nothing.
  G_Progress = nullptr;
  delete window;
}

void Pump_Messages() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}
