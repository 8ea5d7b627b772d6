// SPDX-License-Identifier: GPL-3.0-or-later
#include "family_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Finds the family's picture folder and the folder the program starts in, from the answer of
// xdg-user-dir or else from the home folder. familyFolder joins the two steps: asking the desktop,
// then applying the naming rule to its answer.
const QString folderName = QStringLiteral("Slike");

QString inside(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

FamilyFolder familyFolderIn(const QString &picturesLocation)
{
    // The slashes go first, because QFileInfo::fileName() is empty for a path that ends in one and
    // the comparison below would fail.
    const QString pictures = withoutTrailingSlashes(picturesLocation);
    const QString slike = inside(pictures, folderName);
    if (QFileInfo(slike).isDir() || QFileInfo(pictures).fileName() != folderName)
        return {slike, pictures};
    const QString parent = QFileInfo(pictures).path();
    return {pictures, parent};
}

QString desktopPicturesFolder()
{
    // the same command as the launcher's, so that both read user-dirs.dirs alike
    QProcess xdgUserDir;
    xdgUserDir.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("PICTURES")});
    // A command that cannot start, hangs past five seconds, crashes or fails leads to the home
    // folder.
    if (xdgUserDir.waitForFinished(5000) && xdgUserDir.exitStatus() == QProcess::NormalExit &&
        xdgUserDir.exitCode() == 0) {
        QString answer = QString::fromLocal8Bit(xdgUserDir.readAllStandardOutput());
        if (answer.endsWith(u'\n'))
            answer.chop(1);
        if (!answer.isEmpty())
            return answer;
    }
    return QDir::homePath();
}

FamilyFolder familyFolder()
{
    return familyFolderIn(desktopPicturesFolder());
}

QString withoutTrailingSlashes(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}
