// The framework's automation client: arguments packed for Invoke, results converted, failures thrown.
#include "mfc/afx_ole.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Cuts the message to fit and always ends it: a size of 4 turns "error" into "err". The check for
// 0 also keeps size - 1 from wrapping around.
void Copy_Message(const std::wstring& message, LPWSTR text, UINT size) {
  if (text == nullptr || size == 0) return;
  std::wcsncpy(text, message.c_str(), size - 1);
  text[size - 1] = 0;
}

std::wstring Code_Text(SCODE code) {
  wchar_t hex[16];
  // The cast to unsigned prints a negative code as its bit pattern, so E_FAIL appears as
  // 0x80004005. Ten characters and the terminator fit the buffer.
  std::swprintf(hex, 16, L"0x%08X", static_cast<unsigned>(code));
  return hex;
}

// The value of a variant as a double, for results asked as numbers.
bool As_Double(const VARIANT& v, double& out) {
  // A double holds each of these integer kinds exactly, so one path serves all numeric results. A
  // kind not listed is refused, and the caller reports a type mismatch.
  switch (v.vt) {
    case VT_R8:
      out = v.dblVal;
      return true;
    case VT_I4:
      out = v.lVal;
      return true;
    case VT_I2:
      out = v.iVal;
      return true;
    case VT_INT:
      out = v.intVal;
      return true;
    case VT_UI4:
      out = v.ulVal;
      return true;
    case VT_BOOL:
      out = v.boolVal != 0 ? -1 : 0;
      return true;
    default:
      return false;
  }
}

// Fills the caller's result from the server's answer; a mismatched kind throws as the framework does.
void Take_Result(VARIANT& answer, VARTYPE kind, void* result) {
  // The pointer must match the kind: VARIANT, IDispatch*, CString, double, long, short or BOOL.
  // Whatever is not moved out of the answer stays in it for Invoke_List to clear.
  if (kind == VT_EMPTY || result == nullptr) return;
  if (kind == VT_VARIANT) {
    auto* out = static_cast<VARIANT*>(result);
    // The caller's variant must already be initialised, because its old contents are freed here.
    VariantClear(out);
    *out = answer;
    // The contents now belong to the caller; resetting without freeing stops the later
    // VariantClear from releasing them a second time.
    VariantInit(&answer);
    return;
  }
  if (kind == VT_DISPATCH) {
    if (answer.vt != VT_DISPATCH) AfxThrowOleException(DISP_E_TYPEMISMATCH);
    *static_cast<IDispatch**>(result) = answer.pdispVal;
    // The reference moves to the caller, who must release it.
    VariantInit(&answer);
    return;
  }
  if (kind == VT_BSTR) {
    if (answer.vt != VT_BSTR) AfxThrowOleException(DISP_E_TYPEMISMATCH);
    *static_cast<CString*>(result) = CString(answer.bstrVal, static_cast<int>(SysStringLen(answer.bstrVal)));
    return;
  }
  double number = 0;
  // Numbers convert between kinds: a VT_I2 answer of 5 asked for as VT_R8 gives 5.0, and 2.9 asked
  // for as VT_I4 gives 2.
  if (!As_Double(answer, number)) AfxThrowOleException(DISP_E_TYPEMISMATCH);
  switch (kind) {
    case VT_R8:
      *static_cast<double*>(result) = number;
      break;
    case VT_I4:
      *static_cast<long*>(result) = static_cast<long>(number);
      break;
    case VT_I2:
      *static_cast<short*>(result) = static_cast<short>(number);
      break;
    // A BOOL result becomes 1 for true, not the -1 that automation uses.
    case VT_BOOL:
      *static_cast<BOOL*>(result) = number != 0 ? TRUE : FALSE;
      break;
    default:
      AfxThrowOleException(DISP_E_TYPEMISMATCH);
  }
}

// One argument read from the caller's list by its kind.
void Take_Argument(VARIANT& arg, BYTE kind, va_list& args) {
  // The list comes by reference, so each call continues where the last one stopped. The caller's
  // argument types must match the kinds exactly, since va_arg cannot check them.
  VariantInit(&arg);
  switch (kind) {
    case VT_I2:
      arg.vt = VT_I2;
      // A short is promoted to int when passed through an ellipsis, so it is read as int and
      // narrowed.
      arg.iVal = static_cast<short>(va_arg(args, int));
      break;
    case VT_I4:
      arg.vt = VT_I4;
      arg.lVal = static_cast<LONG>(va_arg(args, long));
      break;
    case VT_UI4:
      arg.vt = VT_UI4;
      arg.ulVal = static_cast<ULONG>(va_arg(args, unsigned long));
      break;
    case VT_R8:
      arg.vt = VT_R8;
      arg.dblVal = va_arg(args, double);
      break;
    case VT_BOOL:
      arg.vt = VT_BOOL;
      arg.boolVal = va_arg(args, int) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_ERROR:
      arg.vt = VT_ERROR;
      arg.scode = static_cast<SCODE>(va_arg(args, long));
      break;
    case VT_BSTR: {
      const wchar_t* text = va_arg(args, const wchar_t*);
      arg.vt = VT_BSTR;
      // The variant gets its own copy, which is freed with the argument list; null text becomes an
      // empty string.
      arg.bstrVal = SysAllocString(text != nullptr ? text : L"");
      break;
    }
    case VT_DISPATCH:
      arg.vt = VT_DISPATCH;
      arg.pdispVal = va_arg(args, IDispatch*);
      // Clearing the argument list releases one reference, so one is added here and the caller's
      // own stays untouched.
      if (arg.pdispVal != nullptr) arg.pdispVal->AddRef();
      break;
    case VT_VARIANT: {
      const VARIANT* value = va_arg(args, const VARIANT*);
      if (value == nullptr || FAILED(VariantCopy(&arg, value))) AfxThrowOleException(E_INVALIDARG);
      break;
    }
    default:
      // The size of an unknown kind is unknown too, so the arguments after it could not be read.
      AfxThrowOleException(E_INVALIDARG);
  }
}

// Frees the packed arguments on every way out, including an exception halfway through packing.
// Each element must be initialised before that can happen.
class Argument_List {
 public:
  ~Argument_List() {
    for (VARIANT& v : values) VariantClear(&v);
  }
  std::vector<VARIANT> values;
};

// Packs the arguments, makes the call and either fills the result or throws. InvokeHelper and
// SetProperty both end here, each with its own open va_list.
void Invoke_List(IDispatch* dispatch, DISPID member, WORD flags, VARTYPE result_kind, void* result,
                 const BYTE* parameter_kinds, va_list& args) {
  if (dispatch == nullptr) AfxThrowOleException(E_POINTER);
  // The kinds are a string of bytes ended by 0, so 0 itself cannot be an argument kind; a null
  // pointer means no arguments.
  const std::size_t count =
      parameter_kinds != nullptr ? std::strlen(reinterpret_cast<const char*>(parameter_kinds)) : 0;
  Argument_List list;
  // The slots are filled from the back: with three arguments the first goes to values[2] and the
  // last to values[0]. All are initialised beforehand, so clearing works even if reading stops
  // midway.
  list.values.resize(count);
  for (VARIANT& v : list.values) VariantInit(&v);
  // Automation passes the last argument first.
  for (std::size_t i = 0; i < count; ++i) Take_Argument(list.values[count - 1 - i], parameter_kinds[i], args);
  DISPPARAMS parameters;
  parameters.rgvarg = list.values.empty() ? nullptr : list.values.data();
  parameters.cArgs = static_cast<UINT>(count);
  DISPID put = DISPID_PROPERTYPUT;
  // Automation requires the new value of a property to be named DISPID_PROPERTYPUT. The variable
  // is declared outside this block because Invoke reads it through the pointer.
  if ((flags & DISPATCH_PROPERTYPUT) != 0) {
    parameters.rgdispidNamedArgs = &put;
    parameters.cNamedArgs = 1;
  }
  VARIANT answer;
  VariantInit(&answer);
  EXCEPINFO exception;
  UINT argument_error = 0;
  const HRESULT status = dispatch->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                                          result_kind == VT_EMPTY ? nullptr : &answer, &exception, &argument_error);
  // The server raised an error of its own. Its texts are copied into the exception first and then
  // freed, since the caller of Invoke owns these strings.
  if (status == DISP_E_EXCEPTION) {
    auto* thrown = new COleDispatchException;
    thrown->m_wCode = exception.wCode;
    // A server may fill in only wCode, so a zero scode is replaced by the general code.
    thrown->m_scError = exception.scode != 0 ? exception.scode : DISP_E_EXCEPTION;
    if (exception.bstrSource != nullptr) thrown->m_strSource = exception.bstrSource;
    if (exception.bstrDescription != nullptr) thrown->m_strDescription = exception.bstrDescription;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&answer);
    throw thrown;
  }
  if (FAILED(status)) {
    VariantClear(&answer);
    AfxThrowOleException(status);
  }
  // A mismatched kind throws here while the answer still holds its value, so it is cleared before
  // the exception goes on.
  try {
    Take_Result(answer, result_kind, result);
  } catch (...) {
    VariantClear(&answer);
    throw;
  }
  // After a VARIANT or IDispatch result the answer is already empty and this frees nothing; a
  // string was copied and is freed here.
  VariantClear(&answer);
}

}  // namespace

// The base class has no message: the text becomes empty and the result is FALSE.
BOOL CException::GetErrorMessage(LPWSTR text, UINT size, UINT*) const {
  Copy_Message(L"", text, size);
  return FALSE;
}

BOOL COleException::GetErrorMessage(LPWSTR text, UINT size, UINT*) const {
  Copy_Message(L"自动化调用失败 (" + Code_Text(m_sc) + L")", text, size);
  return TRUE;
}

BOOL COleDispatchException::GetErrorMessage(LPWSTR text, UINT size, UINT*) const {
  std::wstring message = m_strDescription.GetString();
  // The server's own description is preferred; the code is shown only when there is none.
  if (message.empty()) message = L"自动化调用失败 (" + Code_Text(m_scError) + L")";
  Copy_Message(message, text, size);
  return TRUE;
}

// Exceptions are thrown as pointers, so handlers must catch COleException* rather than a value or
// a reference.
void AfxThrowOleException(SCODE code) { throw new COleException(code); }

void AfxThrowOleDispatchException(WORD code, LPCWSTR description, UINT) {
  auto* thrown = new COleDispatchException;
  thrown->m_wCode = code;
  thrown->m_scError = DISP_E_EXCEPTION;
  thrown->m_strDescription = description;
  throw thrown;
}

COleVariant::COleVariant(LPCWSTR text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = SysAllocString(text != nullptr ? text : L"");
}

// VariantCopy clears its target before copying, so the fresh variant has to be initialised first.
COleVariant::COleVariant(const VARIANT& other) {
  VariantInit(this);
  VariantCopy(this, &other);
}

// Needed besides the VARIANT constructor: an implicit copy would share the string or interface
// pointer, and both objects would release it.
COleVariant::COleVariant(const COleVariant& other) : VARIANT() {
  VariantInit(this);
  VariantCopy(this, &other);
}

// Only VT_BOOL and VT_ERROR change how the value is stored; any other kind gives VT_I4.
COleVariant::COleVariant(long value, VARTYPE kind) {
  VariantInit(this);
  if (kind == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (kind == VT_ERROR) {
    vt = VT_ERROR;
    scode = static_cast<SCODE>(value);
  } else {
    vt = VT_I4;
    lVal = static_cast<LONG>(value);
  }
}

// Here any kind other than VT_BOOL gives VT_I2.
COleVariant::COleVariant(short value, VARTYPE kind) {
  VariantInit(this);
  if (kind == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = value;
  }
}

COleVariant::COleVariant(double value) {
  VariantInit(this);
  vt = VT_R8;
  dblVal = value;
}

COleVariant& COleVariant::operator=(const COleVariant& other) {
  VariantCopy(this, &other);
  return *this;
}

COleVariant& COleVariant::operator=(const VARIANT& other) {
  VariantCopy(this, &other);
  return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error) {
  IUnknown* unknown = nullptr;
  HRESULT status = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  IDispatch* dispatch = nullptr;
  if (SUCCEEDED(status)) {
    status = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    // The first reference is released whether or not the query succeeded; on success the IDispatch
    // reference keeps the object alive. On failure the driver keeps what it had attached.
    unknown->Release();
  }
  if (FAILED(status)) {
    if (error != nullptr) error->m_sc = status;
    return FALSE;
  }
  AttachDispatch(dispatch, TRUE);
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCWSTR prog_id, COleException* error) {
  CLSID clsid{};
  const HRESULT status = CLSIDFromProgID(prog_id, &clsid);
  if (FAILED(status)) {
    if (error != nullptr) error->m_sc = status;
    return FALSE;
  }
  return CreateDispatch(clsid, error);
}

// No reference is added: with auto_release set, the driver takes over the caller's reference.
void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, BOOL auto_release) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = auto_release;
}

// The reference passes to the caller, and the driver will no longer release it.
IDispatch* COleDispatchDriver::DetachDispatch() {
  IDispatch* out = m_lpDispatch;
  m_lpDispatch = nullptr;
  return out;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch != nullptr) {
    if (m_bAutoRelease) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
  }
}

// The kinds describe the arguments after them: VT_I4, VT_BSTR, 0 expects a long and then a wide
// string.
void COleDispatchDriver::InvokeHelper(DISPID member, WORD flags, VARTYPE result_kind, void* result,
                                      const BYTE* parameter_kinds, ...) {
  va_list args;
  va_start(args, parameter_kinds);
  try {
    Invoke_List(m_lpDispatch, member, flags, result_kind, result, parameter_kinds, args);
  } catch (...) {
    // The function that called va_start must also call va_end, so the exception is caught here and
    // thrown on.
    va_end(args);
    throw;
  }
  va_end(args);
}

void COleDispatchDriver::GetProperty(DISPID member, VARTYPE kind, void* value) const {
  // The cast is needed only because InvokeHelper is not const; the call leaves the driver's own
  // fields unchanged.
  const_cast<COleDispatchDriver*>(this)->InvokeHelper(member, DISPATCH_PROPERTYGET, kind, value, nullptr);
}

void COleDispatchDriver::SetProperty(DISPID member, VARTYPE kind, ...) {
  // One kind and the ending 0 make a list of one argument. The kind must fit in a byte.
  const BYTE parameter_kinds[2] = {static_cast<BYTE>(kind), 0};
  va_list args;
  va_start(args, kind);
  try {
    // The open va_list cannot be passed on through the ellipsis of InvokeHelper, so Invoke_List is
    // called directly.
    Invoke_List(m_lpDispatch, member, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parameter_kinds, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}
