#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/file_utils.h"
#include "core/text_helper.h"
#include "gcad/ads/gcads.h"
#include "signs/sign_library_dialogs.h"
#include "signs/sign_outlines.h"

namespace {

constexpr int kPreview = 215;
constexpr int kNameEdit = 914;
constexpr int kCodeEdit = 915;
constexpr int kRangeNote = 229;
constexpr int kZeroNote = 230;
constexpr int kLargestCode = 999999;
constexpr COLORREF kBackground = RGB(192, 192, 192);
constexpr COLORREF kOuterFill = RGB(0, 76, 0);

CRect Preview_Rect(const CWnd& dialog) {
  CRect rect;
  if (CWnd* picture = dialog.GetDlgItem(kPreview)) {
    picture->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
  }
  return rect;
}

void Paint_Preview_Of(CWnd& dialog, const KV_Sign& record) {
  CPaintDC dc(&dialog);
  const CRect rect = Preview_Rect(dialog);
  dc.FillSolidRect(&rect, RGB(0, 0, 0));
  Paint_Sign_Preview(record, dc, rect);
}

}  // namespace

void Paint_Sign_Preview(const KV_Sign& record, CDC& dc, const CRect& rect) {
  if (record.Outlines.IsEmpty()) return;
  dc.FillSolidRect(&rect, kBackground);
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  double bx = 0, by = 0;
  for (const MyShape* shape : record.Outlines) {
    for (double x : shape->Xs) bx = std::max(bx, std::fabs(x));
    for (double y : shape->Ys) by = std::max(by, std::fabs(y));
  }
  if (bx == 0 && by == 0) return;
  // An extent of 0 sets no bound: a signature along one axis scales by the other alone.
  const double sx = bx > 0 ? rect.Width() / bx / 2.2 : HUGE_VAL;
  const double sy = by > 0 ? rect.Height() / by / 2.2 : HUGE_VAL;
  const double s = std::min(sx, sy);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old_pen = dc.SelectObject(&pen);
  CBrush outer(kOuterFill), inner(kBackground);
  CBrush* old_brush = dc.SelectObject(&outer);
  for (const MyShape* shape : record.Outlines) {
    const std::size_t n = std::min(shape->Xs.size(), shape->Ys.size());
    if (n == 0) continue;
    std::vector<POINT> points(n);
    for (std::size_t i = 0; i < n; ++i)
      points[i] = {static_cast<LONG>(cx + s * shape->Xs[i]), static_cast<LONG>(cy - s * shape->Ys[i])};
    dc.MoveTo(points.back().x, points.back().y);
    for (const POINT& p : points) dc.LineTo(p.x, p.y);
    dc.SelectObject(shape->Kind != 0 ? &outer : &inner);
    dc.Polygon(points.data(), static_cast<int>(n));
  }
  dc.SelectObject(old_brush);
  dc.SelectObject(old_pen);
}

int Sign_Library::Next_Staff_Number() const {
  const CString stamp = Make_Time_Stamp_Name(CString());
  int number = static_cast<int>(std::wcstol(stamp.Mid(4).GetString(), nullptr, 10));
  while (Find_By_Number(number) != nullptr) ++number;
  return number;
}

bool Sign_Library::Add_New() {
  auto record = std::make_unique<KV_Sign>();
  if (!Pick_Sign_Outline(*record)) return false;
  Dlg_Sign dialog(*record, gdsw_gcadMainWnd());
  if (dialog.DoModal() != IDOK) return false;
  record->Staff_Number = Next_Staff_Number();
  Records.Add(record.release());
  return true;
}

// ---- Dlg_Sign

BEGIN_MESSAGE_MAP(Dlg_Sign, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Sign::Dlg_Sign(KV_Sign& record, CWnd* parent) : CDialog(kTemplate, parent), Record(record) {}

void Dlg_Sign::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameEdit, Name);
  DDX_Text(dx, kCodeEdit, Code);
}

BOOL Dlg_Sign::OnInitDialog() {
  Name = Record.Name;
  Code = Record.Code;
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  return TRUE;
}

void Dlg_Sign::OnPaint() { Paint_Preview_Of(*this, Record); }

HBRUSH Dlg_Sign::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  const int id = window != nullptr ? window->GetDlgCtrlID() : 0;
  if (id == kRangeNote || id == kZeroNote) dc->SetTextColor(RGB(0, 0, 150));
  return brush;
}

void Dlg_Sign::OnOK() {
  if (!UpdateData(TRUE)) return;
  G_Text_Helper.Trim_Blanks(Name);
  if (Name.IsEmpty()) return Refuse_Input(*this, L"姓名不能为空 !", kNameEdit, 0, 10);
  if (Code < 0 || Code > kLargestCode)
    return Refuse_Input(*this, L"授权码超出范围 !\n\n授权码范围: 0 - 999999\n\n输入 0 表示无需授权", kCodeEdit, 0, 10);
  // A signature with a code gets its own salt, as a changed code does.
  if (!Record.Change_Code(Code))
    return Refuse_Input(*this, L"无法生成授权码的随机数，授权码未设置 !", kCodeEdit, 0, 10);
  Record.Name = Name;
  EndDialog(IDOK);
}

// ---- Dlg_SignView

BEGIN_MESSAGE_MAP(Dlg_SignView, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

Dlg_SignView::Dlg_SignView(const KV_Sign& record, CWnd* parent) : CDialog(kTemplate, parent), Record(record) {}

BOOL Dlg_SignView::OnInitDialog() {
  CDialog::OnInitDialog();
  Icon.Apply(*this);
  Centre_On_Cursor(*this);
  Close_Button.SubclassDlgItem(IDOK, this);
  Close_Button.Set_Icons(711, 710, 32);
  (void)Close_Button.Set_Cursor(709);
  Close_Button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  return TRUE;
}

void Dlg_SignView::OnPaint() { Paint_Preview_Of(*this, Record); }
