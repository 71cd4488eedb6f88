/*
 * Rebuilds the attributes of the references to one named block from that block's attribute
 * definitions. Run_Attsync reads the option and the name, gathers the definitions that are not
 * constant and searches the block table's records for references, then hands them one by one to
 * Sync_Reference. There the old texts are saved by tag, the old attributes erased and new ones
 * appended with the saved texts put back. The search is finished before the first reference is
 * changed.
 */
#include "gcad/ed/attsync_command.h"

#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"

namespace gcad_host {
namespace {

// The option prompt takes "Name" by its capital or whole (also its local name); nothing else is built.
bool Is_Name_Option(const std::wstring& answer) {
  // One leading underscore is dropped, so "_n" and "Name" both match. The caller rules out an
  // empty answer first.
  const std::wstring word = gcdbUpper(answer[0] == L'_' ? answer.substr(1) : answer);
  return word == L"N" || word == L"NAME" || word == L"名称";
}

// The attributes of one reference made again from the definitions: places from the definition under the
// reference's transform, values kept by tag, missing ones with their defaults, obsolete ones removed.
void Sync_Reference(GcDbObjectId reference_id, const std::vector<const GcDbAttributeDefinition*>& definitions) {
  GcDbBlockReference* reference = nullptr;
  if (gcdbOpenObject(reference, reference_id, GcDb::kForWrite) != Gcad::eOk) return;
  std::map<std::wstring, std::wstring> values;
  for (const GcDbObjectId& id : reference->Sub_Entities()) {
    GcDbAttribute* attribute = nullptr;
    if (id.isErased() || gcdbOpenObject(attribute, id, GcDb::kForWrite) != Gcad::eOk) continue;
    // The text must be read before the erase below. Tags are compared in upper case, and emplace
    // keeps the first text when two attributes share a tag.
    values.emplace(gcdbUpper(attribute->tag()), attribute->textString());
    (void)attribute->erase();
    attribute->close();
  }
  const GcGeMatrix3d transform = reference->blockTransform();
  for (const GcDbAttributeDefinition* definition : definitions) {
    auto attribute = std::make_unique<GcDbAttribute>();
    if (attribute->setAttributeFromBlock(definition, transform) != Gcad::eOk) continue;
    const auto kept = values.find(gcdbUpper(definition->tag()));
    // A kept text wins even when it is empty; only a tag with no old attribute keeps the text that
    // came from the definition.
    if (kept != values.end()) (void)attribute->setTextString(kept->second.c_str());
    GcDbObjectId id;
    if (reference->appendAttribute(id, attribute.get()) != Gcad::eOk) continue;
    // Until the append succeeds the unique_ptr owns the attribute and deletes it on failure;
    // afterwards the reference has it, so ownership is released and the object only closed.
    attribute.release()->close();
  }
  reference->close();
}

void Run_Attsync() {
  // The last argument lets a blank end a queued answer: with "N DOOR" waiting, this prompt takes
  // "N" and the next one "DOOR".
  Prompt_Input option = Read_Prompt_Input(L"\n输入选项 [?/名称(N)/选择(S)] <选择>: ", {}, true);
  if (option.kind != Prompt_Input::Kind::Typed) return;
  if (option.text.empty() || !Is_Name_Option(option.text)) {
    gcutPrintf(L"\n只提供“名称”选项。");
    return;
  }
  Prompt_Input answer = Read_Prompt_Input(L"输入要同步的块名称: ", {}, true);
  if (answer.kind != Prompt_Input::Kind::Typed || answer.text.empty()) return;
  const std::wstring name = answer.text;
  GcDbDatabase* db = gcdbCurDwg();
  auto* table =
      db ? GcDbSymbolTable::cast(db->blockTableId().stub() ? db->blockTableId().stub()->object : nullptr) : nullptr;
  GcDbObjectId block_id;
  if (table == nullptr || table->getAt(name.c_str(), block_id) != Gcad::eOk) {
    gcutPrintf(L"\n找不到块“%s”。", name.c_str());
    return;
  }
  const auto* block = GcDbBlockTableRecord::cast(block_id.stub()->object);
  std::vector<const GcDbAttributeDefinition*> definitions;
  for (const GcDbObjectId& id : block->Entities()) {
    const auto* definition = GcDbAttributeDefinition::cast(id.stub() ? id.stub()->object : nullptr);
    // Constant definitions are left out, so a block that has only those ends at the message below.
    if (definition != nullptr && !definition->isConstant()) definitions.push_back(definition);
  }
  // This return also protects the references: with an empty list Sync_Reference would erase their
  // attributes and make none.
  if (definitions.empty()) {
    gcutPrintf(L"\n块“%s”没有属性定义。", name.c_str());
    return;
  }
  GcDbObjectIdArray references;
  // Goes through the records of the whole block table, so references nested in other blocks are
  // found too.
  for (const GcDbObjectId& record_id : table->Records()) {
    const auto* record = GcDbBlockTableRecord::cast(record_id.stub() ? record_id.stub()->object : nullptr);
    if (record == nullptr) continue;
    for (const GcDbObjectId& id : record->Entities()) {
      const auto* reference = GcDbBlockReference::cast(id.stub() ? id.stub()->object : nullptr);
      if (reference != nullptr && reference->blockTableRecord() == block_id) references.push_back(id);
    }
  }
  for (const GcDbObjectId& id : references) Sync_Reference(id, definitions);
  gcutPrintf(L"\n已同步 %d 个块“%s”的属性。", static_cast<int>(references.size()), name.c_str());
}

}  // namespace

void Register_Attsync_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"ATTSYNC", L"ATTSYNC", GCRX_CMD_MODAL, Run_Attsync);
}

}  // namespace gcad_host
