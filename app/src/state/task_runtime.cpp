// task_runtime.cpp - the two Asio thread pools behind TaskRuntime.
//
// Tasks are counted from spawn until they return, so wait_idle can tell when
// the runtime has nothing left to do (kestrova-invoke waits for the answers
// of asynchronous commands before it exits).
#include "kestrova/state/task_runtime.hpp"

#include <algorithm>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestrova {

namespace {

// A handful of workers: the asynchronous commands are few and mostly wait
// on the network or on the blocking pool.
constexpr size_t kWorkerThreads = 4;

size_t blocking_threads() { return std::max<size_t>(2, std::thread::hardware_concurrency() / 4); }

}  // namespace

struct TaskRuntime::Pools {
  // The count comes first: the pools are destroyed before it, and jobs
  // dropped at their destruction still give their count back.
  std::mutex mutex;
  std::condition_variable idle;
  size_t outstanding = 0;
  asio::thread_pool workers{kWorkerThreads};
  asio::thread_pool blocking{blocking_threads()};

  void started() {
    std::lock_guard<std::mutex> lock(mutex);
    ++outstanding;
  }
  void finished() {
    std::lock_guard<std::mutex> lock(mutex);
    if (--outstanding == 0) idle.notify_all();
  }

  // The count is taken before posting and given back when the job ends or
  // is dropped unrun at shutdown, so wait_idle never waits for a job that
  // will not come.
  void post(asio::thread_pool& pool, std::function<void()> job) {
    started();
    std::shared_ptr<void> release(nullptr, [this](void*) { finished(); });
    asio::post(pool, [job = std::move(job), release = std::move(release)]() mutable {
      job();
      job = nullptr;
      release.reset();
    });
  }
};

TaskRuntime::TaskRuntime() : pools_(std::make_unique<Pools>()) {}

TaskRuntime::~TaskRuntime() {
  pools_->workers.stop();
  pools_->blocking.stop();
  pools_->workers.join();
  pools_->blocking.join();
}

void TaskRuntime::spawn(std::function<void()> task) { pools_->post(pools_->workers, std::move(task)); }

void TaskRuntime::spawn_blocking(std::function<void()> work) {
  pools_->post(pools_->blocking, std::move(work));
}

void TaskRuntime::wait_idle() {
  std::unique_lock<std::mutex> lock(pools_->mutex);
  pools_->idle.wait(lock, [&] { return pools_->outstanding == 0; });
}

}  // namespace kestrova
