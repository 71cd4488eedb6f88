// The kinds drawn from their own data (MLINE, ACAD_TABLE, MESH, 3DFACE, RAY, XLINE) are read as their own
// classes and saved so that the drawing reopens the same, as an independent reader (ezdxf) sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_mesh.h"
#include "gcad/db/gcdb_mline.h"
#include "gcad/db/gcdb_rays.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_table.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

// What a drawing holds of these kinds, one line per entity in drawing order, numbers rounded.
std::string Summary(GcDbDatabase* db) {
  std::ostringstream out;
  out.precision(6);
  GcDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(gcdbOpenObject(space, db->modelSpaceId(), GcDb::kForRead), Gcad::eOk);
  const GcDbObjectIdArray ids = space->Entities();
  space->close();
  for (const GcDbObjectId& id : ids) {
    GcDbObject* o = id.stub()->object;
    if (auto* m = GcDbMline::cast(o)) {
      out << "MLINE";
      for (const auto& v : m->Vertices()) out << " " << v.point.x << "," << v.point.y;
      out << "\n";
    } else if (auto* mesh = GcDbSubDMesh::cast(o)) {
      out << "MESH " << mesh->Vertices().size() << " " << mesh->Faces().size() << " " << mesh->Edges().size() << "\n";
    } else if (auto* t = GcDbTable::cast(o)) {
      out << "ACAD_TABLE " << win::Wide_To_Utf8(t->Block_Name()) << " " << t->Cells().cells.size() << "\n";
    } else if (auto* f = GcDbFace::cast(o)) {
      GcGePoint3d p;
      (void)f->getVertexAt(2, p);
      out << "3DFACE " << p.x << "," << p.y << "\n";
    } else if (auto* r = GcDbRay::cast(o)) {
      out << (GcDbXline::cast(o) ? "XLINE " : "RAY ") << r->basePoint().x << "," << r->basePoint().y << "\n";
    }
  }
  return out.str();
}

// The same summary as ezdxf reads the file.
const char* kEzdxfSummary = R"(
import sys, ezdxf
from ezdxf import recover
doc, auditor = recover.readfile(sys.argv[1])
for e in doc.modelspace():
    t = e.dxftype()
    if t == 'MLINE':
        print('MLINE' + ''.join(' %g,%g' % (v.location.x, v.location.y) for v in e.vertices))
    elif t == 'MESH':
        print('MESH %d %d %d' % (len(e.vertices), len(e.faces), len(e.edges)))
    elif t == 'ACAD_TABLE':
        print('ACAD_TABLE')
    elif t == '3DFACE':
        print('3DFACE %g,%g' % (e.dxf.vtx2.x, e.dxf.vtx2.y))
    elif t in ('RAY', 'XLINE'):
        print('%s %g,%g' % (t, e.dxf.start.x, e.dxf.start.y))
print('errors %d' % len(auditor.errors))
)";

TEST(Entity_Kinds_Files, ThePublicDrawingsKindsAreReadAsTheirClassesAndSavedToReopenTheSame) {
  test_support::Temp_Folder work;
  std::wstring error;
  const std::string source = std::string(GC_PUBLIC_DXF_DIR) + "/netdxf_sample.dxf";
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(source), error);
  ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
  const std::string read = Summary(db.get());
  EXPECT_EQ(read,
            "3DFACE 260,90\n"
            "MLINE 110,-90 110,-10\n"
            "MLINE 110,-50 190,-50\n"
            "RAY 0,100\n"
            "XLINE 150,150\n"
            "MESH 62 72 132\n"
            "ACAD_TABLE *T12 21\n")
      << read;
  const std::string saved = work / "saved.dxf";
  ASSERT_TRUE(gcad_host::Save_Drawing(db.get(), win::Utf8_To_Wide(saved), error)) << win::Wide_To_Utf8(error);
  auto again = gcad_host::Open_Drawing(win::Utf8_To_Wide(saved), error);
  ASSERT_TRUE(again) << win::Wide_To_Utf8(error);
  EXPECT_EQ(Summary(again.get()), read);
  // ezdxf reads the same from the saved file as from the original, and finds nothing to mend in it.
  const std::string script = work / "summary.py";
  test_support::Write_File(script, kEzdxfSummary);
  const std::string before = test_support::Command_Output("/usr/bin/python3 '" + script + "' '" + source + "' 2>&1");
  const std::string after = test_support::Command_Output("/usr/bin/python3 '" + script + "' '" + saved + "' 2>&1");
  EXPECT_EQ(after, before);
  EXPECT_NE(after.find("MESH 62 72 132\n"), std::string::npos) << after;
  EXPECT_NE(after.find("errors 0\n"), std::string::npos) << after;
}

}  // namespace
