// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letter_display/letter.h"
#include "letter_display/picture_folder.h"
#include "platform/code_page.h"
#include "platform/file_access.h"
#include "platform/picture_decoder.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A picture that could not be shown, for the user to be told of.
struct PictureTrouble
{
    QString file;
    PictureProblem problem = PictureProblem::None;
    QString detail;
};

// What one key press shows.
struct KeyShown
{
    QString caption;     // the whole text of the label Crka
    QImage picture;      // the picture of Picture1; null leaves the area empty
    QString pictureFile; // the file the picture came from; empty when there is none
    // why the character's own picture is not the one shown; None when it is
    PictureProblem ownPicture = PictureProblem::None;
    // the placeholder's problem, only the first time in a run that it has one
    std::optional<PictureTrouble> tellOnce;
};

// What a key press decides, with no window: the capital for the label, the picture from the
// folder Slike under the current directory or the placeholder, and a problem to tell.
class LetterDisplay
{
public:
    // Throws std::runtime_error when the system lacks the code page. The folder is Slike under
    // the current directory for the program, any folder for the tool that checks one.
    explicit LetterDisplay(QSize pictureArea, const QString &pictures = pictureFolder.toString());

    // The text a key press or an input method delivered. None when it holds no character of the
    // code page: such a key changes nothing. Of several characters, the last one is shown.
    std::optional<KeyShown> keyPress(const QString &typed);

    // The picture area's size in the screen's own pixels, where the window is scaled, so that a
    // picture shows one of its pixels on each of them.
    void setPictureArea(QSize devicePixels) { area = devicePixels; }

    // The file opened for reading, or why it could not be: a probe whose handle the decoder goes
    // on with, so that a key opens its picture once.
    static FileHandle Exist(const QString &file);

private:
    KeyShown show(QChar typed);
    void showPlaceholder(KeyShown &shown);

    const CodePage codePage = CodePage::centralEuropean();
    QSize area;
    PictureFolder folder;
    bool placeholderTroubleTold = false;
};
