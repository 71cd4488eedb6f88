/*
 * Turns the resource scripts registered by modules into tables of dialogs, menus, strings and
 * images, and serves lookups and the Win32 load functions from them. Registration only queues a
 * script; each Resources_Of call first parses what is queued, with Lexer feeding Parser one token
 * at a time, and files the result under the real path of the module that holds the script's anchor
 * address. A module handle is turned into the same kind of path to find its tables. The queue, the
 * tables and the chain are shared by the whole process.
 */
#include "mfc/resources.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cwctype>
#include <iterator>

#include "gdi/wingdi.h"
#include "mfc/extension_module.h"
#include "win/modules.h"
#include "win/script_input.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace ui {
namespace {

// A script waiting to be parsed. The anchor is an address inside the module that registered it;
// Load_Pending uses it to find out which file the script belongs to.
struct Pending {
  const void* anchor;
  std::string script;
  std::vector<Resource_File> files;
};

// Built on first use, so a registration made while another source file's globals are being
// initialised still finds a constructed vector.
std::vector<Pending>& Pending_Scripts() {
  static std::vector<Pending> p;
  return p;
}
// Held through unique_ptr so that a Module_Resources keeps its address when the vector grows:
// Resources_Of hands out plain pointers to these objects, and no entry is removed.
std::vector<std::unique_ptr<Module_Resources>>& Loaded() {
  static std::vector<std::unique_ptr<Module_Resources>> l;
  return l;
}
// Handles added with Chain_Add, oldest first. Find_Dialog searches them; strings and images are
// looked up without them.
std::vector<HINSTANCE>& Chain() {
  static std::vector<HINSTANCE> c;
  return c;
}

// Resolves symbolic links and relative parts, because module paths are compared as plain strings
// and may reach this file in different spellings. A path that cannot be resolved is returned as it
// came.
std::string Real(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// ---- tokens of a resource script ----

struct Token {
  // End is the default kind, so a fresh token returned at the end of the text already means that
  // nothing is left. The value field is set for Number tokens only.
  enum Kind { End, Word, Number, String, Punct } kind = End;
  std::wstring text;
  long value = 0;
  int line = 0;
};

// Reads the script once from front to back. The parser holds one token ahead, so at_ stands just
// behind the token the parser is looking at, and Rest_Of_Line depends on that.
class Lexer {
 public:
  explicit Lexer(std::wstring text) : text_(std::move(text)) {}

  Token Next() {
    Skip();
    Token t;
    t.line = line_;
    if (at_ >= text_.size()) return t;
    const wchar_t c = text_[at_];
    if (c == L'"') {
      t.kind = Token::String;
      ++at_;
      while (at_ < text_.size()) {
        wchar_t ch = text_[at_++];
        if (ch == L'"') {
          // A doubled quote inside a string stands for one quote and does not close it: the script
          // text "say ""hi""" gives say "hi". A string with no closing quote runs to the end of
          // the script.
          if (at_ < text_.size() && text_[at_] == L'"') {
            t.text.push_back(L'"');
            ++at_;
            continue;
          }
          break;
        }
        if (ch == L'\\' && at_ < text_.size()) {
          // A backslash takes the next character with it. Apart from n, t and r that character
          // stands for itself, so "res\\a.ico" in the script becomes res\a.ico, the form that File
          // then matches with either kind of slash.
          const wchar_t e = text_[at_++];
          ch = e == L'n' ? L'\n' : e == L't' ? L'\t' : e == L'r' ? L'\r' : e;
        }
        if (ch == L'\n') ++line_;
        t.text.push_back(ch);
      }
      return t;
    }
    // A minus sign belongs to the number only when a digit follows directly; otherwise it becomes
    // punctuation. Names cannot begin with a digit, so this test can come before the one for
    // words.
    if (std::iswdigit(c) || (c == L'-' && at_ + 1 < text_.size() && std::iswdigit(text_[at_ + 1]))) {
      t.kind = Token::Number;
      const std::size_t start = at_;
      ++at_;
      while (at_ < text_.size() && (std::iswalnum(text_[at_]))) ++at_;
      t.text = text_.substr(start, at_ - start);
      // The run of letters and digits takes in hex digits and suffixes alike. Base 0 lets wcstol
      // read the prefix and stop at a suffix: 0x10 gives 16 and 100L gives 100.
      t.value = std::wcstol(t.text.c_str(), nullptr, 0);
      return t;
    }
    // The # is accepted as a first character only, so that #define arrives as a single word and
    // Run can tell directives from resource statements.
    if (std::iswalpha(c) || c == L'_' || c == L'#') {
      t.kind = Token::Word;
      const std::size_t start = at_;
      ++at_;
      while (at_ < text_.size() && (std::iswalnum(text_[at_]) || text_[at_] == L'_')) ++at_;
      t.text = text_.substr(start, at_ - start);
      return t;
    }
    // Whatever fits no other kind becomes a one-character token. The lexer therefore never fails
    // by itself; a stray character is rejected by the parser method that meets it.
    t.kind = Token::Punct;
    t.text = std::wstring(1, c);
    ++at_;
    return t;
  }

  // The rest of the current line (for #define and preprocessor lines).
  std::wstring Rest_Of_Line() {
    const std::size_t end = text_.find(L'\n', at_);
    std::wstring rest = text_.substr(at_, end == std::wstring::npos ? std::wstring::npos : end - at_);
    // Stops in front of the newline instead of behind it, so that Skip still sees the newline and
    // counts the line.
    at_ = end == std::wstring::npos ? text_.size() : end;
    return rest;
  }

 private:
  // Passes over white space and both kinds of comment until a token or the end of the text is
  // reached. A // comment stops at its newline, which the next turn of the loop counts.
  void Skip() {
    while (at_ < text_.size()) {
      const wchar_t c = text_[at_];
      if (c == L'\n') {
        ++line_;
        ++at_;
      } else if (std::iswspace(c)) {
        ++at_;
      } else if (c == L'/' && at_ + 1 < text_.size() && text_[at_ + 1] == L'/') {
        while (at_ < text_.size() && text_[at_] != L'\n') ++at_;
      } else if (c == L'/' && at_ + 1 < text_.size() && text_[at_ + 1] == L'*') {
        const std::size_t end = text_.find(L"*/", at_ + 2);
        for (std::size_t i = at_; i < std::min(end, text_.size()); ++i)
          if (text_[i] == L'\n') ++line_;
        at_ = end == std::wstring::npos ? text_.size() : end + 2;
      } else {
        break;
      }
    }
  }

  std::wstring text_;
  std::size_t at_ = 0;
  int line_ = 1;
};

// The style words a script may use without defining them. Style looks here before it looks at the
// script's own defines, so a #define of one of these names has no effect inside a style list. A
// style word that a script needs and does not define must be added here.
const std::map<std::wstring, DWORD>& Style_Names() {
  static const std::map<std::wstring, DWORD> names = {{L"WS_OVERLAPPED", WS_OVERLAPPED},
                                                      {L"WS_POPUP", WS_POPUP},
                                                      {L"WS_CHILD", WS_CHILD},
                                                      {L"WS_VISIBLE", WS_VISIBLE},
                                                      {L"WS_DISABLED", WS_DISABLED},
                                                      {L"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
                                                      {L"WS_CAPTION", WS_CAPTION},
                                                      {L"WS_BORDER", WS_BORDER},
                                                      {L"WS_DLGFRAME", WS_DLGFRAME},
                                                      {L"WS_VSCROLL", WS_VSCROLL},
                                                      {L"WS_HSCROLL", WS_HSCROLL},
                                                      {L"WS_SYSMENU", WS_SYSMENU},
                                                      {L"WS_THICKFRAME", WS_THICKFRAME},
                                                      {L"WS_GROUP", WS_GROUP},
                                                      {L"WS_TABSTOP", WS_TABSTOP},
                                                      {L"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
                                                      {L"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
                                                      {L"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
                                                      {L"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
                                                      {L"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
                                                      {L"DS_SETFONT", DS_SETFONT},
                                                      {L"DS_MODALFRAME", DS_MODALFRAME},
                                                      {L"DS_CENTER", DS_CENTER},
                                                      {L"DS_FIXEDSYS", DS_FIXEDSYS},
                                                      {L"DS_SHELLFONT", DS_SHELLFONT},
                                                      {L"BS_PUSHBUTTON", BS_PUSHBUTTON},
                                                      {L"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
                                                      {L"BS_CHECKBOX", BS_CHECKBOX},
                                                      {L"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
                                                      {L"BS_RADIOBUTTON", BS_RADIOBUTTON},
                                                      {L"BS_GROUPBOX", BS_GROUPBOX},
                                                      {L"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
                                                      {L"BS_OWNERDRAW", BS_OWNERDRAW},
                                                      {L"BS_LEFTTEXT", BS_LEFTTEXT},
                                                      {L"BS_ICON", BS_ICON},
                                                      {L"BS_BITMAP", BS_BITMAP},
                                                      {L"BS_CENTER", BS_CENTER},
                                                      {L"BS_MULTILINE", BS_MULTILINE},
                                                      {L"BS_NOTIFY", BS_NOTIFY},
                                                      {L"SS_LEFT", SS_LEFT},
                                                      {L"SS_CENTER", SS_CENTER},
                                                      {L"SS_RIGHT", SS_RIGHT},
                                                      {L"SS_ICON", SS_ICON},
                                                      {L"SS_BLACKRECT", SS_BLACKRECT},
                                                      {L"SS_BLACKFRAME", SS_BLACKFRAME},
                                                      {L"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
                                                      {L"SS_OWNERDRAW", SS_OWNERDRAW},
                                                      {L"SS_BITMAP", SS_BITMAP},
                                                      {L"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
                                                      {L"SS_ETCHEDVERT", SS_ETCHEDVERT},
                                                      {L"SS_ETCHEDFRAME", SS_ETCHEDFRAME},
                                                      {L"SS_NOPREFIX", SS_NOPREFIX},
                                                      {L"SS_NOTIFY", SS_NOTIFY},
                                                      {L"SS_CENTERIMAGE", SS_CENTERIMAGE},
                                                      {L"SS_SUNKEN", SS_SUNKEN},
                                                      {L"SS_ENDELLIPSIS", SS_ENDELLIPSIS},
                                                      {L"ES_LEFT", ES_LEFT},
                                                      {L"ES_CENTER", ES_CENTER},
                                                      {L"ES_RIGHT", ES_RIGHT},
                                                      {L"ES_MULTILINE", ES_MULTILINE},
                                                      {L"ES_PASSWORD", ES_PASSWORD},
                                                      {L"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
                                                      {L"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
                                                      {L"ES_READONLY", ES_READONLY},
                                                      {L"ES_NUMBER", ES_NUMBER},
                                                      {L"CBS_SIMPLE", CBS_SIMPLE},
                                                      {L"CBS_DROPDOWN", CBS_DROPDOWN},
                                                      {L"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
                                                      {L"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED},
                                                      {L"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
                                                      {L"CBS_SORT", CBS_SORT},
                                                      {L"CBS_HASSTRINGS", CBS_HASSTRINGS},
                                                      {L"LBS_NOTIFY", LBS_NOTIFY},
                                                      {L"LBS_SORT", LBS_SORT},
                                                      {L"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
                                                      {L"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
                                                      {L"LBS_HASSTRINGS", LBS_HASSTRINGS},
                                                      {L"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
                                                      {L"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
                                                      {L"LVS_REPORT", LVS_REPORT},
                                                      {L"LVS_SINGLESEL", LVS_SINGLESEL},
                                                      {L"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS},
                                                      {L"LVS_OWNERDRAWFIXED", LVS_OWNERDRAWFIXED},
                                                      {L"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
                                                      {L"LVS_ALIGNLEFT", 0x800},
                                                      {L"PBS_SMOOTH", PBS_SMOOTH},
                                                      {L"TBS_HORZ", TBS_HORZ},
                                                      {L"TBS_AUTOTICKS", TBS_AUTOTICKS},
                                                      {L"TBS_BOTH", 0x8},
                                                      {L"TBS_NOTICKS", 0x10},
                                                      {L"TCS_TABS", 0},
                                                      {L"TCS_FIXEDWIDTH", 0x400}};
  return names;
}

// A recursive-descent parser with one token of lookahead. On entry to a method tok is the first
// token not yet used, and on success it is the one behind the construct. Methods that return false
// have recorded the reason through Fail, and callers pass the false straight up, so parsing stops
// at the first error.
struct Parser {
  Lexer lex;
  Token tok;
  std::map<std::wstring, long> defines;
  std::wstring error;
  const Resource_File* files;
  std::size_t count;

  Parser(std::wstring text, const Resource_File* f, std::size_t n) : lex(std::move(text)), files(f), count(n) {
    // Loads the first token, because the parsing methods look at tok before they advance.
    Advance();
  }

  void Advance() { tok = lex.Next(); }
  bool Fail(const std::wstring& what) {
    // Only the first message is kept. An outer method may call Fail again while backing out, and
    // its vaguer text must not replace the precise one. The constant false lets callers write
    // return Fail(...).
    if (error.empty()) error = L"resource script line " + std::to_wstring(tok.line) + L": " + what;
    return false;
  }
  bool Is(const wchar_t* word) const { return tok.kind == Token::Word && tok.text == word; }
  bool Punct(wchar_t c) const { return tok.kind == Token::Punct && tok.text[0] == c; }
  // Commas are optional wherever this is called: 10, 20 and 10 20 read the same. Where a comma
  // decides whether more values follow, the callers test Punct themselves.
  void Comma() {
    if (Punct(L',')) Advance();
  }

  // Accepts a literal, a name from an earlier #define, or one of three built-in names. The defines
  // are asked first, so a script that defines IDC_STATIC itself gets its own value instead of -1.
  // On failure the value is left alone and the token is not consumed.
  bool Number(long& value) {
    if (tok.kind == Token::Number) {
      value = tok.value;
    } else if (tok.kind == Token::Word && defines.count(tok.text)) {
      value = defines[tok.text];
    } else if (tok.kind == Token::Word && tok.text == L"IDC_STATIC") {
      value = -1;
    } else if (tok.kind == Token::Word && (tok.text == L"IDOK" || tok.text == L"IDCANCEL")) {
      value = tok.text == L"IDOK" ? 1 : 2;
    } else {
      return Fail(L"number expected, found \"" + tok.text + L"\"");
    }
    Advance();
    return true;
  }

  // A | B | NOT C | 0x10 ...; "NOT" removes bits from the defaults.
  bool Style(DWORD& style) {
    // The caller's value is the starting point and is changed in place, so bits it already holds
    // survive unless NOT removes them. The flag first makes sure that a list holds at least one
    // style.
    bool first = true;
    while (true) {
      bool negate = false;
      if (Is(L"NOT")) {
        negate = true;
        Advance();
      }
      DWORD bits = 0;
      if (tok.kind == Token::Number) {
        bits = static_cast<DWORD>(tok.value);
      } else if (tok.kind == Token::Word && Style_Names().count(tok.text)) {
        bits = Style_Names().at(tok.text);
      } else if (tok.kind == Token::Word && defines.count(tok.text)) {
        bits = static_cast<DWORD>(defines[tok.text]);
      } else {
        return first ? Fail(L"style expected, found \"" + tok.text + L"\"") : true;
      }
      Advance();
      // NOT covers just the one operand behind it, as negate is reset on each turn. With the
      // control default WS_CHILD | WS_VISIBLE, 0x50000000, the list NOT WS_VISIBLE clears
      // 0x10000000 and leaves 0x40000000, which is WS_CHILD.
      if (negate)
        style &= ~bits;
      else
        style |= bits;
      first = false;
      if (!Punct(L'|')) return true;
      Advance();
    }
  }

  bool Text(std::wstring& out) {
    if (tok.kind != Token::String) return Fail(L"text in quotes expected");
    out = tok.text;
    Advance();
    return true;
  }

  // Finds an embedded file by the name the script gives it. Both names are compared with forward
  // slashes, so res\a.ico matches res/a.ico; letter case must agree. The result points into the
  // caller's array, and null means there is no such file.
  const Resource_File* File(const std::wstring& name) {
    std::string n = win::Wide_To_Utf8(name);
    std::replace(n.begin(), n.end(), '\\', '/');
    for (std::size_t i = 0; i < count; ++i) {
      std::string f = files[i].name;
      std::replace(f.begin(), f.end(), '\\', '/');
      if (f == n) return &files[i];
    }
    return nullptr;
  }

  // Reads one control statement, with tok on its keyword, and appends it to the dialog. The order
  // is text if the form has one, then the id, then class and style for CONTROL only, then the four
  // position numbers. The item is added at the very end, so a failed statement leaves none behind.
  bool Control(Dialog_Template& d) {
    const std::wstring kind = tok.text;
    Advance();
    Dialog_Item item;
    DWORD style = WS_CHILD | WS_VISIBLE;
    auto read_text = [&] {
      // Comma returns nothing, so the comma operator supplies the true that the && needs.
      if (tok.kind == Token::String) return Text(item.text) && (Comma(), true);
      long n = 0;  // ICON takes a resource number as its text
      if (!Number(n)) return false;
      // Writes the number in the # form that Resource_Id understands: an icon id defined as 101
      // becomes the text #101.
      item.text = L"#" + std::to_wstring(n);
      Comma();
      return true;
    };
    // The script's short forms: the window class, the styles they imply and whether a text comes first.
    struct Short_Form {
      const wchar_t* kind;
      const wchar_t* window_class;
      DWORD style;
      bool text;
    };
    // The forms marked false carry no text, so the token behind their keyword is already the id.
    // Reading a text there would take the id for it and shift the values that follow.
    static const Short_Form kShortForms[] = {
        {L"PUSHBUTTON", L"Button", BS_PUSHBUTTON | WS_TABSTOP, true},
        {L"DEFPUSHBUTTON", L"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
        {L"CHECKBOX", L"Button", BS_CHECKBOX | WS_TABSTOP, true},
        {L"AUTOCHECKBOX", L"Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
        {L"RADIOBUTTON", L"Button", BS_RADIOBUTTON, true},
        {L"AUTORADIOBUTTON", L"Button", BS_AUTORADIOBUTTON, true},
        {L"GROUPBOX", L"Button", BS_GROUPBOX, true},
        {L"LTEXT", L"Static", SS_LEFT | WS_GROUP, true},
        {L"CTEXT", L"Static", SS_CENTER | WS_GROUP, true},
        {L"RTEXT", L"Static", SS_RIGHT | WS_GROUP, true},
        {L"ICON", L"Static", SS_ICON, true},
        {L"EDITTEXT", L"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
        {L"COMBOBOX", L"ComboBox", WS_TABSTOP, false},
        {L"LISTBOX", L"ListBox", LBS_NOTIFY | WS_BORDER, false},
    };
    const auto form = std::find_if(std::begin(kShortForms), std::end(kShortForms),
                                   [&](const Short_Form& f) { return kind == f.kind; });
    if (form != std::end(kShortForms)) {
      item.window_class = form->window_class;
      // Added to the child and visible defaults before the script's own style list is read. That
      // order lets the list take an implied bit away: a PUSHBUTTON ending in NOT WS_TABSTOP loses
      // the tab stop it got here.
      style |= form->style;
      if (form->text && !read_text()) return false;
    } else if (kind == L"CONTROL") {
      if (!Text(item.text)) return false;
      Comma();
    } else {
      return Fail(L"unknown control \"" + kind + L"\"");
    }
    long id = 0, x = 0, y = 0, cx = 0, cy = 0;
    if (!Number(id)) return false;
    Comma();
    // CONTROL names its class and style between the id and the position, so they must be read
    // before the coordinates. A short form has its class from the table already.
    if (kind == L"CONTROL") {
      if (!Text(item.window_class)) return false;
      Comma();
      if (!Style(style)) return false;
      Comma();
    }
    if (!Number(x) || (Comma(), !Number(y)) || (Comma(), !Number(cx)) || (Comma(), !Number(cy))) return false;
    if (Punct(L',')) {
      Advance();
      if (!Style(style)) return false;
      if (Punct(L',')) {
        Advance();
        DWORD ex = 0;
        if (!Style(ex)) return false;
        item.ex_style = ex;
      }
    }
    // CBS_SIMPLE is a combo's kind only when the script names none (it would turn CBS_DROPDOWN into a list).
    if (kind == L"COMBOBOX" && (style & 0x3u) == 0) style |= CBS_SIMPLE;
    item.id = static_cast<int>(id);
    item.x = static_cast<int>(x), item.y = static_cast<int>(y);
    item.cx = static_cast<int>(cx), item.cy = static_cast<int>(cy);
    item.style = style;
    d.items.push_back(std::move(item));
    return true;
  }

  // Reads a dialog from behind its keyword to its END. It is built in a local and stored only when
  // complete, so a script error leaves no half-read dialog in the table. A second dialog with the
  // same id replaces the first.
  bool Dialog(int id, Module_Resources& out) {
    Dialog_Template d;
    d.id = id;
    long v[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (!Number(v[i])) return false;
      Comma();
    }
    // The loop above has already taken the comma behind the height, so a number here can only be
    // the optional fifth value.
    if (tok.kind == Token::Number) Advance();  // help id
    d.x = v[0], d.y = v[1], d.cx = v[2], d.cy = v[3];
    // Clears whatever the template starts with, so that the dialog has exactly the bits its STYLE
    // statement gives and none if it has no such statement.
    d.style = 0;
    // The head statements may come in any order. Running out of text ends the loop as well, and
    // the check for BEGIN behind it reports that.
    while (!Is(L"BEGIN") && tok.kind != Token::End) {
      if (Is(L"STYLE")) {
        Advance();
        if (!Style(d.style)) return false;
      } else if (Is(L"EXSTYLE")) {
        Advance();
        if (!Style(d.ex_style)) return false;
      } else if (Is(L"CAPTION")) {
        Advance();
        if (!Text(d.caption)) return false;
      } else if (Is(L"FONT")) {
        Advance();
        // The weight stays FW_NORMAL when the script gives only size and face. Numbers behind the
        // weight are read and dropped: FONT 8, "Arial", 700, 0, 1 gives point size 8 and weight
        // 700.
        long size = 9, weight = FW_NORMAL, skip = 0;
        if (!Number(size)) return false;
        Comma();
        if (!Text(d.face)) return false;
        if (Punct(L',')) {
          Advance();
          if (!Number(weight)) return false;
          while (Punct(L',')) {
            Advance();
            if (!Number(skip)) return false;
          }
        }
        d.point_size = static_cast<int>(size);
        d.weight = static_cast<int>(weight);
      } else if (Is(L"LANGUAGE")) {
        // Skips the keyword, the first operand, the comma if there is one, and the second operand.
        // The language is not recorded.
        Advance();
        Advance();
        Comma();
        Advance();
      } else if (Is(L"MENU") || Is(L"CLASS")) {
        // Steps over the keyword and its single operand; neither is kept in the template.
        Advance();
        Advance();
      } else {
        return Fail(L"unexpected \"" + tok.text + L"\" in the dialog's head");
      }
    }
    if (!Is(L"BEGIN")) return Fail(L"BEGIN expected");
    Advance();
    while (!Is(L"END")) {
      // Without this check a dialog that lacks its END would be reported as an unknown control
      // with an empty name.
      if (tok.kind == Token::End) return Fail(L"END expected");
      if (!Control(d)) return false;
    }
    Advance();
    out.dialogs[id] = std::move(d);
    return true;
  }

  // Reads one BEGIN ... END block and calls itself for each POPUP, so menus nest as deeply as the
  // script does. Entries keep the order of the script, and on success tok stands behind the END
  // that belongs to this block.
  bool Menu_Body(std::vector<Menu_Entry>& entries) {
    if (!Is(L"BEGIN")) return Fail(L"BEGIN expected");
    Advance();
    while (!Is(L"END")) {
      if (tok.kind == Token::End) return Fail(L"END expected");
      Menu_Entry e;
      if (Is(L"MENUITEM")) {
        Advance();
        if (Is(L"SEPARATOR")) {
          Advance();
          // A separator has neither text nor id in the script, so the entry keeps its defaults for
          // both.
          e.flags = MF_SEPARATOR;
        } else {
          long id = 0;
          if (!Text(e.text)) return false;
          Comma();
          if (!Number(id)) return false;
          e.id = static_cast<UINT>(id);
          // Commas and option words are taken in any mixture, and the flags add up: MENUITEM
          // "Save", 5, CHECKED, GRAYED gets both MF_CHECKED and MF_GRAYED. The first other token
          // ends the entry.
          while (Punct(L',') || Is(L"GRAYED") || Is(L"CHECKED") || Is(L"INACTIVE")) {
            if (Is(L"GRAYED")) e.flags |= MF_GRAYED;
            if (Is(L"CHECKED")) e.flags |= MF_CHECKED;
            Advance();
          }
        }
      } else if (Is(L"POPUP")) {
        Advance();
        if (!Text(e.text)) return false;
        e.flags = MF_POPUP;
        if (!Menu_Body(e.popup)) return false;
      } else {
        return Fail(L"MENUITEM or POPUP expected");
      }
      entries.push_back(std::move(e));
    }
    Advance();
    return true;
  }

  // Reads the whole script, statement by statement, in a single pass, so a #define must come
  // before the first use of its name. Resources read before an error stay in out, and an id used
  // again within one kind replaces the earlier entry.
  bool Run(Module_Resources& out) {
    while (tok.kind != Token::End) {
      if (tok.kind == Token::Word && tok.text == L"#define") {
        // Taken as raw text, because the lexer would run on past the end of the line. For #define
        // IDD_MAIN 101 the rest is " IDD_MAIN 101": i is 1, j is 9, the name is IDD_MAIN and
        // wcstol skips the blank before 101.
        std::wstring rest = lex.Rest_Of_Line();
        std::wstring name, value;
        std::size_t i = rest.find_first_not_of(L" \t");
        std::size_t j = rest.find_first_of(L" \t", i);
        // A define without a value is not recorded, so using its name as a number later is an
        // error and not a silent 0.
        if (i != std::wstring::npos && j != std::wstring::npos) {
          name = rest.substr(i, j - i);
          value = rest.substr(j);
          defines[name] = std::wcstol(value.c_str(), nullptr, 0);
        }
        Advance();
        continue;
      }
      if (tok.kind == Token::Word && tok.text[0] == L'#') {  // other preprocessor lines
        // Directives such as #include are dropped and not followed, so apart from the built-in
        // names an id must be a literal or be defined in the script itself.
        lex.Rest_Of_Line();
        Advance();
        continue;
      }
      if (Is(L"STRINGTABLE")) {
        Advance();
        while (!Is(L"BEGIN") && tok.kind != Token::End) Advance();
        // Steps over BEGIN. If the text ended first, tok stays End and the loop reports the
        // missing entry.
        Advance();
        while (!Is(L"END")) {
          long id = 0;
          // When Number fails it has already recorded its own message, and Fail keeps that one;
          // the text given here appears only when the script ends inside the table.
          if (tok.kind == Token::End || !Number(id)) return Fail(L"string table entry expected");
          Comma();
          std::wstring text;
          if (!Text(text)) return false;
          out.strings[static_cast<int>(id)] = text;
        }
        Advance();
        continue;
      }
      if (Is(L"LANGUAGE")) {
        // The languages are not kept apart: tables are keyed by id alone, so when two languages
        // define the same id the later one wins.
        lex.Rest_Of_Line();
        Advance();
        continue;
      }
      // Everything else has the form id, kind, body. The kind is copied before Advance, which
      // overwrites tok.
      long id = 0;
      if (!Number(id)) return false;
      const std::wstring kind = tok.text;
      Advance();
      if (kind == L"DIALOGEX" || kind == L"DIALOG") {
        if (!Dialog(static_cast<int>(id), out)) return false;
      } else if (kind == L"MENU" || kind == L"MENUEX") {
        std::vector<Menu_Entry> entries;
        if (!Menu_Body(entries)) return false;
        out.menus[static_cast<int>(id)] = std::move(entries);
      } else if (kind == L"ICON" || kind == L"BITMAP" || kind == L"CURSOR") {
        std::wstring name;
        if (!Text(name)) return false;
        const Resource_File* f = File(name);
        if (f == nullptr) return Fail(L"file \"" + name + L"\" is not embedded");
        auto& table = kind == L"ICON" ? out.icons : kind == L"BITMAP" ? out.bitmaps : out.cursors;
        // The bytes are copied into the table, so the loaded image no longer depends on the file
        // array handed to the parser.
        table[static_cast<int>(id)].assign(f->data, f->data + f->size);
      } else {
        return Fail(L"unknown resource kind \"" + kind + L"\"");
      }
    }
    return true;
  }
};

// Parses everything queued since the last call. Running it at each lookup also picks up scripts
// registered by modules that were loaded later.
void Load_Pending() {
  auto& pending = Pending_Scripts();
  for (auto& p : pending) {
    Dl_info info{};
    // The loader tells which file the anchor address lies in. Its path goes through Real, as do
    // the paths in Resources_Of, since the two are compared as strings.
    std::string file = dladdr(p.anchor, &info) && info.dli_fname ? Real(info.dli_fname) : std::string();
    Module_Resources* target = nullptr;
    for (auto& m : Loaded())
      if (m->host_file == file) target = m.get();
    // Scripts from the same file share one entry: a second script adds to the tables of the first
    // and replaces ids they have in common.
    if (target == nullptr) {
      Loaded().push_back(std::make_unique<Module_Resources>());
      target = Loaded().back().get();
      target->host_file = file;
    }
    std::wstring error;
    if (!Parse_Resource_Script(p.script, p.files.data(), p.files.size(), *target, error))
      win::Script_Fail(L"resources of " + win::Utf8_To_Wide(file) + L": " + error);
  }
  // Emptied so that no script is parsed twice; while nothing new is registered, later calls have
  // nothing to do here.
  pending.clear();
}

}  // namespace

// Copies the script text and the file array, so neither has to outlive the call. Nothing is parsed
// yet, so true means queued, and an error in the script shows up only at the next lookup.
bool Register_Resource_Script(const void* anchor, const char* script, std::size_t size, const Resource_File* files,
                              std::size_t count) {
  Pending_Scripts().push_back({anchor, std::string(script, size), std::vector<Resource_File>(files, files + count)});
  return true;
}

// Parses into out, adding to what it already holds. On success error is empty; on failure it has
// the first message, and out keeps the resources read up to that point.
bool Parse_Resource_Script(const std::string& script, const Resource_File* files, std::size_t count,
                           Module_Resources& out, std::wstring& error) {
  Parser p(win::Utf8_To_Wide(script), files, count);
  const bool ok = p.Run(out);
  error = p.error;
  return ok;
}

// Gives the tables of one module, or null if its path cannot be found or no script was registered
// from that file. A null handle means the running program itself.
const Module_Resources* Resources_Of(HINSTANCE module) {
  Load_Pending();
  std::string file;
  if (module == nullptr) {
    file = Real("/proc/self/exe");
  } else {
    wchar_t path[MAX_PATH + 1] = {};
    if (GetModuleFileNameW(module, path, MAX_PATH) == 0) return nullptr;
    // GetModuleFileNameW answers with a Windows path, while the tables are filed under host paths,
    // so it is translated before the comparison.
    file = Real(win::To_Host_Path(path));
  }
  for (auto& m : Loaded())
    if (m->host_file == file) return m.get();
  return nullptr;
}

// The first module that has the id wins: the preferred one, then the handles from Chain_Add in the
// order they were added, then the extension modules from newest to oldest. A null preferred handle
// starts with the program itself.
const Dialog_Template* Find_Dialog(HINSTANCE preferred, int id) {
  if (const Module_Resources* r = Resources_Of(preferred); r && r->dialogs.count(id)) return &r->dialogs.at(id);
  for (HINSTANCE m : Chain())
    if (const Module_Resources* r = Resources_Of(m); r && r->dialogs.count(id)) return &r->dialogs.at(id);
  for (HINSTANCE m : AfxResourceChain())
    if (const Module_Resources* r = Resources_Of(m); r && r->dialogs.count(id)) return &r->dialogs.at(id);
  return nullptr;
}

Dialog_Units Units_Of(const Dialog_Template& t) {
  // The stand-in's CJK font is square with half-width Latin: 9-point text is 12 pixels, 6 wide on average.
  const int h = std::max(1, MulDiv(t.point_size, 96, 72));
  // The width is half the height, rounded down, and neither falls below 1, so callers can divide
  // by both. At 8 points MulDiv rounds 10.67 to 11, which gives units 5 wide and 11 high.
  return {std::max(1, h / 2), h};
}

void Chain_Add(HINSTANCE module) { Chain().push_back(module); }
void Chain_Remove(HINSTANCE module) {
  auto& c = Chain();
  // Removes every copy of the handle, so one call undoes any number of Chain_Add calls for the
  // same module, and an unknown handle changes nothing.
  c.erase(std::remove(c.begin(), c.end(), module), c.end());
}

}  // namespace ui

namespace {

// Takes an id packed into the pointer by MAKEINTRESOURCE or written as text such as #101. A null
// name counts as a packed id and gives 0; any other name gives -1. The packed test must come
// first, since such a pointer cannot be read as text.
int Resource_Id(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  if (name && name[0] == L'#') return static_cast<int>(std::wcstol(name + 1, nullptr, 10));
  return -1;
}

// Accepts null tables, so the result of Resources_Of can be passed in unchecked. Any type other
// than icon or cursor is looked up among the bitmaps. The result points into the table and is not
// a copy.
const std::vector<unsigned char>* Find_Image_In(const ui::Module_Resources* r, int id, int type) {
  if (r == nullptr) return nullptr;
  const auto& table = type == IMAGE_ICON ? r->icons : type == IMAGE_CURSOR ? r->cursors : r->bitmaps;
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

// The module asked for first, then the extension modules' chain, as the framework searches resources.
const std::vector<unsigned char>* Find_Image(HINSTANCE module, LPCWSTR name, int type) {
  const int id = Resource_Id(name);
  if (auto* bytes = Find_Image_In(ui::Resources_Of(module), id, type)) return bytes;
  for (HINSTANCE m : AfxResourceChain())
    if (auto* bytes = Find_Image_In(ui::Resources_Of(m), id, type)) return bytes;
  return nullptr;
}

}  // namespace

// Looks only in the given module, not along the chain. The result counts characters without the
// closing zero, and a long string is cut to fit: "Hello" with size 4 stores "Hel" and returns 3.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  const ui::Module_Resources* r = ui::Resources_Of(module);
  if (r == nullptr || buffer == nullptr || size <= 0) return 0;
  auto it = r->strings.find(static_cast<int>(id));
  if (it == r->strings.end()) {
    buffer[0] = 0;
    return 0;
  }
  const std::size_t n = std::min(it->second.size(), static_cast<std::size_t>(size - 1));
  std::wmemcpy(buffer, it->second.c_str(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  const std::vector<unsigned char>* bytes = Find_Image(module, name, static_cast<int>(type));
  if (bytes == nullptr) return nullptr;
  // Bitmaps keep the size stored in their bytes; the width and height asked for matter only to
  // icons and cursors, which share the path below.
  if (type == IMAGE_BITMAP) return gdi::Bitmap_From_Bytes(bytes->data(), bytes->size());
  // With this flag a width of 0 sets both sides to 32, whatever height was given. Without the flag
  // a 0 is passed on as it is.
  if ((flags & LR_DEFAULTSIZE) && width == 0) width = height = 32;
  return gdi::Icon_From_Bytes(bytes->data(), bytes->size(), width, height);
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, 32, 32, 0));
}
// The shortcut for system cursors needs a null module. With a module handle the same id is
// searched in the tables, and a null module with a smaller id searches the program's own cursors
// first.
HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
  // System cursors are never drawn; the default cursor is no handle.
  if (module == nullptr && Resource_Id(name) >= 32512) return nullptr;
  return static_cast<HCURSOR>(LoadImageW(module, name, IMAGE_CURSOR, 32, 32, 0));
}
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  // The zero sizes have no effect, because LoadImageW does not use them for bitmaps.
  return static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, 0));
}
