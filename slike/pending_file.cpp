// SPDX-License-Identifier: GPL-3.0-or-later
#include "pending_file.h"

#include <atomic>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// written only while unarmed, so that the handler never reads a name being written
char pendingName[NAME_MAX + 1];
int pendingFolder = -1;
std::atomic<bool> armed{false};

} // namespace

namespace pending_file {

void set(int folderDescriptor, const char *name)
{
    armed = false;
    std::strncpy(pendingName, name, NAME_MAX);
    pendingName[NAME_MAX] = '\0';
    pendingFolder = folderDescriptor;
    armed = true;
}

void clear()
{
    armed = false;
}

void removeFromSignalHandler()
{
    if (armed.exchange(false))
        ::unlinkat(pendingFolder, pendingName, 0);
}

} // namespace pending_file
