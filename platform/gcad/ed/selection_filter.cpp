/*
 * Turns a result-buffer filter list into a tree of groups and tests, then decides whether an
 * entity satisfies that tree. Parse builds the tree through Parse_Until, which calls itself for
 * each -4 opener, and Admits walks it through Matches. Tests on text go to Wild_Match, which cuts
 * the pattern at its commas, has Tokens_Of break each alternative into tokens and Match_One run
 * them over the text. The tests of one Admits call share one Entity_Groups, so it must not outlive
 * that call or serve a second entity.
 */
#include "gcad/ed/selection_filter.h"

#include <cmath>
#include <cwctype>

#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_groups_rb.h"

namespace gcad_host {

// The entity's DXF groups, read once and only when a test needs a group other than type, layer or colour.
struct Entity_Groups {
  // Kept apart from the groups themselves, so that an entity that yields none is not read again by
  // the next test.
  bool read = false;
  GcDbGroups groups;
};

namespace {

wchar_t Fold(wchar_t c, bool ignore_case) {
  return ignore_case ? static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))) : c;
}

// One step of a pattern: each kind but Star takes exactly one character. Only Literal uses c, and
// only Set uses set and negated.
struct Token {
  enum class Kind { Literal, Any, Digit, Letter, Other, Star, Set } kind = Token::Kind::Literal;
  wchar_t c = 0;
  std::wstring set;  // pairs of range ends
  bool negated = false;
};

std::vector<Token> Tokens_Of(std::wstring_view p) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < p.size(); ++i) {
    Token t;
    const wchar_t c = p[i];
    if (c == L'`' && i + 1 < p.size())
      t.c = p[++i];
    else if (c == L'*')
      t.kind = Token::Kind::Star;
    else if (c == L'?')
      t.kind = Token::Kind::Any;
    else if (c == L'#')
      t.kind = Token::Kind::Digit;
    else if (c == L'@')
      t.kind = Token::Kind::Letter;
    else if (c == L'.')
      t.kind = Token::Kind::Other;
    else if (c == L'[') {
      t.kind = Token::Kind::Set;
      std::size_t j = i + 1;
      if (j < p.size() && p[j] == L'~') {
        t.negated = true;
        ++j;
      }
      for (; j < p.size() && p[j] != L']'; ++j) {
        if (p[j] == L'`' && j + 1 < p.size()) ++j;
        // A "-" just before the "]" is a plain member. So "[a-cx]" is stored as "acxx", and "[a-]"
        // as "aa--".
        if (j + 2 < p.size() && p[j + 1] == L'-' && p[j + 2] != L']') {
          t.set += {p[j], p[j + 2]};
          j += 2;
        } else {
          t.set += {p[j], p[j]};
        }
      }
      // Leaves i on the "]", which the loop then steps over. A set without its "]" runs to the end
      // of the pattern.
      i = j;
    } else
      t.c = c;
    tokens.push_back(t);
  }
  return tokens;
}

bool Token_Matches(const Token& t, wchar_t c, bool ignore_case) {
  switch (t.kind) {
    case Token::Kind::Literal:
      return Fold(t.c, ignore_case) == Fold(c, ignore_case);
    case Token::Kind::Any:
      return true;
    case Token::Kind::Digit:
      return std::iswdigit(static_cast<wint_t>(c)) != 0;
    case Token::Kind::Letter:
      return std::iswalpha(static_cast<wint_t>(c)) != 0;
    case Token::Kind::Other:
      return std::iswalnum(static_cast<wint_t>(c)) == 0;
    case Token::Kind::Star:
      return true;
    case Token::Kind::Set: {
      bool in = false;
      const wchar_t f = Fold(c, ignore_case);
      for (std::size_t i = 0; i + 1 < t.set.size() && !in; i += 2)
        in = Fold(t.set[i], ignore_case) <= f && f <= Fold(t.set[i + 1], ignore_case);
      // With no ranges stored, "[]" matches no character and "[~]" matches any one.
      return in != t.negated;
    }
  }
  return false;
}

// Greedy match with one backtrack point per star: linear in the text for each star.
bool Match_One(std::wstring_view text, const std::vector<Token>& tokens, bool ignore_case) {
  // star is the last star met, and mark is where the text after it is currently tried. For "*ab"
  // on "abab", the first "ab" uses up the tokens too early, so the star takes one character more
  // at a time until the tokens meet the second "ab".
  std::size_t t = 0, k = 0, star = std::wstring_view::npos, mark = 0;
  while (t < text.size()) {
    // Stars must be tested first: Token_Matches answers true for them, which would make a star
    // take exactly one character.
    if (k < tokens.size() && tokens[k].kind == Token::Kind::Star) {
      star = k++;
      mark = t;
    } else if (k < tokens.size() && Token_Matches(tokens[k], text[t], ignore_case)) {
      ++k;
      ++t;
    } else if (star != std::wstring_view::npos) {
      k = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (k < tokens.size() && tokens[k].kind == Token::Kind::Star) ++k;
  return k == tokens.size();
}

bool Is_Opener(const std::wstring& op) { return op == L"<OR" || op == L"<AND" || op == L"<NOT" || op == L"<XOR"; }

}  // namespace

bool Wild_Match(std::wstring_view text, std::wstring_view pattern, bool ignore_case) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= pattern.size(); ++i) {
    if (i < pattern.size() && pattern[i] == L'`') {
      // Skips the quoted character so that a quoted comma does not split the pattern. The quote
      // stays in the slice, for Tokens_Of to resolve.
      ++i;
      continue;
    }
    if (i < pattern.size() && pattern[i] != L',') continue;
    std::wstring_view one = pattern.substr(start, i - start);
    start = i + 1;
    const bool negated = !one.empty() && one[0] == L'~';
    if (negated) one.remove_prefix(1);
    // One alternative that holds is enough, negated or not: "~A,~B" therefore matches every text,
    // since none is both.
    if (Match_One(text, Tokens_Of(one), ignore_case) != negated) return true;
  }
  return false;
}

// On failure root_ keeps the nodes read so far, so the result must be checked before Admits is
// used.
bool Selection_Filter::Parse(const resbuf* list) {
  root_ = Make_Group(Node::Kind::All);
  const resbuf* rb = list;
  return Parse_Until(rb, L"", root_);
}

// Reads nodes into the group until its closer ("" for the end of the list), which it takes.
bool Selection_Filter::Parse_Until(const resbuf*& rb, const std::wstring& closer, Node& group) {
  while (rb != nullptr) {
    if (rb->restype == -4) {
      // The operator names are matched without case, as "<OR" and "<or" both appear in filters.
      const std::wstring op = gcdbUpper(rb->resval.rstring ? rb->resval.rstring : L"");
      // Moves on before the closer is tested, so that the caller resumes after it.
      rb = rb->rbnext;
      if (op == closer && !closer.empty()) return true;
      if (!Is_Opener(op)) return false;
      Node inner;
      inner.kind = op == L"<OR"    ? Node::Kind::Any
                   : op == L"<AND" ? Node::Kind::All
                   : op == L"<NOT" ? Node::Kind::Not
                                   : Node::Kind::One_Of_Two;
      // The closer is made from the opener: "<OR" gives "OR>", so an "AND>" met inside that group
      // fails the parse.
      if (!Parse_Until(rb, op.substr(1) + L">", inner)) return false;
      // Matches indexes the children of these two kinds without checking, and relies on the counts
      // enforced here.
      if (inner.kind == Node::Kind::Not && inner.children.size() != 1) return false;
      if (inner.kind == Node::Kind::One_Of_Two && inner.children.size() != 2) return false;
      group.children.push_back(std::move(inner));
      continue;
    }
    Node test;
    test.code = rb->restype == RTDXF0 ? 0 : rb->restype;
    // The group code, not the buffer, decides the type and so which member of resval is read.
    test.type = gcdbGroupCodeToType(test.code);
    if (test.type == RTSTR)
      test.text = rb->resval.rstring ? rb->resval.rstring : L"";
    else if (test.type == RTREAL)
      test.real = rb->resval.rreal;
    else if (test.type == RT3DPOINT || test.type == RTPOINT)
      for (int i = 0; i < 3; ++i) test.point[i] = rb->resval.rpoint[i];
    else if (test.type == RTSHORT)
      test.integer = rb->resval.rint;
    else if (test.type == RTLONG)
      test.integer = rb->resval.rlong;
    else if (test.type == RTINT64)
      test.integer = rb->resval.int64;
    else
      return false;
    group.children.push_back(std::move(test));
    rb = rb->rbnext;
  }
  // Running out of buffers is a success only at the outermost level; inside a group it means the
  // closer never came.
  return closer.empty();
}

bool Selection_Filter::Admits(const GcDbEntity* entity) const {
  Entity_Groups groups;
  return Matches(root_, entity, groups);
}

// Names and texts match without regard to case, as the host compares type and layer names.
bool Selection_Filter::Matches(const Node& node, const GcDbEntity* entity, Entity_Groups& groups) const {
  switch (node.kind) {
    case Node::Kind::All:
      for (const auto& c : node.children)
        if (!Matches(c, entity, groups)) return false;
      return true;
    // A group of this kind without children admits nothing, while an empty All admits everything.
    case Node::Kind::Any:
      for (const auto& c : node.children)
        if (Matches(c, entity, groups)) return true;
      return false;
    case Node::Kind::Not:
      return !Matches(node.children[0], entity, groups);
    case Node::Kind::One_Of_Two:
      return Matches(node.children[0], entity, groups) != Matches(node.children[1], entity, groups);
    case Node::Kind::Test:
      break;
  }
  if (node.code == 0) return Wild_Match(entity->dxfRecordName(), node.text, true);
  if (node.code == 8) return Wild_Match(entity->layer(), node.text, true);
  if (node.code == 62) return entity->colorIndex() == node.integer;
  if (!groups.read) {
    entity->dxfOutGroups(1032, groups.groups);
    groups.read = true;
  }
  const GcDbGroups& g = groups.groups;
  // A code may occur more than once in an entity: a mismatch moves on to the next occurrence, and
  // one match is enough.
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g[i].code != node.code) continue;
    if (node.type == RTSTR) {
      if (Wild_Match(g[i].text, node.text, true)) return true;
    } else if (node.type == RTREAL) {
      // Reals are compared exactly, without a tolerance, and so are the coordinates of points.
      if (g[i].asReal() == node.real) return true;
    } else if (node.type == RT3DPOINT || node.type == RTPOINT) {
      // The y and z are looked for in the next two groups, under the code plus 10 and plus 20, and
      // stay 0 if absent. For code 10, groups 10 = 1 and 20 = 2 with no 30 give (1, 2, 0).
      double p[3] = {g[i].asReal(), 0, 0};
      for (std::size_t j = i + 1; j < g.size() && j <= i + 2; ++j) {
        if (g[j].code == node.code + 10) p[1] = g[j].asReal();
        if (g[j].code == node.code + 20) p[2] = g[j].asReal();
      }
      if (p[0] == node.point[0] && p[1] == node.point[1] && p[2] == node.point[2]) return true;
    } else if (g[i].asInt() == node.integer) {
      return true;
    }
  }
  // An entity that lacks the group fails the test, so a "<not" around the test admits it.
  return false;
}

}  // namespace gcad_host
