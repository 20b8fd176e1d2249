#pragma once

// The version of this build of Countwell, as git describes the tree it was built from
// (see cmake/GitVersion.cmake); the Debian package carries the same.
namespace countwell::version {

const char* number();

// Every command's --version: when the arguments hold "--version", prints
// "<command> <version>" on standard output and returns true; the command then ends
// with 0. Asked before anything else, so that it works without a display or database.
bool answer(int argc, char** argv, const char* command);

} // namespace countwell::version
