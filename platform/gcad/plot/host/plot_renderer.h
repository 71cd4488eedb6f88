// Draws a space's entities inside a window onto a plot device: the world-draw context of a plot.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gcad/db/gcdb_linetype_elements.h"
#include "gcad/db/gcdb_spatial_index.h"
#include "gcad/gi/gcgi.h"
#include "gcad/plot/host/dash_pattern.h"
#include "gcad/plot/host/paper_clip.h"
#include "gcad/plot/host/polygon_clip.h"
#include "gcad/plot/paper_transform.h"
#include "gcad/plot/style_table.h"
#include "gcad/shx_shape_outline.h"
#include "gdi/picture_decoding.h"

class GcDbEntity;
class GcDbViewport;

namespace gcad_plot {

using gcad_host::Box;

struct Render_Settings {
  const Style_Table* table = nullptr;  // null: object colours
  Look_Options look;
  bool image_frame = true;     // IMAGEFRAME not 0: images plot their frame
  double tolerance_mm = 0.01;  // arcs are flattened no further than this from the curve
};

// Layer, colour and lineweight are resolved once per entity (and again only when it changes its traits);
// the driver sees finished pens and paths in paper millimetres, cut to the window.
class Plot_Renderer : public GcGiWorldDraw, private GcGiSubEntityTraits, private GcGiWorldGeometry {
 public:
  Plot_Renderer(Device& device, const Paper_Transform& to_paper, const Clip_Rect& clip,
                const Render_Settings& settings);

  // The entities of the block that meet the window (drawing units), in drawing order. In a layout's paper
  // space, viewports show model space through their own windows.
  void Draw_Space(GcDbObjectId block, const Box& window);
  std::uint64_t Entities_Drawn() const { return drawn_; }
  // A sheet that would visit more entities and array cells, or draw more pieces, than any plot a user waits
  // for (a fan-out of blocks or an array of millions of cells, all in the window) is given up, not drawn in part.
  static constexpr std::uint64_t kMostVisits = 5'000'000;
  static constexpr std::uint64_t kMostPieces = 2'000'000;
  bool Given_Up() const { return visits_ > kMostVisits || pieces_ > kMostPieces; }
  bool regenAbort() const override {
    ++visits_;
    return Given_Up();
  }
  std::uint64_t Visits_Left() const override { return visits_ >= kMostVisits ? 0 : kMostVisits - visits_; }
  bool Expect_Visits(std::uint64_t coming) override {
    if (coming <= Visits_Left()) return false;
    visits_ = kMostVisits + 1;
    return true;
  }

  GcGiSubEntityTraits& subEntityTraits() override { return *this; }
  GcGiWorldGeometry& geometry() override { return *this; }
  bool isPlotGeneration() const override { return true; }
  bool Visible_Window(GcGeMatrix3d& toDevice, GcGePoint2d& low, GcGePoint2d& high) const override;

 private:
  struct Layer_Look {
    bool plotted = true;
    int colour = 7;
    int lineweight = -3;
    bool is_zero = false;
    GcDbStub* linetype = nullptr;
  };
  // An element's shape as its shape file draws it, in shape units, and the drawing units one shape unit is per
  // unit of the element's scale (a font's shapes are measured against the height of its capitals).
  struct Element_Shape {
    bool drawable = false;
    gcad_host::Shx_Outline outline;
    double unit = 1;
  };
  // A linetype record as strokes use it: its elements in drawing units, or what it stands for.
  struct Linetype_Look {
    enum class Kind { Own, By_Layer, By_Block } kind = Kind::Own;
    std::vector<double> dashes;
    // A complex linetype's elements (empty when none carries a text or shape), and its name for messages.
    std::vector<gcdb_linetype::Element> complex;
    std::wstring name;
    // The complex elements' shapes, one per element, decoded when a stroke first places them (empty until then).
    mutable std::vector<Element_Shape> shapes;
  };
  struct Block_Context {
    GcGeMatrix3d matrix;  // block coordinates to world
    int colour = 7;       // what "by block" resolves to
    std::optional<std::uint32_t> true_colour;
    int lineweight = -3;
    GcDbStub* layer = nullptr;                    // what layer "0" stands for inside the block
    const std::vector<double>* dashes = nullptr;  // what "by block" linetype resolves to (null: continuous)
    const Linetype_Look* linetype = nullptr;      // and the record it came from
  };

  void Draw_Top(const GcDbEntity* entity);
  void Draw_Viewport(const GcDbViewport* viewport);
  const Layer_Look& Look_Of(GcDbStub* layer);
  GcDbStub* Effective_Layer() const;
  // Resolves the pen when the traits changed; false when the current layer does not plot.
  bool Ready();
  // The traits at the top level of a sheet (no reference being drawn), and what they resolved to.
  struct Traits_Key {
    GcDbStub* layer;
    int colour;
    std::int64_t true_colour;  // -1: none
    int lineweight;
    bool linetype_by_layer;
    GcDbStub* linetype;
    bool operator==(const Traits_Key&) const = default;
  };
  struct Traits_Hash {
    std::size_t operator()(const Traits_Key& k) const {
      std::size_t h = std::hash<const void*>()(k.layer);
      for (std::size_t v : {static_cast<std::size_t>(k.colour), static_cast<std::size_t>(k.true_colour),
                            static_cast<std::size_t>(k.lineweight), static_cast<std::size_t>(k.linetype_by_layer),
                            std::hash<const void*>()(k.linetype)})
        h = h * 1099511628211ull ^ v;
      return h;
    }
  };
  struct Resolved {
    bool plotted = false;
    int colour = 7;
    std::optional<std::uint32_t> true_colour;
    int lineweight = -3;
    const std::vector<double>* dashes = nullptr;
    const Linetype_Look* linetype = nullptr;
    Pen pen;
  };
  bool Take_Resolved(const Resolved& r);
  // What Ready() does when nothing resolved is known for the traits.
  bool Resolve();
  Paper_Point To_Paper(const GcGePoint3d& p) const;
  // An empty path holding the room of the last one built; handed back to scratch_ when drawn.
  Path Take_Scratch();
  const Linetype_Look& Linetype_Of(GcDbStub* linetype);
  // A picture file decoded once a sheet for each part and size asked of it; a fault is written once a file.
  struct Picture_Key {
    std::wstring file;
    double left, top, right, bottom, across, down;
    bool operator<(const Picture_Key& o) const {
      return std::tie(file, left, top, right, bottom, across, down) <
             std::tie(o.file, o.left, o.top, o.right, o.bottom, o.across, o.down);
    }
  };
  const gdi::Decoded_Picture& Picture_Of(const std::wstring& file, const gdi::Picture_Request& request);
  // The part of the picture the window and the clip boundaries in force show; false when some of it shows but
  // the file cannot be read.
  [[nodiscard]] bool Draw_Picture(const std::wstring& file, Image_Item& item);
  // Paper millimetres per drawing unit of the current model coordinates (the mean of the two axes' scales).
  double Linear_Scale() const;
  // A stroke in the linetype in force: its dashes, and the texts and shapes a complex one places along it.
  // `path` may be left empty: the device takes it rather than copy it.
  void Emit_Stroke(Path& path);
  // A stroke drawn whole, cut to the window and the clip boundaries. A path checked finite, or dashes cut from
  // one, needs no second check where it lies inside the window; what a cut makes of it is checked.
  void Emit_Solid(Path& path);
  // The texts and shapes of a complex linetype at the places its elements end along a stroke; `factor` is paper
  // millimetres per drawing unit of the pattern.
  void Emit_Linetype_Marks(const Linetype_Look& linetype, const std::vector<Dash_Mark>& marks, double factor);
  // An element's shape from the shape file its style names; not drawable when it has none or it cannot be read.
  static Element_Shape Decode_Shape(const gcdb_linetype::Element& e);
  void Emit_Fill(const Path& path, Fill_Rule rule = Fill_Rule::Non_Zero);
  // False for a path with a coordinate that is not finite: the entity being drawn is noted as left out.
  bool Finite_Or_Left_Out(const Path& path);

  // GcGiSubEntityTraits
  void setColor(Gc::UInt16 colorIndex) override;
  void setTrueColor(std::uint32_t rgb) override;
  void setLayer(const GcDbObjectId& layerId) override;
  void setLineWeight(int lineWeight) override;
  void setFillType(bool filled) override { filled_ = filled; }
  void setLineType(const GcDbObjectId& linetypeId) override;
  void setLineTypeScale(double scale) override;
  void Set_Entity_Traits(const Entity_Traits& t) override;
  // GcGiWorldGeometry
  bool polyline(std::uint32_t count, const GcGePoint3d* points) override;
  bool polygon(std::uint32_t count, const GcGePoint3d* points) override;
  bool polyPolygon(const std::vector<std::vector<GcGePoint3d>>& loops) override;
  bool circle(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal) override;
  bool circularArc(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal, const GcGeVector3d& refVector,
                   double sweepAngle) override;
  bool text(const GcGePoint3d& position, const GcGeVector3d& normal, const GcGeVector3d& direction, const wchar_t* text,
            const GcGiTextStyle& style) override;
  bool image(const std::wstring& file, const GcGePoint3d& origin, const GcGeVector3d& u, const GcGeVector3d& v,
             const std::vector<GcGePoint3d>& boundary) override;
  bool pdfPage(const std::wstring& file, int page, const GcGePoint3d& origin, const GcGeVector3d& u,
               const GcGeVector3d& v) override;
  // A picture placed on paper, its pixels whose centres the window or a clip boundary leaves out made clear.
  void Emit_Picture(Image_Item item);
  bool pushModelTransform(const GcGeMatrix3d& matrix) override;
  bool popModelTransform() override;
  bool pushClipBoundary(const std::vector<GcGePoint2d>& boundary, bool inverted) override;
  void popClipBoundary() override;
  // False when a clip boundary in force leaves the point out.
  bool Clips_Keep(Paper_Point p) const;

  Device& device_;
  Paper_Transform paper_;
  Clip_Rect clip_;
  Render_Settings settings_;
  std::vector<Block_Context> blocks_;
  std::vector<Clip_Polygon> clips_;  // boundaries of clipped references being drawn, outermost first, on paper
  std::unordered_map<GcDbStub*, Layer_Look> layers_;
  std::unordered_map<GcDbStub*, Linetype_Look> linetypes_;
  std::map<Picture_Key, gdi::Decoded_Picture> pictures_;
  std::set<std::wstring> pictures_reported_;
  double global_ltscale_ = 1.0;  // LTSCALE of the drawing being plotted
  bool paper_ltscale_ = true;    // PSLTSCALE: viewports draw dashes at paper-space size
  double dash_unit_ = 1.0;       // drawing units of a dash per unit of the current model space
  // Current traits.
  GcDbStub* layer_ = nullptr;
  int colour_ = 256;
  std::optional<std::uint32_t> true_colour_;
  int lineweight_ = -1;
  bool linetype_by_layer_ = true;  // no linetype set yet: the entity's layer's
  GcDbStub* linetype_ = nullptr;   // null: continuous
  double ltscale_ = 1.0;
  const std::vector<double>* dashes_ = nullptr;   // resolved pattern in drawing units (null: continuous)
  const Linetype_Look* linetype_look_ = nullptr;  // the record dashes_ came from
  std::vector<std::wstring> shapes_said_;         // linetypes whose shapes were named as not drawn on this sheet
  bool filled_ = false;
  bool dirty_ = true;
  bool plotted_ = true;
  int resolved_colour_ = 7;
  std::optional<std::uint32_t> resolved_true_;
  int resolved_lineweight_ = -3;
  Pen resolved_pen_;
  std::vector<GcDbStub*> viewport_frozen_;                          // layers frozen in the viewport being drawn
  std::unordered_map<Traits_Key, Resolved, Traits_Hash> resolved_;  // for the frozen layers above
  // Memos of a few entries of layers_ and resolved_, by a hash of their keys.
  struct Layer_Slot {
    GcDbStub* layer = nullptr;
    const Layer_Look* look = nullptr;
  };
  struct Resolved_Slot {
    Traits_Key key{};
    const Resolved* resolved = nullptr;
  };
  static constexpr int kMemo_Bits = 6;
  static std::size_t Memo_Slot(std::uint64_t h) { return (h * 0x9E3779B97F4A7C15ull) >> (64 - kMemo_Bits); }
  Resolved_Slot& Resolved_Slot_Of(const Traits_Key& k) {
    return resolved_memo_[Memo_Slot(
        reinterpret_cast<std::uintptr_t>(k.layer) ^ reinterpret_cast<std::uintptr_t>(k.linetype) ^
        static_cast<std::uint64_t>(k.colour) << 3 ^ static_cast<std::uint64_t>(k.true_colour) << 13 ^
        static_cast<std::uint64_t>(k.lineweight) << 40)];
  }
  std::array<Layer_Slot, std::size_t{1} << kMemo_Bits> layer_memo_{};
  std::array<Resolved_Slot, std::size_t{1} << kMemo_Bits> resolved_memo_{};
  Path scratch_;         // the steps of the last path built, kept so the next is built without allocating
  Text_Item text_item_;  // the last text drawn, kept so the next one's strings reuse its room
  std::uint64_t drawn_ = 0;
  mutable std::uint64_t visits_ = 0;  // entities and array cells visited, counted where drawing may stop
  std::uint64_t pieces_ = 0;          // paths, texts and pictures given to the device
  bool left_out_ = false;             // the entity being drawn had geometry that is not finite
};

}  // namespace gcad_plot
