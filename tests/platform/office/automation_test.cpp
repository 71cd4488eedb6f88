// The stand-in spreadsheet through automation: servers found by program identifier in the registry, members
// reached by name and dispatch id, refused calls, and a shown workbook written as a file.
#include <gtest/gtest.h>

#include "mfc/afx_ole.h"
#include "office/spreadsheet_server.h"
#include "office/workbook_model.h"
#include "support/temp_folder.h"
#include "win/transcript.h"
#include "win/vfs.h"
#include "win/win_registry.h"

namespace {

// This zero-terminated byte list tells InvokeHelper how many variadic arguments to read and of
// which kind, so it must match what is passed after it.
const BYTE kOneVariant[] = VTS_VARIANT;
// Adjacent string literals join into one, which makes this a list of two entries.
const BYTE kTwoVariants[] = VTS_VARIANT VTS_VARIANT;

class Automation : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::Use_As_Prefix(prefix_);
    // Registration runs again before each test, so a test may delete registry keys without harming
    // the next.
    ASSERT_TRUE(office::Register_Programs());
    office::Start_Servers();
    // Zero arms no refusal, so the calls made by Start are not counted towards one left over from
    // another test.
    office::Refuse_Call(0);
    // SUCCEEDED also accepts S_FALSE, the answer when the thread already has COM; either way
    // TearDown owes one CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  }
  void TearDown() override {
    office::Refuse_Call(0);
    CoUninitialize();
  }
  // Application, workbook and its first sheet.
  void Start(COleDispatchDriver& app, COleDispatchDriver& sheet, const wchar_t* prog_id = L"Excel.Application") {
    ASSERT_TRUE(app.CreateDispatch(prog_id));
    IDispatch* object = nullptr;
    // The returned reference passes to the driver built from it, which releases it at the end of
    // its scope, so the one pointer can be reused at each step.
    app.InvokeHelper(572, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, nullptr);
    COleDispatchDriver books(object);
    // An error variant holding DISP_E_PARAMNOTFOUND is how automation marks an optional argument
    // as left out.
    const COleVariant missing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);
    books.InvokeHelper(181, DISPATCH_METHOD, VT_DISPATCH, &object, kOneVariant, &missing);
    COleDispatchDriver book(object);
    book.InvokeHelper(494, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, nullptr);
    COleDispatchDriver sheets(object);
    // Sheets are counted from 1 here, while the model's own list starts at 0: this is the sheet
    // seen as sheets[0] below.
    const COleVariant first(static_cast<short>(1), VT_I2);
    sheets.InvokeHelper(170, DISPATCH_PROPERTYGET, VT_DISPATCH, &object, kOneVariant, &first);
    // The caller's driver takes over this reference, so the sheet stays usable after the local
    // drivers have let go of theirs.
    sheet.AttachDispatch(object);
  }
  // The caller owns the returned reference; the tests hand it straight to a COleDispatchDriver. A
  // refused call throws out of InvokeHelper.
  static IDispatch* Range(COleDispatchDriver& sheet, const wchar_t* a, const wchar_t* b) {
    const COleVariant first(a), last(b);
    IDispatch* range = nullptr;
    sheet.InvokeHelper(197, DISPATCH_PROPERTYGET, VT_DISPATCH, &range, kTwoVariants, &first, &last);
    return range;
  }
  // A raw call: the status the server answers.
  static HRESULT Call(IDispatch* object, DISPID member, WORD flags, std::vector<VARIANT> args) {
    // Invoke expects the last argument first, so {first, last} is sent as {last, first}. The
    // copies are shallow: strings still belong to the caller.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS parameters;
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    DISPID put = DISPID_PROPERTYPUT;
    // A property put must name its new value with DISPID_PROPERTYPUT; the name applies to the
    // first entry of rgvarg.
    if (flags == DISPATCH_PROPERTYPUT) {
      parameters.rgdispidNamedArgs = &put;
      parameters.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception;
    UINT argument = 0;
    const HRESULT status = object->Invoke(member, IID_NULL, 0, flags, &parameters, &result, &exception, &argument);
    // A successful get may return an object or a string, which clearing the result releases. The
    // tests need only the status.
    VariantClear(&result);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    return status;
  }
  test_support::Temp_Folder prefix_;
};

TEST_F(Automation, MembersFoundByNameAnswerTheirDispatchIds) {
  COleDispatchDriver app, sheet;
  Start(app, sheet);
  COleDispatchDriver range(Range(sheet, L"B2", L"C3"));
  struct Case {
    IDispatch* object;
    const wchar_t* name;
    DISPID id;
  };
  // Lower-case "visible" shows that names are matched without regard to case. The ids are those
  // the other tests pass as plain numbers, such as 572 in Start.
  const Case cases[] = {{app.m_lpDispatch, L"Workbooks", 572},    {app.m_lpDispatch, L"visible", 558},
                        {app.m_lpDispatch, L"UserControl", 1210}, {sheet.m_lpDispatch, L"Range", 197},
                        {sheet.m_lpDispatch, L"Name", 110},       {sheet.m_lpDispatch, L"Activate", 304},
                        {range.m_lpDispatch, L"Value2", 1388},    {range.m_lpDispatch, L"BorderAround", 1067},
                        {range.m_lpDispatch, L"AutoFit", 237}};
  for (const Case& c : cases) {
    // GetIDsOfNames takes pointers to writable strings, hence the cast.
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = 0;
    EXPECT_EQ(c.object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, c.id);
  }
  LPOLESTR unknown = const_cast<LPOLESTR>(L"Quit");
  DISPID id = 0;
  EXPECT_EQ(app.m_lpDispatch->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

// An unknown call or an argument of the wrong kind is refused with an error result and changes nothing.
TEST_F(Automation, UnknownCallsAndWrongKindsAreRefused) {
  COleDispatchDriver app, sheet;
  Start(app, sheet);
  COleDispatchDriver range(Range(sheet, L"A1", L"A1"));
  // Each string allocated here is freed by the loop over the cases, once its call has been
  // checked.
  auto text = [](const wchar_t* t) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(t);
    return v;
  };
  // VT_INT and VT_I4 both keep a 32-bit value in the same union, so setting lVal serves either
  // kind.
  auto number = [](VARTYPE kind, LONG n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = kind;
    v.lVal = n;
    return v;
  };
  VARIANT missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  // The null object makes the case turn on the kind alone and leaves nothing to release.
  VARIANT object;
  object.vt = VT_DISPATCH;
  object.pdispVal = nullptr;
  struct Case {
    const char* what;
    IDispatch* target;
    DISPID member;
    WORD flags;
    std::vector<VARIANT> args;
    HRESULT status;
  };
  IDispatch* r = range.m_lpDispatch;
  IDispatch* s = sheet.m_lpDispatch;
  // The expected status tells the reasons apart: an unknown id or a wrong way of calling gives
  // MEMBERNOTFOUND, a wrong kind TYPEMISMATCH, and a value of the right kind that the server
  // rejects EXCEPTION.
  const Case cases[] = {
      {"unknown member", r, 9999, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
      {"a get of a put-only property", r, 1388, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
      {"a method called as a put", r, 564, DISPATCH_PROPERTYPUT, {number(VT_INT, 0)}, DISP_E_MEMBERNOTFOUND},
      {"a value that is an object", r, 1388, DISPATCH_PROPERTYPUT, {object}, DISP_E_TYPEMISMATCH},
      {"a width that is a string", r, 242, DISPATCH_PROPERTYPUT, {text(L"15")}, DISP_E_TYPEMISMATCH},
      {"a cell name that is a number", s, 197, DISPATCH_PROPERTYGET, {number(VT_I4, 1)}, DISP_E_TYPEMISMATCH},
      {"a range without its first cell", s, 197, DISPATCH_PROPERTYGET, {missing}, DISP_E_PARAMNOTFOUND},
      {"no cell name", s, 197, DISPATCH_PROPERTYGET, {text(L"A0")}, DISP_E_EXCEPTION},
      {"an alignment of no kind", r, 136, DISPATCH_PROPERTYPUT, {number(VT_I4, 5)}, DISP_E_EXCEPTION},
      {"a formula the stand-in does not know",
       r,
       261,
       DISPATCH_PROPERTYPUT,
       {text(L"=AVERAGE(B1:B2)")},
       DISP_E_EXCEPTION},
      {"a width above 255", r, 242, DISPATCH_PROPERTYPUT, {number(VT_I4, 256)}, DISP_E_EXCEPTION},
      {"a sheet name with a colon", s, 110, DISPATCH_PROPERTYPUT, {text(L"a:b")}, DISP_E_EXCEPTION},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.target, c.member, c.flags, c.args), c.status) << c.what;
    // Call copied only the variants, not their strings, so each string is freed exactly once,
    // here.
    for (VARIANT v : c.args)
      if (v.vt == VT_BSTR) SysFreeString(v.bstrVal);
  }
  const auto book = office::Last_Book();
  ASSERT_TRUE(book != nullptr);
  // Asking for the range A1 must not create a cell either, or this would fail without any put
  // having succeeded.
  EXPECT_TRUE(book->sheets[0].cells.empty());
  EXPECT_TRUE(book->sheets[0].widths.empty());
  EXPECT_EQ(book->sheets[0].name, L"Sheet1");
}

// The framework's driver throws what the server said for a refusal, and the status for any other failure.
TEST_F(Automation, TheDriverThrowsOnAFailedCall) {
  COleDispatchDriver app, sheet;
  Start(app, sheet);
  const COleVariant bad(L"no cell");
  try {
    IDispatch* range = nullptr;
    sheet.InvokeHelper(197, DISPATCH_PROPERTYGET, VT_DISPATCH, &range, kTwoVariants, &bad, &bad);
    ADD_FAILURE() << "no throw";
  } catch (COleDispatchException* e) {
    // The description must carry the offending name, so a user can see which argument was refused.
    EXPECT_NE(e->m_strDescription.Find(L"no cell"), -1);
    // MFC exceptions are caught by pointer, and the catcher has to dispose of them through Delete.
    e->Delete();
  }
  try {
    // The failure is a plain status instead of DISP_E_EXCEPTION, so the driver throws
    // COleException, which is not related to COleDispatchException by inheritance.
    app.InvokeHelper(4711, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    ADD_FAILURE() << "no throw";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    e->Delete();
  }
  // The n-th call from the arming is refused, whichever object takes it.
  office::Refuse_Call(2);
  // This get is the first call counted and goes through; the put below is the second and is
  // refused.
  COleDispatchDriver range(Range(sheet, L"A1", L"B1"));
  // The pointer is deleted first and an int thrown in its place, so EXPECT_THROW sees a throw and
  // the exception object does not leak.
  EXPECT_THROW(
      {
        try {
          range.SetProperty(1388, VT_BSTR, L"x");
        } catch (CException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
  // The refusal is spent after one call, so the same put now succeeds.
  range.SetProperty(1388, VT_BSTR, L"y");
  // One value put to A1:B1 fills the whole range: row 1, column 2 is B1, its last cell.
  EXPECT_EQ(office::Last_Book()->sheets[0].Find(1, 2)->text, L"y");
}

// Servers are created by program identifier through the registry: a removed identifier or class is not found.
TEST_F(Automation, ServersComeFromTheRegistry) {
  COleDispatchDriver app;
  COleException error;
  EXPECT_TRUE(app.CreateDispatch(L"Ket.Application", &error));
  // The driver is emptied so that the next CreateDispatch starts without an object.
  app.ReleaseDispatch();
  // Without its identifier key the name cannot be turned into a class id, so creation stops at
  // that first lookup.
  ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Excel.Application"), ERROR_SUCCESS);
  EXPECT_FALSE(app.CreateDispatch(L"Excel.Application", &error));
  EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
  CLSID ket{};
  // The class id is read while the identifier is still registered. Only the class key goes, so the
  // name still resolves and creation fails one step later, with a different status.
  ASSERT_EQ(CLSIDFromProgID(L"Ket.Application", &ket), S_OK);
  // A GUID in braces takes 38 characters and a terminator, which fits in 40.
  wchar_t name[40];
  StringFromGUID2(ket, name, 40);
  ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + name).c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(app.CreateDispatch(L"Ket.Application", &error));
  EXPECT_EQ(error.m_sc, REGDB_E_CLASSNOTREG);
  CLSID parsed{};
  EXPECT_EQ(CLSIDFromString(name, &parsed), S_OK);
  EXPECT_TRUE(parsed == ket);
  // The last group has 10 digits where 12 are needed.
  EXPECT_EQ(CLSIDFromString(L"{6A1C0E52-4B1D-4C5E-9F10-2A5B7C3D00}", &parsed), CO_E_CLASSSTRING);
}

TEST_F(Automation, CreatingNeedsComOnTheThread) {
  // This takes back the CoInitialize of SetUp and leaves the thread without COM.
  CoUninitialize();
  COleDispatchDriver app;
  COleException error;
  EXPECT_FALSE(app.CreateDispatch(L"Excel.Application", &error));
  EXPECT_EQ(error.m_sc, CO_E_NOTINITIALIZED);
  // S_OK, not S_FALSE, proves that the count had really dropped to zero. This call also restores
  // the one TearDown will undo.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // S_FALSE still raises the count, so it needs a CoUninitialize of its own.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
}

// Shown to the user, each workbook is written whole as the next BookN.xlsx and its path told.
TEST_F(Automation, AShownWorkbookIsWrittenAndItsPathTold) {
  win::Transcript_Clear();
  // The two program identifiers share one numbering: the second server's workbook becomes Book2,
  // not another Book1.
  for (int n = 1; n <= 2; ++n) {
    COleDispatchDriver app, sheet;
    Start(app, sheet, n == 1 ? L"Excel.Application" : L"Ket.Application");
    COleDispatchDriver range(Range(sheet, L"A1", L"A1"));
    // The value is put before the workbook is shown, because showing is what writes the file.
    range.SetProperty(1388, VT_R8, 2.5);
    app.SetProperty(558, VT_BOOL, TRUE);
  }
  const std::wstring folder = office::Workbook_Folder();
  EXPECT_NE(win::Transcript_Text().find(L"[shown Excel.Application] " + folder + L"\\Book1.xlsx"), std::wstring::npos)
      << win::Transcript_Text().size();
  EXPECT_NE(win::Transcript_Text().find(L"[shown Ket.Application] " + folder + L"\\Book2.xlsx"), std::wstring::npos);
  const std::string book1 = win::To_Host_Path(folder + L"\\Book1.xlsx");
  // An xlsx file is a zip archive, and those begin with the letters PK.
  EXPECT_EQ(test_support::Read_File(book1).substr(0, 2), "PK");
  // No partly written file may remain beside the finished one.
  EXPECT_FALSE(test_support::File_Exists(book1 + ".part"));
}

}  // namespace
