// Owner-drawn buttons with icons and hover looks, and the picture control that stretches a bitmap.
#pragma once

#include "mfc/afx_controls.h"

// What the two icon buttons share: the hover flag and its capture rules, cursor and icons.
class Hover_Button : public CButton {
 public:
  Hover_Button() = default;
  ~Hover_Button() override;
  // Loads both icons at size x size (doubled on a button taller than 32 pixels) and redraws now;
  // normal 0 shows the hover icon in every state.
  void Set_Icons(WORD hover, WORD normal, int size);
  // -1 removes the cursor; false when the resource cannot be loaded.
  bool Set_Cursor(int cursor);
  void Set_No_Capture(bool flag) { No_Capture = flag; }
  // Called by the owning dialog on each of its mouse moves.
  void Check_Hover();
  int Is_Hovered() const { return Hover; }

 protected:
  DECLARE_MESSAGE_MAP()
  void PreSubclassWindow() override;
  void OnMouseMove(UINT flags, CPoint point);
  void OnKillFocus(CWnd* next);
  void OnCaptureChanged(CWnd* next);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  // Icon drawn at its corner, hover icon when lit or pressed, greyed when disabled.
  void Draw_Icon(CDC& dc, int left, int top, const CRect& item, bool pressed, bool disabled) const;
  static void Draw_Edge(CDC& dc, const CRect& r, bool sunken);

  bool No_Capture = false;
  int Hover = 0;
  HCURSOR Cursor = nullptr;
  HICON Hover_Icon = nullptr;
  HICON Normal_Icon = nullptr;
  BYTE Icon_Height = 0;
  BYTE Icon_Width = 0;

 private:
  void Release_Icons();
  void Release_Capture_If_Held();
};

// A button that shows only an icon.
class Ico_Button : public Hover_Button {
 protected:
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

// A button with an icon beside its caption and its own colours.
class Pic_Button : public Hover_Button {
 public:
  Pic_Button();
  void Set_Frame(bool flag);
  void Set_Back_Colour(COLORREF colour, int redraw);
  void Set_Hover_Back_Colour(COLORREF colour, int redraw);
  void Set_Hover_Text_Colour(COLORREF colour, int redraw);

 protected:
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  bool Frame = false;
  COLORREF Hover_Text_Colour;
  COLORREF Back_Colour;
  COLORREF Hover_Back_Colour;
};

// A static control showing a bitmap resource stretched over its whole area.
class Pic_Ctrl : public CStatic {
 public:
  void Set_Bitmap(int bitmap);
  int Get_Bitmap() const { return Bitmap; }

 protected:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  int Bitmap = 0;
};
