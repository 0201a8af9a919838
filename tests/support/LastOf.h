#pragma once
// The last entry of a list a test expects filled: an empty list fails that test, not the whole run.

#include <gtest/gtest.h>

namespace kovrane::test {

// The list's last entry; when it is empty, a failure naming `what` and a blank entry to read on.
template <class List>
decltype(auto) lastOf(List& list, const char* what) {
    using Entry = std::remove_cvref_t<decltype(list.back())>;
    if (list.empty()) {
        ADD_FAILURE() << "no " << what;
        static Entry blank;
        blank = Entry{};
        return static_cast<decltype(list.back())>(blank);
    }
    return static_cast<decltype(list.back())>(list.back());
}

}  // namespace kovrane::test
