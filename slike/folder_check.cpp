// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_check.h"

#include "letter_display/letter.h"
#include "letter_display/letter_display.h"
#include "letter_display/picture_folder.h"
#include "platform/code_page.h"
#include "platform/picture_memory.h"
#include "slike/jpeg_source.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Judges a picture folder by pressing the keys in a real LetterDisplay, then by looking at each
// file name in the folder. checkFolder first fills the key verdicts and the placeholder's state,
// and goes on to the files only if the folder can be read. For the files it gathers the names that
// keys open, and those decide whether a file's content is judged or the file is told as having no
// key. The problems come in the order of the names, those of one file together, and
// allLettersShown sums up the finished report.
constexpr int decodeWaitMilliseconds = 60'000;

QString nameIn(const QString &folder, const QString &path)
{
    // The path must be the folder, one slash and the name: for "/p/Slike" the name in
    // "/p/Slike/b.jpg" starts at 8 + 1 = 9. A folder given with a trailing slash would lose the
    // name's first letter. An empty path gives an empty name.
    return path.mid(folder.size() + 1);
}

// the keys the table shows: the alphabet small and capital, then the digits
QList<QChar> tableKeys(const CodePage &codePage)
{
    // The alphabet has 25 letters, so the table holds 25 + 25 + 10 = 60 keys, and the report keeps
    // this order.
    QList<QChar> keys;
    const QString alphabet = slovenianAlphabet();
    for (const QChar letter : alphabet)
        keys.append(letter);
    for (const QChar letter : alphabet)
        keys.append(capitalOf(letter, codePage));
    for (char digit = '0'; digit <= '9'; ++digit)
        keys.append(QChar::fromLatin1(digit));
    return keys;
}

// the names of the files the keys of the code page open, the placeholder's among them
QSet<QString> namesKeysOpen(PictureFolder &folder, const CodePage &codePage)
{
    // The placeholder is put in by hand so that it is judged like a key's file even if no key
    // opens it.
    QSet<QString> names{placeholderFileName()};
    for (int code = 0; code < 256; ++code) {
        const std::optional<QChar> character = codePage.character(static_cast<unsigned char>(code));
        if (!character)
            continue;
        const PictureFolder::Opened opened = folder.open(*character);
        // A file that is there but cannot be opened still counts as a key's file. checkFolder then
        // has it judged instead of telling that no key produces its name.
        if (!opened.path.isEmpty() && opened.file.error() != OpenError::Missing)
            names.insert(nameIn(folder.path(), opened.path));
    }
    return names;
}

// what the key shows once its picture is there: at once, or when the decoder brings it
std::optional<PictureShown> pictureOfKey(LetterDisplay &display, QChar key)
{
    std::optional<PictureShown> ready;
    QEventLoop loop;
    // The connection is made before the key is pressed, so that no picture can arrive unheard. The
    // lambda writes to locals of this function, which is why it is disconnected before the return.
    const QMetaObject::Connection connection = QObject::connect(
        &display, &LetterDisplay::pictureReady, &loop, [&](const PictureShown &shown) {
            ready = shown;
            loop.quit();
        });
    // A press that shows nothing returns at once without a picture. When the wait runs out, the
    // result is empty too, and checkFolder records Nothing for the key.
    const std::optional<KeyShown> shown = display.keyPress(QString(key));
    if (shown && shown->picture) {
        ready = shown->picture;
    } else if (shown) {
        // the latest key's picture always comes; the bound only keeps a hang from passing as
        // a verdict
        QTimer::singleShot(decodeWaitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(connection);
    return ready;
}

// the picture's whole size as it is shown, turned upright
QSize uprightSize(const QString &path)
{
    QImageReader reader(path);
    QSize size = reader.size();
    // QImageReader::size() is the size as stored, before turning. The flag is a bit that each
    // quarter turn contains, 270 degrees and the mirrored ones included, so a stored 4000x3000
    // becomes 3000x4000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

// where a symlink points, as it is written, when it points to nothing
std::optional<QString> danglingTarget(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status = {};
    // lstat looks at the link itself and stat at what it points to. errno is read right after stat
    // failed, and only ENOENT counts: a link that runs in a circle or leads through a closed
    // folder is not told as dangling.
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISLNK(status.st_mode) ||
        ::stat(encoded.constData(), &status) == 0 || errno != ENOENT)
        return std::nullopt;
    char target[4096];
    const ssize_t length = ::readlink(encoded.constData(), target, sizeof target);
    // readlink writes no closing zero, so the length it returns bounds the name. On failure the -1
    // becomes 0 and the target is told as empty.
    return QFile::decodeName(
        QByteArray(target, static_cast<qsizetype>(std::max<ssize_t>(length, 0))));
}

// A JPEG the program shows may still end early or break past the corner it decodes, as a
// header that claims a huge picture over a few bytes does: its whole data, read at an eighth of
// its size, tells.
bool jpegCutShortOrDamaged(const QString &path)
{
    FileHandle handle = openRegularFile(path);
    if (!handle.isOpen())
        return false;
    struct stat status = {};
    unsigned char start[2] = {};
    // Only files that start with the JPEG marker FF D8 are read further; for others the answer is
    // false. pread leaves the file position at 0, so the stream opened below still reads from the
    // first byte.
    if (::fstat(handle.get(), &status) != 0 ||
        ::pread(handle.get(), start, sizeof start, 0) != sizeof start || start[0] != 0xFF ||
        start[1] != 0xD8)
        return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(::fdopen(handle.get(), "rb"),
                                                                &std::fclose);
    if (!file)
        return false;
    // From here fclose closes the descriptor, and the handle must let go of it or it would be
    // closed twice. When fdopen fails, the handle still owns it.
    handle.release();
    const JpegSource read = readJpegSource(file.get(), QSize(1, 1),
                                           static_cast<long>(pictureMemoryBound(status.st_size)));
    // an eighth of a real photo always fits its file's bound; only a false header does not
    return read.cutShort || read.image.isNull();
}

FolderProblem problemOfKind(FolderProblemKind kind, const QString &name)
{
    return {kind, name, PictureProblem::None, QString(), {}, {}, {}, {}};
}

// the problems of a file a key shows, in the order they are told
QList<FolderProblem> judgeFile(const QString &folder, const QString &name, const QSize &area)
{
    const QString path = folder + u'/' + name;
    LoadedPicture picture = decodePicture(Exist(path), area);
    // A refused file gets this one problem; whether it is whole or too large is not asked. A file
    // that passes may be both incomplete and cut.
    if (picture.problem != PictureProblem::None)
        return {
            {FolderProblemKind::Refused, name, picture.problem, picture.detail, {}, {}, {}, {}}};
    QList<FolderProblem> problems;
    if (jpegCutShortOrDamaged(path))
        problems.append(problemOfKind(FolderProblemKind::Incomplete, name));
    const QSize size = uprightSize(path);
    if (size.width() > area.width() || size.height() > area.height())
        problems.append({FolderProblemKind::Cut,
                         name,
                         PictureProblem::None,
                         QString(),
                         size,
                         size.boundedTo(area),
                         {},
                         {}});
    return problems;
}

} // namespace

QString slovenianAlphabet()
{
    return QStringLiteral("abc\u010Ddefghijklmnoprs\u0161tuvz\u017E");
}

bool FolderReport::allLettersShown() const
{
    // Digits may lack a picture without changing the answer. Cut pictures and problems of naming
    // do not count against the folder either.
    const bool lettersShown = std::all_of(keys.cbegin(), keys.cend(), [](const KeyVerdict &key) {
        return !key.key.isLetter() || key.shows == KeyOutcome::OwnPicture;
    });
    const bool nothingRefused =
        std::none_of(problems.cbegin(), problems.cend(), [](const FolderProblem &problem) {
            return problem.kind == FolderProblemKind::FolderUnreadable ||
                   problem.kind == FolderProblemKind::MissingPlaceholder ||
                   problem.kind == FolderProblemKind::Refused ||
                   problem.kind == FolderProblemKind::DanglingLink ||
                   problem.kind == FolderProblemKind::Incomplete;
        });
    return lettersShown && nothingRefused;
}

FolderReport checkFolder(const QString &folderPath, const QSize &area)
{
    FolderReport report;
    report.folder = folderPath;
    const CodePage codePage = CodePage::centralEuropean();

    // One display serves all the keys, pressed one after the other; each picture is waited for
    // before the next press.
    LetterDisplay display(area, nullptr, folderPath);
    for (const QChar key : tableKeys(codePage)) {
        const std::optional<PictureShown> shown = pictureOfKey(display, key);
        KeyVerdict verdict{key, KeyOutcome::Nothing, QString(), PictureProblem::Missing};
        if (shown) {
            verdict.ownPicture = shown->ownProblem;
            verdict.file = nameIn(folderPath, shown->pictureFile);
            // The file is looked at first: an empty one means that nothing is shown, whatever the
            // reason. With a file shown, a problem with the key's own picture means it is the
            // placeholder.
            if (shown->pictureFile.isEmpty())
                verdict.shows = KeyOutcome::Nothing;
            else if (shown->ownProblem == PictureProblem::None)
                verdict.shows = KeyOutcome::OwnPicture;
            else
                verdict.shows = KeyOutcome::Placeholder;
        }
        report.keys.append(verdict);
    }

    report.placeholder = loadPicture(folderPath + u'/' + placeholderFileName(), area).problem;

    // The report returned here still holds the verdicts of the keys and the placeholder.
    if (!QDir(folderPath).isReadable()) {
        report.problems.append(problemOfKind(FolderProblemKind::FolderUnreadable, folderPath));
        return report;
    }
    PictureFolder folder(folderPath);
    const QStringList names = folder.names();
    if (!names.contains(placeholderFileName()))
        report.problems.append({FolderProblemKind::MissingPlaceholder,
                                placeholderFileName(),
                                PictureProblem::Missing,
                                QString(),
                                {},
                                {},
                                {},
                                {}});

    const QSet<QString> opened = namesKeysOpen(folder, codePage);
    QHash<QString, QStringList> byFoldedName;
    for (const QString &name : names)
        byFoldedName[foldedName(name)].append(name);
    // each file's problems together, the files in the order of their names
    for (const QString &name : names) {
        // Links to nothing are sorted out first, since opening one finds no file and it would be
        // told as a name without a key.
        if (const std::optional<QString> target = danglingTarget(folderPath + u'/' + name)) {
            FolderProblem dangling = problemOfKind(FolderProblemKind::DanglingLink, name);
            dangling.others = {*target};
            report.problems.append(dangling);
        } else if (opened.contains(name)) {
            report.problems += judgeFile(folderPath, name, area);
        } else {
            report.problems.append(problemOfKind(FolderProblemKind::NoKey, name));
        }
        // A name may hold "č" as "c" and a combining caron, two code points that NFC joins into
        // U+010D. This is told in addition to what was found above.
        const QString composed = name.normalized(QString::NormalizationForm_C);
        if (composed != name)
            report.problems.append({FolderProblemKind::OtherNormalisation,
                                    name,
                                    PictureProblem::None,
                                    QString(),
                                    {},
                                    {},
                                    {composed},
                                    {}});
        // Every name of such a group gets its own problem listing the rest, so "A.jpg" and "a.jpg"
        // point at each other.
        QStringList others = byFoldedName.value(foldedName(name));
        others.removeOne(name);
        if (!others.isEmpty())
            report.problems.append({FolderProblemKind::DiffersOnlyInCase,
                                    name,
                                    PictureProblem::None,
                                    QString(),
                                    {},
                                    {},
                                    others,
                                    {}});
    }
    // shown with the replacement character where the bytes are no UTF-8
    for (const QByteArray &bytes : folder.namesNotInUtf8()) {
        FolderProblem problem = problemOfKind(FolderProblemKind::NoKey, QString::fromUtf8(bytes));
        // The text above has lost the bytes that are not UTF-8, so the name as it is on the disk
        // is kept beside it.
        problem.rawName = bytes;
        report.problems.append(problem);
    }
    return report;
}
