// The fill threads: jobs handed out sixteen at a time, the caller helping while it waits.
#include "dxf/dxf_fill_pool.h"

#include <algorithm>
#include <utility>

#include "gcad/db/gcdb_fields.h"

namespace gcdxf {

// With no workers, busy_ is 0 from the start and a helping Wait runs every job on the caller's
// thread.
Fill_Pool::Fill_Pool(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

Fill_Pool::~Fill_Pool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

// Call this only after Wait has returned for the round before: next_, count_ and busy_ are set
// anew, and a worker still in Take would mix the two rounds.
void Fill_Pool::Start(std::size_t n, const std::function<void(std::size_t)>& job, void (*aside)()) {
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

void Fill_Pool::Wait(bool help) {
  if (started_ == nullptr) return;
  if (help) Take(*started_);
  started_ = nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  // Each worker checks in once a round, even one that found no jobs left, so none can still be
  // using the caller's job after this.
  done_.wait(lock, [this] { return busy_ == 0; });
  job_ = nullptr;
}

void Fill_Pool::Take(const std::function<void(std::size_t)>& job) {
  constexpr std::size_t kStep = 16;
  // With 40 jobs the claims start at 0, 16 and 32, the last running 32 to 39; a claim at 48 ends
  // the loop.
  for (std::size_t from = next_.fetch_add(kStep); from < count_; from = next_.fetch_add(kStep))
    for (std::size_t i = from; i < std::min(from + kStep, count_); ++i) job(i);
}

void Fill_Pool::Work() {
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
      // The first worker to get here takes the pointer and leaves null for the others, so aside
      // runs once.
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

}  // namespace gcdxf
