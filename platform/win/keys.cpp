/*
 * Translates script key names into virtual-key codes and remembers which keys are down. Key_Code
 * is a plain look-up, while the setters fill two process-wide sets that Is_Key_Held reads together
 * and Release_All_Keys empties.
 */
#include "win/keys.h"

#include <cwchar>
#include <cwctype>
#include <map>
#include <set>

#include "win/unicode.h"

namespace win {
namespace {

// A set holds a key once, so a repeated press still needs just one release.
std::set<int> g_held;
// Keys pressed with "@keydown" and not yet released: held across prompts, apart from a modifier of one "@key".
std::set<int> g_down;

}  // namespace

int Key_Code(const std::wstring& name) {
  static const std::map<std::wstring, int> kNames = {
      {L"backspace", VK_BACK}, {L"tab", VK_TAB},       {L"enter", VK_RETURN},    {L"return", VK_RETURN},
      {L"shift", VK_SHIFT},    {L"ctrl", VK_CONTROL},  {L"control", VK_CONTROL}, {L"alt", VK_MENU},
      {L"esc", VK_ESCAPE},     {L"escape", VK_ESCAPE}, {L"space", VK_SPACE},     {L"pageup", VK_PRIOR},
      {L"prior", VK_PRIOR},    {L"pagedown", VK_NEXT}, {L"next", VK_NEXT},       {L"end", VK_END},
      {L"home", VK_HOME},      {L"left", VK_LEFT},     {L"up", VK_UP},           {L"right", VK_RIGHT},
      {L"down", VK_DOWN},      {L"delete", VK_DELETE}, {L"del", VK_DELETE}};
  const std::wstring lower = To_Lower(name);
  auto it = kNames.find(lower);
  if (it != kNames.end()) return it->second;
  // The virtual-key codes of letters and digits equal their upper-case ASCII codes, so "s" gives
  // 0x53.
  if (lower.size() == 1 && ((lower[0] >= L'a' && lower[0] <= L'z') || (lower[0] >= L'0' && lower[0] <= L'9')))
    return static_cast<int>(std::towupper(static_cast<wint_t>(lower[0])));
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == L'f' &&
      lower.find_first_not_of(L"0123456789", 1) == std::wstring::npos) {
    // At most two digits get here, so the number cannot overflow; "f12" gives 0x70 + 12 - 1 =
    // 0x7B, while "f0" and "f25" fall through to 0.
    const int n = static_cast<int>(std::wcstol(lower.c_str() + 1, nullptr, 10));
    if (n >= 1 && n <= 24) return VK_F1 + n - 1;
  }
  return 0;
}

void Set_Key_Held(int virtualKey, bool held) {
  if (held)
    g_held.insert(virtualKey);
  else
    g_held.erase(virtualKey);
}

// A key in both sets stays held until it has left both.
bool Is_Key_Held(int virtualKey) { return g_held.count(virtualKey) != 0 || g_down.count(virtualKey) != 0; }

void Set_Key_Down(int virtualKey, bool down) {
  if (down)
    g_down.insert(virtualKey);
  else
    g_down.erase(virtualKey);
}

void Release_All_Keys() {
  g_held.clear();
  g_down.clear();
}

}  // namespace win
