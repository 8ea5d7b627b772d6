// SPDX-License-Identifier: GPL-3.0-or-later
// Key handling of Picture1: the typed character as a capital in Crka, its picture in Picture1.
#include "main_window/form1.h"

#include "letter_display/letter.h"
#include "main_window/picture_box.h"
#include "platform/file_access.h"
#include "platform/picture_decoder.h"
#include "platform/user_message.h"

#include <QLabel>

void Form1::picture1KeyPress(const QString &text)
{
    // a compose sequence or an input method may hand over several characters at once; a
    // character outside the code page cannot be typed here and does nothing
    for (const char32_t character : text.toUcs4()) {
        if (const auto code = codePage.code(character))
            showCharacter(*code);
    }
}

void Form1::showCharacter(unsigned char code)
{
    const QChar typed = codePage.character(code).value();
    // the label comes first, so it shows the new character whatever the files do
    Crka->setText(withoutAccessKeyMarkers(capitalOf(typed, codePage)));

    const std::optional<QString> path = picturePath(typed);
    QImage picture;
    if (path && Exist(*path))
        picture = loadPicture(*path, Picture1->size()).image;
    // a file that opens but is no picture counts as missing
    if (picture.isNull())
        picture = placeholder();
    Picture1->setPicture(picture);
}

bool Form1::Exist(const QString &file)
{
    return openRegularFile(file).isOpen();
}

QImage Form1::placeholder()
{
    const LoadedPicture loaded = loadPicture(placeholderPath(), Picture1->size());
    // once a run is enough: the child goes on typing, and the area stays empty
    if (loaded.image.isNull() && !placeholderProblemTold) {
        placeholderProblemTold = true;
        tellUser(this, QStringLiteral("Napaka"),
                 QStringLiteral("Nadomestne slike »%1« ni mogoče naložiti: %2.")
                     .arg(placeholderPath(), loaded.problem));
    }
    return loaded.image;
}
