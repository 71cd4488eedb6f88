// The name of the plug-in's command group, which the host also records as the application of its entity classes.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

inline constexpr wchar_t kCommandGroup[] = L"KV_Soft_BatchPlot";

// The group's name in quotes: the application name under which the plug-in's entity classes are registered.
inline constexpr auto kQuoted_Command_Group = [] {
  constexpr std::size_t n = std::size(kCommandGroup);  // the terminating zero counted
  std::array<wchar_t, n + 2> quoted{};
  quoted[0] = L'"';
  for (std::size_t i = 0; i + 1 < n; ++i) quoted[i + 1] = kCommandGroup[i];
  quoted[n] = L'"';
  return quoted;
}();
inline constexpr const wchar_t* kClassAppName = kQuoted_Command_Group.data();
