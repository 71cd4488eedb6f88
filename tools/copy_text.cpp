// Copy text contents: a source text picked once, then targets replaced or, with Tab held, appended to.
#include "tools/copy_text.h"

#include <memory>

#include "core/input_monitor_state.h"
#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/title_text_helpers.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/input_points.h"
#include "mfc/winuser.h"
#include "plot/command_guard.h"
#include "tools/tool_commands.h"
#include "win/keys.h"

namespace {

// The vendor types appear here but not among the targets: Text_Of_Entity can read them, while
// Write_Target has no branch that would write them.
constexpr const wchar_t* kSource_Types = L"Text,MText,ATTDEF,insert,TCH_TEXT,TCH_MTEXT,IAEC_TEXT,IAEC_MTEXT";
constexpr const wchar_t* kTarget_Types = L"Text,MText,ATTDEF,insert";

// The badge is on while targets are picked, and off again however the passes end.
class Copy_Text_Mode {
 public:
  explicit Copy_Text_Mode(const CString& preview) {
    G_Badge_Text = preview;
    G_Badge_On = true;
  }
  ~Copy_Text_Mode() { G_Badge_On = false; }
  Copy_Text_Mode(const Copy_Text_Mode&) = delete;
  Copy_Text_Mode& operator=(const Copy_Text_Mode&) = delete;
};

// The pointer's position in the current UCS, read as the host's tracked input after a pick; false when the
// input is no pointer position.
bool Pointer_Position(GcGePoint2d& point) {
  int type = 0;
  resbuf result{};
  // Input type 3 is a picked point and 5 a dragged one, and both carry an RT3DPOINT. Anything
  // else, such as a key, returns false and leaves the point untouched.
  if (gcedGrRead(1, &type, &result) != RTNORM || (type != 3 && type != 5) || result.restype != RT3DPOINT) return false;
  point = GcGePoint2d(result.resval.rpoint[0], result.resval.rpoint[1]);
  return true;
}

// Shown attributes (not invisible, layer neither frozen nor off at the snapshot) whose box holds the point.
bool Attribute_Under(const GcDbAttribute* attribute, const GcGePoint2d& point) {
  if (attribute->isInvisible() || !Is_Entity_Plottable(attribute)) return false;
  GcDbExtents box;
  // The box and the point must refer to the same coordinate system for this test to mean anything;
  // Run_Copy_Text enters the view UCS before the first pick.
  return G_Ucs_Context.Attribute_Extents(attribute, box) && Point_In_Box(point, box);
}

// The source text of one selected entity, blanks kept; empty when it gives none.
CString Source_Text_Of(GcDbObjectId id) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return CString();
  CString text;
  // A definition is also a GcDbText, so it is tested before the general text branch. What is
  // copied from it is the tag, not the default value.
  if (const auto* definition = GcDbAttributeDefinition::cast(entity)) {
    text = definition->tag();
  } else if (const auto* reference = GcDbBlockReference::cast(entity)) {
    text = Pick_Attribute_Under_Cursor(reference);
  } else {
    CString second;
    const Text_Kind kind = G_Drawing_Helper.Text_Of_Entity(entity, text, second);
    // Format codes go for the multiline kinds only, since a backslash in a single-line text is
    // ordinary content.
    if (kind == Text_Kind::MText || kind == Text_Kind::Vendor_MText) Strip_Mtext_Codes(text);
    if (kind == Text_Kind::None) text.Empty();
  }
  entity->close();
  return text;
}

// Sends the entity to the writer for its class. The definition test must stay ahead of the
// GcDbText test, because a definition would pass that one too and get its text changed instead of
// its tag. An entity that cannot be opened for write is skipped.
void Write_Target(GcDbObjectId id, const CString& raw, const CString& flat, bool append) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) return;
  if (auto* definition = GcDbAttributeDefinition::cast(entity))
    Set_Attdef_Target(definition, flat, append);
  else if (auto* reference = GcDbBlockReference::cast(entity))
    Set_Block_Attribute_Target(reference, raw, flat, append);
  else if (auto* text = GcDbText::cast(entity))
    Set_Text_Target(text, flat, append);
  else if (auto* mtext = GcDbMText::cast(entity))
    Set_Mtext_Target(mtext, raw, append);
  entity->close();
}

}  // namespace

void Add_Blank_Separator(CString& text) {
  if (!text.IsEmpty() && text[text.GetLength() - 1] != L' ') text += L" ";
}

void Add_Paragraph_Separator(CString& text) {
  const int n = text.GetLength();
  // An existing break is not doubled: "A" becomes "A\P", while "A\P" and a text ending in a line
  // feed stay as they are. The length test keeps n - 2 from going below zero.
  if (n == 0 || text[n - 1] == L'\n' || (n >= 2 && text[n - 2] == L'\\' && text[n - 1] == L'P')) return;
  text += L"\\P";
}

CString Flat_Text_Of(const CString& source) {
  CString flat = source;
  // Breaks become blanks before the trim, so a trailing one vanishes: "AB\PCD\P" becomes "AB CD "
  // and then "AB CD".
  flat.Replace(L"\\P", L" ");
  flat.Replace(L"\n", L" ");
  G_Text_Helper.Trim_Blanks(flat);
  return flat;
}

// "ABCD" is shown whole, "ABCDE" as "ABCD...".
CString Copy_Text_Preview_Of(const CString& flat) { return flat.GetLength() > 4 ? flat.Left(4) + L"..." : flat; }

CString Pick_Attribute_Under_Cursor(const GcDbBlockReference* reference) {
  GcGePoint2d point;
  if (reference == nullptr || !Pointer_Position(point)) return CString();
  std::unique_ptr<GcDbObjectIterator> it(reference->attributeIterator());
  for (it->start(); !it->done(); it->step()) {
    GcDbAttribute* attribute = nullptr;
    if (gcdbOpenObject(attribute, it->objectId(), GcDb::kForRead) != Gcad::eOk) continue;
    CString text;
    if (Attribute_Under(attribute, point)) {
      if (attribute->isMTextAttribute()) {
        text = attribute->Multiline_Contents().c_str();
        Strip_Mtext_Codes(text);
      } else {
        text = attribute->textString();
      }
    }
    // The text is a copy, so the attribute can be closed before the return below. An attribute
    // under the pointer whose text is empty does not end the search.
    attribute->close();
    if (!text.IsEmpty()) return text;
  }
  return CString();
}

void Set_Text_Target(GcDbText* text, const CString& flat, bool append) {
  CString result;
  if (append) {
    result = text->textString();
    Add_Blank_Separator(result);
  }
  (void)text->setTextString(result + flat);
}

// Takes the raw text, because paragraph breaks are valid in multiline contents; "A" with "B"
// appended becomes "A\PB".
void Set_Mtext_Target(GcDbMText* mtext, const CString& raw, bool append) {
  CString result;
  if (append) {
    result = mtext->contents();
    Add_Paragraph_Separator(result);
  }
  (void)mtext->setContents(result + raw);
}

void Set_Attdef_Target(GcDbAttributeDefinition* definition, const CString& flat, bool append) {
  CString result;
  if (append) {
    result = definition->tag();
    Add_Blank_Separator(result);
  }
  (void)definition->setTag(result + flat);
}

// Reads the pointer itself, so it has to run right after the pick. Unlike the reader, it does not
// stop at the first hit: overlapping attributes under the point are all written.
void Set_Block_Attribute_Target(GcDbBlockReference* reference, const CString& raw, const CString& flat, bool append) {
  GcGePoint2d point;
  if (reference == nullptr || !Pointer_Position(point)) return;
  std::unique_ptr<GcDbObjectIterator> it(reference->attributeIterator());
  for (it->start(); !it->done(); it->step()) {
    GcDbAttribute* attribute = nullptr;
    if (gcdbOpenObject(attribute, it->objectId(), GcDb::kForWrite) != Gcad::eOk) continue;
    if (Attribute_Under(attribute, point)) {
      const bool multi_line = attribute->isMTextAttribute();
      CString result;
      if (append) {
        // Existing contents are read in the same form as the text to be added: with codes for a
        // multiline attribute, plain for the others.
        result = multi_line ? CString(attribute->Multiline_Contents().c_str()) : CString(attribute->textString());
        if (multi_line)
          Add_Paragraph_Separator(result);
        else
          Add_Blank_Separator(result);
      }
      (void)attribute->setTextString(result + (multi_line ? raw : flat));
    }
    attribute->close();
  }
}

void Run_Copy_Text() {
  Command_Frame frame;
  G_Ucs_Context.Enter_View_Ucs(false);
  // The snapshot must precede the picks, because Attribute_Under relies on it to leave out
  // attributes on frozen or switched-off layers.
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  GcDbObjectIdArray ids;
  if (!G_Drawing_Helper.Select_Typed(L"\n选择源字符：", kSource_Types, ids, false, true)) return;
  CString source;
  for (const GcDbObjectId& id : ids) {
    const CString text = Source_Text_Of(id);
    // Blanks are removed from a probe, so a text made of blanks is passed over while the chosen
    // source keeps its own blanks. The first entity with visible text wins.
    CString probe = text;
    G_Text_Helper.Remove_Blanks(probe);
    if (!probe.IsEmpty()) {
      source = text;
      break;
    }
  }
  if (source.IsEmpty()) {
    gcutPrintf(L"\n未选择到源字符！！！");
    return;
  }
  // Both forms are made once, before the loop, and serve all passes.
  const CString flat = Flat_Text_Of(source);
  const CString& raw = source;
  Copy_Text_Mode mode(Copy_Text_Preview_Of(flat));
  for (;;) {
    if (!G_Drawing_Helper.Select_Typed(L"\n选择目标字符：( 按住Tab键-->内容加至尾部 )", kTarget_Types, ids, false,
                                       true))
      break;
    // The key's state as the pick completes: held appends, released replaces.
    const bool append = (GetKeyState(VK_TAB) & 0x8000) != 0;
    // The Tab state was read once for the whole selection, so all targets of one pass are either
    // appended to or replaced.
    for (const GcDbObjectId& id : ids) Write_Target(id, raw, flat, append);
  }
}
