// The texts and shapes embedded in complex linetypes, placed where their elements end along a stroke.
#include <algorithm>
#include <cmath>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"
#include "gcad/plot/host/plot_renderer.h"
#include "gcad/shape_file_search.h"
#include "gcad/shx_shape_outline.h"
#include "win/transcript.h"

namespace gcad_plot {

Plot_Renderer::Element_Shape Plot_Renderer::Decode_Shape(const gcdb_linetype::Element& e) {
  Element_Shape shape;
  if (!e.Has_Shape()) return shape;
  auto* style = GcDbTextStyleTableRecord::cast(e.style.stub() ? e.style.stub()->object : nullptr);
  const GCHAR* file = L"";
  if (style == nullptr || style->fileName(file) != Gcad::eOk || file == nullptr || file[0] == 0) return shape;
  std::string error;
  const auto shapes = gcad_host::Find_Shape_File(file, error);
  const gcad_host::Shx_Shape* found = shapes ? shapes->Find(e.shape) : nullptr;
  if (found == nullptr || !gcad_host::Shx_Shape_Outline(*shapes, *found, false, shape.outline, error)) return shape;
  shape.unit = 1.0 / shapes->Units_Per_Size();
  shape.drawable = true;
  return shape;
}

void Plot_Renderer::Emit_Linetype_Marks(const Linetype_Look& linetype, const std::vector<Dash_Mark>& marks,
                                        double factor) {
  // The drawing's x axis on paper: an absolute rotation is measured from it.
  const Paper_Point o = To_Paper(GcGePoint3d(0, 0, 0)), x_axis = To_Paper(GcGePoint3d(1, 0, 0));
  const double paper_x = std::atan2(x_axis.y - o.y, x_axis.x - o.x);
  // Each element's shape is decoded once a sheet.
  if (linetype.shapes.empty())
    for (const gcdb_linetype::Element& e : linetype.complex) linetype.shapes.push_back(Decode_Shape(e));
  for (const Dash_Mark& mark : marks) {
    if (mark.element >= linetype.complex.size() || Given_Up()) continue;
    const gcdb_linetype::Element& e = linetype.complex[mark.element];
    auto* style = GcDbTextStyleTableRecord::cast(e.style.stub() ? e.style.stub()->object : nullptr);
    const Element_Shape& shape = linetype.shapes[mark.element];
    if ((e.Has_Shape() && !shape.drawable) || style == nullptr) {
      // A shape file found nowhere (or without that shape), or a style the drawing lacks: the dashes plot, and
      // the sheet says once which linetype lost what.
      if (std::find(shapes_said_.begin(), shapes_said_.end(), linetype.name) != shapes_said_.end()) continue;
      shapes_said_.push_back(linetype.name);
      const GCHAR* file = L"";
      if (style) (void)style->fileName(file);
      win::Transcript_Write(L"线型 " + linetype.name + L" 的" + (e.Has_Shape() ? L"形" : L"文字") + L"（" +
                            (e.Has_Shape() ? std::wstring(file) : e.text) + L"）无法绘制，只打印其线段。\n");
      continue;
    }
    // Offsets run along the stroke and across it, in the pattern's units.
    const double ca = std::cos(mark.angle), sa = std::sin(mark.angle);
    const Paper_Point origin{mark.at.x + (ca * e.x - sa * e.y) * factor, mark.at.y + (sa * e.x + ca * e.y) * factor};
    const double turn = (e.flags & 1) != 0 ? paper_x + e.rotation : mark.angle + e.rotation;
    if (e.Has_Shape()) {
      // The shape at the element's scale (a negative one turns it half round), turned with the stroke.
      const double k = e.scale * shape.unit * factor, ct = std::cos(turn), st = std::sin(turn);
      auto place = [&](double x, double y) {
        return Paper_Point{origin.x + (ct * x - st * y) * k, origin.y + (st * x + ct * y) * k};
      };
      Path path;
      for (const gcad_host::Shx_Figure& figure : shape.outline.figures) {
        path.Move_To(place(figure.x, figure.y));
        for (const gcad_host::Shx_Segment& s : figure.segments) {
          if (s.bulge == 0)
            path.Line_To(place(s.x, s.y));
          else
            path.Bulge_To(place(s.x, s.y), s.bulge);
        }
      }
      if (path.Empty() || !(k != 0) || !std::isfinite(k)) continue;
      // The shape is drawn whole, not in the linetype's dashes; the window cuts it as any stroke.
      if (Finite_Or_Left_Out(path)) Emit_Solid(path);
      continue;
    }
    if (e.text.empty()) continue;
    Text_Item item;
    item.position = origin;
    item.rotation = turn;
    // The scale is the text's height, or a multiple of the style's fixed height.
    const double fixed = style->textSize();
    item.height_mm = std::fabs(e.scale) * (fixed > 0 ? fixed : 1) * factor;
    item.width_factor = style->xScale() > 0 ? style->xScale() : 1;
    const GCHAR* face = L"";
    (void)style->fileName(face);
    item.face = face;
    item.text = e.text;
    const gcdb_text::Font font = gcdb_text::Font_Of_Style(style->database(), style->Name());
    item.truetype = font.truetype;
    item.advance_mm = gcdb_text::Coded_Advance(font, e.text) * item.height_mm * item.width_factor;
    if (!std::isfinite(item.position.x) || !std::isfinite(item.position.y) || !std::isfinite(item.rotation) ||
        !(item.height_mm > 0) || !std::isfinite(item.height_mm))
      continue;
    // Whole or not at all, as any text: by where it starts.
    if (!clip_.Contains(item.position) || !Clips_Keep(item.position)) continue;
    ++pieces_;
    device_.Text(item);
  }
}

}  // namespace gcad_plot
