#pragma once

#include <exception>
#include <optional>
#include <utility>

#include "services/coroutine.h"

namespace zeltivor {

template <typename Result>
class Task;

namespace task_detail {

// What every task's promise keeps: who awaits it, and what it threw.
struct PromiseBase {
  coroutines::coroutine_handle<> awaiting;
  // The awaiting task has been suspended: the task resumes it when it finishes.
  bool awaitingSuspended = false;
  std::exception_ptr failure;

  coroutines::suspend_always initial_suspend() noexcept { return {}; }
  // A task that finishes after it was suspended goes back to the one that awaited it. (No
  // symmetric transfer: the page's WebAssembly may lack tail calls. The stack grows by at most
  // the short chain of tasks, since every wait returns to the machine.)
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename Promise>
    void await_suspend(coroutines::coroutine_handle<Promise> finished) noexcept {
      if (finished.promise().awaitingSuspended) finished.promise().awaiting.resume();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { failure = std::current_exception(); }
};

template <typename Result>
struct Promise : PromiseBase {
  std::optional<Result> result;
  Task<Result> get_return_object();
  void return_value(Result value) { result = std::move(value); }
  Result take() { return std::move(*result); }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object();
  void return_void() {}
  void take() {}
};

}  // namespace task_detail

// A piece of the game that may wait: it starts when awaited (or, at the top, when resumed) and
// hands its result, or what it threw, to whoever awaited it. The waits themselves are the
// machine's; a task only passes them up, so the game reads as one sequence while its front end
// steps it.
template <typename Result = void>
class [[nodiscard]] Task {
 public:
  using promise_type = task_detail::Promise<Result>;
  using Handle = coroutines::coroutine_handle<promise_type>;

  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  // Destroying a task that waits ends it there, and with it every task it awaits.
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  // Runs the task; the awaiting one goes on at once if it finished without waiting.
  bool await_suspend(coroutines::coroutine_handle<> awaiting) noexcept {
    handle_.promise().awaiting = awaiting;
    handle_.resume();
    if (handle_.done()) return false;
    handle_.promise().awaitingSuspended = true;
    return true;
  }
  Result await_resume() {
    if (handle_.promise().failure) std::rethrow_exception(handle_.promise().failure);
    return handle_.promise().take();
  }

  // For the top of the chain, which nobody awaits.
  coroutines::coroutine_handle<> handle() const { return handle_; }
  bool done() const { return handle_.done(); }
  // Throws what the finished task threw, if anything.
  void rethrowFailure() const {
    if (handle_.promise().failure) std::rethrow_exception(handle_.promise().failure);
  }

 private:
  Handle handle_;
};

namespace task_detail {

template <typename Result>
Task<Result> Promise<Result>::get_return_object() {
  return Task<Result>(Task<Result>::Handle::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() {
  return Task<void>(Task<void>::Handle::from_promise(*this));
}

}  // namespace task_detail

}  // namespace zeltivor
