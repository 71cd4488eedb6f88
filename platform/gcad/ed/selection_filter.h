// Selection filters: a result-buffer list of DXF groups that an entity must match, with -4 groupings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gcad/ads/gcads.h"

class GcDbEntity;

namespace gcad_host {

struct Entity_Groups;

// The host's wild-card match: "," separates patterns, "*" any text, "?" any character, "#" a digit,
// "@" a letter, "." any other character, "~" first negates, "[...]" and "[~...]" sets, "`" quotes.
bool Wild_Match(std::wstring_view text, std::wstring_view pattern, bool ignore_case);

class Selection_Filter {
 public:
  // False when the list is no filter: unbalanced "<or" ... "or>", "<and", "<not" or "<xor" groups or
  // another -4 operator.
  [[nodiscard]] bool Parse(const resbuf* list);
  // An empty filter admits every entity.
  bool Admits(const GcDbEntity* entity) const;

 private:
  struct Node {
    enum class Kind { All, Any, One_Of_Two, Not, Test } kind = Kind::Test;
    int code = 0;
    int type = 0;  // restype of the value
    std::wstring text;
    double real = 0;
    double point[3] = {0, 0, 0};
    long long integer = 0;
    std::vector<Node> children;
  };
  static Node Make_Group(Node::Kind kind) {
    Node n;
    n.kind = kind;
    return n;
  }
  bool Parse_Until(const resbuf*& rb, const std::wstring& closer, Node& group);
  bool Matches(const Node& node, const GcDbEntity* entity, Entity_Groups& groups) const;
  Node root_ = Make_Group(Node::Kind::All);
};

}  // namespace gcad_host
