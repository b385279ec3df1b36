// Telling the compiler which calls of the line loop to inline and which to keep out of it: the
// compiler stops inlining into a loop once it is large, and a call per line costs as much in
// saved registers as a good part of the line's own work. Only the common line's path is forced;
// rare lines go through a call.
#pragma once

#if defined(__GNUC__)
#define RUK_FORCE_INLINE [[gnu::always_inline]] inline
#define RUK_FORCE_INLINE_LAMBDA __attribute__((always_inline))
#define RUK_NO_INLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define RUK_FORCE_INLINE __forceinline
#define RUK_FORCE_INLINE_LAMBDA
#define RUK_NO_INLINE __declspec(noinline)
#else
#define RUK_FORCE_INLINE inline
#define RUK_FORCE_INLINE_LAMBDA
#define RUK_NO_INLINE
#endif
