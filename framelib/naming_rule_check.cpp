/*
 * Tests a frame definition against its own naming rule: the rule's tokens become six flags, and
 * each flagged letter must have a valid range. Rule_Fields_Used resets and fills the flags, and
 * Check_Naming_Rule pairs them by index with its field table, so that table must stay in letter
 * order.
 */
#include "framelib/naming_rule_check.h"

#include "core/text_helper.h"
#include "frames/naming_rule.h"

void Rule_Fields_Used(const CString& rule, bool used[6]) {
  for (int i = 0; i < 6; ++i) used[i] = false;
  // The tokeniser that names the sheets decides, so that "CAAC" needs C as its names do.
  for (const Rule_Token& token : Read_Naming_Rule(rule))
    if (token.Is_Field && token.Letter >= L'A' && token.Letter <= L'F') used[token.Letter - L'A'] = true;
}

bool Check_Naming_Rule(const TK_Customization& definition, CString& message, bool list_wording) {
  struct Field {
    const GcDbExtents& range;
    const wchar_t* list_text;
    const wchar_t* dialog_text;
  };
  const Field fields[6] = {
      {definition.Range_A, L"文件命名中包含图号(A)，但图框信息录入时未录入图号范围",
       L"文件命名中包含图号(A)，但未点取图号(A)范围"},
      {definition.Range_B, L"文件命名中包含版次(B)，但图框信息录入时未录入版次范围",
       L"文件命名中包含版次(B)，但未点取版次(B)范围"},
      {definition.Range_C, L"文件命名中包含图名(C)，但图框信息录入时未录入图名范围",
       L"文件命名中包含图名(C)，但未点取图名(C)范围"},
      {definition.Range_D, L"文件命名中包含日期(D)，但图框信息录入时未录入日期范围",
       L"文件命名中包含日期(D)，但未点取日期(D)范围"},
      {definition.Range_E, L"文件命名中包含信息1(E)，但图框信息录入时未录入信息1范围",
       L"文件命名中包含信息1(E)，但未点取信息1(E)范围"},
      {definition.Range_F, L"文件命名中包含信息2(F)，但图框信息录入时未录入信息2范围",
       L"文件命名中包含信息2(F)，但未点取信息2(F)范围"},
  };
  message.Empty();
  bool used[6];
  Rule_Fields_Used(definition.Naming_Rule, used);
  bool ok = true;
  // Runs from F back to A, each failure overwriting the last: with B and E lacking, E's text is
  // set first, then B's replaces it.
  for (int i = 5; i >= 0; --i) {
    if (!used[i] || Is_Extent_Valid(fields[i].range)) continue;
    message = list_wording ? fields[i].list_text : fields[i].dialog_text;
    ok = false;
  }
  return ok;
}
