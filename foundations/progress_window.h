// Progress: the gradient progress bar, the stand-alone progress window and the message pump that keeps windows
// alive while long work steps.
#pragma once

#include "foundations/plugin_icon.h"
#include "mfc/afx_controls.h"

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
  void Paint_Gradient(CDC& dc, const CRect& client, int filled);
  CFont* Text_Font = nullptr;
  // Every band at the client's size, painted once for these colours: a paint copies the bands it shows.
  CBitmap Bands;
  CSize Bands_Size;
  COLORREF Bands_Start = 0;
  COLORREF Bands_End = 0;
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
