#include "frames/sheet_names.h"

#include "core/text_helper.h"
#include "foundations/document_lock.h"
#include "foundations/ucs_context.h"
#include "frames/library_frames.h"
#include "frames/naming_rule.h"
#include "frames/paper_model.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"

namespace {

// The box of a field's text entity, measured as the readers measure that class; false for another class.
bool Text_Box(const GcDbEntity* entity, GcDbExtents& box) {
  box = GcDbExtents();
  if (GcDbAttributeDefinition::cast(entity) != nullptr) return G_Ucs_Context.Extents_Of_Entity_Plain(entity, box);
  if (const auto* attribute = GcDbAttribute::cast(entity)) return G_Ucs_Context.Attribute_Extents(attribute, box);
  if (GcDbText::cast(entity) != nullptr || GcDbMText::cast(entity) != nullptr) {
    G_Ucs_Context.Entity_Extents(box, entity);
    return true;
  }
  return false;
}

// Sets the text of a field entity by its class; false for another class.
bool Set_Text(GcDbEntity* entity, const CString& text) {
  if (auto* definition = GcDbAttributeDefinition::cast(entity))
    return definition->setTag(text.GetString()) == Gcad::eOk;
  if (auto* attribute = GcDbAttribute::cast(entity)) return attribute->setTextString(text.GetString()) == Gcad::eOk;
  if (auto* single = GcDbText::cast(entity)) return single->setTextString(text.GetString()) == Gcad::eOk;
  if (auto* multi = GcDbMText::cast(entity)) return multi->setContents(text.GetString()) == Gcad::eOk;
  return false;
}

}  // namespace

void Make_File_Name(Plot_Drawing2& frame) {
  if (frame.Definition == nullptr) return;
  MyPaper paper(297, 210, false);
  // Without a paper of its own the frame names the starting one, as its paper column would show it.
  (void)frame.Get_Paper_Size(paper);
  frame.Rule_Name = Rule_Name_Of(frame.Definition->Naming_Rule, frame.Texts, Format_Paper_Text(paper, false, false));
}

bool Write_Frame_Text(Plot_Drawing2& frame, int kind, const CString& text) {
  if (kind < 1 || kind > 6) return false;
  const GcDbObjectIdArray& ids = frame.Text_Entities[static_cast<std::size_t>(kind - 1)];
  if (ids.empty()) return false;
  const GcDbObjectId id = ids[0];
  // Called from the modeless dialog, which holds no lock of its own.
  const Document_Lock lock;

  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) return false;
  GcDbExtents old_box;
  const bool known = Text_Box(entity, old_box);
  if (known) (void)Set_Text(entity, text);
  entity->close();
  if (!known || G_TK_Library.Centre_Texts[kind - 1] == 0) return true;

  if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) return true;  // written, only not re-centred
  GcDbExtents new_box;
  (void)Text_Box(entity, new_box);
  // An empty box (an empty text) has no centre to keep.
  if (!old_box.isEmpty() && !new_box.isEmpty()) {
    GcGeVector3d shift = G_Ucs_Context.Box_Centre(old_box) - G_Ucs_Context.Box_Centre(new_box);
    G_Ucs_Context.Vector_To_Wcs(shift);
    (void)entity->transformBy(GcGeMatrix3d::translation(shift));
  }
  entity->close();
  return true;
}
