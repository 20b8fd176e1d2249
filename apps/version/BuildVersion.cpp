/*
 * Looks through the arguments for an exact "--version", wherever it stands after the program's
 * name, and prints the build's version text if found.
 */
#include "apps/version/BuildVersion.h"

#include "BuildVersionNumber.h"

#include <cstdio>
#include <cstring>

namespace countwell::version {

const char* number() {
    return COUNTWELL_VERSION;
}

bool answer(int argc, char** argv, const char* command) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", command, number());
            return true;
        }
    }
    return false;
}

} // namespace countwell::version
