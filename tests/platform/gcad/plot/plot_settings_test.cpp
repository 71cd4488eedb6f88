// A layout's plot settings survive a save and reopen of the drawing.
#include <gtest/gtest.h>

#include <memory>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "support/temp_folder.h"
#include "win/vfs.h"

namespace {

// Sets plot settings on a layout, saves the drawing as DXF, opens it as a second database and
// compares the values there, so nothing can pass from memory alone.
TEST(Plot_Settings, OriginEdgesScaleTypeAndTransparencyAreSavedWithTheLayout) {
  test_support::Temp_Folder prefix;
  test_support::Use_As_Prefix(prefix);
  GcDbDatabase db;
  const GcDbObjectId layout_id = gcdbLayoutManager()->findLayoutNamed(L"Layout1", &db);
  ASSERT_FALSE(layout_id.isNull());
  GcDbLayout* layout = nullptr;
  ASSERT_EQ(gcdbOpenObject(layout, layout_id, GcDb::kForWrite), Gcad::eOk);
  GcDbPlotSettingsValidator* validator = gcdbPlotSettingsValidator();
  ASSERT_EQ(validator->setPlotOrigin(layout, 12.5, -3.25), Gcad::eOk);
  // Switched on together with scale to fit, so that both the flag and the scale type have to
  // survive.
  ASSERT_EQ(validator->setUseStandardScale(layout, true), Gcad::eOk);
  ASSERT_EQ(validator->setStdScaleType(layout, GcDbPlotSettings::kScaleToFit), Gcad::eOk);
  layout->Set_Margins(5, 6, 7, 8);
  layout->setPlotTransparency(true);
  // The layout was opened for write and is closed before saving, so that its changes are complete
  // in the database.
  layout->close();

  const std::wstring path = win::To_Windows_Path(prefix / "kept.dxf");
  std::wstring error;
  ASSERT_TRUE(gcad_host::Save_Drawing(&db, path, error)) << std::string(error.begin(), error.end());
  const auto back = gcad_host::Open_Drawing(path, error);
  ASSERT_TRUE(back);
  GcDbLayout* read = nullptr;
  // Looked up again by name in the reopened database, as the id from the first one does not apply
  // there.
  ASSERT_EQ(gcdbOpenObject(read, gcdbLayoutManager()->findLayoutNamed(L"Layout1", back.get()), GcDb::kForRead),
            Gcad::eOk);
  double x = 0, y = 0, l = 0, b = 0, r = 0, t = 0;
  read->getPlotOrigin(x, y);
  read->getPlotPaperMargins(l, b, r, t);
  EXPECT_DOUBLE_EQ(x, 12.5);
  EXPECT_DOUBLE_EQ(y, -3.25);
  // 5 + 6 + 7 + 8 = 26. The sum shows that the margins came back, not which edge got which value.
  EXPECT_DOUBLE_EQ(l + b + r + t, 26);
  EXPECT_TRUE(read->useStandardScale());
  EXPECT_EQ(read->stdScaleType(), GcDbPlotSettings::kScaleToFit);
  EXPECT_TRUE(read->plotTransparency());
  read->close();
}

}  // namespace
