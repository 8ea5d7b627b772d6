// SPDX-License-Identifier: GPL-3.0-or-later
#include "letter_display.h"

#include "letter_display/letter.h"

LetterDisplay::LetterDisplay(QSize pictureArea, const QString &pictures)
    : area(pictureArea), folder(pictures)
{}

std::optional<KeyShown> LetterDisplay::keyPress(const QString &typed)
{
    // a compose sequence or an input method may hand over several characters at once; a
    // character outside the code page cannot be typed here and does nothing
    std::optional<QChar> last;
    for (const char32_t character : typed.toUcs4()) {
        if (const auto code = codePage.code(character))
            last = codePage.character(*code);
    }
    if (!last)
        return std::nullopt;
    return show(*last);
}

KeyShown LetterDisplay::show(QChar typed)
{
    KeyShown shown;
    shown.caption = withoutAccessKeyMarkers(capitalOf(typed, codePage));

    // the exact name, or a name as a parent made it: another case, .JPG, č as c + caron
    PictureFolder::Opened file = folder.open(typed);
    if (file.path.isEmpty()) {
        shown.ownPicture = PictureProblem::Missing;
    } else if (!file.file.isOpen()) {
        shown.ownPicture = problemOf(file.file);
    } else {
        LoadedPicture own = decodePicture(std::move(file.file), area);
        shown.ownPicture = own.problem;
        shown.picture = std::move(own.image);
        shown.pictureFile = file.path;
    }
    // a file that opens but is no picture counts as missing
    if (shown.ownPicture != PictureProblem::None)
        showPlaceholder(shown);
    return shown;
}

void LetterDisplay::showPlaceholder(KeyShown &shown)
{
    LoadedPicture placeholder = loadPicture(folder.placeholderPath(), area);
    shown.picture = std::move(placeholder.image);
    if (placeholder.problem == PictureProblem::None) {
        shown.pictureFile = folder.placeholderPath();
        return;
    }
    shown.pictureFile.clear();
    // once a run is enough: the child goes on typing, and the area stays empty
    if (!placeholderTroubleTold) {
        placeholderTroubleTold = true;
        shown.tellOnce =
            PictureTrouble{folder.placeholderPath(), placeholder.problem, placeholder.detail};
    }
}

FileHandle LetterDisplay::Exist(const QString &file)
{
    return openRegularFile(file);
}
