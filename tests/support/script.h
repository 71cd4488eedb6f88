// The scripted user's input for unit tests: the lines a dialog, prompt or watcher takes next.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "win/script_input.h"
#include "win/unicode.h"

namespace test_support {

// Parses the script (a parse error fails the test) and makes it the input read from now on.
inline void Script(const std::wstring& text) {
  std::vector<win::Script_Line> lines;
  std::wstring error;
  ASSERT_TRUE(win::Parse_Script(text, lines, error)) << win::Wide_To_Utf8(error);
  win::Script_Load(std::move(lines));
}

}  // namespace test_support
