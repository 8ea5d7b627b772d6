// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slike/folder_check.h"
#include "slike/picture_maker.h"

#include <QString>

// Every word bigletters-slike shows its user, in Slovenian, in one place; why a picture gives
// none comes from the table both programs share (texts/reasons.h). Every name is printed as
// printableName prints it.
namespace slike_texts {

QString usage();
QString badUsage(const QString &reason);
QString unexpectedArgument(const QString &argument);
QString missingArgument(const QString &what);
QString countdownOutOfRange();
// something went wrong that no rule foresaw: the run ends with this line
QString failed(const QString &what);

// check's table
QString folderHeading(const QString &folder);
QString tableHeading();
QString outcome(KeyOutcome shows);
QString nothingShown();
QString placeholderRow(const QString &file, PictureProblem problem);
QString problemsHeading();
QString noProblems();
QString problem(const FolderProblem &problem);
QString verdict(bool allLettersShown);

// make
QString unknownLetter(const QString &argument, const QString &letter);
QString twoSources(const QString &target, const QString &first, const QString &second);
QString progress(int done, int all, const QString &source, const QString &target);
QString made(const QString &source, const QString &target);
QString notMade(const QString &source, const MakeOutcome &outcome);
QString interrupted();

// Why the system refused a write (an errno), as the clause after "ker".
QString writeFailure(int errorNumber);

} // namespace slike_texts
