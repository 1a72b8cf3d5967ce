// TList: an array of untyped pointers. Destroying the list frees the array, not the objects.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace vcl {

class TList {
public:
    virtual ~TList() = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    void* Items(int i) const {
        assert(i >= 0 && i < Count() && "list index out of range");
        return m_items[static_cast<std::size_t>(i)];
    }
    int Add(void* item) {
        m_items.push_back(item);
        return Count() - 1;
    }
    // Later entries move down by one.
    void Delete(int i) {
        assert(i >= 0 && i < Count() && "list index out of range");
        m_items.erase(m_items.begin() + i);
    }

private:
    std::vector<void*> m_items;
};

}  // namespace vcl
