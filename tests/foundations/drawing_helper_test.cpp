#include <gtest/gtest.h>

#include "foundations/drawing_helper.h"
#include "gcad/ed/sysvars.h"
#include "support/host_session.h"

namespace {

TEST(Drawing_Helper, DrawingNameDropsOnlyTheLastExtension) {
  test_support::Host_Session host;
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"plan.a.dwg", L"plan.a"}, {L".dwg", L".dwg"}, {L"plan", L"plan"}, {L"图纸.dwg", L"图纸"}};
  for (const auto& [name, shown] : cases) {
    gcad_host::Force_String_Var(L"DWGNAME", name);
    EXPECT_EQ(G_Drawing_Helper.Drawing_Name(), CString(shown)) << name;
  }
}

TEST(Drawing_Helper, VariablesFillBoundedBuffersAndUnknownOnesLeaveThem) {
  test_support::Host_Session host;
  gcad_host::Force_String_Var(L"DWGNAME", L"0123456789.dwg");
  wchar_t small[5] = {L'x', L'x', L'x', L'x', L'x'};
  EXPECT_TRUE(G_Drawing_Helper.Get_String_Var(L"DWGNAME", small, 5));
  EXPECT_EQ(std::wstring(small), L"0123");
  wchar_t kept[4] = L"old";
  EXPECT_FALSE(G_Drawing_Helper.Get_String_Var(L"NOSUCHVAR", kept, 4));
  EXPECT_EQ(std::wstring(kept), L"old");
  double real = 7;
  EXPECT_NE(G_Drawing_Helper.Get_Real_Var(L"NOSUCHVAR", real), RTNORM);
  EXPECT_EQ(real, 7);
  EXPECT_EQ(G_Drawing_Helper.Get_Real_Var(L"CMDECHO", real), RTNORM);
  EXPECT_EQ(real, 1);
}

}  // namespace
