// Speed of sorting frame candidates by area, largest first, on a hundred thousand records in the orders
// that used to cost most: random, already sorted, reversed, all equal, few distinct areas, one outlier.
// Usage: sort_bench [COUNT] [ROUNDS]  (default 100000 records, 7 rounds; the median round is shown).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundations/sorting.h"

namespace {

struct Frame {
  double Area = 0;
};

int Arg(int argc, char** argv, int at, int fallback) {
  if (argc <= at) return fallback;
  int value = fallback;
  const char* text = argv[at];
  const auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
  return ec == std::errc() && value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = Arg(argc, argv, 1, 100000);
  const int rounds = Arg(argc, argv, 2, 7);
  std::mt19937 random(12345);
  std::vector<double> shuffled(static_cast<std::size_t>(count));
  // Sheet areas of a large drawing: A4 to A0 and odd sizes, in square metres.
  for (auto& a : shuffled) a = std::uniform_real_distribution<double>(0.06, 1.0)(random);
  const std::vector<std::pair<const char*, std::function<double(int)>>> orders = {
      {"random", [&](int i) { return shuffled[static_cast<std::size_t>(i)]; }},
      {"sorted (largest first)", [&](int i) { return double(count - i); }},
      {"reversed (smallest first)", [](int i) { return double(i); }},
      {"all equal", [](int) { return 0.5; }},
      {"five sheet sizes", [](int i) { return 0.0625 * (1 << (i % 5)); }},
      {"one outlier", [](int i) { return i == 0 ? 1e9 : 0.5 + (i % 7) * 0.01; }},
  };
  std::printf("sort_bench: %d frames, median of %d rounds, %u cores\n", count, rounds,
              std::thread::hardware_concurrency());
  for (const auto& [name, area] : orders) {
    std::vector<Frame> frames(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) frames[static_cast<std::size_t>(i)].Area = area(i);
    std::vector<double> times;
    bool ordered = true;
    for (int r = 0; r < rounds; ++r) {
      std::vector<Frame*> list;
      list.reserve(frames.size());
      for (auto& f : frames) list.push_back(&f);
      const auto t0 = std::chrono::steady_clock::now();
      Sort_Temp_Ids(list);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      ordered = ordered && std::is_sorted(list.begin(), list.end(), [](auto* a, auto* b) { return a->Area > b->Area; });
    }
    std::sort(times.begin(), times.end());
    std::printf("  %-28s %9.2f ms%s\n", name, times[times.size() / 2], ordered ? "" : "  NOT ORDERED");
  }
  return 0;
}
