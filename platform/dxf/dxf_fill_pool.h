// The threads that fill entities from their records while the reader makes the next ones.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gcdxf {

// Threads that fill objects from their records, each with its own pool of kept records.
class Fill_Pool {
 public:
  explicit Fill_Pool(unsigned workers);
  ~Fill_Pool();
  Fill_Pool(const Fill_Pool&) = delete;
  Fill_Pool& operator=(const Fill_Pool&) = delete;

  // Starts job(i) for every i below n on the workers, and `aside` once on one of them; `job` lives until Wait.
  void Start(std::size_t n, const std::function<void(std::size_t)>& job, void (*aside)() = nullptr);
  // Helps with the jobs started last (unless `help` is false); returns when they are done.
  void Wait(bool help = true);

 private:
  void Take(const std::function<void(std::size_t)>& job);
  void Work();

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

}  // namespace gcdxf
