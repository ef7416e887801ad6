// task_runtime.hpp - the worker pools of the asynchronous commands.
//
// The four asynchronous commands run as tasks on the worker pool, so the
// caller's thread (the window's main loop) is free again at once.  Long
// blocking work inside such a task - the background solve, building an
// archive - goes to a second pool through run_blocking, so a slow solve
// never takes the place of a short network call.  Both pools are Asio
// thread pools; Asio itself stays out of this header.
#pragma once

#include "kestrova/util/exception_text.hpp"

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "kestrova/util/result.hpp"

namespace kestrova {

class TaskRuntime {
 public:
  TaskRuntime();
  // Stops both pools: tasks not yet started are dropped, running ones are
  // waited for.
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  // Runs `task` on the worker pool.  The task must not throw.
  void spawn(std::function<void()> task);
  // Runs `work` on the blocking pool.  The work must not throw.
  void spawn_blocking(std::function<void()> work);

  // Waits until every task and blocking work spawned so far, and whatever
  // they spawn in turn, has finished.
  void wait_idle();

 private:
  struct Pools;
  std::unique_ptr<Pools> pools_;
};


// Runs `work` on the blocking pool and waits for its value.  A work that
// ends abnormally, or is dropped before it ran (the runtime shutting down),
// gives a failure whose text describes why.
template <class T>
Result<T> run_blocking(TaskRuntime& runtime, std::function<T()> work) {
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> future = promise->get_future();
  runtime.spawn_blocking([promise, work = std::move(work)]() mutable {
    try {
      promise->set_value(work());
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  try {
    return future.get();
  } catch (...) {
    return fail(describe_exception(std::current_exception()));
  }
}

}  // namespace kestrova
