#pragma once
// What a lookup a test expects to succeed found: a miss fails that test, not the whole run.

#include <gtest/gtest.h>

#include <string>

namespace kovrane::test {

// *p; when p is null, a failure naming `what` and a blank entry to read on.
template <class T>
const T& found(const T* p, const std::string& what) {
    if (p) return *p;
    ADD_FAILURE() << what << " was not found";
    static T blank;
    blank = T{};
    return blank;
}

}  // namespace kovrane::test
