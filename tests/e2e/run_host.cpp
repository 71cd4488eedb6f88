#include "e2e/run_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_folder.h"

namespace e2e {

namespace {

std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (const char c : arg) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

}  // namespace

Host_Run Run_Host(const std::vector<std::string>& args, const std::string& script) {
  return Run_Program(GCADHOST, args, script);
}

Host_Run Run_Program(const std::string& program, const std::vector<std::string>& args, const std::string& script) {
  test_support::Temp_Folder work;
  std::string command = Quote(program);
  if (!script.empty()) {
    test_support::Write_File(work / "run.scr", script);
    command += " --script " + Quote(work / "run.scr");
  }
  for (const auto& a : args) command += " " + Quote(a);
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
    if (entry.is_regular_file()) files.emplace_back(entry.path().string(), test_support::Read_File(entry.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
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
