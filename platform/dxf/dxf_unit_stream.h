// The stream of records a read takes: the pairs split into units (a group 0 with the groups after it) in batches,
// on threads of their own for large files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dxf/dxf_pairs.h"
#include "gcad/db/gcdb_types.h"

namespace gcdxf {

// Files below 64 MB are split on the reader's own thread: a second thread saves little time on them and costs
// processor time of its own (hand-overs, and the groups crossing between the two processors' caches). Larger
// text files are cut into pieces of about a megabyte.
extern std::atomic<std::size_t> g_split_from, g_piece;

// A group 0 with the groups after it up to the next group 0 (the groups before the first group 0 have no head).
struct Unit {
  bool headed = false;
  std::string name;                  // the group 0 value as in the file
  std::size_t line = 0;              // of the group 0 (or of the first group)
  std::size_t next_line = 0;         // of the pair after the group 0
  std::size_t first = 0, count = 0;  // the groups, in the batch
  bool facts = true;                 // whether a group has a code Is_Entity_Fact names
};

struct Batch {
  std::vector<Unit> units;
  std::size_t used = 0;
  GcDbGroups groups;  // reused: only the units' ranges are valid
  std::size_t filled = 0;
  bool last = false;
  std::wstring error;
  std::size_t end = 0;                    // where the pairs of the batch end (line or byte offset)
  std::size_t after_eof = 0, eof_at = 0;  // bytes left after the EOF record, and where it stood
  // A piece of the file split on its own: lines are counted from its start until the pieces before are known.
  std::size_t piece = 0;             // its number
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
              std::function<void(std::size_t)> progress);
  ~Unit_Stream();
  Unit_Stream(const Unit_Stream&) = delete;
  Unit_Stream& operator=(const Unit_Stream&) = delete;

  // The next unit, or null at the end; a unit's groups stay valid until the unit after the next is asked for.
  const Unit* Next() {
    if (current_ != nullptr && index_ < current_->used) return &current_->units[index_++];
    return Next_Batch();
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
  static constexpr std::size_t kUnitsPerBatch = 512;

  const Unit* Next_Batch();
  void Produce();
  template <bool kLimited>
  void Fill(Batch* b, Pair_Reader& in, Pair_View& p, bool& more, std::size_t& at, std::size_t limit, std::size_t most);
  void Finish_Batch(Batch* b, const Pair_Reader& in) const;
  std::size_t Record_At_Or_After(std::size_t from) const;
  void Split_Piece(Batch* b, std::size_t start);
  void Split_Pieces();
  Batch* Next_Piece();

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

}  // namespace gcdxf
