/* The floor of a plexbar run: display files' bytes put durably in place of
 * the old files, and nothing else. For each pair, reads SOURCE, writes its
 * bytes into a new file beside TARGET, flushes it, renames it over TARGET
 * and flushes TARGET's directory: what plexbar must do at the least to
 * replace a display file so that a crash leaves the old file or the new one,
 * never a torn one. bench/run.sh gives it one pair; bench/batch_bench.sh one
 * pair for each menu of a run, each file its own source.
 * Usage: durable_replace SOURCE TARGET [SOURCE TARGET]... */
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

static char bytes[1 << 20];

static int durableReplace(const char* source, const char* target) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(source);
  ssize_t size = 0;
  for (ssize_t n; (n = read(in, bytes + size, sizeof bytes - (size_t)size)) != 0; size += n)
    if (n < 0) return fail(source);
  close(in);

  const char* slash = strrchr(target, '/');
  int dirLength = slash ? (int)(slash - target) + 1 : 0;
  char temp[4096], dir[4096];
  snprintf(temp, sizeof temp, "%.*s.%s.new", dirLength, target, target + dirLength);
  snprintf(dir, sizeof dir, "%.*s", dirLength ? dirLength : 1, dirLength ? target : ".");
  int out = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return fail(temp);
  for (ssize_t done = 0; done < size;) {
    ssize_t n = write(out, bytes + done, (size_t)(size - done));
    if (n < 0) return fail(temp);
    done += n;
  }
  if (fsync(out) != 0 || close(out) != 0) return fail(temp);
  if (rename(temp, target) != 0) return fail(target);
  int d = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0 || fsync(d) != 0) return fail(dir);
  close(d);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    fprintf(stderr, "usage: durable_replace SOURCE TARGET [SOURCE TARGET]...\n");
    return 2;
  }
  for (int i = 1; i < argc; i += 2)
    if (durableReplace(argv[i], argv[i + 1]) != 0) return 1;
  return 0;
}
