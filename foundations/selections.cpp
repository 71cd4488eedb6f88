// Selections of the drawing helper: the user's picks, Enter for everything, and fences the plug-in draws.
#include <algorithm>
#include <cwchar>

#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_types.h"
#include "gcad/ed/selection.h"

namespace {

constexpr std::size_t kPrompt_Size = 256;

// The host takes a select prompt and a remove prompt; ours is cut to the buffer, the remove prompt is empty.
struct Prompt_Pair {
  wchar_t text[kPrompt_Size] = {};
  const wchar_t* pair[2] = {text, L""};
  explicit Prompt_Pair(const CString& prompt) {
    const std::size_t n = std::min(static_cast<std::size_t>(prompt.GetLength()), kPrompt_Size - 1);
    std::wmemcpy(text, prompt.GetString(), n);
    text[n] = L'\0';
  }
};

// A one-entry filter admitting the given entity types.
struct Type_Filter {
  resbuf* list = nullptr;
  explicit Type_Filter(const CString& types) { list = gcutBuildList(RTDXF0, types.GetString(), RTNONE); }
  ~Type_Filter() { gcutRelRb(list); }
  Type_Filter(const Type_Filter&) = delete;
  Type_Filter& operator=(const Type_Filter&) = delete;
};

// The fence selection of Fence_Select and Fence_Select_Typed. The points go to the selection, which only reads
// them, as a chain in one array: a buffer allocated and freed for each point cost more than a fence of the
// empty-frame check (up to 182 points, three fences a frame) took to find what it crosses.
bool Fence(const resbuf* filter, GcDbObjectIdArray& ids, const std::vector<GcGePoint3d>& points) {
  std::vector<resbuf> chain(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    chain[k].rbnext = k + 1 < points.size() ? &chain[k + 1] : nullptr;
    chain[k].restype = RT3DPOINT;
    chain[k].resval.rpoint[0] = points[k].x;
    chain[k].resval.rpoint[1] = points[k].y;
    chain[k].resval.rpoint[2] = points[k].z;
  }
  gds_name ss;
  const int status = gcedSSGet(L"F", chain.empty() ? nullptr : chain.data(), nullptr, filter, ss);
  GcDbObjectIdArray crossed;
  if (status == RTNORM) G_Drawing_Helper.Ids_From_Selection(ss, crossed);
  for (const auto& id : crossed)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  return !crossed.empty();
}

}  // namespace

bool Drawing_Helper::Select(const CString& prompt, GcDbObjectIdArray& ids, bool allow_all, bool single) const {
  return Select_Filtered(prompt, nullptr, ids, allow_all, single);
}

bool Drawing_Helper::Select_Filtered(const CString& prompt, const resbuf* filter, GcDbObjectIdArray& ids,
                                     bool allow_all, bool single) const {
  Prompt_Pair prompts(prompt);
  ids.clear();
  gds_name ss;
  const int status = gcedSSGet(single ? L"_:S:$" : L"_:$", prompts.pair, nullptr, filter, ss);
  if (status == RTNORM) {
    Ids_From_Selection(ss, ids);
  } else if (status == RTERROR && allow_all) {
    // Enter without a pick: everything the filter admits. An empty drawing gives no set to take.
    if (gcedSSGet(L"X", nullptr, nullptr, filter, ss) == RTNORM) Ids_From_Selection(ss, ids);
  }
  return !ids.empty();
}

bool Drawing_Helper::Select_Typed(const CString& prompt, const CString& types, GcDbObjectIdArray& ids, bool allow_all,
                                  bool single) const {
  Type_Filter filter(types);
  return Select_Filtered(prompt, filter.list, ids, allow_all, single);
}

int Drawing_Helper::Select_Or_All(const CString& prompt, GcDbObjectIdArray& ids) const {
  Prompt_Pair prompts(prompt);
  ids.clear();
  gds_name ss;
  const int status = gcedSSGet(L"_:$", prompts.pair, nullptr, nullptr, ss);
  if (status == RTNORM) {
    Ids_From_Selection(ss, ids);
    return ids.empty() ? 0 : 1;
  }
  if (status != RTERROR || gcedSSGet(L"X", nullptr, nullptr, nullptr, ss) != RTNORM) return 0;
  Ids_From_Selection(ss, ids);
  return ids.empty() ? 0 : 2;
}

bool Drawing_Helper::Fence_Select(GcDbObjectIdArray& ids, std::vector<GcGePoint3d> points) const {
  return Fence(nullptr, ids, points);
}

bool Drawing_Helper::Fence_Select_Typed(const CString& types, GcDbObjectIdArray& ids,
                                        std::vector<GcGePoint3d> points) const {
  Type_Filter filter(types);
  return Fence(filter.list, ids, points);
}

void Drawing_Helper::Ids_From_Selection(const gds_name selection, GcDbObjectIdArray& ids) const {
  Gc::Int32 length = 0;
  if (gcedSSLength(selection, &length) == RTNORM) {
    for (Gc::Int32 i = 0; i < length; ++i) {
      gds_name entity;
      GcDbObjectId id;
      if (gcedSSName(selection, i, entity) == RTNORM && gcdbGetObjectId(id, entity) == Gcad::eOk) ids.push_back(id);
    }
  }
  (void)gcedSSFree(selection);
}

void Drawing_Helper::Selection_From_Ids(GcDbObjectIdArray ids, gds_name selection) const {
  (void)gcedSSAdd(nullptr, nullptr, selection);
  for (const auto& id : ids) {
    gds_name entity;
    if (gcdbGetAdsName(entity, id) == Gcad::eOk) (void)gcedSSAdd(entity, selection, selection);
  }
}

resbuf* Drawing_Helper::Point_List_Of(const std::vector<GcGePoint3d>& points) const {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (const auto& p : points) {
    resbuf* node = gcutNewRb(RT3DPOINT);
    if (node == nullptr) {
      gcutRelRb(head);
      return nullptr;
    }
    node->resval.rpoint[0] = p.x;
    node->resval.rpoint[1] = p.y;
    node->resval.rpoint[2] = p.z;
    (tail ? tail->rbnext : head) = node;
    tail = node;
  }
  return head;
}
