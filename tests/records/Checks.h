#pragma once

#include "platform/value/Value.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

namespace platform {
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("Null") : v.toText().toStdString());
}
} // namespace platform

namespace countwell::test {

// One member read back beside what it should hold; the type counts too.
struct Check {
    const char* member;
    platform::Value actual;
    platform::Value expected;
};

inline void expectAll(std::initializer_list<Check> checks) {
    for (const Check& c : checks)
        EXPECT_EQ(c.actual, c.expected) << c.member;
}

} // namespace countwell::test
