#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// A broken property stops the run with what was broken, so that the crash report says more than a bare trap.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s)\n", #condition, qUtf8Printable(QString(detail)));         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
