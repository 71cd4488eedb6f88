/*
 * Turns the command line into an Options in one pass from left to right. Each argument is offered
 * to the shared session parser first, then to the host's own options, and what remains is taken as
 * the drawing. Parsing stops at the first error, so the fields set before it keep their values.
 */
#include "host/options.h"

#include <charconv>
#include <cstring>

namespace gcadhost {

const char* Usage() {
  return "usage: gcadhost [--prefix DIR] [--host-version 2024|2025|2026|2027] [--vernum TEXT] [--codepage N]\n"
         "                [--load MODULE]... [--script FILE|-] [--save PATH] [--snapshots DIR] [--info] [DRAWING]\n";
}

bool Parse_Options(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read again as an option.
      out = argv[++i];
      return true;
    };
    std::string text;
    if (const int common = win::Parse_Session_Option(argc, argv, i, options.session, error); common != 0) {
      // Negative is an error; any other non-zero result means the session parser handled this
      // argument.
      if (common < 0) return false;
    } else if (arg == "--host-version") {
      if (!value(text)) return false;
      int year = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), year);
      // The end test rejects trailing text: "2025x" parses as 2025 but stops before the x.
      if (ec != std::errc() || end != text.data() + text.size() || year < 2024 || year > 2027) {
        error = "--host-version takes 2024, 2025, 2026 or 2027, not " + text;
        return false;
      }
      options.host_year = year;
    } else if (arg == "--vernum") {
      if (!value(options.vernum)) return false;
    } else if (arg == "--load") {
      if (!value(text)) return false;
      options.modules.push_back(text);
      options.modules_given = true;
    } else if (arg == "--save") {
      if (!value(options.save_path)) return false;
    } else if (arg == "--info") {
      options.info = true;
    } else if (arg == "-h" || arg == "--help") {
      // An empty message tells a request for help from a real error, as both return false.
      error = "";
      return false;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      error = "unknown option " + arg;
      return false;
    } else if (options.drawing.empty()) {
      options.drawing = arg;
    } else {
      error = "only one drawing can be opened, got " + options.drawing + " and " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace gcadhost
