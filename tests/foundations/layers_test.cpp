/*
 * Checks how the drawing helper handles layers, linetypes and stamp pictures, and how it turns a
 * colour index into red, green and blue. The fixture supplies a new, locked drawing, and the tests
 * make layers by name, change their flags through the helper and read the stored records back.
 * Pictures are tiny files written to a temporary folder. The helper, the plot settings and the
 * host's image class flag are shared by the whole program, so tests set what they rely on and put
 * changed settings back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/bplot_cfg.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/host_services.h"
#include "support/host_session.h"
#include "support/temp_folder.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

// The host session and the folder are members, so both exist before the constructor's body asks
// for the document manager, and the lock is returned before either is destroyed.
class Layer_Session : public ::testing::Test {
 protected:
  Layer_Session() {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
  }
  ~Layer_Session() override { (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument()); }

  // Counted before and after a lookup, this shows whether a layer was added that should have been
  // found.
  static std::size_t Layer_Count() {
    GcDbLayerTable* table = nullptr;
    EXPECT_EQ(gcdbCurDwg()->getLayerTable(table, GcDb::kForRead), Gcad::eOk);
    const std::size_t n = table->Records().size();
    table->close();
    return n;
  }
  // Follows the layer's linetype id to the name stored in the linetype table, so the result has
  // the table's spelling and not that of the caller.
  static CString Layer_Linetype(GcDbObjectId layer) {
    GcDbLayerTableRecord* record = nullptr;
    EXPECT_EQ(gcdbOpenObject(record, layer, GcDb::kForRead), Gcad::eOk);
    CString name;
    EXPECT_TRUE(G_Drawing_Helper.Linetype_Name(name, record->linetypeObjectId()));
    record->close();
    return name;
  }
  // A PNG header is all the image definition reads: its size.
  std::wstring Picture(const std::string& name, unsigned width, unsigned height) const {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length 8 is needed because the text begins with zero bytes, at which a plain C string
    // would end. These bytes give the header's length, 13, and its type.
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    // PNG numbers have their highest byte first: a width of 40 becomes 00 00 00 28.
    for (unsigned v : {width, height})
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
    // Zeros stand in for the header's last five bytes and its checksum.
    bytes += std::string(17, '\0');
    test_support::Write_File(work_ / name, bytes);
    return win::To_Windows_Path(work_ / name);
  }

 private:
  test_support::Host_Session host_;
  test_support::Temp_Folder work_;
};

TEST_F(Layer_Session, Snapshot_Lists_Exactly_The_Frozen_And_The_Off_Layers) {
  const GcDbObjectId frozen = G_Drawing_Helper.Layer_Id(L"Frozen");
  const GcDbObjectId off = G_Drawing_Helper.Layer_Id(L"Off");
  const GcDbObjectId both = G_Drawing_Helper.Layer_Id(L"Both");
  const GcDbObjectId shown = G_Drawing_Helper.Layer_Id(L"Shown");
  G_Drawing_Helper.Set_Layer_Flag(frozen, Layer_State::Frozen, true);
  G_Drawing_Helper.Set_Layer_Flag(off, Layer_State::Off, true);
  G_Drawing_Helper.Set_Layer_Flag(both, Layer_State::Frozen, true);
  G_Drawing_Helper.Set_Layer_Flag(both, Layer_State::Off, true);
  G_Drawing_Helper.Set_Layer_Flag(shown, Layer_State::Locked, true);
  // The list starts with a layer that is locked but not hidden. The snapshot has to replace old
  // contents, and a lock alone must not bring the layer in.
  G_Drawing_Helper.Frozen_Layer_Ids = {shown};
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  // The ids come in the order the layers were made, and a layer that is both frozen and off is in
  // both lists.
  EXPECT_EQ(G_Drawing_Helper.Frozen_Layer_Ids, (GcDbObjectIdArray{frozen, both}));
  EXPECT_EQ(G_Drawing_Helper.Off_Layer_Ids, (GcDbObjectIdArray{off, both}));
  EXPECT_TRUE(G_Drawing_Helper.Layer_Flag(shown, static_cast<Layer_State>(5)));
}

TEST_F(Layer_Session, Layers_Are_Found_Without_Case_And_Keep_Their_State_When_Coloured) {
  const GcDbObjectId stamp = G_Drawing_Helper.Make_Layer(L"KV_Stamp", 1);
  const std::size_t count = Layer_Count();
  int existed = 0;
  EXPECT_EQ(G_Drawing_Helper.Find_Or_Add_Layer(L"kv_stamp", existed), stamp);
  // Set to 1 when the layer was found and to 0 when it had to be made.
  EXPECT_EQ(existed, 1);
  EXPECT_EQ(Layer_Count(), count);
  G_Drawing_Helper.Set_Layer_Flag(stamp, Layer_State::Off, true);
  // The name differs only in case, so this recolours the existing layer and returns its id. The
  // layer was switched off just before and must stay off.
  EXPECT_EQ(G_Drawing_Helper.Make_Layer(L"KV_STAMP", 118), stamp);
  GcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(gcdbOpenObject(record, stamp, GcDb::kForRead), Gcad::eOk);
  EXPECT_EQ(record->colorIndex(), 118);
  EXPECT_TRUE(record->isOff());
  record->close();
  // A name of 400 characters is cut to 299 and the layer is still made, so longer names that share
  // their first 299 characters would meet in one layer.
  const CString long_name(std::wstring(400, L'x').c_str());
  const GcDbObjectId cut = G_Drawing_Helper.Find_Or_Add_Layer(long_name, existed);
  EXPECT_EQ(existed, 0);
  CString name;
  ASSERT_EQ(gcdbOpenObject(record, cut, GcDb::kForRead), Gcad::eOk);
  EXPECT_EQ(record->Name().size(), 299u);
  record->close();
}

TEST_F(Layer_Session, Linetypes_Come_From_The_Host_Files) {
  const GcDbObjectId layer = G_Drawing_Helper.Layer_Id(L"Lines");
  // A new drawing does not have this linetype, so the id found after the next call can only come
  // from loading it.
  EXPECT_TRUE(G_Drawing_Helper.Linetype_Id(L"DASHED").isNull());
  G_Drawing_Helper.Set_Layer_Linetype(layer, L"dashed");
  EXPECT_EQ(Layer_Linetype(layer), L"DASHED");
  GcDbLinetypeTableRecord* dashed = nullptr;
  ASSERT_EQ(gcdbOpenObject(dashed, G_Drawing_Helper.Linetype_Id(L"DASHED"), GcDb::kForRead), Gcad::eOk);
  EXPECT_DOUBLE_EQ(dashed->patternLength(), 0.75) << "acad.lin is read first, in inches";
  dashed->close();
  // Only the millimetre file has the ISO pen family.
  G_Drawing_Helper.Set_Layer_Linetype(layer, L"ACAD_ISO02W100");
  EXPECT_EQ(Layer_Linetype(layer), L"ACAD_ISO02W100");
  // A linetype found nowhere leaves the layer with the one it had.
  G_Drawing_Helper.Set_Layer_Linetype(layer, L"NO_SUCH_TYPE");
  EXPECT_EQ(Layer_Linetype(layer), L"ACAD_ISO02W100");
  for (const wchar_t* file : {L"\\Support\\acad.lin", L"\\Support\\acadiso.lin"})
    EXPECT_TRUE(test_support::File_Exists(win::To_Host_Path(gcad_host::Install_Folder() + file)));
}

TEST_F(Layer_Session, Stamp_Picture_Is_Placed_On_Its_Layer_Which_Keeps_Its_States) {
  // Frozen and locked are set so that the insertion has to work around both and restore them. The
  // off flag, never set, must not appear.
  const GcDbObjectId layer = G_Drawing_Helper.Make_Layer(L"KV_Stamp", 3);
  G_Drawing_Helper.Set_Layer_Flag(layer, Layer_State::Frozen, true);
  G_Drawing_Helper.Set_Layer_Flag(layer, Layer_State::Locked, true);
  const std::wstring first = Picture("first.png", 40, 20);
  const GcDbObjectId image_id = G_Drawing_Helper.Insert_Image(L"STAMP", first.c_str(), GcGePoint3d(10, 10, 0), 7, 5, 0);
  ASSERT_FALSE(image_id.isNull());
  EXPECT_TRUE(G_Drawing_Helper.Layer_Flag(layer, Layer_State::Frozen));
  EXPECT_TRUE(G_Drawing_Helper.Layer_Flag(layer, Layer_State::Locked));
  EXPECT_FALSE(G_Drawing_Helper.Layer_Flag(layer, Layer_State::Off));
  GcDbRasterImage* image = nullptr;
  ASSERT_EQ(gcdbOpenObject(image, image_id, GcDb::kForRead), Gcad::eOk);
  GcGePoint3d origin;
  GcGeVector3d u, v;
  image->getOrientation(origin, u, v);
  // The insertion point is the picture's middle, and the halves are whole numbers: 7 / 2 gives 3
  // and 5 / 2 gives 2, so the corner is at (7, 8) and not at (6.5, 7.5). The size comes from the
  // arguments, not from the 40 by 20 pixels.
  EXPECT_TRUE(origin.isEqualTo(GcGePoint3d(7, 8, 0), 1e-9));
  EXPECT_TRUE(u.isEqualTo(GcGeVector3d(7, 0, 0), 1e-9));
  EXPECT_EQ(image->layerId(), layer);
  EXPECT_TRUE(image->isSetDisplayOpt(GcDbRasterImage::kTransparent));
  const GcDbObjectId first_def = image->imageDefId();
  image->close();

  // The name is taken: the second picture's definition is dropped.
  const std::wstring second = Picture("second.png", 10, 10);
  // The names are compared without case, so "stamp" meets the entry "STAMP" and the new image
  // shares the first definition.
  const GcDbObjectId again = G_Drawing_Helper.Insert_Image(L"stamp", second.c_str(), GcGePoint3d(0, 0, 0), 4, 4, 1);
  ASSERT_EQ(gcdbOpenObject(image, again, GcDb::kForRead), Gcad::eOk);
  EXPECT_EQ(image->imageDefId(), first_def);
  image->close();

  G_Drawing_Helper.Remove_Image_Name(L"STAMP");
  GcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(gcdbOpenObject(dictionary, GcDbRasterImageDef::imageDictionary(gcdbCurDwg()), GcDb::kForRead), Gcad::eOk);
  EXPECT_FALSE(dictionary->has(L"STAMP"));
  dictionary->close();
  // Only the dictionary entry goes. The definition itself has to survive, because images already
  // placed still point to it.
  EXPECT_FALSE(first_def.isErased());

  EXPECT_TRUE(G_Drawing_Helper.Insert_Image(L"NONE", L"C:\\missing.png", GcGePoint3d(0, 0, 0), 4, 4, 0).isNull());
}

// A host that has not loaded its image classes refuses the first definition; registering them lets the
// second try in. A name the dictionary refuses fails both tries and is reported once.
TEST_F(Layer_Session, Stamp_Picture_Registers_The_Image_Classes_When_The_Host_Lacks_Them) {
  const std::wstring picture = Picture("late.png", 10, 10);
  gcad_host::Set_Image_Classes_Loaded(false);
  win::Transcript_Clear();
  const GcDbObjectId image_id = G_Drawing_Helper.Insert_Image(L"LATE", picture.c_str(), GcGePoint3d(0, 0, 0), 4, 4, 0);
  // Read before the flag is put back, since afterwards it would show the test's own setting and
  // not what the helper did.
  const bool loaded = gcad_host::Image_Classes_Loaded();
  gcad_host::Set_Image_Classes_Loaded(true);
  EXPECT_FALSE(image_id.isNull());
  EXPECT_TRUE(loaded);
  // The first refusal is expected and must stay silent when the second try succeeds.
  EXPECT_EQ(win::Transcript_Text().find(L"Failed"), std::wstring::npos);
  GcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(gcdbOpenObject(dictionary, GcDbRasterImageDef::imageDictionary(gcdbCurDwg()), GcDb::kForRead), Gcad::eOk);
  EXPECT_TRUE(dictionary->has(L"LATE"));
  dictionary->close();

  win::Transcript_Clear();
  EXPECT_TRUE(G_Drawing_Helper.Insert_Image(L"", picture.c_str(), GcGePoint3d(0, 0, 0), 4, 4, 0).isNull());
  EXPECT_EQ(win::Transcript_Text(), L"\n Failed，未能生成AcDbRasterImage !\n");
}

TEST_F(Layer_Session, Stamp_Picture_Goes_Behind_Or_In_Front_Of_The_Sheet) {
  const std::wstring picture = Picture("order.png", 10, 10);
  // The second pass finds the first pass's line and picture still in the drawing, so the new
  // picture is compared with older entities as well.
  for (const int behind : {1, 0}) {
    G_BPlot_Cfg.Stamps_Behind = behind;
    GcDbLine* line = new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(100, 0, 0));
    // The line is appended before the picture. A picture meant to go behind therefore has to be
    // moved, as it would otherwise end up last.
    const GcDbObjectId line_id = G_Drawing_Helper.Append_Entity(line, 256, true);
    const GcDbObjectId image_id =
        G_Drawing_Helper.Insert_Image(L"ORDER", picture.c_str(), GcGePoint3d(50, 0, 0), 10, 10, 0);
    ASSERT_FALSE(image_id.isNull());
    GcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(gcdbOpenObject(space, gcdbCurDwg()->modelSpaceId(), GcDb::kForRead), Gcad::eOk);
    // The list runs from back to front, so its first entity is covered by the later ones.
    const GcDbObjectIdArray order = space->Entities();
    space->close();
    if (behind)
      EXPECT_EQ(order.front(), image_id) << "behind everything";
    else
      EXPECT_EQ(order.back(), image_id) << "in front of everything";
    EXPECT_NE(std::find(order.begin(), order.end(), line_id), order.end());
  }
  // The setting is global and would otherwise reach later tests.
  G_BPlot_Cfg.Stamps_Behind = 0;
}

}  // namespace

TEST(Drawing_Helper_Layers, ColourRgbFollowsTheHostPalette) {
  struct Case {
    int index, red, green, blue;
  };
  // Index 7 can appear black or white depending on the background; here it is expected as white.
  const Case cases[] = {{1, 255, 0, 0}, {5, 0, 0, 255}, {7, 255, 255, 255}, {8, 128, 128, 128}, {250, 51, 51, 51}};
  for (const auto& c : cases) {
    // No channel can be -1, so an output left unwritten fails the comparison.
    int r = -1, g = -1, b = -1;
    G_Drawing_Helper.Colour_Rgb(c.index, r, g, b);
    EXPECT_EQ(r, c.red) << c.index;
    EXPECT_EQ(g, c.green) << c.index;
    EXPECT_EQ(b, c.blue) << c.index;
  }
}
