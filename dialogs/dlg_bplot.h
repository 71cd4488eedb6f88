// The older modal batch dialog to paper: how the plot areas are found, the blocks or layers that mark them,
// the layout's printer and paper, copies or PLT files, rotation and the plot order.
#pragma once

#include "dialogs/order_picture.h"
#include "foundations/colour_list_box.h"
#include "foundations/modal_furniture.h"
#include "foundations/pic_button.h"
#include "mfc/gcui_dialogs.h"
#include "plot/old_batch_record.h"

class Dlg_BPlot : public CGcUiDialog {
 public:
  static constexpr UINT kTemplate = 574;

  explicit Dlg_BPlot(CWnd* parent = nullptr);
  ~Dlg_BPlot() override;

  int Order_Picture = 1;  // picture 215, 1..9
  KPLOT_SETTING2 Record;  // the drawing's record, read when the dialog opens
  CString Plt_Folder;     // carried through unchanged
  int Auto_Rotate = 1;    // check 640
  int Frame_Mode = 0;     // radios 641, 642, 643, 644, 651: modes 0 to 4
  int Copies = 1;         // edit 264
  int Plot_To_Plt = 0;    // check 650
  double Margin = 0.0;    // edit 265
  CString Paper_Label;    // label 861
  CString Printer_Label;  // label 860
  int List_Index = -1;    // list 1164

  void Refresh_Controls();
  void Fill_Name_List();
  void Show_Order_Picture();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_Pick_Blocks();
  void On_Pick_Layers();
  void On_Plot_Setup();
  void On_Plot_To_Plt();
  void On_Mode_Blocks();
  void On_Mode_Layer_Rectangles();
  void On_Mode_Picked_Rectangles();
  void On_Mode_Picked_Points();
  void On_Mode_Drawing_Set();
  void On_Name_List_Select();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

  Modal_Furniture Furniture;
  Pic_Button Setup_Button, Blocks_Button, Layers_Button;
  CColorListBox Name_List;
  Pic_Ctrl Picture;
  Order_Picture_Mouse Mouse;

 private:
  void On_Mode();
  void Select_Edit(int edit);
};

// The bitmap of an order picture of this dialog (clamped to 1..9).
int Old_Order_Bitmap(int picture);
