// _wfopen: binary files are plain stdio streams; text-mode files translate line ends as Windows does.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "win/folder_cache.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace {

struct Text_Stream {
  FILE* raw = nullptr;
  bool pending_cr = false;  // a CR read at the end of one chunk, waiting to see whether LF follows
};

// Turns CR LF into LF by holding each CR back until the next byte is known, so a lone CR, even the
// file's last byte, comes through unchanged.
ssize_t Text_Read(void* cookie, char* buffer, size_t size) {
  auto* s = static_cast<Text_Stream*>(cookie);
  size_t out = 0;
  while (out < size) {
    const int c = std::fgetc(s->raw);
    if (c == EOF) {
      if (s->pending_cr) {
        buffer[out++] = '\r';
        s->pending_cr = false;
      }
      break;
    }
    if (s->pending_cr) {
      s->pending_cr = false;
      if (c != '\n') buffer[out++] = '\r';
      // The held CR may have taken the last free place. The byte after it then goes back to the
      // raw stream for the next call.
      if (out == size) {
        std::ungetc(c, s->raw);
        break;
      }
    }
    if (c == '\r') {
      s->pending_cr = true;
      continue;
    }
    buffer[out++] = static_cast<char>(c);
  }
  return static_cast<ssize_t>(out);
}

// A cookie writer reports an error as 0 bytes written; glibc takes -1 as a huge count and overruns.
ssize_t Text_Write(void* cookie, const char* buffer, size_t size) {
  auto* s = static_cast<Text_Stream*>(cookie);
  if (win::Take_Fault(win::Fault::Write)) return 0;
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n' && std::fputc('\r', s->raw) == EOF) return 0;
    if (std::fputc(buffer[i], s->raw) == EOF) return 0;
  }
  // Counts the caller's bytes, not those on disk: "ab\n" puts four bytes in the file but returns
  // 3.
  return static_cast<ssize_t>(size);
}

int Text_Seek(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<Text_Stream*>(cookie);
  // A CR held from the old position must not appear at the new one. Offsets are those of the raw
  // file, where a line end takes two bytes.
  s->pending_cr = false;
  if (std::fseek(s->raw, static_cast<long>(*offset), whence) != 0) return -1;
  *offset = std::ftell(s->raw);
  return 0;
}

int Text_Close(void* cookie) {
  auto* s = static_cast<Text_Stream*>(cookie);
  const int r = std::fclose(s->raw);
  delete s;
  return r;
}

}  // namespace

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  if (win::Take_Fault(win::Fault::Open)) return nullptr;
  std::string rawMode;
  bool binary = false;
  for (const wchar_t* m = mode; *m; ++m) {
    if (*m == L'b')
      binary = true;
    else if (*m == L't')
      continue;
    else if (*m == L'r' || *m == L'w' || *m == L'a' || *m == L'+')
      rawMode.push_back(static_cast<char>(*m));
  }
  // The raw stream is binary in either mode, so translation happens only in the cookie functions:
  // "rt" opens the file as "rb".
  rawMode.push_back('b');
  const std::string host = win::To_Host_Path(path);
  // Checked before fopen, because "w" would already have emptied the held file.
  if (rawMode.find_first_of("wa+") != std::string::npos && win::Is_Held(host)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return nullptr;
  }
  FILE* raw = nullptr;
  {
    // Only an open for writing may make the file.
    std::optional<win::Entry_Change> change;
    if (rawMode.find_first_of("wa+") != std::string::npos) change.emplace({host});
    raw = std::fopen(host.c_str(), rawMode.c_str());
  }
  if (raw == nullptr || binary) {
    if (raw && !binary) std::fclose(raw);
    return binary ? raw : nullptr;
  }
  auto* stream = new Text_Stream;
  stream->raw = raw;
  cookie_io_functions_t io{Text_Read, Text_Write, Text_Seek, Text_Close};
  rawMode.pop_back();
  FILE* f = fopencookie(stream, rawMode.c_str(), io);
  // Without a stream, Text_Close will never run, so the file and its state are released here.
  if (f == nullptr) {
    std::fclose(raw);
    delete stream;
  }
  return f;
}
