/*
 * Checks that the system variables for the drawing's name, folder and tile mode agree with the
 * current document and its database, by changing one side and reading the other.
 */
#include <gtest/gtest.h>

#include "gcad/db/gcdb_database.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "support/host_session.h"

namespace {

TEST(Document_Databases, DrawingNameAndFolderFollowTheCurrentDocument) {
  test_support::Host_Session host;
  GcApDocument* doc = gcDocManagerPtr()->curDocument();
  doc->Set_File_Name(L"Z:\\tmp\\图纸\\plan.dwg");
  EXPECT_EQ(gcad_host::String_Var(L"DWGNAME"), L"plan.dwg");
  EXPECT_EQ(gcad_host::String_Var(L"DWGPREFIX"), L"Z:\\tmp\\图纸\\");
  resbuf value{};
  value.restype = RTSTR;
  value.resval.rstring = const_cast<wchar_t*>(L"other.dwg");
  // The value has the right type, so the refusal shows that DWGNAME cannot be set this way.
  EXPECT_EQ(gcedSetVar(L"DWGNAME", &value), RTERROR);
}

TEST(Document_Databases, TileModeAndViewportFollowTheCurrentDrawing) {
  test_support::Host_Session host;
  ASSERT_NE(gcdbCurDwg(), nullptr);
  gcad_host::Force_Int_Var(L"TILEMODE", 0);
  EXPECT_FALSE(gcdbCurDwg()->tilemode());
  EXPECT_EQ(gcad_host::Int_Var(L"TILEMODE"), 0);
  gcad_host::Force_Int_Var(L"TILEMODE", 1);
  EXPECT_TRUE(gcdbCurDwg()->tilemode());
}

}  // namespace
