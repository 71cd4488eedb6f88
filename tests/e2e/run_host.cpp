/*
 * Runs a program as a child process with no keyboard input and gathers its exit code and both
 * output streams in a Host_Run. An optional script goes into a temporary folder and is passed by
 * path. Ordinary runs go through a shell pipe, while the bounded run forks by itself to limit the
 * child and read its memory use. The remaining helpers search output, read files back and build
 * paths for the tests' checks.
 */
#include "e2e/run_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace e2e {

namespace {

// Inside single quotes the shell expands nothing. A quote in the argument closes the string, adds
// an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (const char c : arg) {
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

}  // namespace

Host_Run Run_Host(const std::vector<std::string>& args, const std::string& script) {
  return Run_Program(GCADHOST, args, script);
}

Host_Run Run_Host_Bounded(const std::vector<std::string>& args, const std::string& script, std::size_t most_bytes) {
  test_support::Temp_Folder work;
  std::vector<std::string> words{GCADHOST};
  if (!script.empty()) {
    test_support::Write_File(work / "run.scr", script);
    words.insert(words.end(), {"--script", work / "run.scr"});
  }
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so words must not change from here until execv.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string out = work / "out.txt", err = work / "err.txt";
  Host_Run run;
  const pid_t child = ::fork();
  if (child < 0) return run;
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    // Set in the child after the fork, so the test process keeps its own limit; execv carries it
    // into the host.
    const rlimit limit{most_bytes, most_bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)most_bytes;
#endif
    const int in = ::open("/dev/null", O_RDONLY);
    const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int to_err = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and buffered output copied from the test process.
    if (in < 0 || to < 0 || to_err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(to, 1);
    ::dup2(to_err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return run;
  // A child ended by a signal gives -1, the same as one that never started.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_kb = usage.ru_maxrss;
  run.out = test_support::Read_File(out);
  run.err = test_support::Read_File(err);
  return run;
}

Host_Run Run_Program(const std::string& program, const std::vector<std::string>& args, const std::string& script) {
  test_support::Temp_Folder work;
  std::string command = Quote(program);
  if (!script.empty()) {
    test_support::Write_File(work / "run.scr", script);
    command += " --script " + Quote(work / "run.scr");
  }
  for (const auto& a : args) command += " " + Quote(a);
  // Errors go to a file, leaving one pipe to drain, so the child can't block on a second full one.
  command += " 2>" + Quote(work / "err.txt") + " </dev/null";
  Host_Run run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = test_support::Read_File(work / "err.txt");
  return run;
}

std::vector<std::pair<std::string, std::string>> Snapshot(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.emplace_back(entry.path().string(), test_support::Read_File(entry.path().string()));
  // Directory iteration has no fixed order; sorting lets two snapshots be compared directly.
  std::sort(files.begin(), files.end());
  return files;
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  // Moving on by one finds "aa" twice in "aaa", at 0 and 1.
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string Output_Of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string Data_File(const std::string& prefix, const std::string& file) {
  return prefix + "/drive_c/users/gcad/AppData/Roaming/Kovrin/" + file;
}

// Expects an absolute path: /tmp/a.dxf becomes Z:\tmp\a.dxf.
std::string Windows_Path(std::string path) {
  for (auto& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

void Expect_Kept_As_Bad(const std::string& out, const std::string& prefix, const std::string& name,
                        const std::string& damaged) {
  EXPECT_EQ(Count(out, name + " > 已损坏，未能完整读取，原文件已保留为 < "), 1u) << out;
  EXPECT_EQ(Count(out, name + ".bad >"), 1u) << out;
  EXPECT_EQ(test_support::Read_File(Data_File(prefix, name + ".bad")), damaged) << name;
}

}  // namespace e2e
