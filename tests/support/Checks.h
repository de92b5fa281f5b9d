// Asserts that a statement trips an engine check: a death with the message in debug builds, one error
// line with the message in release builds (where the check logs and returns).
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

#ifdef NDEBUG
#define EXPECT_CHECK_FAILS(logs, statement, fragment)                                       \
    do {                                                                                    \
        (logs).Clear();                                                                     \
        statement;                                                                          \
        EXPECT_TRUE((logs).Contains(::platform::engine::LogLevel::Error, "Check failed") && \
                    (logs).Contains(::platform::engine::LogLevel::Error, fragment))         \
            << "expected a failed check naming: " << (fragment);                            \
    } while (false)
#else
#define EXPECT_CHECK_FAILS(logs, statement, fragment) EXPECT_DEATH(statement, fragment)
#endif
