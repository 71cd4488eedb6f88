// The DXF codec: sections of a file into database objects and back, through each class's field table.
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dxf/drawing_files.h"
#include "dxf/dxf_pairs.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_heap.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace gcdxf {
namespace {

using gcad_host::Object_Of;

std::string Host_Path(const std::wstring& path) {
  if (!path.empty() && path.front() == L'/') return win::Wide_To_Ansi(path, CP_UTF8);
  return win::To_Host_Path(path);
}

// ---------------------------------------------------------------- reading

// A file's bytes, mapped read-only; pages already parsed can be given back (they reload from the file if
// touched again), so a read holds little of the file at a time.
struct Mapped_File {
  explicit Mapped_File(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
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
  ~Mapped_File() {
    if (base != nullptr) ::munmap(base, size);
  }
  Mapped_File(const Mapped_File&) = delete;
  Mapped_File& operator=(const Mapped_File&) = delete;

  // Gives back whole pages well behind `offset`, many megabytes at a time: each give-back empties the processors'
  // address caches, so a small file keeps its pages to the end.
  void Release_Before(std::size_t offset) {
    constexpr std::size_t kKeep = 1 << 20, kStep = 16 << 20;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (base == nullptr || offset < kKeep) return;
    const std::size_t upto = (offset - kKeep) / page * page;
    if (upto < released + kStep) return;
    ::madvise(base + released, upto - released, MADV_DONTNEED);
    released = upto;
  }

  bool ok = false;
  char* base = nullptr;
  std::size_t size = 0, released = 0;
  std::string_view data;
};

// Files below 64 MB are split on the reader's own thread: a second thread saves little time on them and costs
// processor time of its own (hand-overs, and the groups crossing between the two processors' caches). Larger
// text files are cut into pieces of about a megabyte.
std::atomic<std::size_t> g_split_from{64 << 20}, g_piece{1 << 20};

// Processors this process may run on.
unsigned Usable_Cores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// A group 0 with the groups after it up to the next group 0 (the groups before the first group 0 have no head).
struct Unit {
  bool headed = false;
  std::string name;       // the group 0 value as in the file
  std::size_t line = 0;   // of the group 0 (or of the first group)
  std::size_t next_line = 0;  // of the pair after the group 0
  std::size_t first = 0, count = 0;  // the groups, in the batch
};

struct Batch {
  std::vector<Unit> units;
  std::size_t used = 0;
  GcDbGroups groups;  // reused: only the units' ranges are valid
  std::size_t filled = 0;
  bool last = false;
  std::wstring error;
  std::size_t end = 0;  // where the pairs of the batch end (line or byte offset)
  std::size_t after_eof = 0, eof_at = 0;  // bytes left after the EOF record, and where it stood
  // A piece of the file split on its own: lines are counted from its start until the pieces before are known.
  std::size_t piece = 0;         // its number
  std::size_t start = 0, limit = 0;  // where its split began, and the byte from which a record ends it
  std::size_t stop = 0, lines = 0;   // where the next piece's first record stands, and the lines before it
  bool ready = false;
};

// Splits the file into units on threads of their own while the reader builds objects from the units before.
// A large text file is cut into pieces at lines that start a record; each piece is split on its own, and a
// piece is taken only when the one before ended exactly where it began (else it is split again from there).
class Unit_Stream {
 public:
  Unit_Stream(std::string_view data, const std::wstring& file, bool utf8, unsigned codePage,
              std::function<void(std::size_t)> progress)
      : data_(data), file_(file), in_(data, file), utf8_(utf8), code_page_(codePage),
        progress_(std::move(progress)), threaded_(data.size() >= g_split_from.load()),
        piece_(std::max<std::size_t>(g_piece.load(), 1)) {
    const unsigned cores = Usable_Cores();
    const unsigned splitters = cores >= 8 ? 3u : cores >= 4 ? 2u : 1u;
    // With one thread to split on, batches of a fixed count of records reuse their groups' storage better.
    pieces_ = threaded_ && splitters > 1 && !in_.Binary() && data.size() >= 2 * piece_;
    batches_.resize(pieces_ ? splitters + 3 : 4);
    for (auto& b : batches_) free_.push_back(&b);
    if (pieces_) {
      for (unsigned i = 0; i < splitters; ++i) workers_.emplace_back([this] { Split_Pieces(); });
    } else if (threaded_) {
      workers_.emplace_back([this] { Produce(); });
    } else {
      more_ = in_.Next(pair_);
    }
  }
  ~Unit_Stream() {
    if (!threaded_) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (auto& w : workers_) w.join();
  }
  Unit_Stream(const Unit_Stream&) = delete;
  Unit_Stream& operator=(const Unit_Stream&) = delete;

  // The next unit, or null at the end; a unit's groups stay valid until the unit after the next is asked for.
  const Unit* Next() {
    while (current_ == nullptr || index_ >= current_->used) {
      if (current_ != nullptr && current_->last) {
        error_ = current_->error;
        end_ = current_->end;
        after_eof_ = current_->after_eof;
        eof_at_ = current_->eof_at;
        return nullptr;
      }
      Batch* next = nullptr;
      if (!threaded_) {
        // Read inline: the batch before the current one is the one free to refill.
        next = previous_ != nullptr ? previous_ : free_.front();
        if (previous_ == nullptr) free_.pop_front();
        Fill<false>(next, in_, pair_, more_, at_, SIZE_MAX, kUnitsPerBatch);
        Finish_Batch(next, in_);
        if (progress_) progress_(in_.Position());
        previous_ = current_;
        current_ = next;
        index_ = 0;
        continue;
      }
      if (pieces_) {
        next = Next_Piece();
        // A piece without records holds nothing the reader needs: the batch before stays the one kept.
        if (next->used > 0 || next->last) {
          previous_ = current_;
          current_ = next;
          index_ = 0;
        }
        {
          std::lock_guard<std::mutex> lock(mutex_);
          held_from_ = (previous_ != nullptr ? previous_ : current_ != nullptr ? current_ : next)->piece;
        }
        changed_.notify_all();
        continue;
      } else {
        {
          std::unique_lock<std::mutex> lock(mutex_);
          changed_.wait(lock, [this] { return !full_.empty(); });
          next = full_.front();
          full_.pop_front();
          if (previous_ != nullptr) free_.push_back(previous_);
        }
        changed_.notify_all();
      }
      previous_ = current_;
      current_ = next;
      index_ = 0;
    }
    return &current_->units[index_++];
  }
  const GcDbGroup* Groups(const Unit& u) const { return current_->groups.data() + u.first; }
  // The current unit and those after it in its batch, whose groups stay valid together.
  std::size_t Batch_Rest() const { return current_->used - (index_ - 1); }
  const Unit* Unit_At(std::size_t k) const { return &current_->units[index_ - 1 + k]; }
  // The k-th unit after the current one (k >= 1).
  const Unit* Skip(std::size_t k) {
    index_ += k - 1;
    return Next();
  }
  const std::wstring& Error() const { return error_; }
  // Where the pairs ended (line or byte offset), once Next has given null.
  std::size_t End() const { return end_; }
  // Bytes after the EOF record, which the pairs leave unread, and where EOF stood (once Next has given null).
  std::size_t After_Eof() const { return after_eof_; }
  std::size_t Eof_At() const { return eof_at_; }

 private:
  static constexpr std::size_t kUnitsPerBatch = 2048;

  void Produce() {
    Pair_View p;
    bool more = in_.Next(p);
    std::size_t at = 0;
    while (true) {
      Batch* b = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
        if (stop_) return;
        b = free_.front();
        free_.pop_front();
      }
      Fill<false>(b, in_, p, more, at, SIZE_MAX, kUnitsPerBatch);
      Finish_Batch(b, in_);
      if (progress_) progress_(in_.Position());
      {
        std::lock_guard<std::mutex> lock(mutex_);
        full_.push_back(b);
      }
      changed_.notify_all();
      if (!more) return;
    }
  }

  // Fills a batch with the units from pair `p` on, up to `most` units or (kLimited) a record that starts at or
  // after byte `limit` of the reader (`at` is where `p` starts); `more` says whether `p` holds a pair.
  template <bool kLimited>
  void Fill(Batch* b, Pair_Reader& in, Pair_View& p, bool& more, std::size_t& at, std::size_t limit,
            std::size_t most) {
    b->used = b->filled = 0;
    while (more && b->used < most && !(kLimited && p.code == 0 && at >= limit)) {
      if (b->used == b->units.size()) b->units.emplace_back();
      Unit& u = b->units[b->used++];
      u.headed = p.code == 0;
      u.line = p.line;
      if (u.headed) {
        if (u.name != p.text) u.name.assign(p.text);  // a reused unit mostly held a record of the same name
        if constexpr (kLimited) at = in.Position();
        more = in.Next(p);
      } else {
        u.name.clear();
      }
      u.next_line = more ? p.line : 0;
      u.first = b->filled;
      while (more && p.code != 0) {
        if (b->filled == b->groups.size()) b->groups.emplace_back();
        Fill_Group(b->groups[b->filled++], p, utf8_, code_page_);
        if constexpr (kLimited) at = in.Position();
        more = in.Next(p);
      }
      u.count = b->filled - u.first;
    }
    b->last = !more;
  }
  void Finish_Batch(Batch* b, const Pair_Reader& in) const {
    b->error = in.Error();
    b->end = in.Reached();
    b->after_eof = in.After_Eof();
    b->eof_at = in.Eof_At();
  }

  // The first line at or after byte `from` that starts a record ("0" alone, then a line that is no number); the
  // end of the data when none does. A wrong guess costs only time: the piece is split again.
  std::size_t Record_At_Or_After(std::size_t from) const {
    const char* const d = data_.data();
    const std::size_t n = data_.size();
    if (from >= n) return n;
    const void* nl = std::memchr(d + from - 1, '\n', n - from + 1);
    std::size_t q = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - d) + 1 : n;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (q < n) {
      const char* lf = static_cast<const char*>(std::memchr(d + q, '\n', n - q));
      if (lf == nullptr) return n;
      const std::size_t e = static_cast<std::size_t>(lf - d);
      std::size_t i = q;
      while (i < e && blank(d[i])) ++i;
      bool zero = i < e && d[i] == '0';
      if (zero) {
        ++i;
        while (i < e && blank(d[i])) ++i;
        zero = i == e;
      }
      if (zero) {
        std::size_t k = e + 1;
        while (k < n && (d[k] == ' ' || d[k] == '\t')) ++k;
        if (k < n && d[k] != '\n' && d[k] != '\r' && d[k] != '-' && d[k] != '+' && !(d[k] >= '0' && d[k] <= '9'))
          return q;
      }
      q = e + 1;
    }
    return n;
  }

  // Splits piece `b->piece` from byte `start`, its lines counted from there.
  void Split_Piece(Batch* b, std::size_t start) {
    b->start = start;
    b->stop = start;
    b->lines = 0;
    b->used = b->filled = 0;
    b->last = false;
    b->error.clear();
    if (start >= b->limit && start < data_.size()) return;  // the piece before took all of it
    Pair_Reader in(start == 0 ? data_ : data_.substr(start), file_);
    Pair_View p;
    std::size_t at = in.Position();
    bool more = in.Next(p);
    Fill<true>(b, in, p, more, at, b->limit - std::min(b->limit, start), SIZE_MAX);
    Finish_Batch(b, in);
    if (more) {
      b->stop = start + at;
      b->lines = p.line - 1;
    }
  }

  void Split_Pieces() {
    while (true) {
      Batch* b = nullptr;
      std::size_t piece = 0, release = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The reader holds the pieces from `held_from_` on.
        changed_.wait(lock, [this] { return stop_ || next_piece_ < held_from_ + batches_.size(); });
        if (stop_) return;
        piece = next_piece_++;
        b = &batches_[piece % batches_.size()];
        b->piece = piece;
        release = release_to_;
      }
      if (progress_ && release > 0) {
        std::lock_guard<std::mutex> lock(release_mutex_);
        progress_(release);
      }
      const std::size_t from = piece == 0 ? 0 : Record_At_Or_After(piece * piece_);
      b->limit = Record_At_Or_After((piece + 1) * piece_);
      Split_Piece(b, from);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        b->ready = true;
      }
      changed_.notify_all();
      if (from >= data_.size()) return;  // the pieces after this one are empty
    }
  }

  // The next piece in file order, taken where the one before ended, with its lines counted from the file's start.
  Batch* Next_Piece() {
    Batch* b = &batches_[taken_ % batches_.size()];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return b->ready && b->piece == taken_; });
      b->ready = false;
    }
    if (taken_ > 0 && b->start != stop_at_) Split_Piece(b, stop_at_);
    for (std::size_t i = 0; i < b->used; ++i) {
      Unit& u = b->units[i];
      u.line += lines_;
      if (u.next_line != 0) u.next_line += lines_;
    }
    if (b->last) {
      // A damaged pair names its line, which only a read from the start can count.
      if (!b->error.empty() && b->start > 0) {
        Pair_Reader whole(data_, file_);
        Pair_View p;
        while (whole.Next(p)) {
        }
        Finish_Batch(b, whole);
      } else {
        b->end += lines_;
        if (b->eof_at != 0) b->eof_at += lines_;
      }
    }
    stop_at_ = b->stop;
    lines_ += b->lines;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++taken_;
      release_to_ = b->start;
    }
    return b;
  }

  std::string_view data_;
  std::wstring file_;
  Pair_Reader in_;
  bool utf8_;
  unsigned code_page_;
  std::function<void(std::size_t)> progress_;
  std::vector<Batch> batches_;
  std::deque<Batch*> free_, full_;
  std::mutex mutex_, release_mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool threaded_;
  std::size_t piece_;
  bool pieces_ = false;
  std::vector<std::thread> workers_;
  Pair_View pair_;  // without the thread: the pair read ahead
  bool more_ = false;
  std::size_t at_ = 0;
  // Pieces: the next to split, the first not yet taken, the first the reader still holds, and where the pages
  // before can be given back.
  std::size_t next_piece_ = 0, taken_ = 0, held_from_ = 0, release_to_ = 0;
  std::size_t stop_at_ = 0, lines_ = 0;  // where the piece taken last ended, and the lines before that
  // The reader's side.
  Batch* current_ = nullptr;
  Batch* previous_ = nullptr;
  std::size_t index_ = 0;
  std::wstring error_;
  std::size_t end_ = 0, after_eof_ = 0, eof_at_ = 0;
};

// Threads that fill objects from their records, each with its own pool of kept records.
class Fill_Pool {
 public:
  explicit Fill_Pool(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~Fill_Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  Fill_Pool(const Fill_Pool&) = delete;
  Fill_Pool& operator=(const Fill_Pool&) = delete;

  // Starts job(i) for every i below n on the workers, and `aside` once on one of them; `job` lives until Wait.
  void Start(std::size_t n, const std::function<void(std::size_t)>& job, void (*aside)() = nullptr) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      count_ = n;
      next_ = 0;
      busy_ = threads_.size();
      aside_ = aside;
      ++generation_;
    }
    wake_.notify_all();
    started_ = &job;
  }
  // Helps with the jobs started last (unless `help` is false); returns when they are done.
  void Wait(bool help = true) {
    if (started_ == nullptr) return;
    if (help) Take(*started_);
    started_ = nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
  }

 private:
  void Take(const std::function<void(std::size_t)>& job) {
    constexpr std::size_t kStep = 16;
    for (std::size_t from = next_.fetch_add(kStep); from < count_; from = next_.fetch_add(kStep))
      for (std::size_t i = from; i < std::min(from + kStep, count_); ++i) job(i);
  }
  void Work() {
    GcDbKeptPool pool;
    std::uint64_t seen = 0;
    void (*aside)() = nullptr;
    while (true) {
      const std::function<void(std::size_t)>* job = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = job_;
        std::swap(aside, aside_);
      }
      if (aside != nullptr) aside();
      aside = nullptr;
      Take(*job);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --busy_;
      }
      done_.notify_all();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(std::size_t)>* job_ = nullptr;
  std::size_t count_ = 0, busy_ = 0;
  std::atomic<std::size_t> next_{0};
  std::uint64_t generation_ = 0;
  void (*aside_)() = nullptr;
  const std::function<void(std::size_t)>* started_ = nullptr;  // the caller's side
  bool stop_ = false;
};

class Reader {
 public:
  Reader(GcDbDatabase* db, const std::wstring& file) : db_(db), file_(file), binary_(db->Read_Binary()) {}
  // Called now and then with the bytes read so far, so a mapped file can let go of pages behind it.
  std::function<void(std::size_t)> on_progress;

  bool Run(std::string_view data, std::wstring& error) {
    large_ = data.size() >= g_split_from.load();
    Find_Encoding(data);
    Unit_Stream stream(data, file_, utf8_, code_page_, on_progress);
    in_ = &stream;
    Advance();
    bool first = true, closed = false;
    while (u_ != nullptr) {
      const bool wasFirst = first;
      first = false;
      if (!u_->headed) {
        Advance();
        continue;
      }
      if (u_->name == "EOF") {
        closed = true;
        break;
      }
      if (u_->name == "SECTION") {
        if (u_->count == 0 && u_->next_line == 0) {
          Advance();
          return Cut_Short(error, L"a SECTION");
        }
        if (u_->count == 0 || Groups()[0].code != 2)
          return Fail(error, u_->next_line, L"SECTION without a name");
        const std::wstring name = Groups()[0].text;
        if (name == L"HEADER") Read_Header();
        else if (name == L"CLASSES") Read_Classes();
        else if (name == L"TABLES") Read_Tables();
        else if (name == L"BLOCKS") Read_Blocks();
        else if (name == L"ENTITIES") Read_Entities(GcDbObjectId());
        else if (name == L"OBJECTS") Read_Objects();
        else if (name == L"THUMBNAILIMAGE") Read_Thumbnail();
        else Skip_Section();
        // A section stops at its ENDSEC; the end of the pairs before it is a cut file. A SECTION or an EOF where
        // its records were expected ends it too, so the next section is read as itself.
        if (u_ == nullptr) return Cut_Short(error, L"the " + name + L" section");
        if (At("ENDSEC")) Advance();
        else Missing_Endsec(name);
        continue;
      }
      // A file of entities only, with no SECTION around them, is read as ENTITIES.
      if (wasFirst) {
        Read_Entities(GcDbObjectId(), nullptr, true);
        continue;
      }
      Advance();
    }
    // Everything the file holds is read to the end or to its first damaged pair.
    while (u_ != nullptr && stream.Error().empty()) Advance();
    in_ = nullptr;
    if (!stream.Error().empty()) {
      error = stream.Error();
      return false;
    }
    // Some writers leave EOF out after the last section: the drawing is whole, the user is told.
    if (!closed)
      win::Transcript_Event(file_ + L": no EOF at the end of the file; the sections before it were read whole");
    else if (stream.After_Eof() > 0)
      win::Transcript_Event(Where(stream.Eof_At()) + L"the drawing ends at EOF; " + std::to_wstring(stream.After_Eof()) +
                            L" bytes after it were not read");
    Finish();
    return true;
  }

 private:
  bool Fail(std::wstring& error, std::size_t line, const std::wstring& what) {
    error = Where(line) + what;
    return false;
  }

  // The pairs ended inside `what`: the first damaged pair if one stopped them, else the file was cut there.
  bool Cut_Short(std::wstring& error, const std::wstring& what) {
    if (!in_->Error().empty()) {
      error = in_->Error();
      return false;
    }
    return Fail(error, in_->End(), L"the file ends inside " + what + L" (file cut short)");
  }

  void Advance() { u_ = in_->Next(); }

  // Said once a section ends at the SECTION or EOF record after it, which the reader stands at.
  void Missing_Endsec(const std::wstring& name) {
    std::wstring where = L"at EOF";
    if (At("SECTION")) {
      const GcDbGroup* g = Groups();
      where = u_->count > 0 && g[0].code == 2 ? L"where the " + g[0].text + L" section starts" : L"at the next SECTION";
    }
    win::Transcript_Event(Where(u_->line) + L"the " + name + L" section has no ENDSEC; it ends " + where);
  }
  // "file: line N: " (offset N in binary files).
  std::wstring Where(std::size_t line) const {
    return file_ + (binary_ ? L": offset " : L": line ") + std::to_wstring(line) + L": ";
  }
  const GcDbGroup* Groups() const { return in_->Groups(*u_); }

  // Release and code page come from the header near the start of the file.
  void Find_Encoding(std::string_view data) {
    Pair_Reader scan(data, file_);
    Pair_View p;
    int last = -1;
    for (std::size_t i = 0; i < 4000 && scan.Next(p); ++i) {
      if (last == 1) {
        acadver_ = Decode_Text(std::string(p.text), false, 1252);
        has_acadver_ = true;
        release_ = gcdbReleaseOfAcadVer(acadver_);
      }
      if (last == 2) code_page_name_ = std::wstring(p.text.begin(), p.text.end());
      if (last == 3 && p.code == 5) seeded_ = Reserve(p.text, data.size());
      last = -1;
      if (p.code == 9 && p.text == "$ACADVER") last = 1;
      if (p.code == 9 && p.text == "$DWGCODEPAGE") last = 2;
      if (p.code == 9 && p.text == "$HANDSEED") last = 3;
    }
    // A damaged version is no reason to save the drawing as R12 (which holds no layouts or objects): it is taken
    // as the newest release, read with its code page as any release before R2007.
    // Without a handle seed (R12 files often have none) the size of the file tells how many objects may come: the
    // shortest records (points, vertices, lines) take about 40 bytes. Room not used costs no memory, while too
    // little grows the tables by copying them whole.
    if (!seeded_) db_->Reserve_Objects(data.size() / 40);
    if (has_acadver_ && release_ == 0) release_ = gcdbNewestDxfRelease();
    utf8_ = release_ >= 1021 && !has_bad_acadver();
    code_page_ = Code_Page_Of(code_page_name_);
  }

  // The next handle to give is about the number of objects the file holds.
  bool Reserve(std::string_view seed, std::size_t bytes) {
    std::uint64_t n = 0;
    const auto [p, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), n, 16);
    if (ec != std::errc() || n == 0) return false;
    db_->Raise_Seed(n);
    // Never more than the bytes allow: an object takes far more than 16 bytes of text.
    db_->Reserve_Objects(static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes / 16 + 1)));
    return true;
  }

  bool At_Record() const { return u_ != nullptr && u_->headed; }
  bool At(std::string_view name) const { return At_Record() && u_->name == name; }
  // A SECTION ends the section before it too: one without its ENDSEC must not swallow the next.
  static bool Ends_Section(const std::string& name) {
    // Asked of every record: most names are told apart by their first letter.
    if (name.empty() || (name[0] != 'E' && name[0] != 'S')) return false;
    return name == "ENDSEC" || name == "EOF" || name == "SECTION";
  }
  bool At_End_Of_Section() const { return u_ == nullptr || (u_->headed && Ends_Section(u_->name)); }

  // The record's name as text.
  void Kind_Of(std::wstring& kind) const { Decode_Text_Into(u_->name, utf8_, code_page_, kind); }

  // An entity record's name as text, with what the reader asks of it; the last few names read are kept, as
  // records of a few kinds follow each other by the thousand.
  enum Entity_Kind : std::uint8_t { kOther, kInsert, kPolyline, kVertex, kAttrib, kSeqend };
  struct Known_Kind {
    std::string bytes;
    std::wstring text;
    Entity_Kind kind = kOther;
    GcDbRecordMaker make = nullptr;  // for the stand-in's own classes
  };
  const Known_Kind& Entity_Kind_Of() {
    const std::string& name = u_->name;
    if (gcdbSameShort(known_kinds_[last_known_].bytes, name)) return known_kinds_[last_known_];
    for (std::size_t i = 0; i < std::size(known_kinds_); ++i)
      if (gcdbSameShort(known_kinds_[i].bytes, name)) {
        last_known_ = i;
        return known_kinds_[i];
      }
    last_known_ = next_known_++ % std::size(known_kinds_);
    Known_Kind& k = known_kinds_[last_known_];
    k.bytes = u_->name;
    Kind_Of(k.text);
    k.kind = k.text == L"INSERT"     ? kInsert
             : k.text == L"POLYLINE" ? kPolyline
             : k.text == L"VERTEX"   ? kVertex
             : k.text == L"ATTRIB"   ? kAttrib
             : k.text == L"SEQEND"   ? kSeqend
                                     : kOther;
    k.make = gcdbStandInMaker(k.text, true);
    return k;
  }
  GcDbGroups Record_Copy() const { return GcDbGroups(Groups(), Groups() + u_->count); }

  void Skip_Section() {
    Advance();
    while (!At_End_Of_Section()) Advance();
  }

  // Header variables: each group 9 names one, its groups follow up to the next group 9 or 0.
  void Header_Groups(const GcDbGroup* g, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      if (g[i].code != 9) {
        ++i;
        continue;
      }
      const std::wstring& name = g[i++].text;
      GcDbGroups groups;
      while (i < n && g[i].code != 9) groups.push_back(g[i++]);
      db_->Set_Header_Var(name, std::move(groups));
    }
  }

  void Read_Header() {
    Header_Groups(Groups() + 1, u_->count - 1);
    Advance();
    while (!At_End_Of_Section()) {
      Header_Groups(Groups(), u_->count);
      Advance();
    }
  }

  void Read_Classes() {
    Advance();
    while (!At_End_Of_Section()) {
      if (At("CLASS")) db_->Classes().push_back(Record_Copy());
      Advance();
    }
  }

  void Read_Thumbnail() {
    GcDbGroups& t = db_->Thumbnail();
    t.insert(t.end(), Groups() + 1, Groups() + u_->count);
    Advance();
    while (!At_End_Of_Section()) {
      GcDbGroup head;
      head.code = 0;
      Kind_Of(head.text);
      t.push_back(std::move(head));
      t.insert(t.end(), Groups(), Groups() + u_->count);
      Advance();
    }
  }

  // The record's handle; 0 when it has none, or only one that cannot be read (which is counted). A record with a
  // group 105 has its handle there; a dimension style's group 5 is a block name, never its handle.
  std::uint64_t Handle_In() {
    const GcDbGroup* g = Groups();
    const GcDbGroup* handle = nullptr;
    const bool named_five = u_->name == "DIMSTYLE";
    for (std::size_t i = 0; i < u_->count && g[i].code != 100; ++i) {
      if (g[i].code == 105 || (g[i].code == 5 && handle == nullptr && !named_five)) handle = &g[i];
      if (std::uint64_t h = 0; handle == &g[i] && gcdbParseHandle(g[i].text, h) && h != 0) return h;
    }
    if (handle != nullptr) Unreadable_Handle();
    return 0;
  }
  void Unreadable_Handle() {
    if (unreadable_++ == 0) first_unreadable_ = u_->line;
  }

  // What the entity path asks of a record besides its fields, in one pass: the handle (as Handle_In) and the
  // last values of groups 66 and 67 before the xdata (0 when missing).
  struct Entity_Facts {
    std::uint64_t handle = 0;
    std::int64_t follows = 0, paper = 0;
    bool unreadable = false;  // a handle group that cannot be read (0 included)
  };
  Entity_Facts Facts_In() const {
    Entity_Facts f;
    const GcDbGroup* g = Groups();
    bool ints = true, handle = true;
    // Most groups are none of these codes: they are passed over by one bit test.
    constexpr std::uint64_t kAsked[2] = {1ull << 5, (1ull << (66 - 64)) | (1ull << (67 - 64)) | (1ull << (100 - 64)) |
                                                        (1ull << (105 - 64))};
    const std::size_t n = u_->count;
    for (std::size_t i = 0; i < n; ++i) {
      const auto code = static_cast<unsigned>(g[i].code);
      if (code < 128 ? ((kAsked[code >> 6] >> (code & 63)) & 1) == 0 : code != 1001) continue;
      switch (g[i].code) {
        case 1001: ints = false; break;
        case 100: handle = false; break;
        case 66:
          if (ints) f.follows = g[i].integer;
          break;
        case 67:
          if (ints) f.paper = g[i].integer;
          break;
        case 5:
        case 105: {
          std::uint64_t h = 0;
          if (handle && gcdbParseHandle(g[i].text, h) && h != 0) {
            f.handle = h;
            handle = false;
          } else {
            f.unreadable = f.unreadable || handle;
          }
          break;
        }
        default: break;
      }
    }
    return f;
  }

  // The object as an entity, or null; the answer for the last few classes is kept.
  GcDbEntity* Entity_Of(GcDbObject* o) {
    const GcRxClass* cls = o->isA();
    for (const Known_Class& k : known_classes_)
      if (k.cls == cls) return k.entity ? static_cast<GcDbEntity*>(o) : nullptr;
    Known_Class& k = known_classes_[next_class_++ % std::size(known_classes_)];
    GcDbEntity* e = GcDbEntity::cast(o);
    k = {cls, e != nullptr};
    return e;
  }

  // Adds under the record's handle; a missing or repeated handle gets a new one.
  GcDbObjectId Add(GcDbObject* o, std::uint64_t handle) {
    if (handle != 0 && db_->Add_Read_Object(handle, o)) return o->objectId();
    if (handle != 0 && repeated_++ == 0) first_repeat_ = u_ ? u_->line : 0;
    (void)db_->Add_Read_Object(0, o);  // a fresh handle is always free
    if (handle != 0) rehandled_[handle].push_back(o->objectId());
    return o->objectId();
  }

  // The owner of an entity of the ENTITIES section whose owner reference names a block record that shares its
  // handle with another read later: the one of the entity's space (model, or paper when group 67 says so).
  GcDbBlockTableRecord* Owner_By_Space(GcDbBlockTableRecord* owner, bool paper) const {
    const auto it = rehandled_.find(owner->objectId().handle().value());
    if (it == rehandled_.end() || owner->isModelSpace() != paper) return owner;
    for (const GcDbObjectId& id : it->second)
      if (auto* other = GcDbBlockTableRecord::cast(Object_Of(id)); other && other->isModelSpace() != paper &&
                                                                    (!paper || other->isLayout()))
        return other;
    return owner;
  }

  // Every id an object's record refers to, its own handle aside.
  std::set<GcDbStub*> References_Of(const GcDbObject* o) const {
    std::set<GcDbStub*> out;
    GcDbGroups groups;
    o->dxfOutGroups(release_ ? release_ : gcdbNewestDxfRelease(), groups);
    for (const GcDbGroup& g : groups) {
      std::uint64_t h = 0;
      if (g.code == 5 || g.code == 105 || gcdbGroupTypeOf(g.code) != GcDbGroupType::Handle) continue;
      if (gcdbParseHandle(g.text, h) && h != 0)
        if (GcDbStub* stub = db_->Stub_Of(h, false)) out.insert(stub);
    }
    return out;
  }

  // An object read with a handle already taken keeps what belongs to it: an object it refers to (an entry it
  // lists, its extension dictionary, its layout) and the first holder of the handle does not, refers back to it
  // through that handle (owner, reactors, entries, id fields) rather than to the first holder.
  void Follow_Rehandled() {
    for (const auto& [handle, newcomers] : rehandled_) {
      GcDbStub* first = db_->Stub_Of(handle, false);
      if (first == nullptr || first->object == nullptr) continue;
      const GcDbObjectId from(first);
      const std::set<GcDbStub*> firsts = References_Of(first->object);
      for (const GcDbObjectId& id : newcomers) {
        GcDbObject* newcomer = Object_Of(id);
        if (newcomer == nullptr) continue;
        for (GcDbStub* s : References_Of(newcomer)) {
          if (s == first || s == id.stub() || s->object == nullptr || firsts.count(s) != 0) continue;
          s->object->Repoint_Read(from, id);
        }
      }
    }
  }

  void Read_Tables() {
    std::wstring kind;
    Advance();
    while (!At_End_Of_Section()) {
      if (!At("TABLE")) {
        Advance();
        continue;
      }
      std::wstring name;
      for (std::size_t i = 0; i < u_->count; ++i)
        if (Groups()[i].code == 2) {
          name = Groups()[i].text;
          break;
        }
      const GcDbGroups head = Record_Copy();
      const std::uint64_t handle = Handle_In();
      const std::size_t line = u_->line;
      Advance();
      // The records name their table: a damaged name must not part them from it (the block records of a
      // table named otherwise would be written as a stray table, and the blocks' contents left out).
      if (!At_End_Of_Section() && !At("ENDTAB")) {
        std::wstring kind;
        Kind_Of(kind);
        if (kind != name && Is_Table_Kind(kind)) {
          win::Transcript_Event(Where(line) + L"the table named \"" + name + L"\" holds " + kind + L" records and is read as the " +
                                kind + L" table");
          name = kind;
        }
      }
      GcDbSymbolTable* table = gcdbNewTable(name);
      const GcDbObjectId tableId = Add(table, handle);
      table->dxfInGroups(head.data(), head.size());
      table->Set_Table_Name(name);
      if (db_->Table_Id(name).isNull()) {
        db_->Set_Table_Id(name, tableId);
      } else if (!At_End_Of_Section() && !At("ENDTAB")) {
        // A second table of a name: its records join the first, which is the one written.
        win::Transcript_Event(Where(line) + L"a second " +
                              name + L" table; its records are read into the first");
        table = GcDbSymbolTable::cast(Object_Of(db_->Table_Id(name)));
      }
      while (!At_End_Of_Section() && !At("ENDTAB")) {
        Kind_Of(kind);
        bool runtime = false;
        GcDbObject* o = gcdbCreateForRecord(kind, false, runtime);
        const GcDbObjectId id = Add(o, Handle_In());
        o->dxfInGroups(Groups(), u_->count);
        // A record inside the table is the table's, also where the table's handle was taken before it.
        if (o->ownerId().isNull() || (handle != 0 && o->ownerId().handle().value() == handle))
          o->Set_Owner_Raw(table->objectId());
        table->Append_Read(id);
        Advance();
      }
      if (At("ENDTAB")) Advance();
    }
  }

  static bool Is_Table_Kind(const std::wstring& kind) {
    for (const wchar_t* t : {L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"})
      if (kind == t) return true;
    return false;
  }

  // The block record of a name; one the table lacks is made, under `handle` when the file gave it one no object
  // holds (a BLOCK names its record, as the entities and layouts do).
  GcDbBlockTableRecord* Block_Record(const std::wstring& name, std::uint64_t handle = 0) {
    if (db_->blockTableId().isNull()) {
      GcDbSymbolTable* t = gcdbNewTable(L"BLOCK_RECORD");
      t->Set_Table_Name(L"BLOCK_RECORD");
      db_->Set_Table_Id(L"BLOCK_RECORD", Add(t, 0));
    }
    auto* table = GcDbSymbolTable::cast(Object_Of(db_->blockTableId()));
    GcDbObjectId id;
    if (table->getAt(name.c_str(), id) == Gcad::eOk) return GcDbBlockTableRecord::cast(Object_Of(id));
    // R12 has no block records: each block makes one.
    auto* btr = new GcDbBlockTableRecord();
    btr->Set_Kept({});
    btr->Set_Open(0, true);
    (void)btr->setName(name.c_str());
    btr->Set_Open(0, false);
    id = Add(btr, handle);
    btr->Set_Owner_Raw(table->objectId());
    table->Append_Read(id);
    if (release_ >= 1012) made_records_.push_back(name);
    return btr;
  }

  // The space an entity without an owner belongs to, looked up once per read.
  GcDbBlockTableRecord* Space(bool paper) {
    GcDbBlockTableRecord*& space = spaces_[paper ? 1 : 0];
    if (space == nullptr) space = Block_Record(paper ? L"*Paper_Space" : L"*Model_Space");
    return space;
  }

  void Read_Blocks() {
    Advance();
    while (!At_End_Of_Section()) {
      if (!At("BLOCK")) {
        Advance();
        continue;
      }
      auto* begin = new GcDbBlockBegin();
      const GcDbObjectId beginId = Add(begin, Handle_In());
      begin->dxfInGroups(Groups(), u_->count);
      const GcDbStub* named = begin->ownerId().stub();
      GcDbBlockTableRecord* btr =
          Block_Record(begin->name, named != nullptr && named->object == nullptr ? named->handle.value() : 0);
      begin->Set_Owner_Raw(btr->objectId());
      btr->Set_Origin_Raw(begin->base);
      btr->Set_Block_Flags(begin->flags);
      GcDbObjectId endId;
      Advance();
      Read_Entities(btr->objectId(), &endId, true);
      btr->Set_Begin_End(beginId, endId);
    }
  }

  GcDbObject* Make_Entity(const Known_Kind& known, GcDbEntity* parent) {
    const GcDbGroup* g = Groups();
    const std::size_t n = u_->count;
    const Entity_Kind kind = known.kind;
    if (kind == kInsert) {
      bool minsert = false;
      for (std::size_t i = 0; i < n; ++i)
        if ((g[i].code == 100 && g[i].text == L"AcDbMInsertBlock") || ((g[i].code == 70 || g[i].code == 71) && g[i].integer > 1))
          minsert = true;
      if (minsert) return new GcDbMInsertBlock();
    }
    if (kind == kPolyline) {
      for (std::size_t i = 0; i < n; ++i)
        if (g[i].code == 70) {
          if (g[i].integer & 8) return new GcDb3dPolyline();
          if (g[i].integer & (16 | 64)) return new GcDbPolygonMesh();
          break;
        }
    }
    if (kind == kVertex && parent != nullptr && GcDb3dPolyline::cast(parent) != nullptr) return new GcDb3dPolylineVertex();
    if (known.make != nullptr) return known.make();
    bool runtime = false;
    return gcdbCreateForRecord(known.text, true, runtime);
  }

  static void Back_Objects_Ahead() { gcdb_heap::Prepare(6 << 20); }
  // The ENTITIES section of a drawing with handles, a batch at a time: objects are made and added in file
  // order, filled from their records on several threads while the next batch is made, then given their owners
  // in file order.
  void Read_Entities_In_Parallel() {
    struct Job {
      GcDbObject* object;
      const GcDbGroup* groups;
      std::size_t count;
      GcDbEntity* parent;  // of an attribute, vertex or sequence end
      bool filled;
      bool paper;  // group 67 puts it into paper space
    };
    if (fill_ == nullptr) {
      const unsigned cores = Usable_Cores();
      fill_ = std::make_unique<Fill_Pool>(cores > 3 ? std::min(cores - 2, 4u) : 1u);
    }
    std::vector<Job> jobs[2];
    const std::function<void(std::size_t)> fills[2] = {
        [&](std::size_t i) {
          if (const Job& j = jobs[0][i]; !j.filled) j.object->dxfInGroups(j.groups, j.count);
        },
        [&](std::size_t i) {
          if (const Job& j = jobs[1][i]; !j.filled) j.object->dxfInGroups(j.groups, j.count);
        }};
    // The jobs and their records outlive the fill, also when a record throws.
    struct Drain {
      Fill_Pool* pool;
      ~Drain() { pool->Wait(false); }
    } drain{fill_.get()};
    // The batch being filled (of the two, the one not being made), and the entity whose followers come next.
    bool filling = false;
    GcDbEntity* parent = nullptr;
    bool parentFilling = false;  // the parent is in the batch being filled
    auto wait = [&] {
      fill_->Wait();
      parentFilling = false;
    };
    auto give_owners = [&](const std::vector<Job>& done) {
      for (const Job& j : done) {
        if (j.parent != nullptr) {
          j.object->Set_Owner_Raw(j.parent->objectId());
          continue;
        }
        GcDbBlockTableRecord* owner = GcDbBlockTableRecord::cast(Object_Of(j.object->ownerId()));
        if (owner == nullptr) {
          if (!j.object->ownerId().isNull()) ++foreign_owner_[j.paper ? 1 : 0];
          if (spaces_[j.paper ? 1 : 0] == nullptr) wait();  // the space's record takes a fresh handle
          owner = Space(j.paper);
        } else {
          owner = Owner_By_Space(owner, j.paper);
        }
        j.object->Set_Owner_Raw(owner->objectId());
        owner->Append_Read(j.object->objectId());
      }
    };
    // Handles are looked up from the fill workers while this thread adds objects.
    db_->Set_Shared_Lookup(true);
    int making = 0;
    while (!At_End_Of_Section()) {
      std::vector<Job>& made = jobs[making];
      made.clear();
      const std::size_t rest = in_->Batch_Rest();
      std::size_t k = 0;
      for (; k < rest; ++k) {
        u_ = in_->Unit_At(k);
        if (Ends_Section(u_->name)) break;
        const Known_Kind& known = Entity_Kind_Of();
        const Entity_Kind kind = known.kind;
        const bool sub = parent != nullptr && (kind == kAttrib || kind == kVertex || kind == kSeqend);
        // A parent is given its followers only once its own fill is done.
        if (sub && parentFilling) wait();
        GcDbObject* o = Make_Entity(known, sub ? parent : nullptr);
        const Entity_Facts facts = Facts_In();
        if (facts.handle == 0 && facts.unreadable) Unreadable_Handle();
        GcDbObjectId id;
        if (facts.handle != 0 && db_->Add_Read_Object(facts.handle, o)) {
          id = o->objectId();
        } else {
          // A missing or repeated handle is replaced by a fresh one, which is looked for while nothing else is.
          wait();
          id = Add(o, facts.handle);
        }
        GcDbEntity* e = Entity_Of(o);
        made.push_back({o, Groups(), u_->count, sub ? parent : nullptr, false, e != nullptr && facts.paper != 0});
        if (sub) {
          if (kind == kSeqend) {
            parent->Set_Sequence_End(id);
            parent = nullptr;
          } else {
            parent->Append_Sub_Read(id);
          }
        } else {
          parent = (e != nullptr && (kind == kInsert || kind == kPolyline) && facts.follows != 0) ? e : nullptr;
          parentFilling = false;
        }
        // Classes registered at run time file through their own code: one at a time.
        if (gcdbFilesOwnFields(o)) {
          wait();
          db_->Set_Shared_Lookup(false);
          o->dxfInGroups(Groups(), u_->count);
          db_->Set_Shared_Lookup(true);
          made.back().filled = true;
        }
      }
      // The batch before is filled: this one is filled while the batch before gets its owners and the next is
      // made. Meanwhile a worker has the pages of the next objects backed, which this thread would wait for.
      wait();
      fill_->Start(made.size(), fills[making], large_ ? Back_Objects_Ahead : nullptr);
      parentFilling = parent != nullptr;
      if (filling) give_owners(jobs[1 - making]);
      filling = true;
      making = 1 - making;
      u_ = in_->Skip(k);
    }
    wait();
    db_->Set_Shared_Lookup(false);
    if (filling) give_owners(jobs[1 - making]);
  }

  // Entities up to ENDBLK (into a block) or ENDSEC; attributes and vertices go to the entity before them.
  // `here` says the current unit is the first entity (else the section's own unit is skipped first).
  void Read_Entities(GcDbObjectId blockId, GcDbObjectId* endId = nullptr, bool here = false) {
    if (!here) Advance();
    if (blockId.isNull() && release_ >= 1012 && At_Record()) {
      Read_Entities_In_Parallel();
      return;
    }
    GcDbEntity* parent = nullptr;
    while (!At_End_Of_Section()) {
      if (!At_Record()) {
        Advance();
        continue;
      }
      if (!blockId.isNull() && At("ENDBLK")) {
        auto* end = new GcDbBlockEnd();
        *endId = Add(end, Handle_In());
        end->dxfInGroups(Groups(), u_->count);
        end->Set_Owner_Raw(blockId);
        Advance();
        return;
      }
      if (!blockId.isNull() && At("BLOCK")) return;  // a block without ENDBLK
      const Known_Kind& known = Entity_Kind_Of();
      const Entity_Kind kind = known.kind;
      const bool sub = parent != nullptr && (kind == kAttrib || kind == kVertex || kind == kSeqend);
      GcDbObject* o = Make_Entity(known, sub ? parent : nullptr);
      const Entity_Facts facts = Facts_In();
      if (facts.handle == 0 && facts.unreadable) Unreadable_Handle();
      const GcDbObjectId id = Add(o, facts.handle);
      o->dxfInGroups(Groups(), u_->count);
      GcDbEntity* e = Entity_Of(o);
      if (sub) {
        o->Set_Owner_Raw(parent->objectId());
        if (kind == kSeqend) {
          parent->Set_Sequence_End(id);
          parent = nullptr;
        } else {
          parent->Append_Sub_Read(id);
        }
        Advance();
        continue;
      }
      GcDbBlockTableRecord* owner = GcDbBlockTableRecord::cast(Object_Of(blockId));
      const bool paper = e != nullptr && facts.paper != 0;
      if (owner == nullptr) {
        owner = GcDbBlockTableRecord::cast(Object_Of(o->ownerId()));
        if (owner != nullptr) owner = Owner_By_Space(owner, paper);
        else if (!o->ownerId().isNull()) ++foreign_owner_[paper ? 1 : 0];
      }
      if (owner == nullptr) owner = Space(paper);
      o->Set_Owner_Raw(owner->objectId());
      owner->Append_Read(id);
      const bool follows = facts.follows != 0;
      parent = (e != nullptr && (kind == kInsert || kind == kPolyline) && follows) ? e : nullptr;
      Advance();
    }
  }

  void Read_Objects() {
    bool first = true;
    std::wstring kind;
    Advance();
    while (!At_End_Of_Section()) {
      Kind_Of(kind);
      bool runtime = false;
      GcDbObject* o = gcdbCreateForRecord(kind, false, runtime);
      const GcDbObjectId id = Add(o, Handle_In());
      o->dxfInGroups(Groups(), u_->count);
      // The first object is the root: the named objects dictionary.
      if (first && GcDbDictionary::cast(o) != nullptr) db_->Set_Named_Objects(id);
      first = false;
      Advance();
    }
  }

  // A layout is found by its name: one whose name was lost or repeats another's gets a free "LayoutN".
  void Name_Layouts() {
    auto* dict = GcDbDictionary::cast(Object_Of(db_->layoutDictionaryId()));
    if (dict == nullptr) return;
    std::vector<std::pair<GcDbLayout*, std::wstring>> layouts;  // with their dictionary keys
    for (const auto& [key, id] : dict->Entries())
      if (auto* l = GcDbLayout::cast(Object_Of(id))) layouts.emplace_back(l, key);
    auto taken = [&](const std::wstring& name, const GcDbLayout* except) {
      for (const auto& [l, key] : layouts) {
        std::wstring n;
        (void)l->getLayoutName(n);
        if (l != except && (gcdbCompareNoCase(n, name) == 0 || gcdbCompareNoCase(key, name) == 0)) return true;
      }
      return false;
    };
    int next = 1;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      auto& [layout, key] = layouts[i];
      std::wstring name;
      (void)layout->getLayoutName(name);
      bool repeated = false;
      for (std::size_t j = 0; j < i && !repeated; ++j) {
        std::wstring other;
        (void)layouts[j].first->getLayoutName(other);
        repeated = gcdbCompareNoCase(other, name) == 0;
      }
      if (name.find_first_not_of(L" \t") != std::wstring::npos && !repeated) continue;
      // The dictionary's key for it, when that is free, else a new one.
      std::wstring fresh = key;
      if (repeated || fresh.find_first_not_of(L" \t") == std::wstring::npos || taken(fresh, layout)) {
        do fresh = L"Layout" + std::to_wstring(next++);
        while (taken(fresh, nullptr));
      }
      layout->Set_Open(0, true);
      (void)layout->setLayoutName(fresh.c_str());
      layout->Set_Open(0, false);
      if (gcdbCompareNoCase(key, name) == 0 && !repeated) {
        dict->Set_Open(0, true);
        (void)dict->setName(key.c_str(), fresh.c_str());
        dict->Set_Open(0, false);
        key = fresh;
      }
      win::Transcript_Event(file_ + L": a layout " + (repeated ? L"named again \"" + name + L"\"" : std::wstring(L"without a name")) +
                            L" (tab " + std::to_wstring(layout->getTabOrder()) + L") is named \"" + fresh + L"\"");
    }
  }

  // "a, b, c" of the first few, with the count of the rest.
  static std::wstring Listed(const std::vector<std::wstring>& names) {
    constexpr std::size_t kShown = 6;
    std::wstring out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) out += (i ? L", " : L"") + names[i];
    if (names.size() > kShown) out += L" and " + std::to_wstring(names.size() - kShown) + L" more";
    return out;
  }

  // One line for all that was done so that every entity read is in a space a layout shows. R12 files have no
  // block records or layouts: the two spaces and their layouts made for them are no news.
  void Report_Spaces(GcDbDatabase::Layout_Mending mended) {
    if (release_ < 1012)
      std::erase_if(mended.made, [](const std::wstring& m) { return m == L"Model (*Model_Space)" || m == L"Layout1 (*Paper_Space)"; });
    std::vector<std::wstring> parts;
    if (const std::size_t n = foreign_owner_[0] + foreign_owner_[1]; n > 0)
      parts.push_back(std::to_wstring(n) + (n == 1 ? L" entity names" : L" entities name") +
                      L" an owner that is no block record of the drawing and " + (n == 1 ? L"was" : L"were") + L" put in " +
                      (foreign_owner_[1] == 0 ? L"model space" : foreign_owner_[0] == 0 ? L"paper space" : L"model and paper space"));
    if (!made_records_.empty()) parts.push_back(L"block records made: " + Listed(made_records_));
    if (mended.dictionary) parts.push_back(L"the root's ACAD_LAYOUT entry named no dictionary and was set again");
    if (!mended.bound.empty()) parts.push_back(L"layouts given back their space: " + Listed(mended.bound));
    if (!mended.made.empty()) parts.push_back(L"layouts made: " + Listed(mended.made));
    if (parts.empty()) return;
    std::wstring line = file_ + L": ";
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? L"; " : L"") + parts[i];
    win::Transcript_Event(line);
  }

  void Finish() {
    if (repeated_ > 0)
      win::Transcript_Event(Where(first_repeat_) +
                            std::to_wstring(repeated_) + (repeated_ == 1 ? L" object repeats" : L" objects repeat") +
                            L" a handle already in use and " + (repeated_ == 1 ? L"was" : L"were") +
                            L" given a new one");
    if (unreadable_ > 0)
      win::Transcript_Event(Where(first_unreadable_) + std::to_wstring(unreadable_) +
                            (unreadable_ == 1 ? L" object has a handle that cannot be read and was given a new one"
                                              : L" objects have a handle that cannot be read and were given a new one"));
    if (has_bad_acadver())
      win::Transcript_Event(file_ + L": $ACADVER \"" + acadver_ + L"\" names no release; the drawing is taken as " +
                            gcdbAcadVerOf(release_));
    db_->Give_Read_Handles();
    Follow_Rehandled();
    db_->Set_Dxf_Release(release_ ? release_ : 1009);
    db_->Set_Code_Page(code_page_name_.empty() ? L"ANSI_1252" : code_page_name_);
    Report_Spaces(db_->Complete_Structure());
    Name_Layouts();
    for (GcDbStub* s : db_->Objects_In_Order())
      if (s->object) s->object->Mark_Loaded();
  }

  GcDbDatabase* db_;
  std::wstring file_;
  bool binary_;  // errors name byte offsets, not lines
  Unit_Stream* in_ = nullptr;
  const Unit* u_ = nullptr;
  std::unique_ptr<Fill_Pool> fill_;
  bool large_ = false;  // split on threads of its own, its objects' pages backed ahead
  GcDbBlockTableRecord* spaces_[2] = {};  // model and paper space, once looked up
  GcDbKeptPool pool_;
  Known_Kind known_kinds_[4];
  std::size_t next_known_ = 0, last_known_ = 0;
  struct Known_Class {
    const GcRxClass* cls = nullptr;
    bool entity = false;
  };
  Known_Class known_classes_[4];
  std::size_t next_class_ = 0;
  int release_ = 0;
  std::size_t repeated_ = 0, first_repeat_ = 0;  // objects whose handle was already taken
  std::size_t unreadable_ = 0, first_unreadable_ = 0;  // records whose handle cannot be read
  std::size_t foreign_owner_[2] = {};  // entities (model, paper) whose owner is no block record
  std::vector<std::wstring> made_records_;  // block records a file with a block record table lacked
  std::unordered_map<std::uint64_t, std::vector<GcDbObjectId>> rehandled_;  // by the handle the file gave them
  bool has_acadver_ = false;
  bool seeded_ = false;  // the header gave a handle seed
  std::wstring acadver_;
  bool has_bad_acadver() const { return has_acadver_ && gcdbReleaseOfAcadVer(acadver_) == 0; }
  std::wstring code_page_name_;
  unsigned code_page_ = 1252;
  bool utf8_ = false;
};

// ---------------------------------------------------------------- writing

// Records' names for walks over a whole drawing. The stand-in's classes name their records the same way every
// time (a fixed name, or one given to the record, which is asked for), so a class's name is made once instead of
// once a record; classes registered at run time are asked every time.
class Record_Names {
 public:
  const std::wstring& Of(const GcDbObject* o) {
    if (o->Has_Own_Record_Name() || gcdbFilesOwnFields(o)) {
      asked_ = o->dxfRecordName();
      return asked_;
    }
    const GcRxClass* cls = o->isA();
    if (cls == last_class_) return *last_name_;
    last_class_ = cls;
    for (const auto& [c, name] : classes_)
      if (c == cls) return *(last_name_ = &name);
    classes_.emplace_back(cls, o->dxfRecordName());
    return *(last_name_ = &classes_.back().second);
  }

 private:
  std::deque<std::pair<const GcRxClass*, std::wstring>> classes_;  // a deque keeps the names where they are
  const GcRxClass* last_class_ = nullptr;  // records of a class come in runs
  const std::wstring* last_name_ = nullptr;
  std::wstring asked_;
};

// Counts names into maps. Records of a kind come in runs, and a drawing holds few kinds: the counts of the last
// few names are kept at hand.
class Run_Counter {
 public:
  void Add(std::map<std::wstring, int>& counts, const std::wstring& name) {
    for (std::size_t i = 0; i < kept_; ++i) {
      Seen& s = seen_[i];
      if (s.map == &counts && *s.name == name) {
        ++*s.count;
        if (i > 0) std::swap(seen_[0], s);
        return;
      }
    }
    const auto it = counts.try_emplace(name, 0).first;
    if (kept_ < kKept) ++kept_;
    std::move_backward(seen_, seen_ + kept_ - 1, seen_ + kept_);
    seen_[0] = {&counts, &it->first, &it->second};
    ++it->second;
  }

 private:
  struct Seen {
    const std::map<std::wstring, int>* map;
    const std::wstring* name;  // the map's key
    int* count;
  };
  static constexpr std::size_t kKept = 8;
  Seen seen_[kKept] = {};
  std::size_t kept_ = 0;
};

const std::wstring kTablesSection = L"TABLES", kBlocksSection = L"BLOCKS", kEntitiesSection = L"ENTITIES",
                   kObjectsSection = L"OBJECTS";

class Writer {
 public:
  Writer(const GcDbDatabase* db, int release) : db_(db), release_(release) {
    utf8_ = release >= 1021;
    code_page_ = Code_Page_Of(db->Code_Page());
  }

  // Walks give records' names and sections only, with no groups: what counting them needs.
  void Names_Only() { names_only_ = true; }

  // Walks the file's records in order; `emit` gets each record's name, groups and section.
  template <class Emit>
  void Walk(Emit&& emit) {
    Tables(emit);
    Blocks(emit);
    Entities(emit);
    if (release_ >= 1012) Objects(emit);
  }

  // The file's text, handed to `flush` a piece at a time: one buffer of warm memory reused instead of the whole
  // file grown in memory.
  template <class Flush>
  void Text(Flush&& flush) {
    constexpr std::size_t kPiece = 1 << 20;
    std::string out;
    out.reserve(kPiece + (1 << 16));
    auto put = [&](const GcDbGroup& g) {
      Write_Group(out, g, utf8_, code_page_);
      if (out.size() >= kPiece) {
        flush(std::string_view(out));
        out.clear();
      }
    };
    auto text = [&](int code, const wchar_t* t) { put(GcDbGroup::Text(code, t)); };
    text(0, L"SECTION");
    text(2, L"HEADER");
    bool hasVer = false, hasSeed = false, hasCp = false;
    for (const auto& [name, groups] : db_->Header()) {
      text(9, name.c_str());
      if (name == L"$ACADVER") {
        hasVer = true;
        text(1, gcdbAcadVerOf(release_).c_str());
      } else if (name == L"$HANDSEED") {
        hasSeed = true;
        put(GcDbGroup::Handle(5, db_->handseed()));
      } else {
        if (name == L"$DWGCODEPAGE") hasCp = true;
        for (const auto& g : groups) put(g);
      }
    }
    if (!hasVer) {
      text(9, L"$ACADVER");
      text(1, gcdbAcadVerOf(release_).c_str());
    }
    if (!hasCp) {
      text(9, L"$DWGCODEPAGE");
      text(3, db_->Code_Page().c_str());
    }
    if (!hasSeed) {
      text(9, L"$HANDSEED");
      put(GcDbGroup::Handle(5, db_->handseed()));
    }
    text(0, L"ENDSEC");
    if (release_ >= 1012) {
      text(0, L"SECTION");
      text(2, L"CLASSES");
      for (const auto& c : db_->Classes()) {
        text(0, L"CLASS");
        for (const auto& g : c) put(g);
      }
      Runtime_Classes(put, text);
      text(0, L"ENDSEC");
    }
    std::wstring section;
    Walk([&](const std::wstring& sec, const std::wstring& name, const GcDbGroups& groups) {
      if (sec != section) {
        if (!section.empty()) {
          if (section == L"TABLES") text(0, L"ENDTAB");
          text(0, L"ENDSEC");
        }
        text(0, L"SECTION");
        text(2, sec.c_str());
        section = sec;
        table_open_ = false;
      }
      if (sec == L"TABLES" && name == L"TABLE") {
        if (table_open_) text(0, L"ENDTAB");
        table_open_ = true;
      }
      text(0, name.c_str());
      for (const auto& g : groups) put(g);
    });
    if (!section.empty()) {
      if (section == L"TABLES") text(0, L"ENDTAB");
      text(0, L"ENDSEC");
    }
    if (!db_->Thumbnail().empty() && release_ >= 1012) {
      text(0, L"SECTION");
      text(2, L"THUMBNAILIMAGE");
      for (const auto& g : db_->Thumbnail()) put(g);
      text(0, L"ENDSEC");
    }
    text(0, L"EOF");
    flush(std::string_view(out));
  }

 private:
  template <class Put, class Text>
  void Runtime_Classes(Put& put, Text& text) {
    std::map<const GcRxClass*, bool> used;
    for (GcDbStub* s : db_->Objects_In_Order())
      if (s->object && !s->erased && gcdbFilesOwnFields(s->object)) used[s->object->isA()] = GcDbEntity::cast(s->object) != nullptr;
    for (const auto& [cls, entity] : used) {
      const std::wstring dxf = cls->dxfName()[0] ? cls->dxfName() : cls->name();
      bool listed = false;
      for (const auto& c : db_->Classes())
        for (const auto& g : c)
          if (g.code == 1 && g.text == dxf) listed = true;
      if (listed) continue;
      text(0, L"CLASS");
      text(1, dxf.c_str());
      text(2, cls->name());
      text(3, cls->appName());
      put(GcDbGroup::Int(90, cls->proxyFlags()));
      put(GcDbGroup::Int(91, 0));
      put(GcDbGroup::Int(280, 0));
      put(GcDbGroup::Int(281, entity ? 1 : 0));
    }
  }

  GcDbGroups Groups_Of(const GcDbObject* o) {
    GcDbGroups g;
    if (names_only_) return g;
    o->dxfOutGroups(release_, g);
    return g;
  }

  template <class Emit>
  void Tables(Emit& emit) {
    static const wchar_t* const order[] = {L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE",
                                           L"BLOCK_RECORD"};
    std::vector<std::wstring> names(std::begin(order), std::end(order));
    for (const auto& t : db_->Tables())
      if (std::find(names.begin(), names.end(), t.first) == names.end()) names.push_back(t.first);
    for (const auto& name : names) {
      if (name == L"BLOCK_RECORD" && release_ < 1012) continue;
      auto* table = GcDbSymbolTable::cast(Object_Of(db_->Table_Id(name)));
      if (table == nullptr) continue;
      emit(kTablesSection, L"TABLE", Groups_Of(table));
      for (const auto& id : table->Records()) {
        const GcDbObject* r = Object_Of(id);
        emit(kTablesSection, names_.Of(r), Groups_Of(r));
      }
    }
  }

  template <class Emit>
  void Entity(Emit& emit, const std::wstring& section, const GcDbEntity* e) {
    emit(section, names_.Of(e), Groups_Of(e));
    bool any = false;
    for (const auto& sid : e->Sub_Entities())
      if (const GcDbObject* s = Object_Of(sid); s && !sid.isErased()) {
        emit(section, names_.Of(s), Groups_Of(s));
        any = true;
      }
    if (const GcDbObject* end = Object_Of(e->Sequence_End()); end && (any || !e->Sub_Entities().empty()))
      emit(section, L"SEQEND", Groups_Of(end));
  }

  template <class Emit>
  void Blocks(Emit& emit) {
    auto* table = GcDbSymbolTable::cast(Object_Of(db_->blockTableId()));
    if (table == nullptr) return;
    for (const auto& id : table->Records()) {
      auto* btr = GcDbBlockTableRecord::cast(Object_Of(id));
      if (btr == nullptr) continue;
      // R13 and later write the two current spaces' entities in ENTITIES, their blocks empty.
      const bool current = btr->Name() == L"*Model_Space" || btr->Name() == L"*Paper_Space";
      // An R12 file holds only the blocks it defines; the two spaces a host adds are not blocks there.
      if (release_ < 1012 && (Object_Of(btr->Block_Begin()) == nullptr || Object_Of(btr->Block_Begin())->keptGroups().empty()))
        continue;
      auto* begin = GcDbBlockBegin::cast(Object_Of(btr->Block_Begin()));
      if (begin != nullptr) {
        begin->name = begin->name3.empty() && release_ < 1012 ? btr->Name() : btr->Name();
        if (!begin->name3.empty()) begin->name3 = btr->Name();
        begin->base = btr->origin();
        emit(kBlocksSection, L"BLOCK", Groups_Of(begin));
      } else {
        GcDbGroups g = {GcDbGroup::Text(8, L"0"), GcDbGroup::Text(2, btr->Name()), GcDbGroup::Int(70, btr->Block_Flags()),
                        GcDbGroup::Real(10, btr->origin().x), GcDbGroup::Real(20, btr->origin().y),
                        GcDbGroup::Real(30, btr->origin().z), GcDbGroup::Text(3, btr->Name())};
        emit(kBlocksSection, L"BLOCK", g);
      }
      if (!current || release_ < 1012)
        if (!(current && release_ < 1012))
          for (const auto& eid : btr->Entity_List())
            if (auto* e = GcDbEntity::cast(Object_Of(eid)); e && !eid.isErased()) Entity(emit, kBlocksSection, e);
      if (const GcDbObject* end = Object_Of(btr->Block_End())) emit(kBlocksSection, L"ENDBLK", Groups_Of(end));
      else emit(kBlocksSection, L"ENDBLK", GcDbGroups{GcDbGroup::Text(8, L"0")});
    }
  }

  template <class Emit>
  void Entities(Emit& emit) {
    for (const GcDbObjectId space : {db_->modelSpaceId(), db_->paperSpaceId()}) {
      auto* btr = GcDbBlockTableRecord::cast(Object_Of(space));
      if (btr == nullptr) continue;
      for (const auto& eid : btr->Entity_List())
        if (auto* e = GcDbEntity::cast(Object_Of(eid)); e && !eid.isErased()) Entity(emit, kEntitiesSection, e);
    }
  }

  template <class Emit>
  void Objects(Emit& emit) {
    std::vector<const GcDbObject*> list;
    if (const GcDbObject* nod = Object_Of(db_->namedObjectsDictionaryId())) list.push_back(nod);
    for (GcDbStub* s : db_->Objects_In_Order()) {
      const GcDbObject* o = s->object;
      if (o == nullptr || s->erased || o == Object_Of(db_->namedObjectsDictionaryId())) continue;
      if (GcDbEntity::cast(o) || GcDbSymbolTable::cast(o) || GcDbSymbolTableRecord::cast(o)) continue;
      list.push_back(o);
    }
    for (const GcDbObject* o : list) emit(kObjectsSection, names_.Of(o), Groups_Of(o));
  }

  const GcDbDatabase* db_;
  int release_;
  bool utf8_ = false;
  unsigned code_page_ = 1252;
  bool table_open_ = false;
  bool names_only_ = false;
  Record_Names names_;
};

// What an R12 file cannot hold of the drawing: layouts beyond the two a host makes for any drawing, and named
// objects beyond the three it makes. Empty when nothing is left out.
std::wstring Left_Out_Of_R12(const GcDbDatabase* db) {
  auto* mdb = const_cast<GcDbDatabase*>(db);
  std::wstring layouts, named;
  int nLayouts = 0, nNamed = 0;
  for (const auto& id : gcdbLayoutManager()->Layouts_In_Tab_Order(mdb)) {
    auto* l = GcDbLayout::cast(Object_Of(id));
    std::wstring name;
    if (l == nullptr || l->getLayoutName(name) != Gcad::eOk) continue;
    auto* btr = GcDbBlockTableRecord::cast(Object_Of(l->getBlockTableRecordId()));
    const std::wstring block = btr ? btr->Name() : std::wstring();
    if ((name == L"Model" && block == L"*Model_Space") || (name == L"Layout1" && block == L"*Paper_Space")) continue;
    layouts += (nLayouts++ ? L", " : L"") + name;
  }
  if (auto* nod = GcDbDictionary::cast(Object_Of(db->namedObjectsDictionaryId())))
    for (const auto& [name, id] : nod->Entries())
      if (name != L"ACAD_GROUP" && name != L"ACAD_LAYOUT" && name != L"ACAD_PLOTSETTINGS")
        named += (nNamed++ ? L", " : L"") + name;
  if (nLayouts == 0 && nNamed == 0) return {};
  std::wstring out;
  if (nLayouts > 0) out += std::to_wstring(nLayouts) + (nLayouts == 1 ? L" layout (" : L" layouts (") + layouts + L")";
  if (nNamed > 0)
    out += (out.empty() ? L"" : L" and ") + std::to_wstring(nNamed) + (nNamed == 1 ? L" named object (" : L" named objects (") +
           named + L")";
  return out;
}

class Codec : public GcDbFileCodec {
 public:
  Gcad::ErrorStatus Read(GcDbDatabase* db, const std::wstring& path, std::wstring& error) override {
    Mapped_File file(Host_Path(path));
    if (!file.ok) {
      error = path + L": cannot open the file";
      return Gcad::eFileNotFound;
    }
    const std::string_view data = file.data;
    if (data.empty()) {
      error = path + L": line 1: the file is empty, not a drawing";
      return Gcad::eDwgNotRecoverable;
    }
    // The first record tells a drawing from other text; a damaged pair before it is the error to give.
    Pair_Reader head(data, path);
    Pair_View p;
    bool drawing = false, any = false;
    while (head.Next(p))
      if (p.code == 0) {
        any = true;
        drawing = p.text == "SECTION" || p.text == "LINE" || p.text == "TEXT" || p.text == "INSERT" || p.text == "EOF";
        break;
      }
    if (!head.Error().empty()) {
      error = head.Error();
      return Gcad::eDxfReadAborted;
    }
    if (!drawing || !any) {
      error = path + L": line 1: not a drawing (no DXF section found)";
      return Gcad::eDwgNotRecoverable;
    }
    db->Set_Read_Binary(head.Binary());
    Reader reader(db, path);
    reader.on_progress = [&file](std::size_t done) { file.Release_Before(done); };
    if (!reader.Run(data, error)) return Gcad::eDxfReadAborted;
    return Gcad::eOk;
  }

  Gcad::ErrorStatus Write(const GcDbDatabase* db, const std::wstring& path, int release, bool, std::wstring& error) override {
    Writer w(db, release);
    const std::string host = Host_Path(path);
    const std::string temp = host + ".tmp~";
    if (win::Is_Held(host)) {
      error = path + L": the file is open in another program";
      return Gcad::eFileAccessErr;
    }
    std::FILE* f = win::Take_Fault(win::Fault::Open) ? nullptr : std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
      error = path + L": cannot create the file";
      return Gcad::eFileAccessErr;
    }
    bool written = !win::Take_Fault(win::Fault::Write);
    w.Text([&](std::string_view piece) {
      written = written && std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
    });
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || win::Take_Fault(win::Fault::Rename) || std::rename(temp.c_str(), host.c_str()) != 0) {
      std::remove(temp.c_str());
      error = path + L": cannot write the file";
      return Gcad::eFileAccessErr;
    }
    if (release < 1012)
      if (const std::wstring lost = Left_Out_Of_R12(db); !lost.empty())
        win::Transcript_Event(path + L": saved as " + gcdbAcadVerOf(release) +
                              L", which holds no layouts or named objects; left out: " + lost);
    return Gcad::eOk;
  }
};

Codec g_codec;

struct Auto_Register {
  Auto_Register() { gcdbSetFileCodec(&g_codec); }
} g_auto_register;

}  // namespace
}  // namespace gcdxf

namespace gcad_host {

void Register_Dxf_Codec() { gcdbSetFileCodec(&gcdxf::g_codec); }

void Set_Split_Sizes(std::size_t bytes, std::size_t piece) {
  gcdxf::g_split_from = bytes;
  gcdxf::g_piece = piece;
}

std::shared_ptr<GcDbDatabase> Open_Drawing(const std::wstring& path, std::wstring& error) {
  Register_Dxf_Codec();
  auto db = std::make_shared<GcDbDatabase>(false, true);
  if (db->readDwgFile(path.c_str()) != Gcad::eOk) {
    error = db->Last_Error().empty() ? path + L": cannot be read" : db->Last_Error();
    return nullptr;
  }
  return db;
}

bool Save_Drawing(GcDbDatabase* db, const std::wstring& path, std::wstring& error) {
  Register_Dxf_Codec();
  if (db->saveAs(path.c_str(), gcdbDwgVersionOf(db->Dxf_Release())) != Gcad::eOk) {
    error = db->Last_Error();
    return false;
  }
  return true;
}

Section_Counts Count_Sections(const GcDbDatabase* db) {
  Section_Counts c;
  gcdxf::Writer w(db, db->Dxf_Release());
  w.Names_Only();
  gcdxf::Run_Counter count;
  w.Walk([&](const std::wstring& sec, const std::wstring& name, const GcDbGroups&) {
    // The walk names its sections by these very strings: the address answers before the letters.
    auto is = [&](const std::wstring& section) { return &sec == &section || sec == section; };
    if (is(gcdxf::kEntitiesSection)) count.Add(c.entities, name);
    else if (is(gcdxf::kBlocksSection)) count.Add(c.blocks, name);
  });
  return c;
}

std::wstring Format_Counts(const std::map<std::wstring, int>& counts) {
  std::vector<std::pair<std::wstring, int>> v(counts.begin(), counts.end());
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::wstring out;
  for (const auto& [name, n] : v) out += (out.empty() ? L"" : L", ") + name + L" " + std::to_wstring(n);
  return out.empty() ? L"(none)" : out;
}

std::wstring Drawing_Info(const GcDbDatabase* db) {
  std::wstring out;
  out += L"Version: " + gcdbAcadVerOf(db->Dxf_Release()) + (db->Read_Binary() ? L" (binary)" : L"") +
         L", code page " + db->Code_Page() + L"\n";
  const Section_Counts c = Count_Sections(db);
  out += L"ENTITIES section: " + Format_Counts(c.entities) + L"\n";
  out += L"BLOCKS section: " + Format_Counts(c.blocks) + L"\n";
  auto* lm = gcdbLayoutManager();
  auto* mdb = const_cast<GcDbDatabase*>(db);
  out += L"Layouts:";
  gcdxf::Record_Names names;
  for (const auto& id : lm->Layouts_In_Tab_Order(mdb)) {
    auto* l = GcDbLayout::cast(gcdxf::Object_Of(id));
    std::wstring name;
    (void)l->getLayoutName(name);
    auto* btr = GcDbBlockTableRecord::cast(gcdxf::Object_Of(l->getBlockTableRecordId()));
    std::map<std::wstring, int> per;
    gcdxf::Run_Counter count;
    // A layout's own viewport is its view, not something drawn on it: named apart from the counts.
    bool own_viewport = false;
    const GcRxClass* plain = nullptr;  // the last class met that is no viewport: entities come in runs of a class
    if (btr != nullptr)
      for (const auto& eid : btr->Entity_List()) {
        const GcDbObject* object = gcdxf::Object_Of(eid);
        if (object == nullptr || eid.isErased()) continue;
        if (const GcRxClass* cls = object->isA(); cls != plain) {
          if (auto* vp = GcDbViewport::cast(object); vp == nullptr) {
            plain = cls;
          } else if (vp->number() == 1 && !own_viewport) {
            own_viewport = true;
            continue;
          }
        }
        count.Add(per, names.Of(object));
      }
    out += L"\n  " + name + L" [tab " + std::to_wstring(l->getTabOrder()) + L"] " +
           (btr ? btr->Name() : std::wstring(L"?")) + L": " + Format_Counts(per) +
           (own_viewport ? L"; own viewport" : L"");
  }
  out += L"\nBlocks:";
  if (auto* t = GcDbSymbolTable::cast(gcdxf::Object_Of(db->blockTableId())))
    for (const auto& id : t->Records())
      if (auto* b = GcDbBlockTableRecord::cast(gcdxf::Object_Of(id)); b && !b->isLayout() && b->Name()[0] != L'*')
        out += L" " + b->Name() + L";";
  out += L"\nNamed objects:";
  if (auto* nod = GcDbDictionary::cast(gcdxf::Object_Of(db->namedObjectsDictionaryId())))
    for (const auto& [name, id] : nod->Entries()) out += L" " + name + L";";
  out += L"\n";
  return out;
}

}  // namespace gcad_host
