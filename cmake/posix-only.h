// Included ahead of every source of the portable build, which declares only what POSIX and the
// BSD and System V traditions declare (not the GNU C library's own extensions), so that a call
// that only that library has fails to compile. The C++ library's own configuration, made for a
// build with the extensions, is told not to reach for the two of them it takes.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
#undef _GLIBCXX_USE_PTHREAD_RWLOCK_CLOCKLOCK
#undef _GLIBCXX_HAVE_LINUX_FUTEX
