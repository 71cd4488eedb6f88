// A drawing built by a test and plotted through the host's renderer: to the recording driver, or to a real
// driver whose page is read back as pixels.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/installation.h"
#include "gcad/linetype_files.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/host/plot_renderer.h"
#include "gcad/plot/recording_device.h"
#include "support/temp_folder.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_plot::test {

// A page image as RGB pixels, y downwards; read with Dark_At in paper millimetres (y upwards).
struct Page_Image {
  std::shared_ptr<cairo_surface_t> surface;
  double dpi = 0;
  int Width() const { return cairo_image_surface_get_width(surface.get()); }
  int Height() const { return cairo_image_surface_get_height(surface.get()); }
  std::uint32_t Pixel(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface.get()) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface.get());
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // Ink darker than half way to black, at a pixel.
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    const std::uint32_t p = Pixel(x, y);
    return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 128;
  }
  int Px(double mm) const { return static_cast<int>(mm * dpi / 25.4); }
  int Row(double y_mm) const { return Height() - 1 - Px(y_mm); }
  bool Dark_At(double x_mm, double y_mm) const { return Dark(Px(x_mm), Row(y_mm)); }
  std::uint32_t Pixel_At(double x_mm, double y_mm) const { return Pixel(Px(x_mm), Row(y_mm)); }
};

// An entity read from a record's groups after the entity's own (layer 0), then its extended data.
template <class T>
T* Made(GcDbGroups groups, const GcDbGroups& xdata = {}) {
  auto* e = new T();
  groups.insert(groups.begin(), {GcDbGroup::Text(100, L"AcDbEntity"), GcDbGroup::Text(8, L"0")});
  groups.insert(groups.end(), xdata.begin(), xdata.end());
  e->dxfInGroups(groups);
  return e;
}

class Sheet_Test : public ::testing::Test {
 protected:
  GcDbObjectId Add(GcDbEntity* entity, GcDbObjectId block = GcDbObjectId()) {
    GcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(gcdbOpenObject(space, block.isNull() ? db_.modelSpaceId() : block, GcDb::kForWrite), Gcad::eOk);
    GcDbObjectId id;
    EXPECT_EQ(space->appendGcDbEntity(id, entity), Gcad::eOk);
    entity->close();
    space->close();
    return id;
  }

  // Takes an entity out of the drawing again, so the next case of a table plots without it.
  void Erase(GcDbObjectId id) {
    GcDbEntity* e = nullptr;
    ASSERT_EQ(gcdbOpenObject(e, id, GcDb::kForWrite), Gcad::eOk);
    EXPECT_EQ(e->erase(), Gcad::eOk);
    e->close();
  }

  // A text style of the drawing drawing with the font file named (an SHX file or a TrueType one); marked as a
  // shape file, it is how a drawing loads one.
  GcDbObjectId Add_Text_Style(const wchar_t* name, const wchar_t* file, bool shape_file = false) {
    GcDbTextStyleTable* styles = nullptr;
    EXPECT_EQ(db_.getTextStyleTable(styles, GcDb::kForWrite), Gcad::eOk);
    auto* style = new GcDbTextStyleTableRecord();
    (void)style->setName(name);
    (void)style->setFileName(file);
    if (shape_file) style->setIsShapeFile(true);
    GcDbObjectId id;
    EXPECT_EQ(styles->add(id, style), Gcad::eOk);
    style->close();
    styles->close();
    return id;
  }

  GcDbObjectId New_Block(const wchar_t* name) {
    GcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(db_.getBlockTable(blocks, GcDb::kForWrite), Gcad::eOk);
    auto* record = new GcDbBlockTableRecord();
    (void)record->setName(name);
    EXPECT_EQ(blocks->add(record), Gcad::eOk);
    const GcDbObjectId id = record->objectId();
    record->close();
    blocks->close();
    return id;
  }

  // Makes the test's folder the host's prefix and installs the host there (its support files, its program
  // folder's ltypeshp.shx).
  void Install() {
    test_support::Use_As_Prefix(dir_);
    std::wstring failed;
    ASSERT_TRUE(gcad_host::Prepare_Installation(failed)) << win::Wide_To_Utf8(failed);
  }

  // Loads linetypes from the host's shipped acad.lin (written into the test's folder).
  void Load_Linetype(const wchar_t* name) {
    std::wstring failed;
    const std::wstring folder = win::To_Windows_Path(dir_.path());
    ASSERT_TRUE(gcad_host::Install_Linetype_Files(folder, failed)) << dir_.path();
    ASSERT_EQ(gcad_host::Load_Linetype_File(&db_, name, (folder + L"\\acad.lin").c_str()), Gcad::eOk);
  }

  // The window (x1,y1)-(x2,y2) of model space onto a page of w x h mm, fitted (the window's shape is the page's);
  // pictures recorded at most picture_dpi pixels an inch (0: their own size).
  std::vector<std::string> Record(double x1, double y1, double x2, double y2, double w, double h,
                                  double picture_dpi = 0) {
    Recording_Device device(picture_dpi);
    Draw(device, x1, y1, x2, y2, w, h);
    EXPECT_TRUE(device.Finish().ok());
    return device.Lines();
  }

  Page_Image Plot(const wchar_t* driver, double x1, double y1, double x2, double y2, double w, double h, double dpi) {
    const std::string out = dir_ / (driver == std::wstring(L"pdf") ? "sheet.pdf" : "sheet.png");
    std::unique_ptr<Device> device = Find_Driver(driver)->make(Device_Options{out, dpi, 0xFFFFFF});
    Draw(*device, x1, y1, x2, y2, w, h);
    const Status status = device->Finish();
    EXPECT_TRUE(status.ok());
    std::string png = out;
    if (driver == std::wstring(L"pdf")) {
      png = dir_ / "pdf-page.png";
      const std::string command = "pdftoppm -png -r " + std::to_string(static_cast<int>(dpi)) + " -singlefile '" + out +
                                  "' '" + dir_ / "pdf-page" + "'";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                                        cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(image);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    cairo_surface_flush(image);
    return Page_Image{std::shared_ptr<cairo_surface_t>(image, cairo_surface_destroy), dpi};
  }

  static long Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  static std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  // Figures in the recorded strokes: each starts with a move.
  static long Figures(const std::vector<std::string>& lines) {
    long n = 0;
    for (const auto& l : With(lines, "stroke"))
      for (std::size_t i = 0; (i = l.find(" M", i)) != std::string::npos; ++i) ++n;
    return n;
  }

  GcDbDatabase db_;
  GcDbDatabase* plotted_ = &db_;  // the drawing Record and Plot draw
  test_support::Temp_Folder dir_;

 private:
  void Draw(Device& device, double x1, double y1, double x2, double y2, double w, double h) {
    Paper_Request request;
    request.x1 = x1, request.y1 = y1, request.x2 = x2, request.y2 = y2;
    request.paper_width_mm = w, request.paper_height_mm = h;
    Paper_Transform transform;
    EXPECT_TRUE(Window_To_Paper(request, transform).ok());
    device.Begin_Page(Page{w, h});
    Plot_Renderer renderer(device, transform, Clip_Rect{0, 0, w, h}, Render_Settings{});
    renderer.Draw_Space(plotted_->modelSpaceId(), Box{x1, y1, x2, y2});
    device.End_Page();
  }
};

}  // namespace gcad_plot::test
