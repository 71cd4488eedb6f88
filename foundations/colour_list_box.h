// A list box whose items each carry their own text colour, and the paint primitives of the dialogs.
#pragma once

#include "mfc/afx_controls.h"

class CColorListBox : public CListBox {
 public:
  CColorListBox();
  // The new index, or LB_ERR (no colour stored) when the list refuses the text.
  int Add_Item(const CString& text, COLORREF colour);
  int Insert_Item(int index, const CString& text, COLORREF colour);
  // Item height = |font height| (at least 12) x factor; nothing without a font of the list's own.
  void Set_Item_Height(double factor);

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(LPVOID create);
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  int CompareItem(LPCOMPAREITEMSTRUCT item) override;

  COLORREF Back_Colour;
  int Text_Height = 0;

 private:
  void Measure_Text_Height();
};

class Paint_Helper {
 public:
  // Outline from (x1, y2) to (x2, y2), (x2, y1), (x1, y1) and back, coordinates truncated.
  void Draw_Rect_Outline(CDC* dc, double x1, double x2, double y1, double y2, int width, BYTE red, BYTE green,
                         BYTE blue) const;
  // Text centred on the point in "宋体" of size tenths of a point; the rectangle it occupies.
  CRect Draw_Point_Text(CDC* dc, CPoint centre, int size, const CString& text) const;
};

extern Paint_Helper G_Paint_Helper;
