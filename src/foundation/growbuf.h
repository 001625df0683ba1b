// GROWBUF: a work buffer for text of any length. It grows to the longest text asked of it and
// never shrinks, so that the lines of a file cost no allocation once the longest was met.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class GROWBUF {
  public:
    // At least n bytes, the bytes held kept; what it grows by is zero-filled. Growing moves the
    // buffer: an address taken before is stale then.
    char* Room(size_t n) {
        if (v.size() < n) v.resize(std::max(n, 2 * v.size()));
        return v.data();
    }
    char* GetAdd() { return v.data(); }

  private:
    std::vector<char> v;
};
