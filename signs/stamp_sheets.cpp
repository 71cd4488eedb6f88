/*
 * Puts the chosen seals on the current drawing as raster images for a plot run and takes them off
 * again afterwards. Prepare_Stamp_Picture writes a library stamp's picture into the set's folder
 * and notes the path, then Place_Stamp_Image inserts that file and notes the image's id. The set's
 * destructor works from those two lists, so it undoes a run that ended halfway too. Kinds count
 * from 1 and the arrays from 0, which Index bridges. The last functions map a kind to its plot
 * setting fields and run the dialog that fills them.
 */
#include <climits>
#include <cmath>

#include "core/file_utils.h"
#include "core/folders.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/plot_setting.h"
#include "foundations/drawing_helper.h"
#include "frames/library_frames.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/documents.h"
#include "plot/stamp_services.h"
#include "signs/dlg_stamp_select.h"
#include "signs/stamp_library.h"
#include "win/message_box.h"

namespace {

// Fixed names, one for each kind, let Remove_Stamp_Images find the definitions without any record
// of what was placed, even those an earlier run left in this drawing.
constexpr const wchar_t* kImage_Names[kStamp_Kinds] = {L"Temp_Pic1", L"Temp_Pic2", L"Temp_Pic3", L"Temp_Pic4"};
constexpr const wchar_t* kTags[kStamp_Kinds] = {L"A", L"B", L"C", L"D"};

bool Valid_Kind(int kind) { return kind >= 1 && kind <= kStamp_Kinds; }

std::size_t Index(int kind) { return static_cast<std::size_t>(kind - 1); }

// Takes the name out of the image dictionary and erases its definition: a definition left in the drawing would
// still name the seal's picture file.
void Erase_Image_Definition(GcDbDatabase* db, const wchar_t* name) {
  const GcDbObjectId dictionary_id = GcDbRasterImageDef::imageDictionary(db);
  GcDbDictionary* dictionary = nullptr;
  if (dictionary_id.isNull() || gcdbOpenObject(dictionary, dictionary_id, GcDb::kForWrite) != Gcad::eOk) return;
  GcDbObjectId definition_id;
  // The id is fetched before the entry goes, because the definition is opened through it
  // afterwards.
  if (dictionary->getAt(name, definition_id) == Gcad::eOk) {
    (void)dictionary->remove(name);
    GcDbObject* definition = nullptr;
    if (gcdbOpenObject(definition, definition_id, GcDb::kForWrite) == Gcad::eOk) {
      (void)definition->erase();
      definition->close();
    }
  }
  // Reached on every path once the dictionary is open: left open for write, it would refuse later
  // opens.
  dictionary->close();
}

// Size on the sheet in whole drawing units, cut toward zero; false when it cannot make an image.
bool Sheet_Size(double scale, double size, int& units) {
  // A width of 62.0 at scale 0.5 gives 31, and a height of 28.0 at 1.3 gives 36.4, so 36. At 0.03
  // the height is 0.84, below one unit, and is refused. The test for finite values and INT_MAX
  // comes before the cast, which is undefined for values an int cannot hold.
  const double value = scale * size;
  if (!std::isfinite(value) || value < 1 || value > INT_MAX) return false;
  units = static_cast<int>(value);
  return true;
}

}  // namespace

Stamp_Picture_Set::~Stamp_Picture_Set() {
  if (!Placed.empty()) {
    // Entities on a locked layer cannot be erased, so the lock is lifted for the erase and then
    // set back to the state read here.
    const GcDbObjectId layer = G_Drawing_Helper.Entity_Layer(Placed.front());
    const bool locked = G_Drawing_Helper.Layer_Flag(layer, Layer_State::Locked);
    G_Drawing_Helper.Set_Layer_Flag(layer, Layer_State::Locked, false);
    G_Drawing_Helper.Erase_Each(Placed);
    G_Drawing_Helper.Set_Layer_Flag(layer, Layer_State::Locked, locked);
    Placed.clear();
  }
  // Nothing of the seals outlives the run: neither the definitions naming the pictures nor the pictures.
  Remove_Stamp_Images();
  for (CString& path : Picture_Path)
    if (!path.IsEmpty()) {
      (void)Delete_One_File(path);
      path.Empty();
    }
}

void Remove_Stamp_Images() {
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return;
  for (const wchar_t* name : kImage_Names) Erase_Image_Definition(db, name);
}

// Run this before any picture is prepared: it empties the folder, so a later call would delete
// pictures still to be placed. The folder name is filled in even when false is returned.
bool Make_Stamp_Temp_Folder(CString& folder) {
  folder = G_Data_Folder + L"\\Kovrin_Temp";
  if (!Make_Folder_Path(folder)) return false;
  Delete_Files_In_Folder(folder);
  return true;
}

void Prepare_Stamp_Picture(Stamp_Picture_Set& set, int kind, const CString& name) {
  if (!Valid_Kind(kind) || set.Folder.IsEmpty()) return;
  const KV_Stamp* stamp = G_Stamp_Library.Find_By_Name(name);
  if (stamp == nullptr) return;
  CString& path = set.Picture_Path[Index(kind)];
  // The path is noted before the picture is written, so the destructor also deletes a file that
  // was written only in part.
  path = set.Folder + L"\\" + Make_Time_Stamp_Name(kTags[Index(kind)]);
  (void)stamp->Write_Picture(path);
}

// Needs Prepare_Stamp_Picture for the same kind first: without a path nothing is inserted. An
// unset place, an unknown name or a size that makes no image also ends the call silently.
void Place_Stamp_Image(Stamp_Picture_Set& set, int kind, const CString& name, const GcGePoint2d& place, double scale,
                       double angle) {
  if (!Valid_Kind(kind) || place.isEqualTo(kUnset_Placement)) return;
  const KV_Stamp* stamp = G_Stamp_Library.Find_By_Name(name);
  const CString& path = set.Picture_Path[Index(kind)];
  int width = 0, height = 0;
  if (stamp == nullptr || path.IsEmpty() || !Sheet_Size(scale, stamp->Width, width) ||
      !Sheet_Size(scale, stamp->Height, height))
    return;
  const GcDbObjectId image = G_Drawing_Helper.Insert_Image(kImage_Names[Index(kind)], path,
                                                           GcGePoint3d(place.x, place.y, 0), width, height, angle);
  // A failed insertion gives a null id, which is kept out of the list the destructor erases.
  if (!image.isNull()) set.Placed.push_back(image);
}

// Returns the setting's own field, so callers can write through it. Kind 1 and any number outside
// 2 to 4 give the registration stamp.
int& Stamp_On(DWG_PLOT_SETTING& setting, int kind) {
  switch (kind) {
    case 2:
      return setting.Issue_Stamp_On;
    case 3:
      return setting.Project_Stamp_On;
    case 4:
      return setting.Completion_Stamp_On;
    default:
      return setting.Registration_Stamp_On;
  }
}

CString& Stamp_Name(DWG_PLOT_SETTING& setting, int kind) {
  switch (kind) {
    case 2:
      return setting.Issue_Stamp;
    case 3:
      return setting.Project_Stamp;
    case 4:
      return setting.Completion_Stamp;
    default:
      return setting.Registration_Stamp;
  }
}

bool Stamp_Library_Empty() { return G_Stamp_Library.Stamps.IsEmpty(); }

int Choose_Stamps(DWG_PLOT_SETTING& setting, const std::array<bool, kStamp_Kinds>& places, CWnd* parent) {
  // Declared before the dialog, so it is destroyed after it and covers the dialog's whole life.
  Plugin_Resource_Scope resources;
  Dlg_Stamp_Select dialog(setting, parent);
  dialog.Places = places;
  dialog.Fill_Lists(G_Stamp_Library);
  // Any result but IDOK, including the -1 of a dialog that could not be created, is reported as
  // IDCANCEL.
  return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}
