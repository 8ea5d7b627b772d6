// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one temporary file make is writing, as a signal handler can reach it: Ctrl+C and SIGTERM
// end make at once, whatever decoder runs, and the half-written file must go with it. A signal
// handler sees no object of the program, so this is the process's one slot, set and cleared by
// the writer alone.
namespace pending_file {

// The temporary file named name in the folder open as folderDescriptor is being written.
void set(int folderDescriptor, const char *name);
// It is in place under its real name, or removed.
void clear();
// Removes it, if there is one; async-signal-safe.
void removeFromSignalHandler();

} // namespace pending_file
