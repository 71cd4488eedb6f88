// The paper picker of the batch lists' paper column: the five standard papers, the five that may be
// lengthened, the custom papers in use and a new custom size.
#pragma once

#include <vector>

#include "frames/paper_model.h"
#include "mfc/cstring.h"

class CWnd;

// What the user chose: a standard paper class (0 to 4 "A4" to "A0", 5 to 9 the same or lengthened) to be
// fitted to each frame, or one custom paper of the list for every row.
struct Paper_Choice {
  int Paper_Class = -1;
  MyPaper* Custom = nullptr;
  bool Added = false;  // the custom paper was new to the list
};

// The item the picker preselects for a row's paper name: the lengthened class of a "KV_A4" to "KV_A0" paper,
// or the custom paper's own item; -1 for none.
int Preselected_Paper_Item(const CString& paper_name, const Paper_List& papers,
                           const std::vector<MyPaper*>& custom_papers);

// Opens the picker over the rows' paper names (caption for all rows or for a choice), preselecting the
// clicked row's paper; a new custom size is added to the papers. False when cancelled.
bool Choose_Row_Paper(CWnd* owner, Paper_List& papers, const std::vector<CString>& row_paper_names,
                      const CString& clicked_paper, bool all_rows, Paper_Choice& choice);
