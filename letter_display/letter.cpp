// SPDX-License-Identifier: GPL-3.0-or-later
#include "letter.h"

#include "platform/code_page.h"

// Turns a typed character into the text for the label and the path of its picture, both for one
// key press. The paths are relative, so they follow the current directory, and picturePath leaves
// it to pictureFileName to refuse a character.
QString placeholderFileName()
{
    return QStringLiteral("empty.jpg");
}

QString placeholderPath()
{
    return pictureFolder.toString() + u'/' + placeholderFileName();
}

QChar capitalOf(QChar typed, const CodePage &codePage)
{
    const QChar capital = typed.toUpper();
    return codePage.code(capital.unicode()) ? capital : typed;
}

QString withoutAccessKeyMarkers(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a marker is copied without being tested itself: "a&&b" gives "a&b",
        // "&a" gives "a", and a lone "&" at the end gives nothing.
        if (text[i] == u'&') {
            if (i + 1 == text.size())
                break;
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

std::optional<QString> pictureFileName(QChar typed)
{
    if (typed == u'/' || typed == u'\0')
        return std::nullopt;
    return typed + QStringLiteral(".jpg");
}

std::optional<QString> picturePath(QChar typed)
{
    const std::optional<QString> name = pictureFileName(typed);
    if (!name)
        return std::nullopt;
    return pictureFolder.toString() + u'/' + *name;
}
