#include "gcad/plot/host/entity_drawing.h"

#include <cmath>
#include <cwctype>

#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

namespace gcad_plot {
namespace {

constexpr double kPi = 3.14159265358979323846;

GcDbObject* Object_Of(GcDbObjectId id) { return id.stub() ? id.stub()->object : nullptr; }

void Set_Traits(const GcDbEntity* e, GcGiWorldDraw* wd) {
  GcGiSubEntityTraits& t = wd->subEntityTraits();
  t.setLayer(e->layerId());
  t.setColor(e->colorIndex());
  if (e->True_Color() >= 0) t.setTrueColor(static_cast<std::uint32_t>(e->True_Color()));
  t.setLineWeight(static_cast<int>(e->lineWeight()));
  t.setFillType(false);
}

// An arc of a polyline segment from a to b with the given bulge, as centre, radius, start angle and sweep.
void Bulge_Arc(const GcGePoint3d& a, const GcGePoint3d& b, double bulge, GcGiWorldGeometry& g) {
  const double sweep = 4 * std::atan(bulge);
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  if (chord <= 0) return;
  const double radius = chord / (2 * std::sin(std::fabs(sweep) / 2));
  const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
  const double d = std::sqrt(std::max(radius * radius - chord * chord / 4, 0.0));
  // The centre lies left of the chord for a counter-clockwise arc shorter than half a turn.
  const double nx = -(b.y - a.y) / chord, ny = (b.x - a.x) / chord;
  const double side = (std::fabs(sweep) < kPi ? 1 : -1) * (sweep > 0 ? 1 : -1);
  const GcGePoint3d c(mx + nx * d * side, my + ny * d * side, a.z);
  const GcGeVector3d ref = GcGeVector3d(a.x - c.x, a.y - c.y, 0).normal();
  g.circularArc(c, radius, GcGeVector3d::kZAxis, ref, sweep);
}

// Vertices with bulges: straight runs as polylines, bulged segments as arcs.
void Draw_Bulged(const std::vector<GcGePoint3d>& points, const std::vector<double>& bulges, bool closed,
                 GcGiWorldGeometry& g) {
  const std::size_t n = points.size();
  if (n == 0) return;
  std::vector<GcGePoint3d> run{points[0]};
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const GcGePoint3d& a = points[i];
    const GcGePoint3d& b = points[(i + 1) % n];
    if (std::fabs(bulges[i]) > 1e-12) {
      if (run.size() > 1) g.polyline(static_cast<std::uint32_t>(run.size()), run.data());
      Bulge_Arc(a, b, bulges[i], g);
      run = {b};
    } else {
      run.push_back(b);
    }
  }
  if (run.size() > 1) g.polyline(static_cast<std::uint32_t>(run.size()), run.data());
}

GcGiTextStyle Style_Of(GcDbObjectId style_id, double height, double width_factor) {
  GcGiTextStyle style;
  style.height = height;
  style.width_factor = width_factor > 0 ? width_factor : 1;
  if (auto* s = GcDbTextStyleTableRecord::cast(Object_Of(style_id))) {
    std::wstring face;
    bool bold = false, italic = false;
    int charset = 0, family = 0;
    const GCHAR* file = nullptr;
    const GCHAR* big = nullptr;
    (void)s->fileName(file);
    (void)s->bigFontFileName(big);
    style.font_file = (s->font(face, bold, italic, charset, family) == Gcad::eOk && !face.empty()) ? face
                                                                                                    : (file ? file : L"");
    style.big_font_file = big ? big : L"";
    if (height <= 0) style.height = s->textSize() > 0 ? s->textSize() : 2.5;
  }
  if (style.height <= 0) style.height = 2.5;
  return style;
}

// Width of a text line as laid out, in text heights: CJK characters are square, others about 0.7.
double Text_Width(const std::wstring& text, double height, double width_factor) {
  double w = 0;
  for (wchar_t c : text) w += (c >= 0x2E80 ? 1.0 : 0.7);
  return w * height * width_factor;
}

void Draw_Text_Line(const std::wstring& text, const GcGePoint3d& start, double rotation, const GcGiTextStyle& style,
                    GcGiWorldGeometry& g) {
  if (text.empty()) return;
  g.text(start, GcGeVector3d::kZAxis, GcGeVector3d(std::cos(rotation), std::sin(rotation), 0), text.c_str(), style);
}

void Draw_Text(const GcDbText* t, GcGiWorldGeometry& g) {
  const GcGiTextStyle style = Style_Of(t->textStyle(), t->height(), t->widthFactor());
  const std::wstring text = Plain_Text(t->textString());
  const double rot = t->rotation();
  GcGePoint3d start = t->position();
  const int h = static_cast<int>(t->horizontalMode());
  const int v = static_cast<int>(t->verticalMode());
  if (h != 0 || v != 0) {
    // Aligned texts keep their start; the others hang on their alignment point.
    const GcGePoint3d anchor = (h == 3 || h == 5) ? t->position() : t->alignmentPoint();
    const double width = Text_Width(text, style.height, style.width_factor);
    double dx = 0, dy = 0;
    if (h == 1 || h == 4) dx = -width / 2;
    if (h == 2) dx = -width;
    if (v == 1) dy = 0.2 * style.height;
    if (v == 2 || h == 4) dy = -style.height / 2;
    if (v == 3) dy = -style.height;
    if (h == 3 || h == 5) dx = dy = 0;
    start = GcGePoint3d(anchor.x + dx * std::cos(rot) - dy * std::sin(rot), anchor.y + dx * std::sin(rot) + dy * std::cos(rot),
                        anchor.z);
  }
  Draw_Text_Line(text, start, rot, style, g);
}

void Draw_Mtext(const GcDbMText* m, GcGiWorldGeometry& g) {
  const GcGiTextStyle style = Style_Of(m->textStyle(), m->textHeight(), 1);
  const std::vector<std::wstring> lines = Mtext_Lines(m->contents());
  const double rot = m->rotation();
  const double pitch = 5.0 / 3.0 * style.height;
  const int a = static_cast<int>(m->attachment());
  const int row = (a - 1) / 3, column = (a - 1) % 3;
  const double block = style.height + pitch * (static_cast<double>(lines.size()) - 1);
  double top = 0;  // offset of the first baseline below the location, before the attachment's own shift
  if (row == 0) top = -style.height;
  if (row == 1) top = -style.height + block / 2;
  if (row == 2) top = -style.height + block;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double width = Text_Width(lines[i], style.height, 1);
    const double dx = column == 0 ? 0 : column == 1 ? -width / 2 : -width;
    const double dy = top - pitch * static_cast<double>(i);
    const GcGePoint3d start(m->location().x + dx * std::cos(rot) - dy * std::sin(rot),
                            m->location().y + dx * std::sin(rot) + dy * std::cos(rot), m->location().z);
    Draw_Text_Line(lines[i], start, rot, style, g);
  }
}

void Draw_Block_Contents(GcDbObjectId block, const GcGeMatrix3d& transform, GcGiWorldDraw* wd) {
  auto* record = GcDbBlockTableRecord::cast(Object_Of(block));
  if (record == nullptr) return;
  GcGiWorldGeometry& g = wd->geometry();
  g.pushModelTransform(transform);
  for (const GcDbObjectId& id : record->Entities()) {
    auto* e = GcDbEntity::cast(Object_Of(id));
    if (e == nullptr || GcDbAttributeDefinition::cast(e) != nullptr) continue;
    if (wd->regenAbort()) break;
    Draw_Entity(e, wd);
  }
  g.popModelTransform();
}

}  // namespace

std::wstring Plain_Text(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 2 < text.size() && text[i + 1] == L'%') {
      const wchar_t code = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 2])));
      const wchar_t symbol = code == L'c' ? L'\u2300' : code == L'd' ? L'\u00B0' : code == L'p' ? L'\u00B1'
                             : code == L'%' ? L'%' : 0;
      if (symbol != 0) {
        out += symbol;
        i += 2;
        continue;
      }
      if (code == L'u' || code == L'o') {  // underline and overline switches draw nothing here
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::wstring> Mtext_Lines(const std::wstring& contents) {
  std::vector<std::wstring> lines(1);
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const wchar_t c = contents[i];
    if (c == L'{' || c == L'}') continue;
    if (c != L'\\' || i + 1 >= contents.size()) {
      lines.back() += c;
      continue;
    }
    const wchar_t code = contents[++i];
    switch (code) {
      case L'P': lines.emplace_back(); break;
      case L'~': lines.back() += L' '; break;
      case L'\\': case L'{': case L'}': lines.back() += code; break;
      case L'L': case L'l': case L'O': case L'o': case L'K': case L'k': break;
      case L'S': {  // stacked fraction "a^b;" plots as a/b
        const std::size_t end = contents.find(L';', i);
        std::wstring stack = contents.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
        for (auto& s : stack)
          if (s == L'^' || s == L'#') s = L'/';
        lines.back() += stack;
        i = end == std::wstring::npos ? contents.size() : end;
        break;
      }
      default: {  // codes with an argument up to ";" (\A1; \H2.5x; \fSimSun|b0; \C1; \W0.8; \Q15; \T1.1;)
        const std::size_t end = contents.find(L';', i);
        i = end == std::wstring::npos ? contents.size() : end;
        break;
      }
    }
  }
  return lines;
}

// Entities that draw themselves do so; the kinds below are drawn here until they do.
template <class E>
bool World_Draw(const E* e, GcGiWorldDraw* wd) {
  if constexpr (requires { e->worldDraw(wd); }) return e->worldDraw(wd);
  else return false;
}

void Draw_Entity(const GcDbEntity* e, GcGiWorldDraw* wd) {
  if (e == nullptr || e->visibility() == GcDb::kInvisible) return;
  if (World_Draw(e, wd)) return;
  GcGiWorldGeometry& g = wd->geometry();
  Set_Traits(e, wd);
  // Arcs and circles of a mirrored plane (normal -Z) have x negated in their own coordinates.
  if (auto* arc = GcDbArc::cast(e)) {
    const double start = arc->startAngle();
    double sweep = arc->endAngle() - start;
    while (sweep <= 0) sweep += 2 * kPi;
    const double m = arc->normal().z < 0 ? -1 : 1;
    const GcGePoint3d c(m * arc->center().x, arc->center().y, arc->center().z);
    g.circularArc(c, arc->radius(), arc->normal(), GcGeVector3d(m * std::cos(start), std::sin(start), 0), sweep);
  } else if (auto* circle = GcDbCircle::cast(e)) {
    const double m = circle->normal().z < 0 ? -1 : 1;
    g.circle(GcGePoint3d(m * circle->center().x, circle->center().y, circle->center().z), circle->radius(),
             circle->normal());
  } else if (auto* line = GcDbLine::cast(e)) {
    const GcGePoint3d p[2] = {line->startPoint(), line->endPoint()};
    g.polyline(2, p);
  } else if (auto* pl = GcDbPolyline::cast(e)) {
    std::vector<GcGePoint3d> points;
    std::vector<double> bulges;
    for (unsigned i = 0; i < pl->numVerts(); ++i) {
      GcGePoint3d p;
      double b = 0;
      (void)pl->getPointAt(i, p);
      (void)pl->getBulgeAt(i, b);
      if (pl->normal().z < 0) {
        p.x = -p.x;
        b = -b;
      }
      points.push_back(p);
      bulges.push_back(b);
    }
    Draw_Bulged(points, bulges, pl->isClosed(), g);
  } else if (auto* p2 = GcDb2dPolyline::cast(e)) {
    std::vector<GcGePoint3d> points;
    std::vector<double> bulges;
    for (const GcDbObjectId& id : p2->Sub_Entities()) {
      auto* v = GcDbVertex::cast(Object_Of(id));
      if (v == nullptr || (v->Flags() & 16) != 0) continue;  // spline frame points are not drawn
      points.push_back(v->position());
      bulges.push_back(v->bulge());
    }
    Draw_Bulged(points, bulges, p2->isClosed(), g);
  } else if (auto* ellipse = GcDbEllipse::cast(e)) {
    double a = ellipse->startParam(), b = ellipse->endParam();
    if (b <= a) b += 2 * kPi;
    const int n = 96;
    std::vector<GcGePoint3d> points;
    for (int i = 0; i <= n; ++i) points.push_back(ellipse->Point_At(a + (b - a) * i / n));
    g.polyline(static_cast<std::uint32_t>(points.size()), points.data());
  } else if (auto* spline = GcDbSpline::cast(e)) {
    std::vector<GcGePoint3d> points;
    const bool fit = spline->numFitPoints() > 1;
    const int count = fit ? spline->numFitPoints() : spline->numControlPoints();
    for (int i = 0; i < count; ++i) {
      GcGePoint3d p;
      if ((fit ? spline->getFitPointAt(i, p) : spline->getControlPointAt(i, p)) == Gcad::eOk) points.push_back(p);
    }
    if (points.size() > 1) g.polyline(static_cast<std::uint32_t>(points.size()), points.data());
  } else if (auto* solid = GcDbSolid::cast(e)) {
    GcGePoint3d c[4];
    for (Gc::UInt16 i = 0; i < 4; ++i) (void)solid->getPointAt(i, c[i]);
    const GcGePoint3d quad[4] = {c[0], c[1], c[3], c[2]};
    wd->subEntityTraits().setFillType(true);
    g.polygon(4, quad);
  } else if (auto* attribute = GcDbAttribute::cast(e)) {
    if (!attribute->isInvisible()) Draw_Text(attribute, g);
  } else if (GcDbAttributeDefinition::cast(e) != nullptr) {
    // Definitions show their tags on screen only.
  } else if (auto* text = GcDbText::cast(e)) {
    Draw_Text(text, g);
  } else if (auto* mtext = GcDbMText::cast(e)) {
    Draw_Mtext(mtext, g);
  } else if (auto* minsert = GcDbMInsertBlock::cast(e)) {
    const GcGeMatrix3d base = minsert->blockTransform();
    const double rot = minsert->rotation();
    for (int r = 0; r < std::max(minsert->Rows(), 1); ++r)
      for (int c = 0; c < std::max(minsert->Columns(), 1); ++c) {
        const double dx = c * minsert->Column_Spacing(), dy = r * minsert->Row_Spacing();
        const GcGeVector3d step(dx * std::cos(rot) - dy * std::sin(rot), dx * std::sin(rot) + dy * std::cos(rot), 0);
        Draw_Block_Contents(minsert->blockTableRecord(), GcGeMatrix3d::translation(step) * base, wd);
      }
  } else if (auto* ref = GcDbBlockReference::cast(e)) {
    Draw_Block_Contents(ref->blockTableRecord(), ref->blockTransform(), wd);
    for (const GcDbObjectId& id : ref->Sub_Entities()) {
      auto* a = GcDbAttribute::cast(Object_Of(id));
      if (a != nullptr) Draw_Entity(a, wd);
    }
  } else if (auto* dim = GcDbDimension::cast(e)) {
    Draw_Block_Contents(dim->dimBlockId(), GcGeMatrix3d(), wd);
  } else if (auto* image = GcDbRasterImage::cast(e)) {
    if (GcDbWipeout::cast(e) != nullptr) return;
    GcGePoint3d origin;
    GcGeVector3d u, v;
    image->getOrientation(origin, u, v);
    std::wstring file;
    if (auto* def = GcDbRasterImageDef::cast(Object_Of(image->imageDefId()))) file = def->activeFileName();
    g.image(file, origin, u, v);
  }
}

}  // namespace gcad_plot
