// The stream of records: splitting the pairs into units, in batches, on the reader's thread or on threads of
// their own, and for large text files in pieces split at once and taken in file order.
#include "dxf/dxf_unit_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dxf/drawing_files.h"
#include "dxf/dxf_usable_cores.h"

namespace gcdxf {

std::atomic<std::size_t> g_split_from{64 << 20}, g_piece{1 << 20};

Unit_Stream::Unit_Stream(std::string_view data, const std::wstring& file, bool utf8, unsigned codePage,
                         std::function<void(std::size_t)> progress)
    : data_(data),
      file_(file),
      in_(data, file),
      utf8_(utf8),
      code_page_(codePage),
      progress_(std::move(progress)),
      threaded_(data.size() >= g_split_from.load()),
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

Unit_Stream::~Unit_Stream() {
  if (!threaded_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (auto& w : workers_) w.join();
}

const Unit* Unit_Stream::Next_Batch() {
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

void Unit_Stream::Produce() {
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
inline void Unit_Stream::Fill(Batch* b, Pair_Reader& in, Pair_View& p, bool& more, std::size_t& at, std::size_t limit,
                              std::size_t most) {
  b->used = b->filled = 0;
  while (more && b->used < most && !(kLimited && p.code == 0 && at >= limit)) {
    if (b->used == b->units.size()) b->units.emplace_back();
    Unit& u = b->units[b->used++];
    u.headed = p.code == 0;
    u.line = p.line;
    u.first = b->filled;
    u.next_line = 0;
    u.facts = false;
    if (u.headed) {
      // A reused unit mostly held a record of the same name; names are short, compared without a call.
      if (!gcdbSameShort(u.name, p.text)) u.name.assign(p.text);
    } else {
      u.name.clear();
      u.next_line = p.line;
      if (b->filled == b->groups.size()) b->groups.emplace_back();
      Fill_Group(b->groups[b->filled++], p, utf8_, code_page_);
      u.facts = Is_Entity_Fact(p.code);
    }
    std::size_t first = 0;
    more = in.Next_Groups(b->groups, b->filled, p, utf8_, code_page_, first, at, u.facts);
    if (u.headed) u.next_line = first;
    u.count = b->filled - u.first;
  }
  b->last = !more;
}

void Unit_Stream::Finish_Batch(Batch* b, const Pair_Reader& in) const {
  b->error = in.Error();
  b->end = in.Reached();
  b->after_eof = in.After_Eof();
  b->eof_at = in.Eof_At();
}

// The first line at or after byte `from` that starts a record ("0" alone, then a line that is no number); the
// end of the data when none does. A wrong guess costs only time: the piece is split again.
std::size_t Unit_Stream::Record_At_Or_After(std::size_t from) const {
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
void Unit_Stream::Split_Piece(Batch* b, std::size_t start) {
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

void Unit_Stream::Split_Pieces() {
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
Batch* Unit_Stream::Next_Piece() {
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

}  // namespace gcdxf

namespace gcad_host {

void Set_Split_Sizes(std::size_t bytes, std::size_t piece) {
  gcdxf::g_split_from = bytes;
  gcdxf::g_piece = piece;
}

}  // namespace gcad_host
