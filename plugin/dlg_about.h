// The About box: a picture, the product text, the maker's contacts and two links.
#pragma once

#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "mfc/afx_window.h"

class Dlg_About : public CDialog {
 public:
  explicit Dlg_About(CWnd* parent = nullptr);
  ~Dlg_About() override;

  Pic_Button Close_Button;  // control 2
  CBrush Back_Brush;
  Pic_Ctrl Picture;           // control 215
  CString Product_Text;       // control 364
  CString WeChat_Text;        // control 202
  CString QQ_Text;            // control 203
  CString QQ_Groups_Text[4];  // controls 204 to 207

  // Whether a client point lies on a link control (left < x <= right, top < y < bottom).
  bool Over_Control(int id, CPoint point) const;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_Link_Click(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);

 private:
  Plugin_Icon Icon;
  HCURSOR Hand = nullptr;
};
