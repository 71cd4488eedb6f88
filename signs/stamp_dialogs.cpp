/*
 * Runs the modal forms that create, show, resize and re-date a stamp, with the picture preview and
 * date helpers they share. The editing forms hold a reference to the caller's stamp, show its
 * values when they open and write back only in OnOK after their checks, so a cancelled form leaves
 * the stamp as it was. Forms with a picture decode it once on opening and repaint from the decoded
 * image. Add_New joins the steps for a new stamp: choose a PNG file, read it, run the form and
 * hand the stamp to the library on OK.
 */
#include "signs/stamp_dialogs.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/folders.h"
#include "signs/sign_dates.h"
#include "signs/stamp_library.h"
#include "win/message_box.h"

namespace {

constexpr int kFrame = 215;
constexpr int kName_Edit = 914;
constexpr int kCode_Edit = 915;
constexpr int kWidth_Edit = 916;
constexpr int kFirst_Type = 873;
constexpr int kDate_Picker = 1004;
constexpr int kRange_Note = 229;
constexpr int kZero_Note = 230;
constexpr int kLargest_Code = 999999;
// Ten years of seconds either side of the current moment.
constexpr std::time_t kPicker_Reach = 315360000;
constexpr const wchar_t* kWidth_Message = L"印章尺寸有误，应在 10 - 200 mm之间 !";

void Paint_Dialog_Preview(CWnd& dialog, const Stamp_Preview& preview) {
  // Constructing CPaintDC validates the window's update region, so it is needed even when there is
  // no picture to draw; otherwise Windows would keep sending WM_PAINT.
  CPaintDC dc(&dialog);
  preview.Paint(dialog, dc);
}

}  // namespace

// Both limits are themselves allowed.
bool Stamp_Width_Fits(double width) { return width >= 10.0 && width <= 200.0; }

bool Stamp_Preview::Load(const KV_Stamp& stamp) {
  // Dropped first, so that a failed load leaves no image rather than the previous stamp's.
  Image.Destroy();
  const CString path = G_Data_Folder + L"\\temp.zip2";
  if (!stamp.Write_Picture(path)) return false;
  // The result is kept instead of returning at once, because the file has to be deleted whether or
  // not decoding worked.
  const HRESULT read = Image.Load(path);
  // The seal picture stays in the library only, never loose in the data folder.
  (void)Delete_One_File(path);
  // A picture of more pixels than can be decoded is named rather than left an empty frame.
  if (read == E_OUTOFMEMORY) {
    const CString message = L"印章“" + stamp.Name + L"”的图片像素过多，无法显示 !";
    MessageBoxW(Main_Window_Handle(), message, L"印章", MB_OK | MB_ICONINFORMATION);
  }
  return !Image.IsNull();
}

void Stamp_Preview::Paint(CWnd& dialog, CDC& dc) const {
  CWnd* frame = dialog.GetDlgItem(kFrame);
  if (Image.IsNull() || frame == nullptr) return;
  CRect box;
  frame->GetWindowRect(&box);
  // GetWindowRect answers in screen coordinates, while the device context draws in the dialog's
  // client coordinates.
  dialog.ScreenToClient(&box);
  box.DeflateRect(2, 2);
  const int w = Image.GetWidth(), h = Image.GetHeight();
  if (w <= 0 || h <= 0 || box.Width() <= 0 || box.Height() <= 0) return;
  // The smaller ratio makes the whole picture fit: 400 by 200 pixels in a 100 by 100 box gives
  // 0.25, so 100 by 50, placed 25 below the top.
  const double scale = std::min(static_cast<double>(box.Width()) / w, static_cast<double>(box.Height()) / h);
  // At least one pixel each way, so a very flat picture does not vanish: 1000 by 2 at scale 0.1
  // would otherwise get height 0.
  const int dw = std::max(1, static_cast<int>(w * scale)), dh = std::max(1, static_cast<int>(h * scale));
  const int left = box.left + (box.Width() - dw) / 2, top = box.top + (box.Height() - dh) / 2;
  (void)Image.Draw(dc.GetSafeHdc(), RECT{left, top, left + dw, top + dh});
}

void Limit_Date_Picker(CDateTimeCtrl& picker) {
  const std::time_t now = CTime::GetCurrentTime().GetTime();
  const CTime lower(now - kPicker_Reach), upper(now + kPicker_Reach);
  (void)picker.SetRange(&lower, &upper);
}

// A stored date that is no calendar date from 1970 on, or lies outside the picker's range, leaves the picker
// where it is (today).
void Show_Date(CDateTimeCtrl& picker, int date) {
  long days = 0;
  // Called only for its verdict; the day count is not used. A date that passes is split by
  // division, 20301231 into 2030, 12 and 31.
  if (!Day_Number(date, days)) return;
  (void)picker.SetTime(CTime(date / 10000, date / 100 % 100, date % 100, 0, 0, 0));
}

int Picked_Date(const CDateTimeCtrl& picker) {
  CTime time;
  // A picker without a valid date counts as today.
  if (picker.GetTime(time) != GDT_VALID) return Today_Date();
  // Packs the parts as yyyymmdd: 5 June 2030 becomes 20300605.
  return time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay();
}

BEGIN_MESSAGE_MAP(Dlg_Stamp, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Stamp::Dlg_Stamp(KV_Stamp& stamp, const Stamp_Library& library, CWnd* parent)
    : CDialog(kTemplate, parent), Stamp(stamp), Library(library) {}

void Dlg_Stamp::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kName_Edit, Name);
  DDX_Text(dx, kCode_Edit, Code);
  // DDX_Radio numbers the group's buttons from 0, so radios 873 to 877 stand for types 0 to 4.
  DDX_Radio(dx, kFirst_Type, Type);
  DDX_Text(dx, kWidth_Edit, Width);
  // Attaches the control rather than exchanging a value, so Date is usable only after the first
  // exchange and is read through Picked_Date.
  DDX_Control(dx, kDate_Picker, Date);
}

BOOL Dlg_Stamp::OnInitDialog() {
  // The fields are filled before the base call, because CDialog::OnInitDialog runs the exchange
  // that puts them into the controls.
  Name = Stamp.Name;
  Code = Stamp.Code;
  Width = Stamp.Width;
  // Held to the five radios, so a stored type outside them still selects a button.
  Type = std::clamp(Stamp.Type, 0, 4);
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  // The range has to be set before the date is shown, since Show_Date relies on the picker
  // refusing dates outside it.
  Limit_Date_Picker(Date);
  Show_Date(Date, Stamp.Valid_Until);
  (void)Preview.Load(Stamp);
  return TRUE;
}

void Dlg_Stamp::OnPaint() { Paint_Dialog_Preview(*this, Preview); }

HBRUSH Dlg_Stamp::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
  const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
  if (id == kRange_Note || id == kZero_Note) dc->SetTextColor(RGB(0, 0, 150));
  return brush;
}

void Dlg_Stamp::OnOK() {
  // The exchange fails on text that is no number; MFC has then told the user, and the form stays
  // open.
  if (!UpdateData(TRUE)) return;
  CString name = Name;
  // Trimmed before the checks, so a name of blanks counts as empty and the name compared is the
  // one stored.
  name.Trim();
  if (name.IsEmpty()) return Refuse_Input(*this, L"印章名不能为空 !", kName_Edit, 0, 10);
  // The new stamp joins the library only after this form closes, so any match is a different
  // stamp.
  if (Library.Find_By_Name(name) != nullptr) return Refuse_Input(*this, kHeld_Stamp_Name_Message, kName_Edit, 0, 10);
  if (Code < 0 || Code > kLargest_Code)
    return Refuse_Input(*this, L"授权码超出范围 !\n\n授权码范围: 0 - 999999\n\n输入 0 表示无需授权", kCode_Edit, 0, 10);
  if (!Stamp_Width_Fits(Width)) return Refuse_Input(*this, kWidth_Message, kWidth_Edit, 0, 10);
  // Every check has passed by here; a new check belongs above this line, or a refusal would leave
  // the stamp half changed.
  Stamp.Name = name;
  Stamp.Code = Code;
  Stamp.Valid_Until = Picked_Date(Date);
  Stamp.Width = Width;
  Stamp.Type = Type;
  // Height follows the picture's proportions: 40 mm wide with 800 by 600 pixels gives 30 mm.
  // Without a decoded picture the height is left alone and nothing is divided by zero.
  if (Preview.Pixel_Width() > 0)
    Stamp.Height = Width * static_cast<double>(Preview.Pixel_Height()) / Preview.Pixel_Width();
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(Dlg_StampView, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

Dlg_StampView::Dlg_StampView(const KV_Stamp& stamp, CWnd* parent) : CDialog(kTemplate, parent), Stamp(stamp) {}

BOOL Dlg_StampView::OnInitDialog() {
  CDialog::OnInitDialog();
  Icon.Apply(*this);
  Centre_On_Cursor(*this);
  // The button is dressed up only if the template has it.
  if (GetDlgItem(IDOK) != nullptr) {
    Close_Button.SubclassDlgItem(IDOK, this);
    Close_Button.Set_Icons(711, 710, 32);
    (void)Close_Button.Set_Cursor(709);
    Close_Button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  (void)Preview.Load(Stamp);
  return TRUE;
}

void Dlg_StampView::OnPaint() { Paint_Dialog_Preview(*this, Preview); }

Dlg_StampSize::Dlg_StampSize(KV_Stamp& stamp, CWnd* parent) : CDialog(kTemplate, parent), Stamp(stamp) {}

void Dlg_StampSize::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kWidth_Edit, Width);
}

BOOL Dlg_StampSize::OnInitDialog() {
  Width = Stamp.Width;
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  return TRUE;
}

void Dlg_StampSize::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!Stamp_Width_Fits(Width)) return Refuse_Input(*this, kWidth_Message, kWidth_Edit, 0, 10);
  // Must run before the width is overwritten, as it needs the old one: 40 by 30 set to width 60
  // gives 60 * 30 / 40 = 45. With no old width there is no proportion to keep, and the height
  // stays.
  if (Stamp.Width > 0) Stamp.Height = Width * Stamp.Height / Stamp.Width;
  Stamp.Width = Width;
  EndDialog(IDOK);
}

Dlg_Date::Dlg_Date(KV_Stamp& stamp, CWnd* parent) : CDialog(kTemplate, parent), Stamp(stamp) {}

void Dlg_Date::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kDate_Picker, Date);
}

BOOL Dlg_Date::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Limit_Date_Picker(Date);
  Show_Date(Date, Stamp.Valid_Until);
  return TRUE;
}

void Dlg_Date::OnOK() {
  // Needs no check of its own, because Picked_Date gives either the picker's date or today.
  Stamp.Valid_Until = Picked_Date(Date);
  EndDialog(IDOK);
}

bool Stamp_Library::Add_New() {
  CString path;
  if (!Choose_Open_File(L"请选择印章图片...", L"png", path)) return false;
  // Owned by this function until Stamps.Add, so each exit before that deletes it.
  auto* stamp = new KV_Stamp();
  // Read before the form opens, which needs the picture for its preview and for working out the
  // height.
  if (!Read_Picture_File(*stamp, path)) {
    MessageBoxW(Main_Window_Handle(), L"印章图片读取有误 !", L"增加印章", MB_OK | MB_ICONINFORMATION);
    delete stamp;
    return false;
  }
  Dlg_Stamp dialog(*stamp, *this, gdsw_gcadMainWnd());
  if (dialog.DoModal() != IDOK) {
    delete stamp;
    return false;
  }
  Stamps.Add(stamp);
  return true;
}
