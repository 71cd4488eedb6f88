// Exploding block references: the references inside keep their attributes, the exploded one's own attributes
// give way to its block's attribute definitions. On the sample project's title block "A2图框".
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"

namespace {

// The title block's attributes by tag, with the value and where it stands.
struct Shown {
  std::wstring value;
  GcGePoint3d position;
};

std::map<std::wstring, Shown> Attributes_Of(const GcDbBlockReference* reference) {
  std::map<std::wstring, Shown> found;
  std::unique_ptr<GcDbObjectIterator> it(reference->attributeIterator());
  for (; !it->done(); it->step()) {
    GcDbAttribute* a = nullptr;
    if (gcdbOpenObject(a, it->objectId(), GcDb::kForRead) != Gcad::eOk) continue;
    found[a->tag()] = {a->textString(), a->position()};
    a->close();
  }
  return found;
}

class Title_Block_Explode : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring error;
    source_ = gcad_host::Open_Drawing(win::Ansi_To_Wide(std::string(KV_SAMPLES_DIR) + "/community_centre.dxf", CP_UTF8),
                                      error);
    ASSERT_NE(source_, nullptr) << win::Wide_To_Ansi(error, CP_UTF8);
    GcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(gcdbOpenObject(ms, source_->modelSpaceId(), GcDb::kForRead), Gcad::eOk);
    for (const auto& id : ms->Entities()) {
      GcDbBlockReference* r = nullptr;
      if (gcdbOpenObject(r, id, GcDb::kForRead) != Gcad::eOk) continue;
      if (r->Block_Name() == L"A2图框" && Attributes_Of(r)[L"图号"].value == L"建施-02") frame_ = id;
      r->close();
    }
    ms->close();
    ASSERT_FALSE(frame_.isNull());
  }
  std::shared_ptr<GcDbDatabase> source_;
  GcDbObjectId frame_;
};

// The sheet written out and inserted as a block, as a DWG extract makes it, then exploded 1000 right and 2000
// up: the frame's reference among the pieces, put into model space, holds every attribute, moved with it.
TEST_F(Title_Block_Explode, AReferenceInsideKeepsEveryAttributeMovedWithIt) {
  GcDbBlockReference* frame = nullptr;
  ASSERT_EQ(gcdbOpenObject(frame, frame_, GcDb::kForRead), Gcad::eOk);
  const std::map<std::wstring, Shown> before = Attributes_Of(frame);
  const GcGePoint3d base = frame->position();
  frame->close();
  ASSERT_EQ(before.size(), 3u);

  GcDbDatabase* written = nullptr;
  ASSERT_EQ(source_->wblock(written, GcDbObjectIdArray{frame_}, base), Gcad::eOk);
  GcDbDatabase target(true);
  GcDbObjectId sheet;
  ASSERT_EQ(target.insert(sheet, L"BK", written), Gcad::eOk);
  delete written;

  GcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(gcdbOpenObject(ms, target.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  GcDbBlockReference reference(GcGePoint3d(1000, 2000, 0), sheet);
  GcDbVoidPtrArray pieces;
  ASSERT_EQ(reference.explode(pieces), Gcad::eOk);
  GcDbObjectId nested;
  for (void* p : pieces) {
    auto* piece = static_cast<GcDbEntity*>(p);
    GcDbObjectId id;
    ASSERT_EQ(ms->appendGcDbEntity(id, piece), Gcad::eOk);
    if (GcDbBlockReference::cast(piece) != nullptr) nested = id;
    piece->close();
  }
  ms->close();
  ASSERT_FALSE(nested.isNull());

  GcDbBlockReference* copy = nullptr;
  ASSERT_EQ(gcdbOpenObject(copy, nested, GcDb::kForRead), Gcad::eOk);
  const std::map<std::wstring, Shown> after = Attributes_Of(copy);
  copy->close();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [tag, shown] : before) {
    ASSERT_EQ(after.count(tag), 1u) << win::Wide_To_Ansi(tag, CP_UTF8);
    EXPECT_EQ(after.at(tag).value, shown.value);
    EXPECT_NEAR(after.at(tag).position.x, shown.position.x - base.x + 1000, 1e-6);
    EXPECT_NEAR(after.at(tag).position.y, shown.position.y - base.y + 2000, 1e-6);
  }
  EXPECT_EQ(after.at(L"图号").value, L"建施-02");
  EXPECT_EQ(after.at(L"图名").value, L"一层平面图");
  EXPECT_EQ(after.at(L"比例").value, L"1:100");
}

// The frame's reference exploded itself: its block's three attribute definitions come back, showing their tags;
// no attribute of the reference is among the pieces.
TEST_F(Title_Block_Explode, TheExplodedReferencesOwnAttributesGiveWayToTheDefinitions) {
  GcDbBlockReference* frame = nullptr;
  ASSERT_EQ(gcdbOpenObject(frame, frame_, GcDb::kForRead), Gcad::eOk);
  GcDbVoidPtrArray pieces;
  ASSERT_EQ(frame->explode(pieces), Gcad::eOk);
  frame->close();
  std::vector<std::wstring> tags;
  int attributes = 0;
  for (void* p : pieces) {
    auto* piece = static_cast<GcDbEntity*>(p);
    if (auto* def = GcDbAttributeDefinition::cast(piece)) tags.push_back(def->tag());
    if (GcDbAttribute::cast(piece) != nullptr) ++attributes;
    delete piece;
  }
  std::vector<std::wstring> expected = {L"图名", L"图号", L"比例"};
  std::sort(tags.begin(), tags.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tags, expected);
  EXPECT_EQ(attributes, 0);
}

}  // namespace
