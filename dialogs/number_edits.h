// The prefix, start number, suffix and digit-count edits of the numbering dialogs, with their live example.
#pragma once

#include "mfc/afx_controls.h"
#include "mfc/afx_window.h"

// Edits 216 (prefix), 217 (start number), 261 (suffix), list 886 (digits, items "  1" to "  5") and the example
// label 887, drawn blue. A change the user makes shows the example again; changes made in code do not.
class Number_Edits_Dialog : public CDialog {
 public:
  ~Number_Edits_Dialog() override;

  // The caller overwrites these before DoModal and reads them after OK.
  CString Prefix;
  int Start_Number = 1;
  CString Suffix;
  int Digits_Index = 1;  // count of digits minus 1
  CString Example_Text;

  virtual void Show_Example() = 0;

 protected:
  Number_Edits_Dialog(UINT template_id, CWnd* parent);
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  // Before the base initialisation, so the list holds its items when the values are exchanged.
  void Fill_Digits_List();
  // From here on the edits' notices are the user's.
  void Start_Watching() { Ready = true; }
  void Exchange_To_Controls();

  void On_Prefix_Change();
  void On_Start_Number_Change();
  void On_Suffix_Change();
  void On_Digits_Change();
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

 private:
  bool Ready = false;
  bool Updating = false;
};

// "示   例" and six example lines: the numbers start, start + 1, start + 2, a line of dots, start + 10 and
// start + 11; line(position, number) gives the text of a numbered line (position 0 to 4).
template <class Line>
CString Example_Lines(long long start, Line line) {
  CString text = L"示   例";
  const long long offsets[] = {0, 1, 2, 10, 11};
  for (int position = 0; position < 5; ++position) {
    if (position == 3) text += L"\n\n..........";
    text += L"\n\n" + line(position, start + offsets[position]);
  }
  return text;
}
