#pragma once
// A stable merge sort for comparisons that come from event handlers: it
// never reads outside the range, whatever the comparison answers, where the
// standard sorts assume a strict weak order.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// The order of item captions when no handler decides: by bytes, letters
// lower-cased.
inline int CompareTextIgnoringCase(const std::string& A, const std::string& B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const int a = std::tolower(static_cast<unsigned char>(A[i])), b = std::tolower(static_cast<unsigned char>(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

template <class T, class Less>
void SafeStableSort(std::vector<T>& Items, Less less) {
  std::vector<T> buffer(Items.size());
  for (size_t width = 1; width < Items.size(); width *= 2) {
    for (size_t left = 0; left < Items.size(); left += 2 * width) {
      const size_t mid = std::min(left + width, Items.size()), right = std::min(left + 2 * width, Items.size());
      size_t a = left, b = mid, out = left;
      while (a < mid && b < right) buffer[out++] = less(Items[b], Items[a]) ? Items[b++] : Items[a++];
      while (a < mid) buffer[out++] = Items[a++];
      while (b < right) buffer[out++] = Items[b++];
    }
    Items.swap(buffer);
  }
}
