/*
 * Runs outside programs through the shell and gathers what they print. Passes_Qpdf_Check needs the
 * exit status as well as the text, so it closes the pipe itself, while Command_Output returns the
 * text alone and drops the status.
 */
#include "support/pdf_check.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>

namespace test_support {

::testing::AssertionResult Passes_Qpdf_Check(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  FILE* pipe = ::popen(("qpdf --check " + quoted + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return ::testing::AssertionFailure() << "cannot run qpdf";
  std::string said;
  char buffer[4096];
  // Read to the end before pclose, so qpdf can finish writing and its status is its own.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, n);
  const int status = ::pclose(pipe);
  // 127: no program; scripts/setup installs the qpdf package. 3 means warnings: qpdf had to repair the file.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "qpdf --check " << path << " (exit "
                                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "):\n"
                                         << said;
  // A zero exit is not enough: qpdf must also have said that it found no errors.
  if (said.find("No syntax or stream encoding errors found") == std::string::npos)
    return ::testing::AssertionFailure() << "qpdf --check " << path << ":\n" << said;
  return ::testing::AssertionSuccess();
}

std::string Command_Output(const std::string& command) {
  std::string out;
  // A null pipe is not closed by unique_ptr, and the loop then reads nothing, so a failed popen
  // gives an empty string.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
  char buffer[4096];
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

}  // namespace test_support
