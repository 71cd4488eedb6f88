/*
 * Implements the signature entities: their outline as loops of points, how it is filed and drawn,
 * and the authorisation that decides how KV_Sign_Class appears. Loop_Sizes cuts the one Points
 * array into consecutive loops, and code that draws or files them first asks Loops_Agree. An
 * authorised signature is filled, another is drawn broken or not at all. The verdict is kept in
 * the entity and renewed when G_Sign_Check_Generation has moved on, while the code to compare with
 * comes from G_Sign_Library.
 */
#include "signs/sign_entities.h"

#include <cstdlib>
#include <limits>

#include "core/neighbour_services.h"
#include "core/text_tokens.h"
#include "foundations/entity_classes.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_filer.h"
#include "gcad/gi/gcgi.h"
#include "plot/one_sheet.h"
#include "signs/sign_check_values.h"
#include "signs/sign_dates.h"
#include "signs/sign_libraries.h"

// Raised when authorisations change; an entity whose own number differs tests itself again before
// it is drawn.
int G_Sign_Check_Generation = 0;

namespace {

constexpr int kMost_Filed = kMost_Sign_Counts;
// Loop and point counts are filed as 16-bit integers, so the limit must be exactly the largest of
// them.
static_assert(kMost_Filed == std::numeric_limits<Gc::Int16>::max());
// The escaped name is filed from a slot of 104 characters.
constexpr int kLongest_Escaped_Name = 103;

// Reads all that the counts announce even when they are unsound, so that the fields filed after
// the loops are read from the right position. The members are filled only at the end and stay
// empty on bad data.
Gcad::ErrorStatus Read_Loops(GcDbDwgFiler* filer, std::vector<int>& sizes, std::vector<GcGePoint3d>& points) {
  sizes.clear();
  points.clear();
  Gc::Int16 loops = 0, count = 0;
  filer->readInt16(&loops);
  std::vector<int> read_sizes;
  bool sound = loops >= 0;
  long total = 0;
  for (int i = 0; i < loops; ++i) {
    Gc::Int16 size = 0;
    filer->readInt16(&size);
    read_sizes.push_back(size);
    // The sign of a size tells the kind of loop and its magnitude the number of points, so
    // magnitudes are added.
    total += std::abs(static_cast<long>(size));
    if (size == 0) sound = false;
  }
  filer->readInt16(&count);
  if (count < 0) sound = false;
  std::vector<GcGePoint3d> read_points;
  for (int i = 0; i < count; ++i) {
    GcGePoint3d p;
    filer->readPoint3d(&p);
    read_points.push_back(p);
  }
  // Sizes 4 and -3 need a count of 7; with a count of 6 the outline is dropped and the user told.
  if (sound && total == count) {
    sizes = std::move(read_sizes);
    points = std::move(read_points);
  } else {
    gcutPrintf(L"\n签名的轮廓数据有误（轮廓点数与点数不符），该签名不显示。");
  }
  return filer->filerStatus();
}

// A signature too large for the format files no loops rather than counts that disagree with what follows.
void Write_Loops(GcDbDwgFiler* filer, const Sign_Base& sign) {
  const bool fits = sign.Loops_Agree() && sign.Loop_Sizes.size() <= static_cast<std::size_t>(kMost_Filed) &&
                    sign.Points.size() <= static_cast<std::size_t>(kMost_Filed);
  if (!fits) {
    // Two zero counts are what Read_Loops takes for an empty, sound outline.
    filer->writeInt16(0);
    filer->writeInt16(0);
    return;
  }
  filer->writeInt16(static_cast<Gc::Int16>(sign.Loop_Sizes.size()));
  // The narrowing loses nothing: the magnitudes add up to the number of points, which was found to
  // be within the limit.
  for (int size : sign.Loop_Sizes) filer->writeInt16(static_cast<Gc::Int16>(size));
  filer->writeInt16(static_cast<Gc::Int16>(sign.Points.size()));
  for (const GcGePoint3d& p : sign.Points) filer->writePoint3d(p);
}

}  // namespace

// ---- Sign_Base

GcRxClass* Sign_Base::gpDesc = nullptr;
GcRxClass* Sign_Base::desc() {
  // The descriptor is looked up by name when it is not held yet, and then kept until
  // Delete_Sign_Classes drops it.
  if (gpDesc == nullptr) gpDesc = gcrxFindClass(L"Sign_Base");
  return gpDesc;
}
GcRxClass* Sign_Base::isA() const { return desc(); }
GcRxObject* Sign_Base::gcrxCreate() { return new Sign_Base(); }
void Sign_Base::rxInit() { Register_Entity_Class(gpDesc, L"Sign_Base", &Sign_Base::gcrxCreate); }

// A size of 0 is refused although it would not disturb the total, just as Read_Loops refuses it.
bool Sign_Base::Loops_Agree() const {
  std::size_t total = 0;
  for (int size : Loop_Sizes) {
    if (size == 0) return false;
    total += static_cast<std::size_t>(std::abs(size));
  }
  return total == Points.size();
}

// Builds a temporary solid hatch from the loops and draws that. Loops_Agree must hold, as Points
// is indexed by the sizes without a further test.
void Sign_Base::Draw_Fill(GcGiWorldDraw* wd, bool own_colour) const {
  Set_Traits(wd);
  GcDbHatch hatch;
  (void)hatch.setPattern(GcDbHatch::kPreDefined, L"SOLID");
  (void)hatch.setNormal(GcGeVector3d(0, 0, 1));
  (void)hatch.setElevation(0);
  (void)hatch.setAssociative(false);
  // With own_colour the hatch takes over the entity's colour, and a true colour, negative when
  // there is none, is set after the index.
  if (own_colour) {
    (void)hatch.setColorIndex(colorIndex());
    if (True_Color() >= 0) hatch.Set_True_Color(True_Color());
  }
  // The start of the current loop in Points: sizes 4 and -3 take points 0 to 3 and 4 to 6.
  std::size_t at = 0;
  for (int size : Loop_Sizes) {
    const std::size_t n = static_cast<std::size_t>(std::abs(size));
    std::vector<GcGePoint2d> vertices;
    for (std::size_t i = at; i < at + n; ++i) vertices.emplace_back(Points[i].x, Points[i].y);
    at += n;
    (void)hatch.appendLoop(size > 0 ? GcDbHatch::kExternal : GcDbHatch::kSelfIntersecting, vertices, {});
  }
  if (hatch.evaluateHatch() == Gcad::eOk) hatch.worldDraw(wd);
}

bool Sign_Base::worldDraw(GcGiWorldDraw* wd) const {
  // Returning true without drawing ends the matter for the host; switched-off display and unusable
  // outlines simply show nothing.
  if (G_Sign_Display == 0 || Loop_Sizes.empty() || !Loops_Agree()) return true;
  Draw_Fill(wd, false);
  return true;
}

Gcad::ErrorStatus Sign_Base::dwgInFields(GcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The base entity's fields come first in the stream, as dwgOutFields writes them.
  const Gcad::ErrorStatus es = GcDbEntity::dwgInFields(filer);
  if (es != Gcad::eOk) return es;
  return Read_Loops(filer, Loop_Sizes, Points);
}

Gcad::ErrorStatus Sign_Base::dwgOutFields(GcDbDwgFiler* filer) const {
  assertReadEnabled();
  const Gcad::ErrorStatus es = GcDbEntity::dwgOutFields(filer);
  if (es != Gcad::eOk) return es;
  Write_Loops(filer, *this);
  return filer->filerStatus();
}

// Extents are only widened point by point; without points they stay as the caller passed them.
Gcad::ErrorStatus Sign_Base::getGeomExtents(GcDbExtents& extents) const {
  for (const GcGePoint3d& p : Points) extents.addPoint(p);
  return Gcad::eOk;
}

Gcad::ErrorStatus Sign_Base::transformBy(const GcGeMatrix3d& matrix) {
  assertWriteEnabled();
  for (GcGePoint3d& p : Points) p = matrix * p;
  return Gcad::eOk;
}

Gcad::ErrorStatus Sign_Base::getPlane(GcGePlane&, GcDb::Planarity& planarity) const {
  planarity = GcDb::kNonPlanar;
  return Gcad::eNotApplicable;
}

// Counts what the record's outlines would need as an entity, passing over empty shapes because a
// loop of size 0 is not allowed. Callers learn of an oversized signature here, before Write_Loops
// would file it without its outline.
bool Sign_Fits_Entity(const KV_Sign& record) {
  std::size_t loops = 0, points = 0;
  for (const MyShape* shape : record.Outlines) {
    if (shape->Xs.empty()) continue;
    ++loops;
    points += shape->Xs.size();
  }
  if (loops <= static_cast<std::size_t>(kMost_Filed) && points <= static_cast<std::size_t>(kMost_Filed)) return true;
  gcutPrintf(L"\n签名图形过于复杂：%d条边线，%d个点；签名最多只能保存%d条边线和%d个点，请简化签名图形!\n",
             static_cast<int>(loops), static_cast<int>(points), kMost_Filed, kMost_Filed);
  return false;
}

// ---- KV_Sign_Class

GcRxClass* KV_Sign_Class::gpDesc = nullptr;
GcRxClass* KV_Sign_Class::desc() {
  if (gpDesc == nullptr) gpDesc = gcrxFindClass(L"KV_Sign_Class");
  return gpDesc;
}
GcRxClass* KV_Sign_Class::isA() const { return desc(); }
GcRxObject* KV_Sign_Class::gcrxCreate() { return new KV_Sign_Class(); }
void KV_Sign_Class::rxInit() { Register_Entity_Class(gpDesc, L"KV_Sign_Class", &KV_Sign_Class::gcrxCreate); }

KV_Sign_Class::KV_Sign_Class() = default;

KV_Sign_Class::KV_Sign_Class(int staff_number, const CString& name, const std::vector<int>& loop_sizes,
                             const std::vector<GcGePoint3d>& points)
    : staff_number_(staff_number), name_(name) {
  Loop_Sizes = loop_sizes;
  Points = points;
}

// Tests the filed value against the library's present record and keeps the verdict in the entity,
// even though the method is const. A person whose record has no code passes outright; an unknown
// person fails.
bool KV_Sign_Class::Check_Authorisation() const {
  generation_ = G_Sign_Check_Generation;
  const KV_Sign* record = G_Sign_Library.Find_By_Number(staff_number_);
  if (record != nullptr && record->Code < 1) {
    code_passed_ = period_passed_ = true;
    return true;
  }
  if (record != nullptr && Filed_Code_Matches(code_, record->Code, record->Salt(), staff_number_, start_, end_)) {
    // Must be set before Remaining_Days is asked, which answers 0 while the code has not passed.
    code_passed_ = true;
    period_passed_ = Remaining_Days() > 0;
    return period_passed_;
  }
  // A failed code is enough: drawing and Has_Unauthorised_Signatures require both flags.
  code_passed_ = false;
  return false;
}

int KV_Sign_Class::Remaining_Days() const {
  if (!code_passed_) return 0;
  return Days_Left(start_, end_, Today_Date());
}

// Files a period and its check value, or clears all three fields when days is below 1. The flags
// are not touched, so the new state shows only after the next Check_Authorisation.
void KV_Sign_Class::Grant(const KV_Sign& record, int days, int today) {
  assertWriteEnabled();
  if (days < 1) {
    code_ = start_ = end_ = 0;
    return;
  }
  start_ = today;
  // Today is the first day granted: 30 days from 20240115 end on 20240213, and 1 day ends today.
  end_ = Date_After(today, days - 1);
  // Comes last because the value covers both dates.
  code_ = Sign_Check_Value(record.Code, record.Salt(), staff_number_, start_, end_);
}

// Takes the three filed values as they are, without testing them; the flags keep their state until
// the next check.
void KV_Sign_Class::Set_Filed(int code, int start, int end) {
  assertWriteEnabled();
  code_ = code;
  start_ = start;
  end_ = end;
}

bool KV_Sign_Class::worldDraw(GcGiWorldDraw* wd) const {
  if (G_Sign_Display == 0 || Loop_Sizes.empty() || !Loops_Agree()) return true;
  // Saves the library lookup and the key derivation at each redraw as long as no authorisation has
  // changed.
  if (generation_ != G_Sign_Check_Generation) (void)Check_Authorisation();
  if (code_passed_ && period_passed_) {
    Draw_Fill(wd, true);
    return true;
  }
  if (G_Sign_Hide_Unauthorised == 1) return true;
  // Broken outline: one segment of every three within each loop.
  Set_Traits(wd);
  std::size_t a = 0;
  for (int size : Loop_Sizes) {
    const std::size_t b = a + static_cast<std::size_t>(std::abs(size));
    // A loop of 7 points starting at 0 shows the segments 0-1 and 3-4. The bound k + 1 < b keeps
    // the second point inside the loop, as polyline reads two points from the address given.
    for (std::size_t k = a; k + 1 < b; k += 3) wd->geometry().polyline(2, &Points[k]);
    a = b;
  }
  return true;
}

// Reads exactly in the order dwgOutFields writes; a field added or moved in one must be changed
// alike in the other.
Gcad::ErrorStatus KV_Sign_Class::dwgInFields(GcDbDwgFiler* filer) {
  const Gcad::ErrorStatus es = Sign_Base::dwgInFields(filer);
  if (es != Gcad::eOk) return es;
  Gc::Int32 version = 0;
  // The version is read only to move past it; nothing here depends on it.
  filer->readInt32(&version);
  filer->readInt32(&staff_number_);
  std::wstring name;
  filer->readString(name);
  name_ = name.c_str();
  Unescape_Token(name_);
  filer->readInt32(&code_);
  filer->readInt32(&start_);
  filer->readInt32(&end_);
  // The filed flags are read to keep the position. The check that follows decides the code flag
  // anew from the library, so a filed pass does not stand by itself.
  filer->readBool(&code_passed_);
  filer->readBool(&period_passed_);
  (void)Check_Authorisation();
  return filer->filerStatus();
}

Gcad::ErrorStatus KV_Sign_Class::dwgOutFields(GcDbDwgFiler* filer) const {
  const Gcad::ErrorStatus es = Sign_Base::dwgOutFields(filer);
  if (es != Gcad::eOk) return es;
  filer->writeInt32(G_Program_Version);
  filer->writeInt32(staff_number_);
  // The name is filed escaped, and dwgInFields undoes this with Unescape_Token.
  filer->writeString(Escape_Token_Within(name_, kLongest_Escaped_Name).Str());
  filer->writeInt32(code_);
  filer->writeInt32(start_);
  filer->writeInt32(end_);
  filer->writeBool(code_passed_);
  filer->writeBool(period_passed_);
  return filer->filerStatus();
}

void KV_Sign_Class::subList() const {
  gcutPrintf(L"\n签名：\n");
  gcutPrintf(L"人员编号 %d\n", staff_number_);
  gcutPrintf(L"人员姓名 %s\n", name_.GetString());
  gcutPrintf(L"授权开始期限 %d\n", start_);
  gcutPrintf(L"授权终止期限 %d\n", end_);
  gcutPrintf(L"是否通过授权码认证 %d\n", code_passed_ ? 1 : 0);
  gcutPrintf(L"是否通过有效期限认证 %d\n", period_passed_ ? 1 : 0);
}

// ---- Temp_Sign

GcRxClass* Temp_Sign::gpDesc = nullptr;
GcRxClass* Temp_Sign::desc() {
  if (gpDesc == nullptr) gpDesc = gcrxFindClass(L"Temp_Sign");
  return gpDesc;
}
GcRxClass* Temp_Sign::isA() const { return desc(); }
GcRxObject* Temp_Sign::gcrxCreate() { return new Temp_Sign(); }
void Temp_Sign::rxInit() { Register_Entity_Class(gpDesc, L"Temp_Sign", &Temp_Sign::gcrxCreate); }

Gcad::ErrorStatus Temp_Sign::getPlane(GcGePlane&, GcDb::Planarity& planarity) const {
  planarity = GcDb::kNonPlanar;
  return Gcad::eNotApplicable;
}

// ---- registration

void Register_Sign_Classes() {
  // Sign_Base is registered first, as KV_Sign_Class builds on it.
  Sign_Base::rxInit();
  KV_Sign_Class::rxInit();
  Temp_Sign::rxInit();
}

void Delete_Sign_Classes() {
  // Each held pointer is also set to null after the deletion, so that desc() looks the class up
  // again and does not hand out a deleted descriptor.
  for (GcRxClass** held : {&Sign_Base::gpDesc, &KV_Sign_Class::gpDesc, &Temp_Sign::gpDesc}) {
    deleteGcRxClass(*held);
    *held = nullptr;
  }
}
