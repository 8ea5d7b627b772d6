// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QStringView>

#include <array>

// A rectangle of the window's layout in twips, 1/1440 inch: 15 to a pixel at 96 dpi.
struct TwipsRect
{
    int left;
    int top;
    int width;
    int height;
};

// One element of the window, named as the code and the tests name it.
struct LayoutElement
{
    QStringView name;
    TwipsRect twips;
};

// The window and its three visible elements, laid out for a 1024 x 768 screen. The window, its
// widget tests and the end-to-end tests (through layout_query) all read this one table.
inline constexpr std::array<LayoutElement, 4> layoutElements{{
    {u"Form1", {0, 0, 15360, 11520}},
    {u"Crka", {1920, 2400, 5415, 6495}},
    {u"Picture1", {7560, 1200, 6000, 9000}},
    {u"Izhod", {14640, 360, 375, 375}},
}};

// The element's rectangle in pixels at 15 twips per pixel; a name not in the table gives an
// empty rectangle.
QRect layoutPixels(QStringView name);
