// Mapping a drawing file read-only, and giving its pages back as the read moves on.
#include "dxf/dxf_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gcdxf {

// Failure is told only by ok staying false. An empty file is ok with a null base, because mmap
// refuses a length of zero.
Mapped_File::Mapped_File(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // A folder can be opened read-only too, but only a regular file is accepted.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return;
  }
  ok = true;
  size = static_cast<std::size_t>(st.st_size);
  if (size > 0) {
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      ok = false;
      size = 0;
    } else {
      base = static_cast<char*>(p);
      ::madvise(base, size, MADV_SEQUENTIAL);
      data = std::string_view(base, size);
    }
  }
  ::close(fd);
}

Mapped_File::~Mapped_File() {
  if (base != nullptr) ::munmap(base, size);
}

void Mapped_File::Release_Before(std::size_t offset) {
  constexpr std::size_t kKeep = 1 << 20, kStep = 16 << 20;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  if (base == nullptr || offset < kKeep) return;
  // madvise needs a page-aligned start, hence the rounding down. With 4096-byte pages the first
  // give-back comes at offset 17 MB and covers 16 MB, the next at 33 MB.
  const std::size_t upto = (offset - kKeep) / page * page;
  if (upto < released + kStep) return;
  ::madvise(base + released, upto - released, MADV_DONTNEED);
  released = upto;
}

}  // namespace gcdxf
