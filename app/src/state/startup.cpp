// startup.cpp - the context thread and the start-up failure exits.
#include "kestrova/state/startup.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "kestrova/state/task_runtime.hpp"

namespace kestrova {

namespace {

// Runs a build function on a pthread with a fixed stack size, waits for it, and turns start-up
// failures into one line on stderr and an exit status. The job record lives on the waiting
// caller's stack: it carries the function in and the failure text out, and is read only after the
// join. A thread that cannot be started exits with 1, a build that throws with 101.
struct ContextJob {
  const std::function<void()>* build = nullptr;
  bool failed = false;
  std::string failure;
};

void* run_context_job(void* argument) {
  auto* job = static_cast<ContextJob*>(argument);
  try {
    (*job->build)();
  } catch (...) {
    // The exception may not leave a pthread start routine, so it is kept as text for the joining
    // thread to report.
    job->failed = true;
    job->failure = describe_exception(std::current_exception());
  }
  return nullptr;
}

// The failure exits write one line: a description that spans lines (an
// exception text with line breaks) is joined with blanks.
std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

[[noreturn]] void exit_with_line(const std::string& line, int status) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace

void run_on_context_thread(const std::function<void()>& build) {
  ContextJob job;
  job.build = &build;
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  // The first step that fails skips the later ones, so its code is the one strerror describes
  // below.
  if (error == 0) error = pthread_attr_setstacksize(&attributes, kContextThreadStackBytes);
  pthread_t thread;
  if (error == 0) error = pthread_create(&thread, &attributes, &run_context_job, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0)
    exit_with_line(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error), 1);
  pthread_join(thread, nullptr);
  if (job.failed) {
    exit_with_line("the generated application context failed during its creation: " + one_line(job.failure),
                   101);
  }
}

void exit_run_failure(std::string_view description) {
  exit_with_line("error while running Kestrova: " + one_line(std::string(description)), 1);
}

}  // namespace kestrova
