// The small stamp dialogs: the new-stamp form, the picture view, and the editors of size and validity date.
#pragma once

#include "foundations/modal_furniture.h"
#include "mfc/afx_controls.h"
#include "mfc/afx_image.h"

class KV_Stamp;
class Stamp_Library;

// Plot settings find a stamp by its name: a name another stamp of the library holds is refused with this, in the
// new-stamp form and on renaming.
inline constexpr const wchar_t* kHeld_Stamp_Name_Message = L"印章库中已有同名的印章 !";

// A stamp's picture shown scaled into picture frame 215.
class Stamp_Preview {
 public:
  // Decodes the picture through a passing file in the data folder, removed once read; false when the picture is
  // none or cannot be decoded.
  bool Load(const KV_Stamp& stamp);
  // Into the frame less 2 pixels on every side, proportions kept, centred; nothing when no image loaded.
  void Paint(CWnd& dialog, CDC& dc) const;
  int Pixel_Width() const { return Image.IsNull() ? 0 : Image.GetWidth(); }
  int Pixel_Height() const { return Image.IsNull() ? 0 : Image.GetHeight(); }

 private:
  CImage Image;
};

// A validity date yyyymmdd put into a picker and taken back; the picker is limited to 3650 days around now.
void Limit_Date_Picker(CDateTimeCtrl& picker);
void Show_Date(CDateTimeCtrl& picker, int date);
int Picked_Date(const CDateTimeCtrl& picker);

// The new-stamp form "印章": name, code, kind, width and validity date of a stamp whose picture is read, for the
// library that will hold it.
class Dlg_Stamp : public CDialog {
 public:
  static constexpr int kTemplate = 819;
  Dlg_Stamp(KV_Stamp& stamp, const Stamp_Library& library, CWnd* parent = nullptr);

  CString Name;        // edit 914
  int Code = 0;        // edit 915, masked
  double Width = 0;    // edit 916
  int Type = 0;        // radios 873 to 877
  CDateTimeCtrl Date;  // picker 1004

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

 private:
  KV_Stamp& Stamp;
  const Stamp_Library& Library;
  Stamp_Preview Preview;
  Modal_Furniture Furniture;
};

// The picture of one stamp, "印章".
class Dlg_StampView : public CDialog {
 public:
  static constexpr int kTemplate = 818;
  Dlg_StampView(const KV_Stamp& stamp, CWnd* parent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnPaint();

 private:
  const KV_Stamp& Stamp;
  Stamp_Preview Preview;
  Plugin_Icon Icon;
  Pic_Button Close_Button;
};

// "修改印章尺寸": the width; the height keeps the proportions.
class Dlg_StampSize : public CDialog {
 public:
  static constexpr int kTemplate = 821;
  Dlg_StampSize(KV_Stamp& stamp, CWnd* parent = nullptr);

  double Width = 0;  // edit 916

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  KV_Stamp& Stamp;
  Modal_Furniture Furniture;
};

// "修改有效期": the validity date.
class Dlg_Date : public CDialog {
 public:
  static constexpr int kTemplate = 820;
  Dlg_Date(KV_Stamp& stamp, CWnd* parent = nullptr);

  CDateTimeCtrl Date;  // picker 1004

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  KV_Stamp& Stamp;
  Modal_Furniture Furniture;
};

// The width check of the stamp dialogs: 10 to 200 mm.
bool Stamp_Width_Fits(double width);
