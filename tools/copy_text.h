// Copying the text of one drawing text into others: the source read, the separators, the target writers.
#pragma once

#include "mfc/cstring.h"

class GcDbAttributeDefinition;
class GcDbBlockReference;
class GcDbMText;
class GcDbText;

// One blank after a text that is not empty and does not end in one.
void Add_Blank_Separator(CString& text);
// "\P" after a text that is not empty and ends neither in "\P" nor in a line feed.
void Add_Paragraph_Separator(CString& text);
// What single-line targets get: "\P" and line feeds become blanks, blanks at either end go.
CString Flat_Text_Of(const CString& source);
// What the cursor badge shows: the first four characters and "..." when the text is longer.
CString Copy_Text_Preview_Of(const CString& flat);

// The text of the first shown attribute under the pointer (read after the pick that chose the reference);
// empty when none.
CString Pick_Attribute_Under_Cursor(const GcDbBlockReference* reference);

// Target writers: each gets the entity open for write, the text and whether to append.
void Set_Text_Target(GcDbText* text, const CString& flat, bool append);
void Set_Mtext_Target(GcDbMText* mtext, const CString& raw, bool append);
void Set_Attdef_Target(GcDbAttributeDefinition* definition, const CString& flat, bool append);
// Every shown attribute under the pointer gets the text: multiline ones the raw text, the others the flat one.
void Set_Block_Attribute_Target(GcDbBlockReference* reference, const CString& raw, const CString& flat, bool append);
