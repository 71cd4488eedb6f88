/*
 * Lets the user type the margins of landscape and portrait sheets as two lines of four numbers and
 * shows the effect at once. The flow is circular: an edit notice runs Refresh, which parses both
 * texts into Margins, writes the labels and invalidates the previews, and OnPaint then draws from
 * Margins. Ready and Refreshing keep that circle from starting too early or feeding itself. The
 * same eight-value order, landscape before portrait, runs through Margins, the labels and the
 * drawing.
 */
#include "dialogs/dlg_unequal_edge.h"

#include <algorithm>

namespace {

constexpr int kTemplate = 837;
constexpr int kPositiveRadio = 873;
constexpr int kNegativeRadio = 874;
constexpr int kLandscapeEdit = 202;
constexpr int kPortraitEdit = 203;
constexpr int kLandscapePreview = 977;
constexpr int kPortraitPreview = 978;
constexpr int kLandscapeGroup = 882;
constexpr int kPortraitGroup = 883;
// The number labels in margin order: landscape top, bottom, left, right, then portrait.
constexpr int kMarginLabels[8] = {229, 230, 901, 902, 903, 904, 231, 232};

const COLORREF kOutline = RGB(0, 0, 0);
const COLORREF kPaper = RGB(240, 240, 240);
const COLORREF kDrawingArea = RGB(0, 75, 154);

bool Is_Red_Control(int id) {
  return id == kLandscapeGroup || id == kPortraitGroup ||
         std::find(std::begin(kMarginLabels), std::end(kMarginLabels), id) != std::end(kMarginLabels);
}

}  // namespace

// The added blank closes a run that reaches the end of the text, so "10 2,5" gives 10, 2, 5, 0. A
// minus sign or a point only separates: "-5" is read as 5, and "2.5" fills two places with 2 and
// 5. Digits after the fourth run are ignored.
std::array<int, 4> Parse_Four_Numbers(const CString& text) {
  std::array<int, 4> numbers{0, 0, 0, 0};
  CString rest = text;
  rest.Trim();
  rest += L' ';
  std::size_t count = 0;
  long long run = 0;
  bool in_run = false;
  for (int i = 0; i < rest.GetLength() && count < numbers.size(); ++i) {
    const wchar_t c = rest[i];
    if (c >= L'0' && c <= L'9') {
      // A run longer than an int holds stops growing rather than overflowing.
      run = std::min<long long>(run * 10 + (c - L'0'), 2147483647LL);
      in_run = true;
    } else if (in_run) {
      numbers[count++] = static_cast<int>(run);
      run = 0;
      in_run = false;
    }
  }
  return numbers;
}

void Draw_Margin_Preview(CDC& dc, const CRect& rect, int top, int bottom, int left, int right) {
  dc.FillSolidRect(&rect, kOutline);
  CRect inner = rect;
  inner.DeflateRect(1, 1);
  dc.FillSolidRect(&inner, kPaper);
  const int largest = std::max({top, bottom, left, right});
  const int tenth = std::min(rect.Width(), rect.Height()) / 10;
  // Scales a margin so that the largest one takes a tenth of the shorter side, and a nonzero one
  // at least 2 pixels so it stays visible. On a 200 by 100 box a tenth is 10: margins 2 and 10
  // give 2.9 and 10.9, cut to 2 and 10 pixels.
  auto inset = [&](int margin) {
    // With no positive margin there is nothing to scale by; the sides stay.
    if (margin == 0 || largest <= 0) return 0;
    return std::max(static_cast<int>(static_cast<double>(margin) / largest * tenth + 0.9), 2);
  };
  inner.top += inset(top);
  inner.bottom -= inset(bottom);
  inner.left += inset(left);
  inner.right -= inset(right);
  if (inner.left < inner.right && inner.top < inner.bottom) dc.FillSolidRect(&inner, kDrawingArea);
}

BEGIN_MESSAGE_MAP(Dlg_Unequal_Edge, CDialog)
ON_EN_CHANGE(kLandscapeEdit, &Dlg_Unequal_Edge::Refresh)
ON_EN_CHANGE(kPortraitEdit, &Dlg_Unequal_Edge::Refresh)
ON_BN_CLICKED(kPositiveRadio, &Dlg_Unequal_Edge::Refresh)
ON_BN_CLICKED(kNegativeRadio, &Dlg_Unequal_Edge::Refresh)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
END_MESSAGE_MAP()

Dlg_Unequal_Edge::Dlg_Unequal_Edge(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_Unequal_Edge::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, kPositiveRadio, Mode);
  DDX_Text(dx, kLandscapeEdit, Landscape_Text);
  DDX_Text(dx, kPortraitEdit, Portrait_Text);
  for (int k = 0; k < 8; ++k) DDX_Text(dx, kMarginLabels[k], Margin_Labels[k]);
}

BOOL Dlg_Unequal_Edge::OnInitDialog() {
  // The texts and labels are made before the base initialisation, because that is what exchanges
  // them to the controls.
  Landscape_Text.Format(L"%d %d %d %d", Margins[0], Margins[1], Margins[2], Margins[3]);
  Portrait_Text.Format(L"%d %d %d %d", Margins[4], Margins[5], Margins[6], Margins[7]);
  for (int k = 0; k < 8; ++k) Margin_Labels[k].Format(L"%d", Margins[k]);
  // The stand-in draws group boxes unthemed, so their captions take the colour of WM_CTLCOLOR as they are.
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Ready = true;
  Refresh();
  return TRUE;
}

void Dlg_Unequal_Edge::Refresh() {
  // Our own exchange to the edits raises their change notices again.
  if (!Ready || Refreshing) return;
  Refreshing = true;
  // When the exchange fails, Margins and the previews keep their last values, yet Refreshing is
  // still cleared below so the next edit is heard.
  if (UpdateData(TRUE)) {
    const std::array<int, 4> landscape = Parse_Four_Numbers(Landscape_Text);
    const std::array<int, 4> portrait = Parse_Four_Numbers(Portrait_Text);
    std::copy(landscape.begin(), landscape.end(), Margins);
    std::copy(portrait.begin(), portrait.end(), Margins + 4);
    for (int k = 0; k < 8; ++k) Margin_Labels[k].Format(L"%d", Margins[k]);
    // The edits get back the text just read from them, so typing is not reformatted; only the
    // labels change.
    UpdateData(FALSE);
    for (int id : {kLandscapePreview, kPortraitPreview}) {
      CRect r = Preview_Rect(id);
      InvalidateRect(&r, FALSE);
    }
  }
  Refreshing = false;
}

// The placeholders are measured afresh on each call and give an empty rectangle when the control
// is missing.
CRect Dlg_Unequal_Edge::Preview_Rect(int id) const {
  CRect r(0, 0, 0, 0);
  if (CWnd* preview = GetDlgItem(id)) {
    preview->GetWindowRect(&r);
    ScreenToClient(&r);
  }
  return r;
}

HBRUSH Dlg_Unequal_Edge::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  // Only the text colour is changed; the brush stays the one the base class chose.
  if (window != nullptr && Is_Red_Control(window->GetDlgCtrlID())) dc->SetTextColor(RGB(255, 0, 0));
  return brush;
}

void Dlg_Unequal_Edge::OnPaint() {
  CPaintDC dc(this);
  Draw_Margin_Preview(dc, Preview_Rect(kLandscapePreview), Margins[0], Margins[1], Margins[2], Margins[3]);
  Draw_Margin_Preview(dc, Preview_Rect(kPortraitPreview), Margins[4], Margins[5], Margins[6], Margins[7]);
}

void Dlg_Unequal_Edge::OnOK() {
  // Margins already follow the edits through Refresh; this last exchange fetches the texts and
  // Mode once more before closing.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
