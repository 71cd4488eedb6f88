// The builder's drawings as an independent reader (ezdxf) sees them: every helper gives the entity and the
// values it was asked for.
#include "support/dxf_builder.h"

#include <gtest/gtest.h>

#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace {

// Prints the release, the layer Walls, then a line for an entity: its space, type, layer and
// handle, followed by the values of its type. Blocks whose names begin with * are passed over,
// since those hold the contents of the layouts, which the last loop lists; without that check
// these entities would come out twice.
const char* kEzdxfSummary = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(doc.dxfversion)
for layer in doc.layers:
    if layer.dxf.name == 'Walls':
        print('LAYER Walls %d %s' % (layer.dxf.color, layer.dxf.linetype))
def show(space, e):
    t = e.dxftype()
    head = '%s %s %s %s' % (space, t, e.dxf.layer, e.dxf.handle)
    if t == 'LINE':
        print(head, '%g,%g,%g %g,%g,%g' % (tuple(e.dxf.start) + tuple(e.dxf.end)))
    elif t == 'LWPOLYLINE':
        print(head, e.closed, ' '.join('%g,%g' % (x, y) for x, y in e.get_points('xy')))
    elif t == 'TEXT':
        print(head, '%g,%g %g %s' % (e.dxf.insert.x, e.dxf.insert.y, e.dxf.height, e.dxf.text))
    elif t == 'INSERT':
        print(head, '%s %g,%g %g %g %g' % (e.dxf.name, e.dxf.insert.x, e.dxf.insert.y, e.dxf.xscale, e.dxf.yscale,
                                          e.dxf.zscale))
for block in doc.blocks:
    if not block.name.startswith('*'):
        for e in block:
            show(block.name, e)
for layout in doc.layouts:
    for e in layout:
        show(layout.name, e)
)";

TEST(Dxf_Builder, AnIndependentReaderFindsWhatEachHelperWrote) {
  test_support::Dxf_Builder d;
  d.Header("AC1021").Section("TABLES").Table("LAYER", 1).Layer("Walls", 3).End_Table().End_Section();
  // No layer is given, so the head's default puts the line on layer 0. The 1e-3 tries the writing
  // of a small real: the reader must get 0.001 back.
  d.Section("BLOCKS").Block("TK").Line(0, 0.5, 1, 1e-3, {.handle = "B0", .subclass = "AcDbLine"});
  d.End_Block().End_Section().Section("ENTITIES");
  // Written first but expected last: group 67 puts it in paper space, and the script lists the
  // model's entities before those of Layout1.
  d.Rectangle(-1.5, 0, 420, 297, {.handle = "A0", .paper_space = true, .layer = "Walls", .subclass = "AcDbPolyline"});
  d.Lwpolyline({{0, 0}, {10, 0}, {10, 5}}, false, {.handle = "A1", .subclass = "AcDbPolyline"});
  d.Text(1, 2, 3.5, "建施-1", {.handle = "A2"});
  d.Insert("TK", 5, 6, {.handle = "A3"}).Scale(2, 0.25, 1);
  test_support::Temp_Folder work;
  test_support::Write_File(work / "built.dxf", d.End_Section().Eof());
  test_support::Write_File(work / "summary.py", kEzdxfSummary);
  // 2>&1 joins Python's errors to the compared text, so a failed import or a drawing ezdxf refuses
  // shows in the test's message.
  EXPECT_EQ(
      test_support::Command_Output("/usr/bin/python3 '" + work / "summary.py" + "' '" + work / "built.dxf" + "' 2>&1"),
      "AC1021\n"
      "LAYER Walls 3 CONTINUOUS\n"
      "TK LINE 0 B0 0,0.5,0 1,0.001,0\n"
      "Model LWPOLYLINE 0 A1 False 0,0 10,0 10,5\n"
      "Model TEXT 0 A2 1,2 3.5 建施-1\n"
      "Model INSERT 0 A3 TK 5,6 2 0.25 1\n"
      "Layout1 LWPOLYLINE Walls A0 True -1.5,0 420,0 420,297 -1.5,297\n");
}

}  // namespace
