// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

class CodePage;

// The folder of pictures, looked up under the current directory at every key press.
inline constexpr QStringView pictureFolder = u"Slike";
// Shown for every character that has no picture of its own.
QString placeholderPath();
// The placeholder's name in the folder: empty.jpg.
QString placeholderFileName();

// The capital a typed character is shown as. A lower-case letter becomes its capital when that
// capital is a character of the code page too, so the label always holds one character of it
// (č becomes Č, but ß and µ stay as they are); every other character stays as typed.
QChar capitalOf(QChar typed, const CodePage &codePage);

// The label treats '&' as the marker of an access key: a lone '&' draws nothing and "&&" draws
// one '&'. QLabel only does so for labels with a buddy, so the markers are removed here.
QString withoutAccessKeyMarkers(const QString &text);

// "<typed>.jpg" with the character as typed, in either case. None for a character that cannot
// stand in a file name ('/' and NUL).
std::optional<QString> pictureFileName(QChar typed);

// "Slike/<typed>.jpg" with the character as typed, in either case. None for a character that
// cannot stand in a file name ('/' and NUL), so that a key can only ever name a file in the folder.
std::optional<QString> picturePath(QChar typed);
