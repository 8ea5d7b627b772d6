// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the real program or tool, this makes the system seem to lack the code page
// windows-1250, as a system without glibc's gconv modules does: iconv_open refuses it, and
// every other conversion goes through.
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <iconv.h>

extern "C" iconv_t iconv_open(const char *to, const char *from)
{
    if (std::strstr(to, "1250") || std::strstr(from, "1250")) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    using Open = iconv_t (*)(const char *, const char *);
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "iconv_open"));
    return next(to, from);
}
