/* The floor of a plexbar run: a display file's bytes put durably in place of
 * the old file, and nothing else. Reads SOURCE, writes its bytes into a new
 * file beside TARGET, flushes it, renames it over TARGET and flushes the
 * directory: what plexbar must do at the least to replace a display file so
 * that a crash leaves the old file or the new one, never a torn one.
 * Usage: durable_replace SOURCE TARGET (TARGET in the current directory). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int fail(const char* what) {
  perror(what);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3 || strchr(argv[2], '/')) {
    fprintf(stderr, "usage: durable_replace SOURCE TARGET (TARGET in the current directory)\n");
    return 2;
  }
  static char bytes[1 << 20];
  int in = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(argv[1]);
  ssize_t size = 0;
  for (ssize_t n; (n = read(in, bytes + size, sizeof bytes - (size_t)size)) != 0; size += n)
    if (n < 0) return fail(argv[1]);
  close(in);

  char temp[4096];
  snprintf(temp, sizeof temp, ".%s.new", argv[2]);
  int out = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return fail(temp);
  for (ssize_t done = 0; done < size;) {
    ssize_t n = write(out, bytes + done, (size_t)(size - done));
    if (n < 0) return fail(temp);
    done += n;
  }
  if (fsync(out) != 0 || close(out) != 0) return fail(temp);
  if (rename(temp, argv[2]) != 0) return fail(argv[2]);
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return fail(".");
  close(dir);
  return 0;
}
