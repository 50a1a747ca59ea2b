/*
 * Computes the restricted edit distance with adjacent swaps, keeping the dynamic-programming table
 * as three rolling rows.
 */
#include "app/typing_distance.h"

#include <algorithm>
#include <vector>

int TypingDistance(const std::string& a, const std::string& b)
{
    // Three rows of the edit table: a swap looks two rows back.
    const size_t columns = b.size() + 1;
    std::vector<int> twoBack(columns), previous(columns), current(columns);
    // Row zero: turning an empty prefix of a into j letters of b takes j insertions.
    for (size_t j = 0; j < columns; ++j)
        previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j < columns; ++j) {
            const int replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], twoBack[j - 2] + 1);
        }
        // After the rotation the finished row sits in previous, which is also where an empty a
        // leaves row zero.
        std::swap(twoBack, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}
