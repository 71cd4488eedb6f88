/*
 * Keeps the system variables in one map keyed by lower-case name and serves them through
 * gcedGetVar and gcedSetVar. A variable holds its value in its own entry, or has a getter and
 * setter that take over from the stored fields. Values cross the interface as resbufs: Fill and
 * Store translate stored ones, and strings go out as malloc copies the reader must free. The Force
 * functions work on the entry directly, past the read-only flag and the reactors. Environment
 * values take a separate path, straight to the registry under the current user.
 */
#include "gcad/ed/sysvars.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>

#include "gcad/ed/editor.h"
#include "gcad/host_fonts.h"
#include "gcad/host_services.h"
#include "gcad/installation.h"
#include "win/unicode.h"
#include "win/win_registry.h"

namespace gcad_host {
namespace {

// The type decides which of number, real, text and point holds the value; the others keep their
// defaults. When a getter or setter is present, gcedGetVar or gcedSetVar uses it instead of these
// fields.
struct Var {
  std::wstring name;
  Var_Type type = Var_Type::Short;
  bool read_only = false;
  int number = 0;
  double real = 0.0;
  std::wstring text;
  double point[3] = {0, 0, 0};
  Var_Getter getter;
  Var_Setter setter;
};

// The map is a function-local static, so it is built on first use. Other source files define
// variables while their own statics are initialised, when a plain global here might not exist yet.
std::map<std::wstring, Var>& Vars() {
  static std::map<std::wstring, Var> vars;
  return vars;
}

// The pointer stays good while further variables are defined, because std::map does not move its
// entries on insertion.
Var* Find(const std::wstring& name) {
  auto it = Vars().find(win::To_Lower(name));
  return it == Vars().end() ? nullptr : &it->second;
}

// Uses malloc, as the readers release string results with std::free; new[] would not match that.
// The extra character is the terminator.
wchar_t* Copy(const std::wstring& text) {
  auto* out = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
  std::wmemcpy(out, text.c_str(), text.size() + 1);
  return out;
}

void Fill(const Var& v, resbuf& out) {
  out.rbnext = nullptr;
  switch (v.type) {
    case Var_Type::Short:
      out.restype = RTSHORT;
      out.resval.rint = static_cast<short>(v.number);
      break;
    case Var_Type::Real:
      out.restype = RTREAL;
      out.resval.rreal = v.real;
      break;
    case Var_Type::String:
      out.restype = RTSTR;
      out.resval.rstring = Copy(v.text);
      break;
    case Var_Type::Point:
      out.restype = RT3DPOINT;
      for (int i = 0; i < 3; ++i) out.resval.rpoint[i] = v.point[i];
      break;
  }
}

// Checks the incoming type before touching the variable, so a refused value leaves the old one in
// place. A real variable also takes a short, so a whole number needs no conversion by the caller.
bool Store(Var& v, const resbuf& in) {
  switch (v.type) {
    case Var_Type::Short:
      if (in.restype == RTSHORT)
        v.number = in.resval.rint;
      else if (in.restype == RTLONG)
        v.number = in.resval.rlong;
      else
        return false;
      return true;
    case Var_Type::Real:
      if (in.restype == RTREAL || in.restype == RTANG)
        v.real = in.resval.rreal;
      else if (in.restype == RTSHORT)
        v.real = in.resval.rint;
      else
        return false;
      return true;
    case Var_Type::String:
      if (in.restype != RTSTR) return false;
      v.text = in.resval.rstring ? in.resval.rstring : L"";
      return true;
    case Var_Type::Point:
      if (in.restype != RTPOINT && in.restype != RT3DPOINT) return false;
      for (int i = 0; i < 3; ++i) v.point[i] = in.resval.rpoint[i];
      // A 2D point does not define its third coordinate, so whatever the loop copied there is
      // replaced by 0.
      if (in.restype == RTPOINT) v.point[2] = 0;
      return true;
  }
  return false;
}

}  // namespace

// Defining a name again replaces its spelling, type and read-only flag but keeps its stored value
// and its hooks, so a variable hooked earlier stays hooked when the standard ones are defined
// later.
void Define_Var(const std::wstring& name, Var_Type type, bool readOnly) {
  Var& v = Vars()[win::To_Lower(name)];
  v.name = name;
  v.type = type;
  v.read_only = readOnly;
}

void Define_Int_Var(const std::wstring& name, int value, bool readOnly) {
  Define_Var(name, Var_Type::Short, readOnly);
  Find(name)->number = value;
}

void Define_Real_Var(const std::wstring& name, double value, bool readOnly) {
  Define_Var(name, Var_Type::Real, readOnly);
  Find(name)->real = value;
}

void Define_String_Var(const std::wstring& name, const std::wstring& value, bool readOnly) {
  Define_Var(name, Var_Type::String, readOnly);
  Find(name)->text = value;
}

void Hook_Var(const std::wstring& name, Var_Getter getter, Var_Setter setter) {
  Var* v = Find(name);
  if (v == nullptr) {
    // An unknown name becomes a writable Short. Callers that need another type or a read-only
    // variable must call Define_Var as well.
    Define_Var(name, Var_Type::Short, false);
    v = Find(name);
  }
  v->getter = std::move(getter);
  v->setter = std::move(setter);
}

int Int_Var(const std::wstring& name) {
  resbuf rb{};
  if (gcedGetVar(name.c_str(), &rb) != RTNORM) return 0;
  // The string copy has to be freed even though it is of no use as a number.
  if (rb.restype == RTSTR) {
    std::free(rb.resval.rstring);
    return 0;
  }
  return rb.restype == RTLONG ? rb.resval.rlong : rb.resval.rint;
}

std::wstring String_Var(const std::wstring& name) {
  resbuf rb{};
  if (gcedGetVar(name.c_str(), &rb) != RTNORM || rb.restype != RTSTR) return L"";
  std::wstring text = rb.resval.rstring ? rb.resval.rstring : L"";
  std::free(rb.resval.rstring);
  return text;
}

void Force_Int_Var(const std::wstring& name, int value) {
  Var* v = Find(name);
  if (v == nullptr) return Define_Int_Var(name, value);
  // A hooked variable is forced through its setter, since writing number would not show in what
  // its getter returns.
  if (v->setter) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    v->setter(rb);
    return;
  }
  v->number = value;
}

void Force_String_Var(const std::wstring& name, const std::wstring& value) {
  Var* v = Find(name);
  if (v == nullptr) return Define_String_Var(name, value);
  v->text = value;
}

std::vector<std::wstring> Var_Names() {
  std::vector<std::wstring> names;
  for (const auto& [key, v] : Vars()) names.push_back(v.name);
  return names;
}

}  // namespace gcad_host

int gcedGetVar(const GCHAR* name, resbuf* result) {
  using namespace gcad_host;
  if (name == nullptr || result == nullptr) return RTERROR;
  Var* v = Find(name);
  if (v == nullptr) return RTERROR;
  if (v->getter) return v->getter(*result) ? RTNORM : RTERROR;
  Fill(*v, *result);
  return RTNORM;
}

int gcedSetVar(const GCHAR* name, const resbuf* value) {
  using namespace gcad_host;
  if (name == nullptr || value == nullptr) return RTERROR;
  Var* v = Find(name);
  // Refusal comes before any notification, so reactors hear nothing about unknown or read-only
  // variables. Once sysVarWillChange has gone out, sysVarChanged follows with the outcome, also
  // when the value is rejected.
  if (v == nullptr || v->read_only) return RTERROR;
  const std::wstring shown = v->name;
  gcedEditor()->Notify([&](GcEditorReactor* r) { r->sysVarWillChange(shown.c_str()); });
  const bool ok = v->setter ? v->setter(*value) : Store(*v, *value);
  gcedEditor()->Notify([&](GcEditorReactor* r) { r->sysVarChanged(shown.c_str(), ok); });
  return ok ? RTNORM : RTERROR;
}

namespace {

std::wstring Environment_Key() {
  return std::wstring(gcad_host::Product_Root_Key()) + L"\\Profiles\\<<Unnamed Profile>>\\General";
}

}  // namespace

int gcedGetEnv(const GCHAR* name, GCHAR* buffer, std::size_t size) {
  std::wstring value;
  if (name == nullptr || buffer == nullptr || size == 0) return RTERROR;
  if (!win::Registry_Get_String(HKEY_CURRENT_USER, Environment_Key(), name, value)) return RTERROR;
  // The size counts characters including the terminator: a value of 5 characters needs a size of
  // at least 6. A value that does not fit is an error, not cut short, and leaves the buffer as it
  // was.
  if (value.size() >= size) return RTERROR;
  std::wmemcpy(buffer, value.c_str(), value.size() + 1);
  return RTNORM;
}

int gcedSetEnv(const GCHAR* name, const GCHAR* value) {
  if (name == nullptr || value == nullptr) return RTERROR;
  return win::Registry_Set_String(HKEY_CURRENT_USER, Environment_Key(), name, value) ? RTNORM : RTERROR;
}

namespace gcad_host {

void Define_Standard_Vars() {
  Define_Int_Var(L"CMDECHO", 1);
  Define_Int_Var(L"FILEDIA", 1);
  Define_Int_Var(L"CMDDIA", 1);
  Define_Int_Var(L"TILEMODE", 1);
  Define_Int_Var(L"CVPORT", 2);
  Define_Int_Var(L"PDFSHX", 1);
  Define_Int_Var(L"EPDFSHX", 1);
  Define_Int_Var(L"BACKGROUNDPLOT", 2);
  Define_Int_Var(L"MENUBAR", 0);
  Define_Int_Var(L"UCSFOLLOW", 0);
  Define_Int_Var(L"PSTYLEMODE", 1);
  Define_Int_Var(L"LWDISPLAY", 0);
  Define_Int_Var(L"DBMOD", 0, true);
  Define_String_Var(L"WSCURRENT", L"二维草图与注释");
  Define_String_Var(L"DWGPREFIX", L"C:\\users\\gcad\\Documents\\", true);
  Define_String_Var(L"DWGNAME", L"Drawing1.dwg", true);
  Define_String_Var(L"CTAB", L"Model");
  Define_String_Var(L"SYSCODEPAGE", L"ANSI_936", true);
  Define_String_Var(L"DWGCODEPAGE", L"ANSI_936", true);
  Define_String_Var(L"LOCALE", L"CHS", true);
  Define_String_Var(L"CPROFILE", L"<<Unnamed Profile>>", true);
  // The root folders follow the user and the host version, which are known only once the host is set up.
  for (const auto& [name, value] :
       {std::pair{L"LOCALROOTPREFIX", &Local_Root_Prefix}, std::pair{L"ROAMABLEROOTPREFIX", &Roamable_Root_Prefix}}) {
    // Defined before it is hooked, as Hook_Var alone would create a writable Short.
    Define_Var(name, Var_Type::String, true);
    Hook_Var(
        name,
        [value](resbuf& out) {
          out.rbnext = nullptr;
          out.restype = RTSTR;
          // The lambda holds the function, not its result, so the folder is worked out anew on
          // each read.
          out.resval.rstring = Copy(value());
          return true;
        },
        [](const resbuf&) { return false; });
  }
  // The support folders follow the profile, read whole however long the list.
  Define_Var(L"ACADPREFIX", Var_Type::String, true);
  Hook_Var(
      L"ACADPREFIX",
      [](resbuf& out) {
        out.rbnext = nullptr;
        out.restype = RTSTR;
        out.resval.rstring = Copy(Support_Path_List());
        return true;
      },
      [](const resbuf&) { return false; });
}

}  // namespace gcad_host
