// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

// The fuzz input as a file reached by name, as the program and the tool reach theirs: one
// in-memory file for every input, rewritten each time, so no input touches the disk.
inline std::string inputFile(const std::uint8_t *data, std::size_t size)
{
    static const int descriptor = memfd_create("input.jpg", 0);
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0 ||
        pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return "/proc/self/fd/" + std::to_string(descriptor);
}
