// LEADER, MULTILEADER, ARC_DIMENSION, TOLERANCE and PDFUNDERLAY are read as their own classes from the public drawings
// and saved so that the drawing reopens the same, as an independent reader (ezdxf) sees it, with nothing to mend.
#include <gtest/gtest.h>

#include <sstream>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_arc_dimension.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_leader.h"
#include "gcad/db/gcdb_multileader.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_tolerance.h"
#include "gcad/db/gcdb_underlay.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"
#include "win/unicode.h"

namespace {

// What a drawing's model space holds of these kinds, one line per entity in drawing order, numbers rounded.
std::string Summary(GcDbDatabase* db) {
  std::ostringstream out;
  // Six significant digits in the default float format match Python's %g in the script below, so
  // both summaries can be compared as plain strings: an arc length prints as 92.0161 on both
  // sides.
  out.precision(6);
  for (const GcDbObjectId& id : GcDbBlockTableRecord::cast(db->modelSpaceId().stub()->object)->Entities()) {
    // The object is reached through its stub without being opened, so nothing has to be closed
    // here. An entity of another kind falls through all the casts and adds no line, just as the
    // script's query leaves it out.
    GcDbObject* o = id.stub()->object;
    if (auto* l = GcDbLeader::cast(o)) {
      out << "LEADER " << l->Vertices().size() << " " << l->Vertices()[0].x << "," << l->Vertices()[0].y << "\n";
    } else if (auto* m = GcDbMLeader::cast(o)) {
      const gcdb_mleader::Description d = m->Description();
      std::size_t lines = 0;
      // Lines are counted over all leaders together, as the script flattens them before taking
      // len.
      for (const auto& leader : d.leaders) lines += leader.lines.size();
      // With no line at all the point stays at 0,0, which is also what the script's empty Vec3()
      // prints.
      const GcGePoint3d first = lines ? d.leaders[0].lines[0].vertices[0] : GcGePoint3d();
      // The text is compared by length only: the 12 ending the 2007 drawing's expected line is a
      // character count, not the wording.
      out << "MULTILEADER " << lines << " " << first.x << "," << first.y << " " << d.text.size() << "\n";
    } else if (auto* a = GcDbArcDimension::cast(o)) {
      // The script prints the measurement stored in the file, so the value given here has to agree
      // with it to six digits.
      out << "ARC_DIMENSION " << a->Centre().x << "," << a->Centre().y << " " << a->Measurement() << "\n";
    } else if (auto* t = GcDbFcf::cast(o)) {
      // The text goes out with its formatting codes unexpanded, as the script prints the raw
      // content.
      out << "TOLERANCE " << win::Wide_To_Utf8(t->Text()) << "\n";
    } else if (auto* u = GcDbPdfReference::cast(o)) {
      // File and page name belong to the definition, not the reference, so they are looked up
      // through its id; the script follows the underlay's definition handle likewise.
      auto* definition = GcDbPdfDefinition::cast(u->definitionId().stub()->object);
      out << "PDFUNDERLAY " << u->position().x << "," << u->position().y << " " << u->Scale().x << " "
          << win::Wide_To_Utf8(definition->File()) << " " << win::Wide_To_Utf8(definition->Page_Name()) << "\n";
    }
  }
  return out.str();
}

// The same summary as ezdxf reads the file, and what its audit finds to mend.
const char* kEzdxfSummary = R"(
import sys
from ezdxf import recover
from ezdxf.math import Vec3

def leader(e):
    return '%d %g,%g' % (len(e.vertices), Vec3(e.vertices[0]).x, Vec3(e.vertices[0]).y)

def multileader(e):
    lines = [line for leader in e.context.leaders for line in leader.lines]
    first = Vec3(lines[0].vertices[0]) if lines else Vec3()
    text = e.context.mtext.default_content if e.context.mtext else ''
    return '%d %g,%g %d' % (len(lines), first.x, first.y, len(text))

said = {
    'LEADER': leader,
    'MULTILEADER': multileader,
    'ARC_DIMENSION': lambda e: '%g,%g %g' % (e.dxf.defpoint4.x, e.dxf.defpoint4.y, e.dxf.actual_measurement),
    'TOLERANCE': lambda e: e.dxf.content,
    'PDFUNDERLAY': lambda e: '%g,%g %g %s %s' % (e.dxf.insert.x, e.dxf.insert.y, e.dxf.scale_x,
                                                 doc.entitydb[e.dxf.underlay_def_handle].dxf.filename,
                                                 doc.entitydb[e.dxf.underlay_def_handle].dxf.name),
}
doc, auditor = recover.readfile(sys.argv[1])
for e in doc.modelspace().query(' '.join(said)):
    print(e.dxftype() + ' ' + said[e.dxftype()](e))
print('errors %d' % len(auditor.errors))
)";

TEST(Annotation_Kinds_Files, ThePublicDrawingsAnnotationsAndUnderlaysAreReadAsTheirClassesAndSavedToReopenTheSame) {
  test_support::Temp_Folder work;
  const std::string script = work / "summary.py";
  test_support::Write_File(script, kEzdxfSummary);
  struct Case {
    const char* file;
    // Each entry ends in a newline, so a match must reach the end of its line: page "1" would not
    // match page "10". Entities not listed here are still covered by the comparisons below.
    std::vector<const char*> holds;  // lines the summary must have
  } cases[] = {
      {"netdxf_sample.dxf",
       {"LEADER 4 710,-190\n", "ARC_DIMENSION 840,-190 92.0161\n", "PDFUNDERLAY 910,10 6.84086 .\\sample.pdf 1\n"}},
      {"libredwg_example_2007.dxf",
       {"MULTILEADER 1 -2577.7,142.429 12\n", "ARC_DIMENSION 5929.4,3203.81 2675.62\n",
        "TOLERANCE {\\Fgdt;r}%%v1%%v2%%v%%v%%v^J10\n"}},
      {"threedxf_api-cw750-details.dxf", {"LEADER 3 653.955,348.867\n"}},
  };
  for (const Case& c : cases) {
    std::wstring error;
    const std::string source = std::string(GC_PUBLIC_DXF_DIR) + "/" + c.file;
    auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(source), error);
    ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
    // Taken before saving, so that a change made to the open drawing by the save cannot slip into
    // the expected value.
    const std::string read = Summary(db.get());
    // Without these fixed lines, a reader that recognised none of the kinds would give empty
    // summaries that agree with each other after reopening.
    for (const char* line : c.holds) EXPECT_NE(read.find(line), std::string::npos) << c.file << ": " << line << read;
    const std::string saved = work / (std::string("saved-") + c.file);
    ASSERT_TRUE(gcad_host::Save_Drawing(db.get(), win::Utf8_To_Wide(saved), error)) << win::Wide_To_Utf8(error);
    auto again = gcad_host::Open_Drawing(win::Utf8_To_Wide(saved), error);
    ASSERT_TRUE(again) << win::Wide_To_Utf8(error);
    EXPECT_EQ(Summary(again.get()), read) << c.file;
    // ezdxf reads from the saved file what we read from the original, and what it read from the original.
    const std::string before = test_support::Command_Output("/usr/bin/python3 '" + script + "' '" + source + "' 2>&1");
    const std::string after = test_support::Command_Output("/usr/bin/python3 '" + script + "' '" + saved + "' 2>&1");
    EXPECT_EQ(after, before) << c.file;
    // Standard error is captured too, so a script that fails alike on both files passes the
    // comparison above but not this one. Entity order counts as well, since the whole output must
    // match.
    EXPECT_EQ(after, read + "errors 0\n") << c.file;
  }
}

}  // namespace
