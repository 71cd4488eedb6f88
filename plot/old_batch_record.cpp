// The older batch's settings record: name lists, picks, the drawing record and the layout's printer check.
#include "plot/old_batch_record.h"

#include <utility>

#include "core/bplot_cfg.h"
#include "core/drawing_records.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "plot/page_setup.h"

namespace {

// Read and Write address the drawing's record by this one key, so a changed spelling would leave
// the settings already saved in drawings unread.
constexpr const wchar_t* kRecord = L"KPLOT_SETTING2";

// A name of 299 characters passes unchanged, one of 300 loses its last character. Both scans and
// Add_Unless_Present store their names through here.
CString Slot_Name(const CString& name) {
  return name.GetLength() > kName_Slot_Chars ? name.Left(kName_Slot_Chars) : name;
}

// Case is ignored, so "Wall" finds "WALL". The first match wins and -1 means absent.
int Find_No_Case(const std::vector<CString>& names, const CString& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

// Keeps a chosen list free of names that differ only in case; the spelling that came first stays.
void Add_Unless_Present(std::vector<CString>& chosen, const CString& name) {
  if (Find_No_Case(chosen, name) < 0) chosen.push_back(Slot_Name(name));
}

// One erase is enough because Add_Unless_Present lets no second spelling in. An absent name
// changes nothing.
void Remove_Name(std::vector<CString>& chosen, const CString& name) {
  const int i = Find_No_Case(chosen, name);
  if (i >= 0) chosen.erase(chosen.begin() + i);
}

// The chosen candidates first, both parts in their previous order.
void Chosen_First(std::vector<CString>& names, std::vector<GcDbObjectId>& ids, const std::vector<CString>& chosen) {
  // A stable split: candidates A, B, C, D with D and B chosen become B, D, A, C. The order inside
  // the chosen list has no influence.
  std::vector<CString> first_names, rest_names;
  std::vector<GcDbObjectId> first_ids, rest_ids;
  // Names drive the loop; where the id list is shorter, null ids fill in, so both results have the
  // same length and index.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool is_chosen = Find_No_Case(chosen, names[i]) >= 0;
    (is_chosen ? first_names : rest_names).push_back(names[i]);
    (is_chosen ? first_ids : rest_ids).push_back(i < ids.size() ? ids[i] : GcDbObjectId());
  }
  first_names.insert(first_names.end(), rest_names.begin(), rest_names.end());
  first_ids.insert(first_ids.end(), rest_ids.begin(), rest_ids.end());
  names = std::move(first_names);
  ids = std::move(first_ids);
}

// n names of a chain, each kept when it is a candidate; the chain may end before n.
void Read_Names(const resbuf*& cursor, const std::vector<CString>& candidates, std::vector<CString>& chosen) {
  // The cursor is the caller's and moves on past this list, so the next list can be read from
  // where it stops. Without a readable count the chosen names stay as they are.
  int n = 0;
  if (!Rb_Read_Int(cursor, n)) return;
  for (int i = 0; i < n && cursor != nullptr; ++i) {
    CString name;
    // A saved name that is no candidate is consumed but dropped. The scans must therefore run
    // before Read: with empty candidate lists no saved name would survive.
    if (Rb_Read_String(cursor, name) && Find_No_Case(candidates, name) >= 0) Add_Unless_Present(chosen, name);
  }
}

// The count goes first because Read_Names needs it to know where this list ends. An empty list
// still writes its 0, which keeps the following list in its place.
void Write_Names(resbuf*& tail, const std::vector<CString>& names) {
  Rb_Append_Int(tail, static_cast<int>(names.size()));
  for (const CString& name : names) Rb_Append_String(tail, name);
}

bool Is_No_Device(const CString& device) {
  return device.IsEmpty() || device.CompareNoCase(L"None") == 0 || device.CompareNoCase(L"无") == 0;
}

}  // namespace

void Sort_Candidates(std::vector<CString>& names, std::vector<GcDbObjectId>& ids) {
  // The exchanges index ids by name positions, so the lengths are evened first: missing ids become
  // null, surplus ones are cut. For an empty list the pass condition fails at once and
  // names.size() - 1 is not evaluated on zero.
  ids.resize(names.size());
  // Exchanges of neighbours, from the end of the list towards its start: equal names keep their order.
  for (std::size_t pass = 0; pass + 1 < names.size(); ++pass)
    for (std::size_t j = names.size() - 1; j > pass; --j)
      if (names[j].Compare(names[j - 1]) < 0) {
        // Name and id must be exchanged together or the shared index breaks. C, A, B becomes A, C,
        // B in the first pass and A, B, C in the second.
        std::swap(names[j], names[j - 1]);
        std::swap(ids[j], ids[j - 1]);
      }
}

// A linear search; index keeps the caller's value when the id is absent.
bool Find_Id_Index(const std::vector<GcDbObjectId>& ids, GcDbObjectId id, int& index) {
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) {
      index = static_cast<int>(i);
      return true;
    }
  return false;
}

// Candidates come from the block references the helper collects, not from the block table, so
// several inserts of one block give one candidate. The chosen names are not touched.
void KPLOT_SETTING2::Scan_Blocks() {
  Candidate_Blocks.clear();
  Candidate_Block_Ids.clear();
  GcDbObjectIdArray ids;
  G_Drawing_Helper.Collect_Block_Entities(ids, GcDbObjectId(), true);
  for (const GcDbObjectId& id : ids) {
    GcDbBlockReference* reference = nullptr;
    if (gcdbOpenObject(reference, id, GcDb::kForRead) != Gcad::eOk) continue;
    // The definition's id is taken while the reference is open; after close the pointer must not
    // be used.
    const GcDbObjectId block = reference->blockTableRecord();
    reference->close();
    CString name;
    if (!G_Drawing_Helper.Block_Name(name, block) || Find_No_Case(Candidate_Blocks, name) >= 0) continue;
    Candidate_Blocks.push_back(Slot_Name(name));
    Candidate_Block_Ids.push_back(block);
  }
  Sort_Candidates(Candidate_Blocks, Candidate_Block_Ids);
}

void KPLOT_SETTING2::Scan_Layers() {
  // Cleared before the early return, so that without a drawing or layer table the lists are empty
  // and hold nothing from an earlier scan.
  Candidate_Layers.clear();
  Candidate_Layer_Ids.clear();
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, GcDb::kForRead) != Gcad::eOk) return;
  for (const auto& id : table->Records()) {
    GcDbLayerTableRecord* layer = nullptr;
    if (gcdbOpenObject(layer, id, GcDb::kForRead) != Gcad::eOk) continue;
    std::wstring name;
    (void)layer->getName(name);
    layer->close();
    Candidate_Layers.push_back(Slot_Name(name.c_str()));
    Candidate_Layer_Ids.push_back(id);
  }
  table->close();
  Sort_Candidates(Candidate_Layers, Candidate_Layer_Ids);
}

void KPLOT_SETTING2::Read(int& mode) {
  // The configured order is the default that a saved record may replace. Without a record the
  // chosen lists end up empty, and mode, copies, margin and folder keep their present values.
  Plot_Order = G_BPlot_Cfg.Plot_Setting.Order_Pattern;
  Chosen_Blocks.clear();
  Chosen_Layers.clear();
  resbuf* chain = Read_Named_Xrecord(kRecord);
  if (chain == nullptr) return;
  // The items are told apart by position alone, so these reads must follow the order in which
  // Write appends them. A field added in one place needs the same place in the other.
  const resbuf* cursor = chain;
  (void)Rb_Read_Int(cursor, Auto_Rotate);
  (void)Rb_Read_Int(cursor, Plot_Order);
  (void)Rb_Read_Int(cursor, mode);
  (void)Rb_Read_Int(cursor, Copies);
  (void)Rb_Read_Int(cursor, Plot_To_Plt);
  (void)Rb_Read_Real(cursor, Margin);
  (void)Rb_Read_String(cursor, Plt_Folder);
  Read_Names(cursor, Candidate_Blocks, Chosen_Blocks);
  Read_Names(cursor, Candidate_Layers, Chosen_Layers);
  // The cursor points into this chain, so it is released only after the last name has been read.
  gcutRelRb(chain);
}

bool KPLOT_SETTING2::Write(int mode) {
  Xrecord_Slot slot;
  resbuf* tail = Replace_Named_Xrecord(slot, kRecord);
  if (tail == nullptr) return false;
  // Replace_Named_Xrecord hands back a node that is already there; it takes the first item, and
  // the others are appended behind it.
  tail->resval.rlong = Auto_Rotate;
  Rb_Append_Int(tail, Plot_Order);
  Rb_Append_Int(tail, mode);
  Rb_Append_Int(tail, Copies);
  Rb_Append_Int(tail, Plot_To_Plt);
  Rb_Append_Real(tail, Margin);
  Rb_Append_String(tail, Plt_Folder);
  Write_Names(tail, Chosen_Blocks);
  Write_Names(tail, Chosen_Layers);
  Finish_Named_Xrecord(slot);
  // Set only once the record is stored, so a failed write leaves the global order alone. Read
  // starts from this value in a drawing without a record.
  G_BPlot_Cfg.Plot_Setting.Order_Pattern = Plot_Order;
  return true;
}

void KPLOT_SETTING2::Add_Block(const CString& name) { Add_Unless_Present(Chosen_Blocks, name); }
void KPLOT_SETTING2::Add_Layer(const CString& name) { Add_Unless_Present(Chosen_Layers, name); }

// An index outside the candidates is ignored, so the -1 of a failed search may be passed.
void KPLOT_SETTING2::Add_Block_At(int candidate) {
  if (candidate >= 0 && candidate < static_cast<int>(Candidate_Blocks.size())) Add_Block(Candidate_Blocks[candidate]);
}

void KPLOT_SETTING2::Add_Layer_At(int candidate) {
  if (candidate >= 0 && candidate < static_cast<int>(Candidate_Layers.size())) Add_Layer(Candidate_Layers[candidate]);
}

int KPLOT_SETTING2::Find_Block(const CString& name) const { return Find_No_Case(Chosen_Blocks, name); }
int KPLOT_SETTING2::Find_Layer(const CString& name) const { return Find_No_Case(Chosen_Layers, name); }
int KPLOT_SETTING2::Find_Candidate_Block(const CString& name) const { return Find_No_Case(Candidate_Blocks, name); }
int KPLOT_SETTING2::Find_Candidate_Layer(const CString& name) const { return Find_No_Case(Candidate_Layers, name); }
void KPLOT_SETTING2::Remove_Block(const CString& name) { Remove_Name(Chosen_Blocks, name); }
void KPLOT_SETTING2::Remove_Layer(const CString& name) { Remove_Name(Chosen_Layers, name); }

// Reorders the candidates themselves, ids included, so candidate indexes taken before this call no
// longer hold.
void KPLOT_SETTING2::Chosen_Blocks_First() { Chosen_First(Candidate_Blocks, Candidate_Block_Ids, Chosen_Blocks); }
void KPLOT_SETTING2::Chosen_Layers_First() { Chosen_First(Candidate_Layers, Candidate_Layer_Ids, Chosen_Layers); }

bool KPLOT_SETTING2::Pick_Chosen_Blocks() {
  GcDbObjectIdArray ids;
  // A selection that fails returns before the clear and keeps the earlier choice.
  if (!G_Drawing_Helper.Select_Typed(L"\n选择图块：", L"insert", ids, false, false)) return false;
  Chosen_Blocks.clear();
  for (const GcDbObjectId& id : ids) {
    GcDbBlockReference* reference = nullptr;
    if (gcdbOpenObject(reference, id, GcDb::kForRead) != Gcad::eOk) continue;
    const GcDbObjectId block = reference->blockTableRecord();
    reference->close();
    int index = -1;
    // Matching goes by definition id, not by name. A picked block that is no candidate is skipped,
    // so the list can end up empty although the result is true.
    if (Find_Id_Index(Candidate_Block_Ids, block, index)) Add_Block_At(index);
  }
  return true;
}

bool KPLOT_SETTING2::Pick_Chosen_Layers() {
  GcDbObjectIdArray ids;
  if (!G_Drawing_Helper.Select(L"\n选择图层：", ids, false, false)) return false;
  Chosen_Layers.clear();
  for (const GcDbObjectId& id : ids) {
    int index = -1;
    // The layer of each picked entity counts; many entities on one layer add its name once.
    if (Find_Id_Index(Candidate_Layer_Ids, G_Drawing_Helper.Entity_Layer(id), index)) Add_Layer_At(index);
  }
  return true;
}

bool Locale_Media_Name(GcDbLayout* layout, const CString& canonical, CString& paper) {
  GcDbPlotSettingsValidator* validator = gcdbPlotSettingsValidator();
  if (layout == nullptr || validator == nullptr) return false;
  // The media list depends on the layout's device, so the validator's lists are refreshed before
  // they are queried.
  validator->refreshLists(layout);
  std::vector<std::wstring> names;
  if (validator->canonicalMediaNameList(layout, names) != Gcad::eOk) return false;
  for (const std::wstring& name : names) {
    if (canonical.CompareNoCase(name.c_str()) != 0) continue;
    std::wstring locale;
    // The device's own spelling is passed on, since the comparison ignored case. The paper
    // argument is written on success alone.
    if (validator->getLocaleMediaName(layout, name.c_str(), locale) != Gcad::eOk) return false;
    paper = locale.c_str();
    return true;
  }
  return false;
}

void Check_Layout_Media(bool& has_device, bool& has_paper, CString& device, CString& paper) {
  // Everything is reset first, so each early return reports neither device nor paper.
  device.Empty();
  paper.Empty();
  has_device = has_paper = false;
  GcDbLayoutManager* manager = gcdbLayoutManager();
  if (manager == nullptr) return;
  GcDbLayout* layout = nullptr;
  const GcDbObjectId id = manager->findLayoutNamed(Active_Layout_Name(true).GetString());
  if (gcdbOpenObject(layout, id, GcDb::kForWrite) != Gcad::eOk) return;
  const GCHAR* name = nullptr;
  // The text is copied into the CString while the layout is open, because the pointer belongs to
  // the layout.
  if (layout->getPlotCfgName(name) == Gcad::eOk && name != nullptr) device = name;
  const GCHAR* media = nullptr;
  if (layout->getCanonicalMediaName(media) == Gcad::eOk && media != nullptr)
    (void)Locale_Media_Name(layout, media, paper);
  layout->close();
  // Paper is judged by the shown name: a stored paper that the device does not list leaves it
  // empty and counts as none.
  has_device = !Is_No_Device(device);
  has_paper = !paper.IsEmpty();
}
