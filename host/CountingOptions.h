#pragma once

namespace countwell {

// The optional members of the host connection object that change how a count is taken.
// A host that has neither gets the window as it always was.
struct CountingOptions {
    // blindcount: the computer count and the last count date stay hidden until the count is
    // saved, so the counter is not led by them.
    bool blindCount = false;
    // varianceconfirm: a count further than this many percent (and more than one unit) from
    // the computer count is saved only after a question. 0 asks nothing.
    double varianceConfirm = 0;

    // Read from gConnection. A member that is there but makes no sense (a percentage below 0
    // or no number) is an Error::TypeMismatch that names it, so the host learns of its
    // mistake instead of counting without the rule it asked for.
    static CountingOptions fromHost();
};

} // namespace countwell
