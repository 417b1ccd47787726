/* Preloaded (LD_PRELOAD) into a game that a test wants killed at an exact point of its work:
 * the process kills itself with SIGKILL as it is about to make a write durable for the
 * RA_KILL_AT_SYNC-th time (fsync or fdatasync, which is where every saved-progress commit
 * lands). Unset or 0: never. The commit in flight is then cut off exactly as a kill or a crash
 * at that moment would cut it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

static void MaybeDie(void) {
  static long target = -1, count = 0;
  if (target < 0) {
    const char* v = getenv("RA_KILL_AT_SYNC");
    target = v ? atol(v) : 0;
  }
  if (target > 0 && ++count == target) raise(SIGKILL);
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
