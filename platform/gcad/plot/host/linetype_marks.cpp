// The texts and shapes embedded in complex linetypes, placed where their elements end along a stroke.
#include <cmath>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"
#include "gcad/plot/host/plot_renderer.h"
#include "win/transcript.h"

namespace gcad_plot {

void Plot_Renderer::Emit_Linetype_Marks(const Linetype_Look& linetype, const std::vector<Dash_Mark>& marks,
                                        double factor) {
  // The drawing's x axis on paper: an absolute rotation is measured from it.
  const Paper_Point o = To_Paper(GcGePoint3d(0, 0, 0)), x_axis = To_Paper(GcGePoint3d(1, 0, 0));
  const double paper_x = std::atan2(x_axis.y - o.y, x_axis.x - o.x);
  for (const Dash_Mark& mark : marks) {
    if (mark.element >= linetype.complex.size() || Given_Up()) continue;
    const gcdb_linetype::Element& e = linetype.complex[mark.element];
    auto* style = GcDbTextStyleTableRecord::cast(e.style.stub() ? e.style.stub()->object : nullptr);
    if (e.Has_Shape() || style == nullptr) {
      // Shapes come from shape files the stand-in cannot read (its SHX files hold no shapes): the dashes plot,
      // and the sheet says once which linetype lost what.
      if (std::find(shapes_said_.begin(), shapes_said_.end(), linetype.name) != shapes_said_.end()) continue;
      shapes_said_.push_back(linetype.name);
      const GCHAR* file = L"";
      if (style) (void)style->fileName(file);
      win::Transcript_Write(L"线型 " + linetype.name + L" 的" + (e.Has_Shape() ? L"形" : L"文字") + L"（" +
                            (e.Has_Shape() ? std::wstring(file) : e.text) + L"）无法绘制，只打印其线段。\n");
      continue;
    }
    if (e.text.empty()) continue;
    // Offsets run along the stroke and across it, in the pattern's units.
    const double ca = std::cos(mark.angle), sa = std::sin(mark.angle);
    Text_Item item;
    item.position = {mark.at.x + (ca * e.x - sa * e.y) * factor, mark.at.y + (sa * e.x + ca * e.y) * factor};
    item.rotation = (e.flags & 1) != 0 ? paper_x + e.rotation : mark.angle + e.rotation;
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
