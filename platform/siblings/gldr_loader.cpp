// The loader module GLDR2024P.dll (also serving as GLDR2023P.dll), the stand-in of the suite's managed module
// that "_NetLoad" loads into the host. Loading registers "Kx_PDF_Merge", which merges the sheets the working
// drawing's Merge_Infor record hands over (count, target, then path and title per sheet) into the target.
#include <string>
#include <vector>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/managed_module.h"
#include "siblings/merge_sheets.h"

namespace {

constexpr const wchar_t* kGroup = L"GLDR_PDF_MERGE";

bool Is_Int(const resbuf* node) { return node != nullptr && node->restype == 90; }
bool Is_String(const resbuf* node) { return node != nullptr && node->restype == 1 && node->resval.rstring != nullptr; }

// The record's chain, or null when the drawing has none.
resbuf* Read_Merge_Infor() {
  GcDbDatabase* db = gcdbCurDwg();
  GcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, GcDb::kForRead) != Gcad::eOk) return nullptr;
  GcDbDictionary* dict = nullptr;
  const Gcad::ErrorStatus es = nod->getAt(L"Merge_Infor", dict, GcDb::kForRead);
  nod->close();
  if (es != Gcad::eOk || dict == nullptr) return nullptr;
  GcDbXrecord* record = nullptr;
  resbuf* chain = nullptr;
  if (dict->getAt(L"Merge_Infor", record, GcDb::kForRead) == Gcad::eOk && record != nullptr) {
    if (record->rbChain(&chain) != Gcad::eOk) chain = nullptr;
    record->close();
  }
  dict->close();
  return chain;
}

void Kx_PDF_Merge() {
  resbuf* chain = Read_Merge_Infor();
  if (chain == nullptr) {
    gcutPrintf(L"\nKx_PDF_Merge: 图纸中没有 Merge_Infor，未合并。\n");
    return;
  }
  // The count is checked against the chain: a short chain would leave sheets out of the merged file.
  const resbuf* node = chain;
  const int count = Is_Int(node) ? static_cast<int>(node->resval.rlong) : 0;
  std::wstring target;
  std::vector<siblings::Merge_Sheet> sheets;
  if (count >= 1 && Is_String(node->rbnext)) {
    node = node->rbnext;
    target = node->resval.rstring;
    node = node->rbnext;
    while (static_cast<int>(sheets.size()) < count && Is_String(node) && Is_String(node->rbnext)) {
      sheets.push_back({node->resval.rstring, node->rbnext->resval.rstring});
      node = node->rbnext->rbnext;
    }
  }
  gcutRelRb(chain);
  if (count < 1 || target.empty() || static_cast<int>(sheets.size()) != count) {
    gcutPrintf(L"\nKx_PDF_Merge: Merge_Infor 不完整（图纸数 %d，列出 %d 张），未合并。\n", count,
               static_cast<int>(sheets.size()));
    return;
  }
  // Its support file was looked for by the plug-in before the command was run.
  const std::wstring why = siblings::Merge_Sheets(sheets, target);
  if (!why.empty()) {
    gcutPrintf(L"\nKx_PDF_Merge: %s，未合并。\n", why.c_str());
    return;
  }
  gcutPrintf(L"\nKx_PDF_Merge: %d 张图纸已合并为 %s\n", count, target.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void gcmgdInitialize() {
  (void)gcedRegCmds()->addCommand(kGroup, L"Kx_PDF_Merge", L"Kx_PDF_Merge", GCRX_CMD_MODAL, Kx_PDF_Merge);
}

extern "C" __attribute__((visibility("default"))) void gcmgdTerminate() { (void)gcedRegCmds()->removeGroup(kGroup); }
