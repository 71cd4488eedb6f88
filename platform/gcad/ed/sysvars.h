// System variables and environment values of the host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gcad/ads/gcads.h"

int gcedGetVar(const GCHAR* name, resbuf* result);
int gcedSetVar(const GCHAR* name, const resbuf* value);
// Environment values live in the registry under the host's profile, as a host keeps them.
int gcedGetEnv(const GCHAR* name, GCHAR* buffer, std::size_t size);
int gcedSetEnv(const GCHAR* name, const GCHAR* value);

namespace gcad_host {

enum class Var_Type { Short, Real, String, Point };

// Defines a variable with its value; read-only ones refuse gcedSetVar with RTERROR.
void Define_Var(const std::wstring& name, Var_Type type, bool readOnly);
void Define_Int_Var(const std::wstring& name, int value, bool readOnly = false);
void Define_Real_Var(const std::wstring& name, double value, bool readOnly = false);
void Define_String_Var(const std::wstring& name, const std::wstring& value, bool readOnly = false);

// A variable whose value lives elsewhere (a drawing's TILEMODE, CVPORT): the getter fills the buffer, the
// setter returns false to refuse.
using Var_Getter = std::function<bool(resbuf& out)>;
using Var_Setter = std::function<bool(const resbuf& in)>;
void Hook_Var(const std::wstring& name, Var_Getter getter, Var_Setter setter);

// Conveniences for the host and tests; the value is set even where the variable is read-only.
int Int_Var(const std::wstring& name);
std::wstring String_Var(const std::wstring& name);
void Force_Int_Var(const std::wstring& name, int value);
void Force_String_Var(const std::wstring& name, const std::wstring& value);
std::vector<std::wstring> Var_Names();

}  // namespace gcad_host

namespace gcad_host {
// The variables a fresh host session has (CMDECHO, FILEDIA, TILEMODE, CVPORT, ...), with their defaults.
void Define_Standard_Vars();
}  // namespace gcad_host
