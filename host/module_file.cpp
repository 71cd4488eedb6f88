/*
 * Finds a shared object's exports and SDK generation by parsing its ELF section table through a
 * read-only mapping, so none of its code runs. Read_Module_File checks the header first, then
 * walks the sections and hands dynamic symbols to Read_Symbols and notes to Read_Notes, which both
 * fill the same Module_File. Offsets and sizes come from the file and can hold any value, so bytes
 * are reached through Mapped::At, which gives null for a range outside the file.
 */
#include "host/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "gcad/rx/gcrx_api.h"

namespace gcadhost {
namespace {

// The file's bytes, mapped for reading only.
class Mapped {
 public:
  explicit Mapped(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // An empty file stays unmapped, since mmap refuses a length of zero; ok() then reports false,
    // as it does for a failed open.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(p);
        size_ = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~Mapped() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::size_t size() const { return size_; }
  // `count` bytes at `offset` when the file holds them all, else null.
  const unsigned char* At(std::uint64_t offset, std::uint64_t count) const {
    // Testing the offset first keeps the subtraction from wrapping. With 100 bytes, offset 90 and
    // count 20, 20 > 10 gives null, and no sum is formed that could overflow.
    if (offset > size_ || count > size_ - offset) return nullptr;
    return data_ + offset;
  }
  template <class T>
  bool Read(std::uint64_t offset, T& out) const {
    const unsigned char* p = At(offset, sizeof(T));
    if (p == nullptr) return false;
    // Copied rather than cast, because an offset from the file need not be aligned for T.
    std::memcpy(&out, p, sizeof(T));
    return true;
  }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// A NUL-ended name inside a string table section, or empty when it runs past it.
std::string_view Name_At(const Mapped& file, const Elf64_Shdr& strings, std::uint64_t index) {
  if (index >= strings.sh_size) return {};
  const unsigned char* p = file.At(strings.sh_offset + index, strings.sh_size - index);
  if (p == nullptr) return {};
  const auto* s = reinterpret_cast<const char*>(p);
  const std::size_t n = ::strnlen(s, strings.sh_size - index);
  return n == strings.sh_size - index ? std::string_view() : std::string_view(s, n);
}

void Read_Symbols(const Mapped& file, const Elf64_Shdr& table, const Elf64_Shdr& strings, Module_File& module) {
  // Both sections whole inside the file, so no offset below can wrap.
  if (table.sh_entsize != sizeof(Elf64_Sym) || file.At(table.sh_offset, table.sh_size) == nullptr ||
      file.At(strings.sh_offset, strings.sh_size) == nullptr)
    return;
  const std::uint64_t count = table.sh_size / sizeof(Elf64_Sym);
  // Entry 0 of an ELF symbol table is the reserved null symbol.
  for (std::uint64_t i = 1; i < count; ++i) {
    Elf64_Sym sym{};
    if (!file.Read(table.sh_offset + i * sizeof(Elf64_Sym), sym)) return;
    // An undefined symbol is an import, so a module that merely calls another's gcrxEntryPoint
    // does not count as exporting it.
    if (sym.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(sym.st_info) != STT_FUNC) continue;
    const std::string_view name = Name_At(file, strings, sym.st_name);
    if (name == "gcrxEntryPoint") module.entry_point = true;
    if (name == "gcrxGetApiVersion") module.api_version = true;
  }
}

void Read_Notes(const Mapped& file, const Elf64_Shdr& section, Module_File& module) {
  std::uint64_t at = section.sh_offset;
  const std::uint64_t end = section.sh_offset + section.sh_size;
  if (end < at || file.At(at, section.sh_size) == nullptr) return;
  // Name and descriptor are each padded to four bytes: 5 becomes 8, and 8 stays 8.
  auto padded = [](std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; };
  while (end - at >= sizeof(Elf64_Nhdr)) {
    Elf64_Nhdr head{};
    if (!file.Read(at, head)) return;
    const std::uint64_t owner = at + sizeof head;
    const std::uint64_t desc = owner + padded(head.n_namesz);
    const std::uint64_t next = desc + padded(head.n_descsz);
    // A note running past the section ends the walk. This also keeps `at` from passing `end`,
    // where the unsigned subtraction in the loop condition would wrap.
    if (next > end || next <= at) return;
    const unsigned char* name = file.At(owner, head.n_namesz);
    if (head.n_type == kGcRxSdkNoteType && head.n_namesz == sizeof kGcRxSdkNoteOwner && name != nullptr &&
        std::memcmp(name, kGcRxSdkNoteOwner, sizeof kGcRxSdkNoteOwner) == 0 && head.n_descsz == sizeof(std::int32_t)) {
      std::int32_t generation = 0;
      if (file.Read(desc, generation)) module.generation = generation;
    }
    at = next;
  }
}

}  // namespace

bool Read_Module_File(const std::string& path, Module_File& module, std::string& error) {
  module = Module_File();
  const Mapped file(path);
  if (!file.ok()) {
    error = "cannot read the file";
    return false;
  }
  Elf64_Ehdr head{};
  if (!file.Read(0, head) || std::memcmp(head.e_ident, ELFMAG, SELFMAG) != 0) {
    error = "not an ELF file";
    return false;
  }
  if (head.e_ident[EI_CLASS] != ELFCLASS64 || head.e_ident[EI_DATA] != ELFDATA2LSB || head.e_machine != EM_X86_64 ||
      head.e_type != ET_DYN) {
    error = "not a shared object of this machine";
    return false;
  }
  // Widened before multiplying; the count has 16 bits, so the product cannot overflow.
  if (head.e_shentsize != sizeof(Elf64_Shdr) ||
      file.At(head.e_shoff, std::uint64_t{head.e_shnum} * sizeof(Elf64_Shdr)) == nullptr) {
    error = "its section table is damaged";
    return false;
  }
  auto section = [&](std::uint64_t i) {
    Elf64_Shdr s{};
    // An index outside the table, such as a bad sh_link, yields a zeroed header. As a string table
    // its size is 0, so Name_At finds no names in it.
    if (i < head.e_shnum) (void)file.Read(head.e_shoff + i * sizeof(Elf64_Shdr), s);
    return s;
  };
  for (std::uint64_t i = 0; i < head.e_shnum; ++i) {
    const Elf64_Shdr s = section(i);
    if (s.sh_type == SHT_DYNSYM)
      Read_Symbols(file, s, section(s.sh_link), module);
    else if (s.sh_type == SHT_NOTE)
      Read_Notes(file, s, module);
  }
  // Success means only that the file could be parsed; absent exports or notes leave their defaults
  // for the caller to judge.
  return true;
}

}  // namespace gcadhost
