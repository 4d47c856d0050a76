#pragma once

// The standard's coroutine library. The page's compiler (clang with its own libc++ 14) has it
// only under std::experimental, where that compiler also looks for it.
#if __has_include(<coroutine>)
#include <coroutine>
namespace zeltivor::coroutines {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace zeltivor::coroutines
#else
#include <experimental/coroutine>
namespace zeltivor::coroutines {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace zeltivor::coroutines
#endif
