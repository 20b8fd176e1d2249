#pragma once

#include <functional>
#include <string>
#include <vector>

namespace countwell::test {

// One accessor pair of a record: writes a value that no creation or reset gives, and
// tells whether the member still holds it.
template <class Record> struct Member {
    std::string name;
    std::function<void(Record&)> write;
    std::function<bool(const Record&)> holdsWritten;
};

template <class Record, class S, class G, class T>
Member<Record> member(std::string name, void (Record::*set)(S), G (Record::*get)() const, T value) {
    return {std::move(name), [set, value](Record& r) { (r.*set)(value); },
            [get, value](const Record& r) { return (r.*get)() == G(value); }};
}

} // namespace countwell::test
