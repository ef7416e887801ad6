// guarded.hpp - a value behind its own mutex, with a poisoned mark.
//
// Every piece of shared state in AppState sits in a Guarded<T>.  Taking the
// lock gives a Guard; the Guard is the only way to reach the value.  When a
// holder ends abnormally - an exception unwinds through the scope that
// holds the Guard - the lock is marked poisoned as the Guard is released:
// the value may be half-changed, so it is never handed out again.  From then
// on every lock() answers the fixed poisoned-lock text and releases the
// mutex at once.  The mark stays for the life of the process.
//
// Ordinary failures (error texts returned as values) never poison a lock.
// An exception that a library throws and the holder means to handle must
// therefore be caught inside the scope that holds the Guard: letting it
// unwind past the Guard first poisons the lock even if it is caught later.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <string_view>
#include <utility>

#include "kestrova/util/result.hpp"

namespace kestrova {

inline constexpr std::string_view kPoisonedLockText = "poisoned lock: another task failed inside";

inline Error poisoned_lock_error() { return fail(std::string(kPoisonedLockText)); }

template <class T>
class Guarded {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_at_entry_(other.exceptions_at_entry_) {}
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;

    // Unwinding past a held Guard is what poisons the lock.  The count of
    // uncaught exceptions taken at entry tells unwinding apart from a normal
    // end of scope, also when the Guard itself lives inside a catch block.
    ~Guard() {
      if (!owner_ || !lock_.owns_lock()) return;
      if (std::uncaught_exceptions() > exceptions_at_entry_) owner_->poisoned_.store(true);
    }

    T& get() const { return owner_->value_; }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }

   private:
    friend class Guarded;
    explicit Guard(Guarded& owner)
        : owner_(&owner), lock_(owner.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {}

    Guarded* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_entry_;
  };

  Guarded() = default;
  explicit Guarded(T initial) : value_(std::move(initial)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // Waits for the lock.  A poisoned lock is released again at once and
  // answered with the poisoned-lock text; the value stays untouched.
  Result<Guard> lock() {
    Guard guard(*this);
    if (poisoned_.load()) return poisoned_lock_error();
    return Result<Guard>(std::move(guard));
  }

  bool is_poisoned() const { return poisoned_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace kestrova
