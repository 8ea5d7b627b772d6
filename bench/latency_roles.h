// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

// The programs a run compares, each on an X server of its own: the program under test first,
// then its floors.
enum class Role
{
    Program,
    Bare,
    Fair,
    Cached
};
inline constexpr std::array allRoles{Role::Program, Role::Bare, Role::Fair, Role::Cached};
inline constexpr std::size_t roleCount = allRoles.size();

// One value for each contender, in the order of Role.
template <typename T> using PerRole = std::array<T, roleCount>;

constexpr std::size_t indexOf(Role role)
{
    return static_cast<std::size_t>(role);
}

struct RoleNames
{
    const char *folder; // its work folder's name
    const char *title;  // the title of its window
    const char *column; // the heading of its column in the table, and its name in messages
};
inline constexpr PerRole<RoleNames> roleNames{{
    {"program", "Form1", "program"},
    {"bare", "bench floor bare", "bare floor"},
    {"fair", "bench floor fair", "fair floor"},
    {"cached", "bench floor cached", "cached floor"},
}};
