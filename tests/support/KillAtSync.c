/* Preloaded (LD_PRELOAD) into a game that a test wants killed at an exact point of its work:
 * the process kills itself with SIGKILL as it is about to make a saved-progress write survive
 * a kill for the RA_KILL_AT_SYNC-th time: an fsync or fdatasync (a rollback-journal commit, a
 * checkpoint), or a write to a write-ahead log ("-wal" file; a commit there is in the page
 * cache, and so safe from a kill, once written). Unset or 0: never. The commit in flight is
 * then cut off exactly as a kill or a crash at that moment would cut it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static void MaybeDie(void) {
  static long target = -1, count = 0;
  if (target < 0) {
    const char* v = getenv("RA_KILL_AT_SYNC");
    target = v ? atol(v) : 0;
  }
  if (target > 0 && ++count == target) raise(SIGKILL);
}

/* Whether `fd` is a write-ahead log. */
static int IsLog(int fd) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 4) return 0;
  path[n] = '\0';
  return strcmp(path + n - 4, "-wal") == 0;
}

int fsync(int fd) {
  static int (*real)(int);
  MaybeDie();
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return real(fd);
}

int fdatasync(int fd) {
  static int (*real)(int);
  MaybeDie();
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  return real(fd);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (IsLog(fd)) MaybeDie();
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
  return real(fd, buf, count, offset);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t);
  if (IsLog(fd)) MaybeDie();
  if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  return real(fd, buf, count, offset);
}

ssize_t write(int fd, const void* buf, size_t count) {
  static ssize_t (*real)(int, const void*, size_t);
  if (IsLog(fd)) MaybeDie();
  if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  return real(fd, buf, count);
}
