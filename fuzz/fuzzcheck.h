/*
 * Gives the fuzz targets their shared pieces: a check that prints the broken condition with its
 * place and then aborts, so that it ends the run like a crash, and a conversion of the raw input
 * to a QByteArray.
 */
#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property every input must keep; a broken one is a finding like a crash.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline QByteArray fuzzInput(const std::uint8_t* data, std::size_t size) {
    // This constructor copies the bytes, so the result does not depend on the caller's buffer
    // afterwards.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
