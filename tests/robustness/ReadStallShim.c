/* Loaded with LD_PRELOAD into a converting process: once a read of the file
 * SONVERA_STALL_PATH starts at or past SONVERA_STALL_AFTER bytes, it writes a
 * byte to the descriptor SONVERA_STALL_NOTIFY and never returns, so that a
 * test can kill the process at a moment it knows: mid-conversion, its output
 * partly written, or stop it and let it go on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static ssize_t realRead(int fd, void *buffer, size_t count) {
    static ssize_t (*real)(int, void *, size_t);
    if (!real) real = (ssize_t(*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
    return real(fd, buffer, count);
}

static int released;

static void stallIfDue(int fd) {
    if (__atomic_load_n(&released, __ATOMIC_ACQUIRE)) return;
    const char *path = getenv("SONVERA_STALL_PATH");
    if (!path) return;
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return;
    target[length] = '\0';
    if (strcmp(target, path) != 0) return;
    const char *after = getenv("SONVERA_STALL_AFTER");
    if (lseek(fd, 0, SEEK_CUR) < (after ? atoll(after) : 0)) return;
    const char *notify = getenv("SONVERA_STALL_NOTIFY");
    if (notify && write(atoi(notify), "s", 1) < 0) abort();
    /* With SONVERA_STALL_RELEASE the read goes on once the test writes a byte
     * to that descriptor, and the file is not stalled again. */
    const char *release = getenv("SONVERA_STALL_RELEASE");
    if (!release)
        for (;;) pause();
    char byte;
    while (realRead(atoi(release), &byte, 1) < 0) {
    }
    __atomic_store_n(&released, 1, __ATOMIC_RELEASE);
}

ssize_t read(int fd, void *buffer, size_t count) {
    static ssize_t (*real)(int, void *, size_t);
    if (!real) real = (ssize_t(*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
    stallIfDue(fd);
    return real(fd, buffer, count);
}

ssize_t __read_chk(int fd, void *buffer, size_t count, size_t size) {
    static ssize_t (*real)(int, void *, size_t, size_t);
    if (!real) real = (ssize_t(*)(int, void *, size_t, size_t))dlsym(RTLD_NEXT, "__read_chk");
    stallIfDue(fd);
    return real(fd, buffer, count, size);
}
