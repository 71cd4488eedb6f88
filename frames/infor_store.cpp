/*
 * Keeps a drawing's per-frame paper or scale entries in a named xrecord laid out as a count, a
 * version, then four corner coordinates, one value and a name per entry. Reading and writing go
 * through one routine each, where Record picks the xrecord name and whether the value is an
 * integer copy count or a real scale. Writing merges the job's selected frames with whatever the
 * store holds, so the same kind has to be read first if the entries of other frames are to
 * survive.
 */
#include "frames/infor_store.h"

#include "core/drawing_records.h"
#include "core/text_tokens.h"
#include "frames/job_services.h"
#include "gcad/ads/gcads.h"

namespace {

enum class Record { Paper, Scale };

const wchar_t* Record_Name(Record kind) { return kind == Record::Paper ? L"PAPER_INFOR" : L"SC_INFOR"; }

bool Read_Record(Infor_Store& store, Record kind) {
  // Cleared before the lookup, so a missing record leaves an empty store and not the entries of an
  // earlier read.
  store.Clear();
  resbuf* chain = Read_Named_Xrecord(Record_Name(kind));
  if (chain == nullptr) return false;
  const resbuf* cursor = chain;
  int count = 0;
  int version = 0;
  // The count is trusted only as far as the chain goes: a short chain ends the reading.
  if (Rb_Read_Int(cursor, count) && Rb_Read_Int(cursor, version)) {
    for (int i = 0; i < count; ++i) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0, scale = 0;
      int copies = 0;
      CString name;
      if (!Rb_Read_Real(cursor, x1) || !Rb_Read_Real(cursor, y1) || !Rb_Read_Real(cursor, x2) ||
          !Rb_Read_Real(cursor, y2))
        break;
      if (kind == Record::Paper ? !Rb_Read_Int(cursor, copies) : !Rb_Read_Real(cursor, scale)) break;
      if (!Rb_Read_String(cursor, name)) break;
      Unescape_Token(name);
      // All fields of the entry are consumed by now, so an unusable one is skipped and the next
      // still starts at its first coordinate. The negated test also rejects a NaN scale, and it
      // drops the 0.0 that Write_Record stores for "none".
      if (kind == Record::Paper ? name.IsEmpty() : !(scale > 0)) continue;
      store.Min_Corners.emplace_back(x1, y1);
      store.Max_Corners.emplace_back(x2, y2);
      if (kind == Record::Paper)
        store.Copies.push_back(copies);
      else
        store.Scales.push_back(scale);
      store.Paper_Names.push_back(name);
    }
  }
  gcutRelRb(chain);
  return !store.Paper_Names.empty();
}

void Write_Record(Infor_Store& store, Record kind) {
  const Frame_Refs& selected = Job_Selected(store.Job);
  // Selected frames bring their own values, so their old entries leave the store before the count
  // is taken. The store stays reduced even if the record cannot be replaced below.
  for (const Plot_Drawing1* frame : selected) store.Remove_Entry(*frame);
  Xrecord_Slot slot;
  resbuf* tail = Replace_Named_Xrecord(slot, Record_Name(kind));
  if (tail == nullptr) return;
  // The count Read_Record loops on: 3 selected frames and 2 remaining entries give 5.
  tail->resval.rlong = static_cast<int>(selected.size() + store.Paper_Names.size());
  Rb_Fields_Out out(tail);
  out.Int(G_Program_Version);
  for (const Plot_Drawing1* frame : selected) {
    out.Real(frame->Min_Corner.x);
    out.Real(frame->Min_Corner.y);
    out.Real(frame->Max_Corner.x);
    out.Real(frame->Max_Corner.y);
    if (kind == Record::Paper)
      out.Int(frame->Copies);
    else
      out.Real(frame->Scale);
    out.String(frame->Paper_Name);
  }
  for (std::size_t i = 0; i < store.Paper_Names.size(); ++i) {
    out.Real(store.Min_Corners[i].x);
    out.Real(store.Min_Corners[i].y);
    out.Real(store.Max_Corners[i].x);
    out.Real(store.Max_Corners[i].y);
    // An entry read from the other record has no value of this kind: it is stored as "none".
    if (kind == Record::Paper)
      out.Int(i < store.Copies.size() ? store.Copies[i] : 1);
    else
      out.Real(i < store.Scales.size() ? store.Scales[i] : 0.0);
    out.String(store.Paper_Names[i]);
  }
  Finish_Named_Xrecord(slot);
}

}  // namespace

int Infor_Store::Find_Entry(const Plot_Drawing1& frame) const {
  for (std::size_t i = 0; i < Min_Corners.size() && i < Max_Corners.size(); ++i)
    if (Min_Corners[i].isEqualTo(frame.Min_Corner) && Max_Corners[i].isEqualTo(frame.Max_Corner))
      return static_cast<int>(i);
  return -1;
}

// Erasing the same index from each filled array keeps them parallel: with entry 1 of 3 gone, entry
// 2 moves to index 1 everywhere.
void Infor_Store::Remove_Entry(const Plot_Drawing1& frame) {
  const int found = Find_Entry(frame);
  if (found < 0) return;
  const auto index = static_cast<std::size_t>(found);
  // Only the arrays the record filled hold the entry.
  const auto erase = [index](auto& array) {
    if (index < array.size()) array.erase(array.begin() + static_cast<std::ptrdiff_t>(index));
  };
  erase(Min_Corners);
  erase(Max_Corners);
  erase(Scales);
  erase(Copies);
  erase(Paper_Names);
}

// Both value arrays are emptied, since a read fills just one and leftovers in the other would pair
// with the new corners.
void Infor_Store::Clear() {
  Min_Corners.clear();
  Max_Corners.clear();
  Scales.clear();
  Copies.clear();
  Paper_Names.clear();
}

bool Read_Paper_Infor(Infor_Store& store) { return Read_Record(store, Record::Paper); }
bool Read_Sc_Infor(Infor_Store& store) { return Read_Record(store, Record::Scale); }
void Write_Paper_Infor(Infor_Store& store) { Write_Record(store, Record::Paper); }
void Write_Sc_Infor(Infor_Store& store) { Write_Record(store, Record::Scale); }
