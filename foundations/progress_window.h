// Progress: the gradient progress bar, its off-screen context, the stand-alone progress window and the
// message pump that keeps windows alive while long work steps.
#pragma once

#include "foundations/plugin_icon.h"
#include "mfc/afx_controls.h"

// Draws into an off-screen bitmap over the target's clip box; the picture reaches the target when it ends.
class CTMemDC : public CDC {
 public:
  explicit CTMemDC(CDC* target);
  ~CTMemDC() override;

 private:
  CBitmap Bitmap;
  CBitmap* Old_Bitmap = nullptr;
  CDC* Target;
  CRect Area;
  bool Off_Screen;
};

// A yellow-to-green bar with a centred counter; painting reads the copies of range and position below.
class CGradientProgressCtrl : public CProgressCtrl {
 public:
  CGradientProgressCtrl();
  ~CGradientProgressCtrl() override;
  void SetRange(int lower, int upper);
  void SetStep(int step);
  void SetPos(int position);
  void StepIt();
  // The counter's font, made once from the font of a dialog item.
  void Set_Text_Font(CWnd* dialog, int item);

  int Text_Mode = 0;  // 0 sheet counter, 1 percentage, other: file counter
  COLORREF Start_Colour = RGB(255, 255, 0);
  COLORREF End_Colour = RGB(0, 147, 0);
  COLORREF Back_Colour;
  COLORREF Text_Colour = 0;
  bool Show_Text = true;
  int Lower() const { return Lower_; }
  int Upper() const { return Upper_; }
  int Position() const { return Position_; }
  // The counter text for the current position, empty outside the range.
  CString Counter_Text() const;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();

 private:
  void Paint_Gradient(CDC& dc, const CRect& client, int filled) const;
  CFont* Text_Font = nullptr;
  int Lower_ = 0;
  int Upper_ = 100;
  int Step_ = 1;
  int Position_ = 0;
};

class Dlg_Progress : public CDialog {
 public:
  explicit Dlg_Progress(CWnd* parent = nullptr);
  ~Dlg_Progress() override;
  CGradientProgressCtrl Bar;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  Plugin_Icon Icon;
};

extern Dlg_Progress* G_Progress;

void Open_Progress(const CString& title, int upper, int text_mode);
void Progress_Step();
void Progress_Set_Range(Dlg_Progress* window, int lower, int upper);
void Progress_Set_Pos(Dlg_Progress* window, int position);
void Close_Progress();
// Dispatches every pending message of the thread (no pre-translation) and returns when none is left.
void Pump_Messages();
