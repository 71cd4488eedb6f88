/*
 * Runs the About box, whose links are hit-tested by the dialog itself. OnInitDialog sets colours,
 * icons and texts and pushes the texts into the controls; OnCtlColor then paints everything on one
 * background brush. Clicks and mouse moves both go through Over_Control, which decides whether to
 * open a link or show the hand cursor.
 */
#include "plugin/dlg_about.h"

#include "mfc/extension_module.h"
#include "win/shell.h"

namespace {

constexpr int kTemplate = 251;
constexpr int kHandCursor = 709;
constexpr int kPicture = 695;
constexpr int kWebLink = 859;
constexpr int kMailLink = 860;
const COLORREF kBackground = RGB(170, 210, 150);

// The maker's addresses and contacts: product configuration.
constexpr const wchar_t* kWebPage = L"https://kovrin.example/";
constexpr const wchar_t* kMailAddress = L"support@kovrin.example";

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_About, CDialog)
ON_WM_CTLCOLOR()
ON_MOUSE_MESSAGE(WM_LBUTTONDOWN, &Dlg_About::On_Link_Click)
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

Dlg_About::Dlg_About(CWnd* parent) : CDialog(kTemplate, parent) {}

Dlg_About::~Dlg_About() {
  // LoadImageW was called without LR_SHARED, so the cursor belongs to this object. Hand is still
  // null if the mouse never reached a link.
  if (Hand) DestroyCursor(Hand);
}

void Dlg_About::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 215, Picture);
  DDX_Text(dx, 364, Product_Text);
  DDX_Text(dx, 202, WeChat_Text);
  DDX_Text(dx, 203, QQ_Text);
  for (int k = 0; k < 4; ++k) DDX_Text(dx, 204 + k, QQ_Groups_Text[k]);
}

BOOL Dlg_About::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches Picture to its control; Set_Bitmap below
  // depends on that.
  CDialog::OnInitDialog();
  Icon.Apply(*this);
  Back_Brush.CreateSolidBrush(kBackground);
  Close_Button.SubclassDlgItem(IDCANCEL, this);
  Close_Button.Set_Icons(711, 710, 32);
  Close_Button.Set_Cursor(kHandCursor);
  Close_Button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  Close_Button.Set_Back_Colour(kBackground, 0);
  Close_Button.Set_Hover_Back_Colour(RGB(110, 170, 80), 0);
  Product_Text =
      L"K-批打印 (Kovrin 批量打印) 软件\n\n"
      L"图框识别 · 批量打印 · 图框信息库 · 电子签名\n\n"
      L"适用于浩辰CAD 2024 - 2027";
  WeChat_Text = L"kovrin_cad";
  QQ_Text = L"800000001";
  QQ_Groups_Text[0] = L"1群：70000001  2群：70000002  3群：70000003  4群：70000004";
  QQ_Groups_Text[1] = L"5群：70000005  6群：70000006  7群：70000007  8群：70000008";
  QQ_Groups_Text[2] = L"9群：70000009  10群：70000010  11群：70000011  12群：70000012";
  QQ_Groups_Text[3] = L"13群：70000013  14群：70000014  15群：70000015  16群：70000016";
  // Copies the text members into their controls, so it has to follow the assignments above.
  UpdateData(FALSE);
  Picture.Set_Bitmap(kPicture);
  SetDlgItemText(kWebLink, L"kovrin.example");
  SetDlgItemText(kMailLink, kMailAddress);
  return TRUE;
}

void Dlg_About::OnCancel() { CDialog::OnCancel(); }

HBRUSH Dlg_About::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  CDialog::OnCtlColor(dc, window, kind);
  const int id = window ? window->GetDlgCtrlID() : 0;
  // Text is drawn without a background of its own, so the brush returned below shows through
  // behind it. The dialog keeps owning that brush, which must live as long as the window paints
  // with it.
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(id == kWebLink || id == kMailLink ? RGB(0, 0, 200) : RGB(0, 0, 0));
  return Back_Brush;
}

bool Dlg_About::Over_Control(int id, CPoint point) const {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr) return false;
  // The window rectangle comes in screen coordinates, while the mouse handlers pass client points,
  // so it is converted before the comparison.
  CRect r;
  control->GetWindowRect(&r);
  ScreenToClient(&r);
  return r.left < point.x && point.x <= r.right && r.top < point.y && point.y < r.bottom;
}

void Dlg_About::On_Link_Click(UINT flags, CPoint point) {
  if (Over_Control(kWebLink, point)) {
    ShellExecuteW(nullptr, L"open", kWebPage, nullptr, nullptr, SW_SHOWNORMAL);
  } else if (Over_Control(kMailLink, point)) {
    const CString mail = CString(L"mailto:") + kMailAddress;
    ShellExecuteW(nullptr, L"open", mail, nullptr, nullptr, SW_SHOWNORMAL);
  }
  CDialog::OnLButtonDown(flags, point);
}

void Dlg_About::OnMouseMove(UINT flags, CPoint point) {
  if (Over_Control(kWebLink, point) || Over_Control(kMailLink, point)) {
    // Loaded at the first hover and kept for later ones. It is set at every move because Windows
    // puts the default cursor back while handling WM_SETCURSOR.
    if (Hand == nullptr)
      Hand = static_cast<HCURSOR>(
          LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kHandCursor), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
    if (Hand) ::SetCursor(Hand);
  }
  CDialog::OnMouseMove(flags, point);
}
