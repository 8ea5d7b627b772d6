# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file includes a header of a folder above its own, or when a folder below the
# window's includes a widget, X11 or platform-native header. The folders' libraries link in the
# same order, so this is the second net: it names the file and the line. SOURCE_DIR is the
# project's top folder.
cmake_policy(VERSION 3.25)

# folder: the project folders its files may include, besides their own (bottom layer first)
set(may_include_platform "")
set(may_include_layout "")
set(may_include_key_files platform)
set(may_include_letter_display platform key_files)
set(may_include_texts platform)
set(may_include_sound platform key_files texts)
# the picture area comes from the tool's entry, so the tool's library needs no layout
set(may_include_slike platform key_files letter_display texts sound)
set(may_include_desktop platform texts)
set(may_include_main_window platform layout key_files letter_display texts sound desktop)
set(may_include_samples platform key_files letter_display sound)
# these run with no display: the program's logic, the tool's and the sample drawing
set(display_free platform layout key_files letter_display texts sound slike samples)

set(display_header "#[ \t]*include[ \t]*[<\"](QtWidgets/|Q[A-Za-z]*Widget|QApplication|QMessageBox|QLabel|QDialog|xcb/|X11/|qpa/|qguiapplication_platform|wayland)")
set(project_include "#[ \t]*include[ \t]*\"([a-z_]+)/")

set(offenders "")
set(count 0)
foreach(folder platform layout key_files letter_display texts sound slike desktop main_window samples)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
    foreach(source IN LISTS sources)
        math(EXPR count "${count} + 1")
        file(STRINGS "${source}" includes REGEX "${project_include}")
        foreach(line IN LISTS includes)
            string(REGEX MATCH "${project_include}" match "${line}")
            set(included "${CMAKE_MATCH_1}")
            if(NOT included STREQUAL folder AND NOT included IN_LIST may_include_${folder})
                list(APPEND offenders "${source}: ${line} (${folder}/ may not include ${included}/)")
            endif()
        endforeach()
        if(folder IN_LIST display_free)
            file(STRINGS "${source}" lines REGEX "${display_header}")
            foreach(line IN LISTS lines)
                list(APPEND offenders "${source}: ${line} (${folder}/ runs with no display)")
            endforeach()
        endif()
    endforeach()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " shown)
    message(FATAL_ERROR "includes against the layers:\n  ${shown}")
endif()
message(STATUS "${count} files, every include within the layers")
