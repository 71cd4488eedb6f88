// The plot options dialog: what the host prints, the resolutions of the generated devices and of enlarged
// pictures, the PDF page orientation, the opening of results, and which outlines count as frames. It copies
// between its controls and the global settings only on OK.
#pragma once

#include "foundations/modal_furniture.h"
#include "foundations/pic_button.h"
#include "mfc/afx_controls.h"

class Dlg_Setting : public CDialog {
 public:
  static constexpr UINT kTemplate = 825;
  explicit Dlg_Setting(CWnd* parent = nullptr);

  int Open_Folder = 0;                // check 930
  int Open_Merged_Pdf = 0;            // check 940
  int Line_Weights = 0;               // check 927
  int Transparency = 0;               // check 928
  int Plot_Stamp = 0;                 // check 929
  int Outer_Edge = 0;                 // check 941
  int Text_To_Geometry = 0;           // check 932
  int Line_Mode = 0;                  // radios 965 (0 lines overlap) and 966 (1 merged)
  CString Vector_Text;                // label 933
  int Vector_Position = 0;            // slider 931, 0 to 94
  CString Raster_Text;                // label 943
  int Raster_Position = 0;            // slider 944, 0 to 94
  int Orientation = 0;                // radios 960 (unchanged), 961 (all landscape), 962 (all portrait)
  int Turn = 0;                       // radios 963 (clockwise) and 964 (counter-clockwise)
  int Layers = 0;                     // check 976
  CString Image_Text;                 // label 946
  int Image_Position = 0;             // slider 945, 0 to 50
  int Frame_Kinds[4] = {1, 0, 0, 0};  // checks 935 (always ticked), 936, 937, 938
  int Exclude_Empty = 0;              // check 942

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnHScroll(UINT code, UINT position, CWnd* bar);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_All_Blocks_As_Frames();
  void On_Rect_Blocks_As_Frames();
  void On_Line_Overlap() { Show_Line_Mode(); }
  void On_Line_Merge() { Show_Line_Mode(); }
  void On_Orientation_Original() { Update_Turn_Pictures(); }
  void On_Orientation_Landscape() { Update_Turn_Pictures(); }
  void On_Orientation_Portrait() { Update_Turn_Pictures(); }
  void On_Turn_Picture1() { Set_Turn(0); }
  void On_Turn_Picture2() { Set_Turn(1); }

  CToolTipCtrl Tips;
  Pic_Ctrl Line_Picture;   // 215
  Pic_Ctrl Turn_Picture1;  // 216
  Pic_Ctrl Turn_Picture2;  // 217

 private:
  void Show_Line_Mode();
  void Update_Turn_Pictures();
  void Set_Turn(int turn);

  Modal_Furniture Furniture;
  CSliderCtrl Vector_Slider, Raster_Slider, Image_Slider;
};
