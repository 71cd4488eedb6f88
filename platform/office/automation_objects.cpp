// The stand-in spreadsheet's object model as automation reaches it: application, workbooks, workbook,
// worksheets, worksheet, range (also entire columns and rows), interior and font. Each member answers one
// dispatch id and call kind; anything else is refused with an error result.
#include "office/automation_objects.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cwctype>
#include <string>
#include <vector>

#include "office/workbook_model.h"
#include "office/xlsx_file.h"
#include "win/transcript.h"

namespace office {
namespace {

// Counts down over Invoke calls on every object of the process, since it is global. Zero means no
// refusal is armed. Arm_Refusal sets it and Object::Invoke uses it up.
int g_refuse_countdown = 0;
// Shares ownership of the book last made by Workbooks_Object, so that book can still be read
// through Newest_Book after the application and its objects are gone. Null until a first workbook
// is added.
std::shared_ptr<const Book> g_last_book;

// Dispatch ids of the object model, written down in docs/spreadsheet.md.
enum : DISPID {
  // An id has meaning only together with the object it is sent to: kColor is answered by both the
  // interior and the font, each changing a different part of the cell style.
  kColor = 99,
  kBold = 96,
  kSize = 104,
  kName = 110,
  kInterior = 129,
  kHorizontalAlignment = 136,
  kVerticalAlignment = 137,
  kFont = 146,
  kItem = 170,
  kAdd = 181,
  kNumberFormat = 193,
  kRange = 197,
  kAutoFit = 237,
  kColumnWidth = 242,
  kEntireColumn = 246,
  kEntireRow = 247,
  kFormula = 261,
  kRowHeight = 272,
  kActivate = 304,
  kWorksheets = 494,
  kVisible = 558,
  kMerge = 564,
  kWorkbooks = 572,
  kBorderAround = 1067,
  kUserControl = 1210,
  kValue2 = 1388,
};

// One row of the table an object returns from Members, which GetIDsOfNames searches. The name is a
// borrowed pointer; the tables here use string literals, so nothing has to be freed.
struct Member {
  const wchar_t* name;
  DISPID id;
};

// The arguments of one call in their natural order (automation passes them last first).
class Call {
 public:
  // Keeps pointers into the caller's argument array, so a Call must not outlive the Invoke that
  // built it. Null parameters leave the call without arguments.
  Call(WORD flags, DISPPARAMS* parameters) : flags(flags) {
    if (parameters == nullptr) return;
    // Walks from the last slot to the first to undo the reversed order. For Range("A1", "C5") the
    // array holds C5 then A1, and args becomes A1, C5. Counting i down to 1 and indexing with i -
    // 1 keeps the unsigned counter from wrapping below zero.
    for (UINT i = parameters->cArgs; i > 0; --i) args.push_back(&parameters->rgvarg[i - 1]);
    // Automation marks the new value of a property put as a single named argument with the id
    // DISPID_PROPERTYPUT. Is_Put insists on that mark, so a put without it is not taken for one.
    put_named = parameters->cNamedArgs == 1 && parameters->rgdispidNamedArgs != nullptr &&
                parameters->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    named = parameters->cNamedArgs;
  }
  // Flags are tested by bit and not for equality, because a client may send the get and method
  // bits together when its syntax cannot tell them apart. Such a call passes both Is_Get and
  // Is_Method, and the member decides which one it asks for.
  bool Is_Get() const { return (flags & DISPATCH_PROPERTYGET) != 0 && named == 0; }
  // Demands exactly one argument, so code that has checked Is_Put may read args[0] without looking
  // at the size.
  bool Is_Put() const { return (flags & DISPATCH_PROPERTYPUT) != 0 && put_named && args.size() == 1; }
  bool Is_Method() const { return (flags & DISPATCH_METHOD) != 0 && named == 0; }
  // An optional argument that is skipped in the middle of a list still takes a slot; automation
  // fills it with this error code. Missing treats such a slot and a list that ends too early
  // alike.
  static bool Is_Missing(const VARIANT* v) { return v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND; }
  bool Missing(std::size_t i) const { return i >= args.size() || Is_Missing(args[i]); }

  WORD flags;
  std::vector<VARIANT*> args;
  bool put_named = false;
  UINT named = 0;
};

// Widens the numeric kinds listed here to a double and refuses the rest, text included: the string
// "12" is not a number here. When it returns false, out must not be used, as an infinite or NaN
// double has already been stored there.
bool Number_Of(const VARIANT* v, double& out) {
  switch (v->vt) {
    case VT_I2:
      out = v->iVal;
      return true;
    case VT_I4:
      out = v->lVal;
      return true;
    case VT_INT:
      out = v->intVal;
      return true;
    case VT_UI4:
      out = v->ulVal;
      return true;
    case VT_UINT:
      out = v->uintVal;
      return true;
    case VT_R8:
      out = v->dblVal;
      return std::isfinite(v->dblVal);
    case VT_BOOL:
      // True becomes -1, the value automation gives a true boolean, so callers test for non-zero
      // and not for 1. Put_Value and the sheet lookup turn booleans away before they get here.
      out = v->boolVal != 0 ? -1 : 0;
      return true;
    default:
      return false;
  }
}

bool Text_Of(const VARIANT* v, std::wstring& out) {
  if (v->vt != VT_BSTR) return false;
  // A null BSTR is a valid empty string in automation, and SysStringLen gives 0 for it. Taking the
  // length from the BSTR and not from a terminator keeps zero characters inside the text.
  out.assign(v->bstrVal != nullptr ? v->bstrVal : L"", SysStringLen(v->bstrVal));
  return true;
}

void Set_Result_Number(VARIANT* result, double value) {
  if (result == nullptr) return;
  // Clearing requires a variant that is already initialised; Invoke sees to that before it calls
  // Answer.
  VariantClear(result);
  result->vt = VT_R8;
  result->dblVal = value;
}

void Set_Result_Bool(VARIANT* result, bool value) {
  if (result == nullptr) return;
  VariantClear(result);
  result->vt = VT_BOOL;
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The object every member of the model derives from: reference counting, names, refusals.
class Object : public IDispatch {
 public:
  explicit Object(std::shared_ptr<App_State> app) : app_(std::move(app)) {}
  virtual ~Object() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // Only the two interfaces that all objects here share are offered, and both lead to the same
    // pointer, so a client comparing identities through IUnknown gets a consistent answer.
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The new count is copied to a local because the object may be deleted on the next line, after
    // which references_ can no longer be read.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    HRESULT status = S_OK;
    // All ids are set to unknown first, so that a failed lookup leaves no stale values. With count
    // above 1 the member's id may still be filled in, but the call reports DISP_E_UNKNOWNNAME
    // because the further names stay unresolved.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    // Only the member's own name is looked up; named arguments are not offered.
    for (const Member& m : Members())
      if (Same_Name(m.name, names[0])) ids[0] = m.id;
    if (ids[0] == DISPID_UNKNOWN || count > 1) status = DISP_E_UNKNOWNNAME;
    return status;
  }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                 UINT* argument_error) override {
    // Kept for the length of this call so that Refuse and Wrong_Kind can fill in the caller's
    // error details from deep inside Answer. Both belong to the caller and may be null.
    exception_ = exception;
    argument_error_ = argument_error;
    // With a countdown of 3, two calls go through as 2 and 1 remain, and the third reaches 0 and
    // is refused before its member is even looked at. After that the first test fails and calls
    // run normally again.
    if (g_refuse_countdown > 0 && --g_refuse_countdown == 0)
      return Refuse(L"The stand-in was told to refuse this call.");
    // The caller's result may hold arbitrary bytes. Setting it to empty here lets the Set_Result
    // functions clear it and lets Give overwrite it without releasing anything.
    if (result != nullptr) VariantInit(result);
    Call call(flags, parameters);
    return Answer(member, call, result);
  }

 protected:
  // Supplies the names for GetIDsOfNames only. Answer does not consult this table, so a new member
  // needs both a row here and a branch in Answer.
  virtual std::vector<Member> Members() const = 0;
  // Runs one member and is called by Invoke alone. Members without a return value may leave result
  // untouched, as it is already empty; others must allow for a null result.
  virtual HRESULT Answer(DISPID member, const Call& call, VARIANT* result) = 0;

  // Reports a failure the way automation clients expect: the details go into the exception record
  // and the return value DISP_E_EXCEPTION tells the client to read it. The record is emptied first
  // so that no unset field holds garbage, and the caller takes over the two allocated strings.
  HRESULT Refuse(const std::wstring& description) {
    if (exception_ != nullptr) {
      *exception_ = EXCEPINFO{};
      exception_->bstrSource = SysAllocString(app_ ? app_->prog_id.c_str() : L"");
      exception_->bstrDescription = SysAllocString(description.c_str());
      exception_->scode = static_cast<SCODE>(0x800A03ECu);
    }
    return DISP_E_EXCEPTION;
  }
  HRESULT Wrong_Kind(UINT argument) {
    if (argument_error_ != nullptr) *argument_error_ = argument;
    return DISP_E_TYPEMISMATCH;
  }
  static HRESULT Unknown() { return DISP_E_MEMBERNOTFOUND; }
  // A number argument i of the call; DISP_E_TYPEMISMATCH for another kind.
  HRESULT Number_Arg(const Call& call, std::size_t i, double& out) {
    // An argument left out gets its own error, separate from one of the wrong kind. Callers with
    // optional arguments therefore ask Missing first and come here only when something was passed.
    if (i >= call.args.size() || Call::Is_Missing(call.args[i])) return DISP_E_PARAMNOTFOUND;
    return Number_Of(call.args[i], out) ? S_OK : Wrong_Kind(static_cast<UINT>(i));
  }
  HRESULT Text_Arg(const Call& call, std::size_t i, std::wstring& out) {
    if (i >= call.args.size() || Call::Is_Missing(call.args[i])) return DISP_E_PARAMNOTFOUND;
    return Text_Of(call.args[i], out) ? S_OK : Wrong_Kind(static_cast<UINT>(i));
  }
  static HRESULT Give(VARIANT* result, IDispatch* object) {
    // Objects start with a count of zero, so this gives a new object its first reference, which
    // passes to the result. If the caller wants no result, the Release below takes the count back
    // to zero and deletes the object, so it does not leak.
    object->AddRef();
    if (result == nullptr) {
      object->Release();
      return S_OK;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return S_OK;
  }
  static bool Same_Name(const wchar_t* a, const wchar_t* b) {
    if (b == nullptr) return false;
    for (; *a != 0 && *b != 0; ++a, ++b)
      if (std::towlower(*a) != std::towlower(*b)) return false;
    // The loop stops at the end of the shorter name, so both must end together: "Item" against
    // "Items" compares the terminator with "s" and fails. Case is ignored, so "VALUE2" finds
    // Value2.
    return *a == *b;
  }

  std::shared_ptr<App_State> app_;

 private:
  std::atomic<ULONG> references_{0};
  EXCEPINFO* exception_ = nullptr;
  UINT* argument_error_ = nullptr;
};

// A range of one sheet of one workbook; entire columns and rows are ranges too.
class Range_Object;

// Holds a share of the book, the sheet's index and its own copy of the area, so it keeps working
// after the range that made it is released. It can only be written; reading the colour is answered
// as an unknown member.
class Interior_Object final : public Object {
 public:
  Interior_Object(std::shared_ptr<App_State> app, std::shared_ptr<Book> book, int sheet, Area area)
      : Object(std::move(app)), book_(std::move(book)), sheet_(sheet), area_(area) {}

 protected:
  std::vector<Member> Members() const override { return {{L"Color", kColor}}; }
  HRESULT Answer(DISPID member, const Call& call, VARIANT*) override {
    if (member != kColor || !call.Is_Put()) return Unknown();
    double colour = 0;
    if (const HRESULT s = Number_Arg(call, 0, colour); FAILED(s)) return s;
    // The limit is the largest value of three bytes, 16777215. The check comes before the cast
    // below, because converting a negative or too large double to an unsigned integer is
    // undefined.
    if (colour < 0 || colour > 0xFFFFFF) return Refuse(L"Color: not a colour value.");
    Sheet& sheet = book_->sheets[static_cast<std::size_t>(sheet_)];
    for (int r = area_.first_row; r <= area_.last_row; ++r)
      for (int c = area_.first_column; c <= area_.last_column; ++c)
        sheet.At(r, c).style.fill = static_cast<std::uint32_t>(colour);
    return S_OK;
  }

 private:
  std::shared_ptr<Book> book_;
  int sheet_;
  Area area_;
};

class Font_Object final : public Object {
 public:
  Font_Object(std::shared_ptr<App_State> app, std::shared_ptr<Book> book, int sheet, Area area)
      : Object(std::move(app)), book_(std::move(book)), sheet_(sheet), area_(area) {}

 protected:
  std::vector<Member> Members() const override { return {{L"Bold", kBold}, {L"Size", kSize}, {L"Color", kColor}}; }
  HRESULT Answer(DISPID member, const Call& call, VARIANT*) override {
    // The member is checked before the value is read, so an unsupported id yields an unknown
    // member and not a complaint about its argument. The range checks that follow are finished
    // before the first cell changes, so a refused value leaves all styles as they were.
    if (!call.Is_Put() || (member != kBold && member != kSize && member != kColor)) return Unknown();
    double value = 0;
    if (const HRESULT s = Number_Arg(call, 0, value); FAILED(s)) return s;
    if (member == kSize && (value < 1 || value > 409)) return Refuse(L"Size: the font size lies from 1 to 409.");
    if (member == kColor && (value < 0 || value > 0xFFFFFF)) return Refuse(L"Color: not a colour value.");
    Sheet& sheet = book_->sheets[static_cast<std::size_t>(sheet_)];
    for (int r = area_.first_row; r <= area_.last_row; ++r)
      for (int c = area_.first_column; c <= area_.last_column; ++c) {
        Cell_Style& style = sheet.At(r, c).style;
        if (member == kBold) style.bold = value != 0;
        if (member == kSize) style.size = value;
        if (member == kColor) style.font_colour = static_cast<std::uint32_t>(value);
      }
    return S_OK;
  }

 private:
  std::shared_ptr<Book> book_;
  int sheet_;
  Area area_;
};

constexpr long long kMostCellsStyled = 100000;  // a style put on more cells than this is refused

class Range_Object final : public Object {
 public:
  // Records how the range was made and is not worked out from the area. Range on a worksheet gives
  // None, while EntireColumn and EntireRow give the other two. Members use it to refuse work that
  // would touch every cell of a column or row.
  enum class Whole { None, Columns, Rows };
  Range_Object(std::shared_ptr<App_State> app, std::shared_ptr<Book> book, int sheet, Area area, Whole whole)
      : Object(std::move(app)), book_(std::move(book)), sheet_(sheet), area_(area), whole_(whole) {}

 protected:
  std::vector<Member> Members() const override {
    return {{L"Value2", kValue2},
            {L"Formula", kFormula},
            {L"NumberFormat", kNumberFormat},
            {L"Merge", kMerge},
            {L"HorizontalAlignment", kHorizontalAlignment},
            {L"VerticalAlignment", kVerticalAlignment},
            {L"Interior", kInterior},
            {L"Font", kFont},
            {L"BorderAround", kBorderAround},
            {L"EntireColumn", kEntireColumn},
            {L"EntireRow", kEntireRow},
            {L"ColumnWidth", kColumnWidth},
            {L"RowHeight", kRowHeight},
            {L"AutoFit", kAutoFit}};
  }

  HRESULT Answer(DISPID member, const Call& call, VARIANT* result) override {
    switch (member) {
      case kValue2:
        return call.Is_Put() ? Put_Value(call) : Unknown();
      case kFormula:
        return call.Is_Put() ? Put_Formula(call) : Unknown();
      case kNumberFormat: {
        if (!call.Is_Put()) return Unknown();
        std::wstring format;
        if (const HRESULT s = Text_Arg(call, 0, format); FAILED(s)) return s;
        if (format.empty()) return Refuse(L"NumberFormat: an empty format.");
        // The same lambda runs for each cell, so every cell gets its own copy of the format.
        // Style_Each makes the checks on the size of the range.
        return Style_Each([&](Cell_Style& style) { style.number_format = format; });
      }
      case kMerge:
        return call.Is_Method() ? Merge(call) : Unknown();
      case kHorizontalAlignment:
      case kVerticalAlignment: {
        if (!call.Is_Put()) return Unknown();
        double value = 0;
        if (const HRESULT s = Number_Arg(call, 0, value); FAILED(s)) return s;
        const int mode = static_cast<int>(value);
        const bool horizontal = member == kHorizontalAlignment;
        const bool known =
            horizontal ? (mode == kAlignGeneral || mode == kAlignLeft || mode == kAlignCentre || mode == kAlignRight)
                       : (mode == kAlignTop || mode == kAlignCentre || mode == kAlignBottom);
        // Comparing the truncated mode with the original value refuses fractions: 1.5 would be cut
        // to 1 and is turned down instead of being rounded silently.
        if (!known || mode != value) return Refuse(L"Alignment: not an alignment of this kind.");
        return Style_Each([&](Cell_Style& style) { (horizontal ? style.horizontal : style.vertical) = mode; });
      }
      case kInterior:
      case kFont: {
        if (!call.Is_Get() || !call.args.empty()) return Unknown();
        // Interior and font objects receive only the area, not the whole_ mark, and loop over its
        // cells. The refusal therefore has to happen here, before one is made.
        if (whole_ != Whole::None) return Refuse(L"Whole columns and rows are styled cell by cell only.");
        Object* made = member == kInterior ? static_cast<Object*>(new Interior_Object(app_, book_, sheet_, area_))
                                           : static_cast<Object*>(new Font_Object(app_, book_, sheet_, area_));
        return Give(result, made);
      }
      case kBorderAround:
        return call.Is_Method() ? Border_Around(call, result) : Unknown();
      case kEntireColumn:
      case kEntireRow: {
        if (!call.Is_Get() || !call.args.empty()) return Unknown();
        // Stretches a copy in one direction and leaves this range alone. For B2:C5, EntireColumn
        // keeps columns 2 to 3 and takes rows 1 to kMaxRows; EntireRow keeps rows 2 to 5 and takes
        // columns 1 to kMaxColumns.
        Area whole = area_;
        if (member == kEntireColumn) {
          whole.first_row = 1;
          whole.last_row = kMaxRows;
        } else {
          whole.first_column = 1;
          whole.last_column = kMaxColumns;
        }
        return Give(result, new Range_Object(app_, book_, sheet_, whole,
                                             member == kEntireColumn ? Whole::Columns : Whole::Rows));
      }
      case kColumnWidth:
        // Passed on without a check of the call kind, because the width can be both read and
        // written and Column_Width tells the two apart itself.
        return Column_Width(call, result);
      case kRowHeight:
        return Row_Height(call);
      case kAutoFit:
        return call.Is_Method() ? Auto_Fit(result) : Unknown();
      default:
        return Unknown();
    }
  }

 private:
  Sheet& The_Sheet() { return book_->sheets[static_cast<std::size_t>(sheet_)]; }

  template <class Change>
  HRESULT Style_Each(Change change) {
    // Checked before the loop, so a refusal leaves no cell half done. Border_Around relies on this
    // same check by passing a change that does nothing.
    if (whole_ != Whole::None || area_.Cell_Count() > kMostCellsStyled)
      return Refuse(L"Whole columns and rows are styled cell by cell only.");
    for (int r = area_.first_row; r <= area_.last_row; ++r)
      for (int c = area_.first_column; c <= area_.last_column; ++c) change(The_Sheet().At(r, c).style);
    return S_OK;
  }

  HRESULT Put_Value(const Call& call) {
    if (whole_ != Whole::None || area_.Cell_Count() > kMostCellsStyled)
      return Refuse(L"Value2: whole columns and rows take no value.");
    const VARIANT* v = call.args[0];
    std::wstring text;
    double number = 0;
    // The new content is built once in a scratch cell and judged in full before the sheet is
    // touched; an unknown formula or a wrong kind returns with every cell unchanged.
    Cell value;
    if (Text_Of(v, text)) {
      if (!text.empty() && text[0] == L'=') {
        if (!Is_Formula_Known(text)) return Refuse(L"Value2: a formula the stand-in does not know.");
        value.kind = Cell::Kind::Formula;
        value.formula = text;
      } else {
        value.kind = text.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
        value.text = text;
      }
    } else if (v->vt != VT_BOOL && Number_Of(v, number)) {
      value.kind = Cell::Kind::Number;
      value.number = number;
    } else if (v->vt == VT_EMPTY) {
      value.kind = Cell::Kind::Empty;
    } else {
      return Wrong_Kind(0);
    }
    for (int r = area_.first_row; r <= area_.last_row; ++r)
      for (int c = area_.first_column; c <= area_.last_column; ++c) {
        Cell& cell = The_Sheet().At(r, c);
        // Copies the content fields one by one instead of assigning the whole cell, which would
        // also replace the style already set on it.
        cell.kind = value.kind;
        cell.text = value.text;
        cell.number = value.number;
        cell.formula = value.formula;
      }
    return S_OK;
  }

  HRESULT Put_Formula(const Call& call) {
    std::wstring text;
    if (const HRESULT s = Text_Arg(call, 0, text); FAILED(s)) return s;
    if (whole_ != Whole::None) return Refuse(L"Formula: whole columns and rows take no formula.");
    // References would shift from cell to cell; the stand-in takes a formula for one cell or one merged area.
    const Area* merged = The_Sheet().Merge_Of(area_.first_row, area_.first_column);
    if (area_.Cell_Count() != 1 && !(merged != nullptr && *merged == area_))
      return Refuse(L"Formula: the stand-in takes a formula for one cell at a time.");
    if (!text.empty() && text[0] == L'=' && !Is_Formula_Known(text))
      return Refuse(L"Formula: a formula the stand-in does not know.");
    Cell& cell = The_Sheet().At(area_.first_row, area_.first_column);
    if (!text.empty() && text[0] == L'=') {
      cell.kind = Cell::Kind::Formula;
      cell.formula = text;
      return S_OK;
    }
    try {
      std::size_t used = 0;
      const double number = std::stod(text, &used);
      // Text counts as a number only if the conversion used all of it. "12.5" uses 4 of 4
      // characters and is stored as a number; "12 kg" uses 2 of 5 and falls through to be stored
      // as text. Value2 makes no such conversion and keeps "12.5" as text.
      if (used == text.size()) {
        cell.kind = Cell::Kind::Number;
        cell.number = number;
        return S_OK;
      }
    } catch (...) {
    }
    cell.kind = text.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
    cell.text = text;
    return S_OK;
  }

  HRESULT Merge(const Call& call) {
    if (call.args.size() > 1) return DISP_E_BADPARAMCOUNT;
    // The optional argument is accepted only when it is false or zero, which is the same as
    // leaving it out.
    if (!call.Missing(0)) {
      double across = 0;
      if (const HRESULT s = Number_Arg(call, 0, across); FAILED(s)) return s;
      if (across != 0) return Refuse(L"Merge: merging across is not offered.");
    }
    if (whole_ != Whole::None) return Refuse(L"Merge: whole columns and rows are not merged.");
    // One cell merges into nothing; an area swallows the merged areas it overlaps.
    if (area_.Cell_Count() == 1) return S_OK;
    auto& merges = The_Sheet().merges;
    // Grows while the list is scanned, so an entry further on is compared with the enlarged area.
    // With A1:B2 already merged, merging B2:C3 removes the old entry and adds A1:C3. The lambda
    // captures it by reference, so copies of the predicate made by the algorithm share one area.
    Area grown = area_;
    merges.erase(std::remove_if(merges.begin(), merges.end(),
                                [&](const Area& m) {
                                  const bool overlaps =
                                      m.first_row <= grown.last_row && m.last_row >= grown.first_row &&
                                      m.first_column <= grown.last_column && m.last_column >= grown.first_column;
                                  if (overlaps) {
                                    grown.first_row = std::min(grown.first_row, m.first_row);
                                    grown.first_column = std::min(grown.first_column, m.first_column);
                                    grown.last_row = std::max(grown.last_row, m.last_row);
                                    grown.last_column = std::max(grown.last_column, m.last_column);
                                  }
                                  return overlaps;
                                }),
                 merges.end());
    merges.push_back(grown);
    return S_OK;
  }

  HRESULT Border_Around(const Call& call, VARIANT* result) {
    if (call.args.size() > 5) return DISP_E_BADPARAMCOUNT;
    // These defaults stand for each argument that is left out or marked as missing. They pass the
    // checks below, so a call without arguments draws a border.
    Edge edge{1, 2, 1};
    double value = 0;
    if (!call.Missing(0)) {
      if (const HRESULT s = Number_Arg(call, 0, value); FAILED(s)) return s;
      edge.line_style = static_cast<int>(value);
    }
    if (!call.Missing(1)) {
      if (const HRESULT s = Number_Arg(call, 1, value); FAILED(s)) return s;
      edge.weight = static_cast<int>(value);
    }
    if (!call.Missing(2)) {
      if (const HRESULT s = Number_Arg(call, 2, value); FAILED(s)) return s;
      edge.colour_index = static_cast<int>(value);
    }
    if (!call.Missing(3) && FAILED(Number_Arg(call, 3, value))) return Wrong_Kind(3);
    const int styles[] = {0, 1, -4115, -4118, -4119, -4142};
    const int weights[] = {1, 2, 3, 4, -4138};
    if (std::find(std::begin(styles), std::end(styles), edge.line_style) == std::end(styles))
      return Refuse(L"BorderAround: not a line style.");
    if (std::find(std::begin(weights), std::end(weights), edge.weight) == std::end(weights))
      return Refuse(L"BorderAround: not a line weight.");
    if (!(edge.colour_index >= 1 && edge.colour_index <= 8) && edge.colour_index != -4105)
      return Refuse(L"BorderAround: a colour index the stand-in does not offer.");
    // Two of the accepted line styles are stored as the same value, 0. This must come after the
    // check of the list, which is made on the value the caller sent.
    if (edge.line_style == -4142) edge.line_style = 0;
    // Changes nothing; it is called for its refusal of whole columns, whole rows and too many
    // cells before any edge is drawn.
    const HRESULT styled = Style_Each([](Cell_Style&) {});
    if (FAILED(styled)) return styled;
    Sheet& sheet = The_Sheet();
    // Only the outer sides are set. For B2:D3, cells B2 to D2 get a top edge, B3 to D3 a bottom
    // edge, B2 and B3 a left edge and D2 and D3 a right edge. A single cell gets all four, as its
    // first and last rows and columns coincide.
    for (int c = area_.first_column; c <= area_.last_column; ++c) {
      sheet.At(area_.first_row, c).style.top = edge;
      sheet.At(area_.last_row, c).style.bottom = edge;
    }
    for (int r = area_.first_row; r <= area_.last_row; ++r) {
      sheet.At(r, area_.first_column).style.left = edge;
      sheet.At(r, area_.last_column).style.right = edge;
    }
    Set_Result_Bool(result, true);
    return S_OK;
  }

  HRESULT Column_Width(const Call& call, VARIANT* result) {
    Sheet& sheet = The_Sheet();
    if (call.Is_Get() && call.args.empty()) {
      const double first = sheet.Width(area_.first_column);
      for (int c = area_.first_column; c <= area_.last_column; ++c)
        if (sheet.Width(c) != first) {
          // Columns of different widths have no single answer, so the result is null and the call
          // still succeeds.
          if (result != nullptr) result->vt = VT_NULL;
          return S_OK;
        }
      Set_Result_Number(result, first);
      return S_OK;
    }
    if (!call.Is_Put()) return Unknown();
    double width = 0;
    if (const HRESULT s = Number_Arg(call, 0, width); FAILED(s)) return s;
    if (width < 0 || width > 255) return Refuse(L"ColumnWidth: a width lies from 0 to 255.");
    // The width belongs to the column and not to the cells, so any range will do: B2:C5 sets
    // columns 2 and 3 whatever its rows are.
    for (int c = area_.first_column; c <= area_.last_column; ++c) sheet.widths[c] = width;
    return S_OK;
  }

  HRESULT Row_Height(const Call& call) {
    Sheet& sheet = The_Sheet();
    if (!call.Is_Put()) return Unknown();
    double height = 0;
    if (const HRESULT s = Number_Arg(call, 0, height); FAILED(s)) return s;
    if (height < 0 || height > 409) return Refuse(L"RowHeight: a height lies from 0 to 409.");
    // Such a range runs from row 1 to kMaxRows, and the loop below would store a height for each
    // of them.
    if (whole_ == Whole::Columns) return Refuse(L"RowHeight: every row of the sheet at once is not offered.");
    for (int r = area_.first_row; r <= area_.last_row; ++r) sheet.heights[r] = height;
    return S_OK;
  }

  HRESULT Auto_Fit(VARIANT* result) {
    if (whole_ == Whole::None) return Refuse(L"AutoFit: fits entire columns or rows only.");
    if (whole_ == Whole::Columns) {
      Sheet& sheet = The_Sheet();
      // Fitted_Width may have no answer for a column, which then keeps the width it had. The cap
      // of 255 is the same limit that ColumnWidth enforces.
      for (int c = area_.first_column; c <= area_.last_column; ++c)
        if (const auto width = sheet.Fitted_Width(c)) sheet.widths[c] = std::min(*width, 255.0);
    }
    Set_Result_Bool(result, true);
    return S_OK;
  }

  std::shared_ptr<Book> book_;
  int sheet_;
  Area area_;
  Whole whole_;
};

// Accepts 1 to 31 characters, none of them from the set below. Whether another sheet already has
// the name is checked by the caller, which knows the book.
bool Valid_Sheet_Name(const std::wstring& name) {
  if (name.empty() || name.size() > 31) return false;
  return name.find_first_of(L"[]:*?/\\") == std::wstring::npos;
}

class Worksheet_Object final : public Object {
 public:
  Worksheet_Object(std::shared_ptr<App_State> app, std::shared_ptr<Book> book, int sheet)
      : Object(std::move(app)), book_(std::move(book)), sheet_(sheet) {}

 protected:
  std::vector<Member> Members() const override {
    return {{L"Range", kRange}, {L"Name", kName}, {L"Activate", kActivate}};
  }
  HRESULT Answer(DISPID member, const Call& call, VARIANT* result) override {
    // The index was checked by the Item lookup that made this object. An index is kept and not a
    // reference, because references into the sheets vector would break if it were reallocated.
    Sheet& sheet = book_->sheets[static_cast<std::size_t>(sheet_)];
    if (member == kRange && call.Is_Get()) {
      if (call.args.empty() || call.args.size() > 2) return DISP_E_BADPARAMCOUNT;
      std::wstring first, last;
      if (const HRESULT s = Text_Arg(call, 0, first); FAILED(s)) return s;
      Area area;
      if (!Parse_Area(first, area)) return Refuse(L"Range: \"" + first + L"\" names no cell.");
      if (!call.Missing(1)) {
        if (const HRESULT s = Text_Arg(call, 1, last); FAILED(s)) return s;
        Area second;
        if (!Parse_Area(last, second)) return Refuse(L"Range: \"" + last + L"\" names no cell.");
        // Takes the smallest area that covers both arguments, so their order does not matter: "C5"
        // with "A1" gives rows 1 to 5 and columns 1 to 3. Either may be an area itself: "B2:C3"
        // with "A5" gives A2:C5.
        area = {std::min(area.first_row, second.first_row), std::min(area.first_column, second.first_column),
                std::max(area.last_row, second.last_row), std::max(area.last_column, second.last_column)};
      }
      return Give(result, new Range_Object(app_, book_, sheet_, area, Range_Object::Whole::None));
    }
    if (member == kName && call.Is_Put()) {
      std::wstring name;
      if (const HRESULT s = Text_Arg(call, 0, name); FAILED(s)) return s;
      if (!Valid_Sheet_Name(name)) return Refuse(L"Name: not a sheet name.");
      for (std::size_t i = 0; i < book_->sheets.size(); ++i)
        if (static_cast<int>(i) != sheet_ && book_->sheets[i].name == name)
          return Refuse(L"Name: another sheet has this name.");
      sheet.name = name;
      return S_OK;
    }
    if (member == kActivate && call.Is_Method() && call.args.empty()) {
      book_->active = sheet_;
      return S_OK;
    }
    return Unknown();
  }

 private:
  std::shared_ptr<Book> book_;
  int sheet_;
};

class Worksheets_Object final : public Object {
 public:
  Worksheets_Object(std::shared_ptr<App_State> app, std::shared_ptr<Book> book)
      : Object(std::move(app)), book_(std::move(book)) {}

 protected:
  std::vector<Member> Members() const override { return {{L"Item", kItem}}; }
  HRESULT Answer(DISPID member, const Call& call, VARIANT* result) override {
    if (member != kItem || !call.Is_Get()) return Unknown();
    if (call.args.size() != 1) return DISP_E_BADPARAMCOUNT;
    std::wstring name;
    double number = 0;
    // Stays at -1 when neither a name nor a number matches, which the check after the branches
    // turns into a refusal.
    int index = -1;
    if (Text_Of(call.args[0], name)) {
      for (std::size_t i = 0; i < book_->sheets.size(); ++i)
        if (book_->sheets[i].name == name) index = static_cast<int>(i);
    } else if (call.args[0]->vt != VT_BOOL && Number_Of(call.args[0], number)) {
      // Clients count sheets from 1 and the vector from 0, so 1 becomes index 0. Zero, 1.5 and
      // numbers past the last sheet leave the index at -1.
      if (number >= 1 && number <= static_cast<double>(book_->sheets.size()) && number == std::floor(number))
        index = static_cast<int>(number) - 1;
    } else {
      return Wrong_Kind(0);
    }
    if (index < 0) return Refuse(L"Item: no such sheet.");
    return Give(result, new Worksheet_Object(app_, book_, index));
  }

 private:
  std::shared_ptr<Book> book_;
};

class Workbook_Object final : public Object {
 public:
  Workbook_Object(std::shared_ptr<App_State> app, std::shared_ptr<Book> book)
      : Object(std::move(app)), book_(std::move(book)) {}

 protected:
  std::vector<Member> Members() const override { return {{L"Worksheets", kWorksheets}}; }
  HRESULT Answer(DISPID member, const Call& call, VARIANT* result) override {
    if (member != kWorksheets || !call.Is_Get() || !call.args.empty()) return Unknown();
    return Give(result, new Worksheets_Object(app_, book_));
  }

 private:
  std::shared_ptr<Book> book_;
};

class Workbooks_Object final : public Object {
 public:
  using Object::Object;

 protected:
  std::vector<Member> Members() const override { return {{L"Add", kAdd}}; }
  HRESULT Answer(DISPID member, const Call& call, VARIANT* result) override {
    if (member != kAdd || !call.Is_Method()) return Unknown();
    if (call.args.size() > 1) return DISP_E_BADPARAMCOUNT;
    if (!call.Missing(0)) return Refuse(L"Add: workbooks from templates are not offered.");
    auto book = std::make_shared<Book>();
    book->sheets.push_back(Sheet{L"Sheet1", {}, {}, {}, {}});
    // The application, g_last_book and the objects made for the book share its ownership. Being in
    // this list is what makes Show_Books write it.
    app_->books.push_back(book);
    g_last_book = book;
    return Give(result, new Workbook_Object(app_, book));
  }
};

class Application_Object final : public Object {
 public:
  using Object::Object;

 protected:
  std::vector<Member> Members() const override {
    return {{L"Workbooks", kWorkbooks}, {L"Visible", kVisible}, {L"UserControl", kUserControl}};
  }
  HRESULT Answer(DISPID member, const Call& call, VARIANT* result) override {
    if (member == kWorkbooks && call.Is_Get() && call.args.empty()) return Give(result, new Workbooks_Object(app_));
    if ((member == kVisible || member == kUserControl) && call.Is_Put()) {
      double value = 0;
      if (const HRESULT s = Number_Arg(call, 0, value); FAILED(s)) return s;
      if (member == kUserControl) {
        app_->user_control = value != 0;
        return S_OK;
      }
      app_->visible = value != 0;
      // Shown to the user: every workbook is written where the user finds it.
      if (app_->visible) {
        std::wstring error;
        // The message from the failed write becomes the description the client sees, so an error
        // on disk surfaces as a refusal of the Visible put.
        if (!Show_Books(*app_, error)) return Refuse(error);
      }
      return S_OK;
    }
    return Unknown();
  }
};

}  // namespace

// Works through the books in order and stops at the first failure; those before it are already
// written. Each put of a true Visible runs it again for all books.
bool Show_Books(App_State& app, std::wstring& error) {
  for (auto& book : app.books) {
    std::wstring path;
    // A book shown before goes back to its earlier path, so showing it again replaces the file
    // instead of leaving a second one. Only a book without a path asks for a new one.
    if (!book->shown_path.empty()) {
      path = book->shown_path;
    } else if (!Next_Workbook_Path(path, error)) {
      return false;
    }
    if (!Write_Xlsx(*book, path, error)) {
      win::Transcript_Event(L"[shown " + app.prog_id + L"] " + error);
      return false;
    }
    // Remembered only after the write has succeeded, so a failed book does not claim a path it
    // never filled.
    book->shown_path = path;
    win::Transcript_Event(L"[shown " + app.prog_id + L"] " + path);
  }
  return true;
}

IDispatch* Make_Application(const std::wstring& prog_id) {
  // Every object reached from this application holds a share of this state, so its books stay
  // alive until the last of those objects is released.
  auto app = std::make_shared<App_State>();
  app->prog_id = prog_id;
  // Started for automation, the program runs hidden; the transcript notes it as a started program.
  win::Transcript_Event(L"[started " + prog_id + L"]");
  return new Application_Object(app);
}

// Arms the refusal of the nth Invoke from now, counting calls to all objects. Zero or a negative
// number disarms it, and a new call replaces a countdown still running.
void Arm_Refusal(int nth) { g_refuse_countdown = nth > 0 ? nth : 0; }

// Null before the first workbook is added. The caller gets a share of the live book and not a
// snapshot, so later automation calls show through it, though it cannot be changed from here.
std::shared_ptr<const Book> Newest_Book() { return g_last_book; }

}  // namespace office
