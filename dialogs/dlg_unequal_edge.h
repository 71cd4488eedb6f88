// The unequal margins dialog with its two previews.
#pragma once

#include <array>

#include "foundations/modal_furniture.h"
#include "mfc/afx_controls.h"

class Dlg_Unequal_Edge : public CDialog {
 public:
  explicit Dlg_Unequal_Edge(CWnd* parent = nullptr);

  int Mode = 0;  // radios 873 (0: the paper grows) and 874 (1: the drawing shrinks)
  // Landscape top, bottom, left, right, then portrait top, bottom, left, right, in millimetres.
  int Margins[8] = {2, 2, 10, 2, 10, 2, 2, 2};

  void Refresh();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void OnPaint();

 private:
  Modal_Furniture Furniture;
  CString Landscape_Text;  // edit 202
  CString Portrait_Text;   // edit 203
  CString Margin_Labels[8];
  bool Ready = false;
  bool Refreshing = false;

  // Client rectangle of a preview placeholder (hidden statics 977 and 978).
  CRect Preview_Rect(int id) const;
};

// Up to four runs of digits of the text as whole numbers; any other character separates; missing ones are 0.
std::array<int, 4> Parse_Four_Numbers(const CString& text);
// A black-edged box with the area left for the drawing in blue, each side moved in for its margin.
void Draw_Margin_Preview(CDC& dc, const CRect& rect, int top, int bottom, int left, int right);
