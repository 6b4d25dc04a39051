#pragma once

// Lock annotations for clang's thread-safety analysis (-Wthread-safety): a
// member marked GUARDED_BY(m) may only be touched with m held. Other
// compilers see nothing.
#if defined(__clang__)
#define SONVERA_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define SONVERA_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) SONVERA_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY SONVERA_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) SONVERA_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) SONVERA_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define REQUIRES(...) SONVERA_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) SONVERA_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) SONVERA_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) SONVERA_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS SONVERA_THREAD_ATTRIBUTE(no_thread_safety_analysis)
