// A drawing file's bytes mapped read-only for one read, its pages given back behind the reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gcdxf {

// A file's bytes, mapped read-only; pages already parsed can be given back (they reload from the file if
// touched again), so a read holds little of the file at a time.
struct Mapped_File {
  explicit Mapped_File(const std::string& path);
  ~Mapped_File();
  Mapped_File(const Mapped_File&) = delete;
  Mapped_File& operator=(const Mapped_File&) = delete;

  // Gives back whole pages well behind `offset`, many megabytes at a time: each give-back empties the processors'
  // address caches, so a small file keeps its pages to the end.
  void Release_Before(std::size_t offset);

  bool ok = false;
  char* base = nullptr;
  std::size_t size = 0, released = 0;
  std::string_view data;
};

}  // namespace gcdxf
