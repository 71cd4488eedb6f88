// Drawing-database helpers used everywhere: system variables, spaces, entities, layers, texts, views.
#pragma once

#include <cstddef>
#include <vector>

#include "core/host_variables.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class GcDbBlockTableRecord;
class GcDbDatabase;
class GcDbEntity;
class GcDbText;

// Colour indexes: 0 by block, 256 by layer, 1 to 255 the palette; any other value leaves the entity's colour.
inline constexpr int kKeep_Colour = -1;

// Layer states of Layer_Flag and Set_Layer_Flag.
enum class Layer_State : int { Off = 1, Frozen = 2, Locked = 3, Plottable = 4 };

// Kinds of text Text_Of_Entity finds.
enum class Text_Kind : int { None = 0, Text = 1, MText = 2, Vendor_Text = 3, Vendor_MText = 4 };

class Drawing_Helper : public Host_Variables {
 public:
  // The layers of the working drawing that were frozen and off at the last snapshot.
  GcDbObjectIdArray Frozen_Layer_Ids;
  GcDbObjectIdArray Off_Layer_Ids;

  // The drawing name; the system variables are read and set through Host_Variables.
  // DWGNAME cut before its last "." unless that is the first character: plan.a.dwg gives plan.a.
  CString Drawing_Name() const;

  // Spaces. A null database means the working drawing; the record comes back open and the caller closes it.
  bool In_Paper_Space() const;
  GcDbBlockTableRecord* Model_Space(GcDbDatabase* db, bool for_write) const;
  GcDbBlockTableRecord* Paper_Space(GcDbDatabase* db, bool for_write) const;
  GcDbBlockTableRecord* Current_Space(GcDbDatabase* db, bool for_write) const;
  // The working drawing's current space, or null when it cannot be opened.
  GcDbObjectId Current_Space_Id() const;
  // Makes current the layout that owns the block table record; nothing for a null id or no layout.
  void Activate_Layout_Of(GcDbObjectId block_record) const;

  // Entities. Append_Entity appends to the owner (the current space when null) and returns the new id,
  // or null with the entity still the caller's; without close the entity stays open for write.
  GcDbObjectId Append_Entity(GcDbEntity* entity, int colour, bool close, GcDbObjectId layer = GcDbObjectId(),
                             GcDbObjectId owner = GcDbObjectId()) const;
  GcDbObjectId Add_Line(double x1, double y1, double x2, double y2, int colour, GcDbObjectId layer,
                        GcDbObjectId linetype) const;
  GcDbObjectId Add_Polyline(const std::vector<GcGePoint2d>& points, double width, int colour, GcDbObjectId layer,
                            GcDbObjectId linetype) const;
  // Erases even on a locked layer, which keeps its lock state.
  [[nodiscard]] bool Erase_Entity(GcDbObjectId id) const;
  // The first entity's layer is unlocked for the duration; false when any entity could not be erased.
  [[nodiscard]] bool Erase_Entities(GcDbObjectIdArray ids) const;
  void Erase_Each(GcDbObjectIdArray ids) const;
  void Transform_Entities(GcDbObjectIdArray ids, const GcGeMatrix3d& matrix) const;
  void Rotate_Entities(GcDbObjectIdArray ids, double angle, const GcGePoint3d& base) const;
  void Rotate_Entity(GcDbObjectId id, double angle, const GcGePoint3d& base) const;
  [[nodiscard]] Gcad::ErrorStatus Set_Undo_Recording(GcDbObjectId id, bool on) const;
  GcDbObjectId Entity_Layer(GcDbObjectId id) const;
  // Appends the live entities of the record; a null record means the current space when current_space is set.
  void Collect_Block_Entities(GcDbObjectIdArray& ids, GcDbObjectId block_record, bool current_space) const;
  void Bounds_Of_Points2d(const std::vector<GcGePoint2d>& points, double& min_x, double& max_x, double& min_y,
                          double& max_y) const;
  void Size_Of_Points3d(const std::vector<GcGePoint3d>& points, double& width, double& height,
                        GcGePoint3d& centre) const;
  [[nodiscard]] bool Block_Name(CString& name, GcDbObjectId block_record) const;
  // Deletes entities that belong to no database (the pieces of an explode) and empties the array.
  void Delete_All(std::vector<void*>& entities) const;
  // Writes the entities, moved so that the centre of their extents is the origin, as a new drawing holding
  // them as a block named prefix + time stamp, and with explode also loose in model space.
  [[nodiscard]] bool Write_Dwg(GcDbObjectIdArray ids, const CString& path, const CString& block_prefix,
                               bool explode) const;

  // Selections (selections.cpp). Every set obtained is freed before returning. The interactive ones empty
  // the list first: Enter with nothing picked takes every entity of the drawing when allow_all is set; single
  // ends with the first pick. Prompts are cut to 255 characters. True when the list holds an id.
  bool Select(const CString& prompt, GcDbObjectIdArray& ids, bool allow_all, bool single) const;
  bool Select_Filtered(const CString& prompt, const resbuf* filter, GcDbObjectIdArray& ids, bool allow_all,
                       bool single) const;
  // Types: entity type names as DXF group 0 has them, one or several separated by commas.
  bool Select_Typed(const CString& prompt, const CString& types, GcDbObjectIdArray& ids, bool allow_all,
                    bool single) const;
  // 1 picked, 2 Enter took every entity, 0 cancelled or nothing.
  int Select_Or_All(const CString& prompt, GcDbObjectIdArray& ids) const;
  // Appends what the fence through the points (current UCS) crosses and the list lacks; true when it crossed
  // anything, also entities already listed.
  bool Fence_Select(GcDbObjectIdArray& ids, std::vector<GcGePoint3d> points) const;
  bool Fence_Select_Typed(const CString& types, GcDbObjectIdArray& ids, std::vector<GcGePoint3d> points) const;
  // Appends the set's entities in its order and frees the set.
  void Ids_From_Selection(const gds_name selection, GcDbObjectIdArray& ids) const;
  void Selection_From_Ids(GcDbObjectIdArray ids, gds_name selection) const;
  // One 3D-point node per point, in order; null for no points. The caller releases the chain.
  resbuf* Point_List_Of(const std::vector<GcGePoint3d>& points) const;

  // Layer states: Layer_Flag answers Off, Frozen and Locked (true for any other state).
  bool Layer_Flag(GcDbObjectId layer, Layer_State state) const;
  void Set_Layer_Flag(GcDbObjectId layer, Layer_State state, bool on) const;

  // Layers, linetypes, text styles, attributes and stamp pictures of the working drawing (layers.cpp).
  // Refills both hidden-layer lists from the layer table.
  void Snapshot_Hidden_Layers();
  // The first layer of that name without case (existed 1), else a new one (existed 0); names are cut to
  // 299 characters. Null and 0 when the host refuses the name.
  GcDbObjectId Find_Or_Add_Layer(const CString& name, int& existed) const;
  GcDbObjectId Layer_Id(const CString& name) const;
  // Layer_Id, then its colour, also for a layer that existed.
  GcDbObjectId Make_Layer(const CString& name, int colour) const;
  void Set_Layer_Colour(GcDbObjectId layer, int colour) const;
  // Loads the linetype from acad.lin, then acadiso.lin, when the drawing lacks it; found in neither, the
  // layer keeps its linetype.
  void Set_Layer_Linetype(GcDbObjectId layer, const CString& linetype) const;
  void Set_Layer_Lineweight(GcDbObjectId layer, GcDb::LineWeight weight) const;
  GcDbObjectId Linetype_Id(const CString& name) const;
  [[nodiscard]] bool Linetype_Name(CString& name, GcDbObjectId linetype) const;
  [[nodiscard]] bool Text_Style_Name(CString& name, GcDbObjectId style) const;
  // The text style of that name as it stands, else a new one with these fonts, fixed text size (0 none), width
  // factor and shape-file flag; null when the drawing refuses it.
  GcDbObjectId Find_Or_Add_Text_Style(const CString& name, const CString& font_file, const CString& big_font_file,
                                      double text_size, double width_factor, bool shape_file) const;
  // The red, green and blue bytes the host's palette gives a colour index.
  void Colour_Rgb(int colour, int& red, int& green, int& blue) const;
  void Regen() const;
  // Gives the value to every attribute of the listed block references whose tag matches without case.
  void Set_Attributes(GcDbObjectIdArray ids, const CString& tag, const CString& value) const;
  // Places a picture as a raster image on the stamp layer, centred, width x height units, turned by angle;
  // the image's id, or null after printing what failed.
  GcDbObjectId Insert_Image(const CString& image_name, const CString& path, const GcGePoint3d& centre, int width,
                            int height, double angle) const;
  // Takes the entry out of the image dictionary; the definition is not erased.
  void Remove_Image_Name(const CString& image_name) const;

  // Texts. Both outputs are emptied first; the second one keeps other vendors' "^C" codes.
  Text_Kind Text_Of_Entity(const GcDbEntity* entity, CString& text, CString& second) const;
  Text_Kind Text_Content(const GcDbEntity* entity, CString& text) const;
  void Vendor_Text_Of(const GcDbEntity* entity, const CString& dxf_name, CString& text, CString& second) const;
  // Justification 0 to 8: horizontal by code % 3 (left, centre, right), vertical by code / 3 (bottom, top,
  // middle). A width factor of 0 or less keeps the default. The text belongs to the caller.
  GcDbText* Make_Text(double offset_x, double offset_y, double x, double y, const CString& text, double height,
                      double width_factor, int justification, double rotation_degrees, GcDbObjectId style) const;
  GcDbObjectId Add_Text(double x, double y, const CString& text, double height, double width_factor, int justification,
                        double rotation_degrees, int colour, GcDbObjectId layer, GcDbObjectId style) const;
};

extern Drawing_Helper G_Drawing_Helper;

// Copies the working drawing's "Standard" text style onto the target's "Standard" text style.
void Copy_Standard_Text_Style(GcDbDatabase* target);

GcGePoint2d Point2d_Of(const GcGePoint3d& point);
GcGePoint3d Point3d_Of(const GcGePoint2d& point);

// Views. Set_View_Size widens or heightens the box to the screen's proportions and makes it the view of
// the drawing's model space, or of its current layout's paper space.
void Set_View_Size(GcDbDatabase* db, double width, double height, double centre_x, double centre_y, bool paper_space);
// Zooms out when the extents are not all inside the view; the extents then grow by a margin.
void Ensure_Visible(GcDbExtents& extents);
void Zoom_Window(const GcGePoint3d& first, const GcGePoint3d& second);
// In a layout whose floating viewport is active, switches to paper space.
void Switch_To_Paper_Space();
// Gives the host's drawing view the keyboard focus, when the host has one.
void Focus_Drawing_View();
