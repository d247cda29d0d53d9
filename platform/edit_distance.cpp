/*
 * Computes the edit distance with a table whose row i, column j holds the cost of turning the
 * first i characters of a into the first j of b.
 */
#include "platform/edit_distance.h"

#include <algorithm>
#include <vector>

namespace plexbar {

size_t editDistance(const std::string& a, const std::string& b) {
  // Three rows of the table suffice: a swap looks two rows back.
  std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      // From "ab" to "ba" this gives 0 + 1 = 1, where the other steps give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // After both swaps last is the row just filled, and row is the oldest one, free to be
    // overwritten.
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

}  // namespace plexbar
