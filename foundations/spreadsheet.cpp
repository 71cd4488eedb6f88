// Spreadsheet reports: each operation is one or two automation calls by dispatch id on the current range; a
// refused call ends the report, which is then handed over as far as it was written.
#include "foundations/spreadsheet.h"

#include <algorithm>

#include "core/file_utils.h"
#include "win/message_box.h"

namespace {

// Dispatch ids of the spreadsheet's object model.
constexpr DISPID kWorkbooks = 572, kAdd = 181, kWorksheets = 494, kItem = 170, kRange = 197, kValue2 = 1388,
                 kFormula = 261, kNumberFormat = 193, kMerge = 564, kHorizontalAlignment = 136,
                 kVerticalAlignment = 137, kInterior = 129, kColor = 99, kFont = 146, kBold = 96, kSize = 104,
                 kBorderAround = 1067, kEntireColumn = 246, kColumnWidth = 242, kEntireRow = 247, kRowHeight = 272,
                 kAutoFit = 237, kVisible = 558, kUserControl = 1210, kName = 110, kActivate = 304;

// Only Spreadsheet_Fit_Columns applies this cap; Spreadsheet_Set_Column_Width writes its width as
// given.
constexpr int kMostWidth = 200;

// InvokeHelper reads its variable arguments by these lists, and the compiler does not check them
// against each other. Each list must match the arguments in number, order and type; a VTS_VARIANT
// entry takes a pointer to a variant, not the variant itself.
const BYTE kOneVariant[] = VTS_VARIANT;
const BYTE kTwoVariants[] = VTS_VARIANT VTS_VARIANT;
const BYTE kBorderArguments[] = VTS_VARIANT VTS_I4 VTS_I4 VTS_VARIANT;

HWND Owner_Of(const Spreadsheet& sheet) { return sheet.Owner != nullptr ? sheet.Owner : Main_Window_Handle(); }

COleVariant Int32(long value) { return COleVariant(value, VT_I4); }

// Type and value are set by hand to get a VT_INT variant, where Int32 gives VT_I4.
COleVariant Int(int value) {
  COleVariant v;
  v.vt = VT_INT;
  v.intVal = value;
  return v;
}

COleVariant Uint32(unsigned int value) {
  COleVariant v;
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

// An error variant with this code is automation's way of saying that an optional argument was left
// out. Spreadsheet_Start passes it so that the new workbook gets the defaults.
COleVariant Missing() { return COleVariant(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR); }

// Runs one step unless an earlier one was refused; a refusal is kept with the step's name.
template <class Calls>
void Step(Spreadsheet& sheet, const CString& name, Calls calls) {
  // After a refused selection the range still holds the earlier cells, so running later steps
  // would write into the wrong place.
  if (!sheet.Failed_Step.IsEmpty()) return;
  try {
    calls();
  } catch (CException* e) {
    // MFC throws its exceptions as pointers: the message has to be read before Delete, which ends
    // the object's life.
    wchar_t said[512] = {};
    e->GetErrorMessage(said, 512);
    e->Delete();
    // A non-empty Failed_Step is also the flag that stops later steps, so no step may have an
    // empty name.
    sheet.Failed_Step = name;
    sheet.Failure = said;
  }
}

// The step's name with the range it works on.
CString On_Range(const Spreadsheet& sheet, const wchar_t* what) {
  CString name;
  name.Format(L"%s (%s)", what, sheet.Range_Name.GetString());
  return name;
}

void Put(COleDispatchDriver& object, DISPID member, const VARIANT& value) {
  object.InvokeHelper(member, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kOneVariant, &value);
}

// The object a property holds, in place of what the driver held.
void Get_Object(COleDispatchDriver& from, DISPID member, COleDispatchDriver& into) {
  IDispatch* object = nullptr;
  from.InvokeHelper(member, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, nullptr);
  // The driver takes over the reference the call returned, so it is not released here. When the
  // call throws, this line is not reached and the driver keeps its old object.
  into.AttachDispatch(object);
}

void Tell_Failure(const Spreadsheet& sheet) {
  CString text;
  text.Format(L"电子表格未能写完：\n\n“%s”一步被电子表格程序拒绝：\n%s\n\n已写入的内容留在电子表格中。",
              sheet.Failed_Step.GetString(), sheet.Failure.GetString());
  MessageBoxW(Owner_Of(sheet), text, L"Kovrin打印", MB_OK | MB_ICONWARNING);
}

// Visible and the user's, even after a refused step: the user keeps what was written.
void Hand_Over(Spreadsheet& sheet) {
  // Nothing was started, so there is nothing to show and no step to report.
  if (sheet.Application.m_lpDispatch == nullptr) return;
  const COleVariant yes(static_cast<short>(1), VT_BOOL);
  const bool failed_before = !sheet.Failed_Step.IsEmpty();
  CString failed_step = sheet.Failed_Step, failure = sheet.Failure;
  // Step does nothing while a failure is recorded, so the failure is put aside and cleared to let
  // the showing run. It is put back afterwards, even over a refusal of the showing itself.
  sheet.Failed_Step.Empty();
  Step(sheet, L"显示电子表格", [&] {
    Put(sheet.Application, kVisible, yes);
    Put(sheet.Application, kUserControl, yes);
  });
  // The first refusal is the one the user hears of.
  if (failed_before) {
    sheet.Failed_Step = failed_step;
    sheet.Failure = failure;
  }
  if (!sheet.Failed_Step.IsEmpty()) Tell_Failure(sheet);
}

}  // namespace

// The drivers are released by hand because the members' own destructors run after this body, when
// CoUninitialize has already closed COM for this record.
Spreadsheet::~Spreadsheet() {
  Range.ReleaseDispatch();
  Worksheet.ReleaseDispatch();
  Worksheets.ReleaseDispatch();
  Workbook.ReleaseDispatch();
  Workbooks.ReleaseDispatch();
  Application.ReleaseDispatch();
  if (Com_Started) CoUninitialize();
}

CString Column_Letters(int column) {
  // Past "ZZ" a third letter follows, as the spreadsheet names its columns, so no cell is named twice.
  CString letters;
  // The letters have no zero digit, hence the c - 1. For 28, 27 % 26 = 1 gives "B", then 27 / 26 =
  // 1 gives "A" in front: "AB". For 703 the values 703, 27 and 1 each give "A": "AAA".
  for (int c = column; c > 0; c = (c - 1) / 26) letters.Insert(0, static_cast<wchar_t>(L'A' + (c - 1) % 26));
  return letters;
}

bool Spreadsheet_Start(Spreadsheet& sheet) {
  // A thread that already has COM running in the same mode also reports success and must be
  // balanced by CoUninitialize. A failure must not be balanced, so the result is kept for the
  // destructor.
  sheet.Com_Started = SUCCEEDED(CoInitialize(nullptr));
  if (!sheet.Application.CreateDispatch(L"Excel.Application") &&
      !sheet.Application.CreateDispatch(L"Ket.Application")) {
    MessageBoxW(Owner_Of(sheet), L"未找到 Excel 软件，请先安装 Excel !", L"Kovrin打印", MB_OK);
    return false;
  }
  // Each object is fetched from the one before it. The steps need no checks in between, as a
  // refusal skips the rest and the single test at the end finds it.
  Step(sheet, L"取工作簿集合", [&] { Get_Object(sheet.Application, kWorkbooks, sheet.Workbooks); });
  Step(sheet, L"新建工作簿", [&] {
    const COleVariant missing = Missing();
    IDispatch* book = nullptr;
    sheet.Workbooks.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &book, kOneVariant, &missing);
    sheet.Workbook.AttachDispatch(book);
  });
  Step(sheet, L"取工作表集合", [&] { Get_Object(sheet.Workbook, kWorksheets, sheet.Worksheets); });
  Step(sheet, L"取第一张工作表", [&] {
    const COleVariant first(static_cast<short>(1), VT_I2);
    IDispatch* item = nullptr;
    sheet.Worksheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &item, kOneVariant, &first);
    sheet.Worksheet.AttachDispatch(item);
  });
  if (!sheet.Failed_Step.IsEmpty()) {
    // The application has been handed over and the user told by the time false is returned;
    // calling Spreadsheet_Show after that would show the message again.
    Hand_Over(sheet);
    return false;
  }
  return true;
}

// The operations on cells work on the range set here, so a selection has to come before them. With
// column2 = -1 row2 is ignored: (3, 5, -1, -1) selects "C5".
void Spreadsheet_Select(Spreadsheet& sheet, int column1, int row1, int column2, int row2) {
  CString first, last;
  first.Format(L"%s%d", Column_Letters(column1).GetString(), row1);
  if (column2 == -1)
    last = first;
  else
    last.Format(L"%s%d", Column_Letters(column2).GetString(), row2);
  // Set before the step runs, so that a refused selection is reported with the cells it was meant
  // for.
  sheet.Range_Name = first == last ? first : first + L":" + last;
  Step(sheet, On_Range(sheet, L"选择单元格"), [&] {
    const COleVariant a(first.GetString()), b(last.GetString());
    IDispatch* range = nullptr;
    sheet.Worksheet.InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &range, kTwoVariants, &a, &b);
    sheet.Range.AttachDispatch(range);
  });
}

// Excel treats a string put into a cell much as if it were typed, so digits can turn into a number
// unless the cell's format is text. Set such a format before the text.
void Spreadsheet_Set_Text(Spreadsheet& sheet, const CString& text) {
  Step(sheet, On_Range(sheet, L"写入文字"), [&] { Put(sheet.Range, kValue2, COleVariant(text.GetString())); });
}

void Spreadsheet_Set_Number(Spreadsheet& sheet, double number) {
  Step(sheet, On_Range(sheet, L"写入数值"), [&] { Put(sheet.Range, kValue2, COleVariant(number)); });
}

void Spreadsheet_Set_Formula(Spreadsheet& sheet, const CString& formula) {
  Step(sheet, On_Range(sheet, L"写入公式"), [&] { Put(sheet.Range, kFormula, COleVariant(formula.GetString())); });
}

void Spreadsheet_Set_Number_Format(Spreadsheet& sheet, const CString& format) {
  Step(sheet, On_Range(sheet, L"设置数字格式"),
       [&] { Put(sheet.Range, kNumberFormat, COleVariant(format.GetString())); });
}

void Spreadsheet_Merge(Spreadsheet& sheet) {
  Step(sheet, On_Range(sheet, L"合并单元格"), [&] {
    // Zero for the argument that would merge each row separately: the whole range becomes one
    // cell.
    const COleVariant not_across = Int(0);
    sheet.Range.InvokeHelper(kMerge, DISPATCH_METHOD, VT_EMPTY, nullptr, kOneVariant, &not_across);
  });
}

void Spreadsheet_Align(Spreadsheet& sheet, int mode) {
  // Mode 0 gives -4131, mode 2 gives -4152, and 1 or any other value gives -4108, the centring
  // value also used vertically below.
  const long horizontal = mode == 0 ? -4131 : mode == 2 ? -4152 : -4108;
  Step(sheet, On_Range(sheet, L"对齐"), [&] {
    Put(sheet.Range, kHorizontalAlignment, Int32(horizontal));
    Put(sheet.Range, kVerticalAlignment, Int32(-4108));
  });
}

void Spreadsheet_Fill_Colour(Spreadsheet& sheet, unsigned int colour) {
  Step(sheet, On_Range(sheet, L"填充颜色"), [&] {
    // A local driver, so the object is released when the step ends, also when a call in it throws.
    COleDispatchDriver interior;
    Get_Object(sheet.Range, kInterior, interior);
    Put(interior, kColor, Uint32(colour));
  });
}

void Spreadsheet_Set_Font(Spreadsheet& sheet, int bold, int size, unsigned int colour) {
  Step(sheet, On_Range(sheet, L"设置字体"), [&] {
    COleDispatchDriver font;
    Get_Object(sheet.Range, kFont, font);
    // Only the low byte of bold is sent: 1 stays 1, while 256 would become 0. The three properties
    // form one step, so a refused size leaves the bold setting already in place.
    Put(font, kBold, COleVariant(static_cast<short>(bold & 0xFF), VT_I2));
    Put(font, kSize, Int(size));
    Put(font, kColor, Uint32(colour));
  });
}

void Spreadsheet_Border(Spreadsheet& sheet, int line_style, int weight, int colour_index) {
  Step(sheet, On_Range(sheet, L"加边框"), [&] {
    const COleVariant style(static_cast<short>(line_style), VT_I2);
    const COleVariant colour = Int32(0);
    COleVariant answer;
    // The casts to long match the two VTS_I4 entries of kBorderArguments; the style and the colour
    // go by address.
    sheet.Range.InvokeHelper(kBorderAround, DISPATCH_METHOD, VT_VARIANT, &answer, kBorderArguments, &style,
                             static_cast<long>(weight), static_cast<long>(colour_index), &colour);
  });
}

// Works on the whole columns the range touches, not just its cells.
void Spreadsheet_Set_Column_Width(Spreadsheet& sheet, int width) {
  Step(sheet, On_Range(sheet, L"设置列宽"), [&] {
    COleDispatchDriver column;
    Get_Object(sheet.Range, kEntireColumn, column);
    Put(column, kColumnWidth, Int32(width));
  });
}

void Spreadsheet_Set_Row_Height(Spreadsheet& sheet, int height) {
  Step(sheet, On_Range(sheet, L"设置行高"), [&] {
    COleDispatchDriver row;
    Get_Object(sheet.Range, kEntireRow, row);
    Put(row, kRowHeight, Int32(height));
  });
}

// Needs a selected range. Each call is a step of its own, so the first refusal keeps the rest of
// the band from being applied.
void Spreadsheet_Band(Spreadsheet& sheet, int bold, int size, int row_height) {
  Spreadsheet_Border(sheet, 1, 3, 1);
  Spreadsheet_Set_Font(sheet, bold, size, 0);
  Spreadsheet_Align(sheet, 1);
  Spreadsheet_Set_Row_Height(sheet, row_height);
}

// The cell stays selected, so its value can be written straight afterwards.
void Spreadsheet_Bordered_Cell(Spreadsheet& sheet, int column, int row) {
  Spreadsheet_Select(sheet, column, row, -1, -1);
  Spreadsheet_Border(sheet, 1, 2, 1);
}

void Spreadsheet_Fit_Columns(Spreadsheet& sheet, int first_column, int last_column, int extra) {
  Spreadsheet_Select(sheet, first_column, 1, last_column, 1);
  // Has to come before the loop, which reads the fitted widths back and adds to them.
  Step(sheet, On_Range(sheet, L"自动调整列宽"), [&] {
    COleDispatchDriver columns;
    Get_Object(sheet.Range, kEntireColumn, columns);
    COleVariant answer;
    columns.InvokeHelper(kAutoFit, DISPATCH_METHOD, VT_VARIANT, &answer, nullptr);
  });
  for (int c = first_column; c <= last_column; ++c) {
    // One column at a time, as a range of columns with different widths has no single width to
    // read. The range is left on the last column's first cell, so callers must select again.
    Spreadsheet_Select(sheet, c, 1, -1, -1);
    Step(sheet, On_Range(sheet, L"设置列宽"), [&] {
      COleDispatchDriver column;
      Get_Object(sheet.Range, kEntireColumn, column);
      double width = 0;
      sheet.Range.InvokeHelper(kColumnWidth, DISPATCH_PROPERTYGET, VT_R8, &width, nullptr);
      // The cast drops the fraction: a fitted 12.6 with extra 2 makes 14.6 and is written as 14;
      // 199.5 with extra 2 is held at 200.
      const double wanted = std::min(width + extra, static_cast<double>(kMostWidth));
      Put(column, kColumnWidth, Int32(static_cast<long>(wanted)));
    });
  }
}

// A name the spreadsheet refuses, such as one over Excel's 31 characters, also stops every
// operation after it.
void Spreadsheet_Name_Sheet(Spreadsheet& sheet, const CString& name) {
  Step(sheet, L"命名工作表", [&] { Put(sheet.Worksheet, kName, COleVariant(name.GetString())); });
}

void Spreadsheet_Activate_Sheet(Spreadsheet& sheet) {
  Step(sheet, L"激活工作表",
       [&] { sheet.Worksheet.InvokeHelper(kActivate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); });
}

void Spreadsheet_Show(Spreadsheet& sheet) { Hand_Over(sheet); }
