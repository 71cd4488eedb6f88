// The batch dialog as a plot loop sees it, for unit tests: the stop button and the close box are pressed during
// a chosen pump, and every call is recorded.
#pragma once

#include <string>
#include <vector>

#include "plot/batch_dialog_link.h"

namespace test_support {

struct Fake_Batch_Dialog final : Batch_Dialog_Link {
  bool owns = true;
  bool abort = false;
  int steps = 0;
  int abort_at_step = 0;  // 0: never
  int close_at_step = 0;
  std::vector<std::string> calls;

  bool Owns_Job() override { return owns; }
  void Begin_Progress(int, int upper) override { calls.push_back("begin " + std::to_string(upper)); }
  void Step_Progress() override {
    ++steps;
    calls.push_back("step");
    if (steps == abort_at_step) abort = true;
    if (steps == close_at_step) owns = false;
  }
  void End_Progress() override { calls.push_back("end"); }
  bool Abort_Requested() override { return abort; }
  void Clear_Abort() override { abort = false; }
  void Close_After_Plot() override { calls.push_back("close"); }
  // The calls joined by ", ".
  std::string Calls() const {
    std::string text;
    for (const auto& call : calls) text += (text.empty() ? "" : ", ") + call;
    return text;
  }
};

}  // namespace test_support
