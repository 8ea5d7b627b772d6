# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of the core library includes a widget, X11 or platform-native header: the
# core must build and run with no display. SOURCES_FILE lists the core's files, one a line.
file(STRINGS "${SOURCES_FILE}" sources)
set(forbidden "#[ \t]*include[ \t]*[<\"](QtWidgets/|Q[A-Za-z]*Widget|QApplication|QMessageBox|QLabel|QDialog|xcb/|X11/|qpa/|qguiapplication_platform|wayland)")
set(offenders "")
# the files of the project's own folders, not what the build generates
list(FILTER sources INCLUDE REGEX "\\.(cpp|h)$")
list(FILTER sources EXCLUDE REGEX "_autogen/")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "${forbidden}")
    if(lines)
        list(APPEND offenders "${source}: ${lines}")
    endif()
    if(source MATCHES "/ui/")
        list(APPEND offenders "${source}: a ui/ file in the core")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " shown)
    message(FATAL_ERROR "the core library must not use widgets or X11:\n  ${shown}")
endif()
list(LENGTH sources count)
message(STATUS "${count} core files, none of them with a widget or X11 header")
