// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The family's picture folder: the one place that bigletters-launch shows the child and that
// bigletters-slike makes and checks when it is given no folder. The launcher
// (app/bigletters-launch, family_folder) follows the same rule.
struct FamilyFolder
{
    QString pictures; // the folder named Slike that the program reads
    QString startIn;  // its parent, where the program starts
};

// The rule, from the desktop's Pictures folder PICTURES:
// - PICTURES/Slike where that folder exists, the place every earlier version looked in;
// - else PICTURES itself where it is named Slike, as the Slovenian desktop names it;
// - else PICTURES/Slike, to be made.
FamilyFolder familyFolderIn(const QString &picturesLocation);

// The desktop's Pictures folder as xdg-user-dir tells it, which the launcher asks too; the home
// folder where it tells nothing, as xdg-user-dir itself does.
QString desktopPicturesFolder();

// familyFolderIn(desktopPicturesFolder())
FamilyFolder familyFolder();

// The folder as given without its trailing slashes, so that its last name can be read and the
// names of its files read well; "/" stays itself.
QString withoutTrailingSlashes(QString folder);
