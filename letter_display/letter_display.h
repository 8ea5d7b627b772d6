// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/file_change_watch.h"
#include "key_files/folder_listing.h"
#include "key_files/racy_recheck.h"
#include "letter_display/letter.h"
#include "letter_display/picture_cache.h"
#include "letter_display/picture_decoding.h"
#include "letter_display/picture_folder.h"
#include "platform/code_page.h"
#include "platform/file_access.h"
#include "platform/key_log.h"
#include "platform/picture_decoder.h"

#include <QChar>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

// A picture that could not be shown, for the user to be told of.
struct PictureTrouble
{
    QString file;
    PictureProblem problem = PictureProblem::None;
    QString detail;
};

// The picture a key press shows.
struct PictureShown
{
    QImage image;        // the picture of Picture1; null leaves the area empty
    QString pictureFile; // the file the picture came from; empty when there is none
    // why the character's own picture is not the one shown; None when it is
    PictureProblem ownProblem = PictureProblem::None;
    // the placeholder's problem, only the first time in a run that it has one
    std::optional<PictureTrouble> tellOnce;
};

// What one key press shows at once.
struct KeyShown
{
    QString caption; // the whole text of the label Crka
    // the picture, when it was known at once; otherwise pictureReady brings it, unless a later
    // key has overtaken this one by then
    std::optional<PictureShown> picture;
};

// What a key press decides, with no window: the capital for the label, the picture from the
// folder Slike under the current directory or the placeholder, and a problem to tell.
//
// The key itself never waits for a decode, nor for a listing of the folder, nor, where the folder
// is watched (FileChangeWatch), for the folder at all: a file whose state the watch knows still
// true since it was last opened shows its cached picture at once, with no call to the file
// system; any other file is opened, compared with the cache and decoded on a worker thread
// (DecodeScheduler), its picture brought by pictureReady. Where the folder cannot be watched, the
// file is opened and looked at with one fstat at the key, and only a file whose state the cache
// does not hold goes to the worker. Only the latest key's picture is ever brought. A key whose
// exact name is missing looks for its other spellings in the folder's latest listing, made on a
// thread of its own, and waits for it where the folder changed since. While no key is typed, the
// folder's slow pictures are decoded ahead, as far as the cache holds them without putting any out.
class LetterDisplay : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error when the system lacks the code page. The folder is Slike under
    // the current directory for the program, any folder for the tool that checks one.
    explicit LetterDisplay(QSize pictureArea, QObject *parent = nullptr,
                           const QString &folderPath = pictureFolder.toString());

    // The text a key press or an input method delivered. None when it holds no character of the
    // code page: such a key changes nothing. Of several characters, the last one is shown.
    std::optional<KeyShown> keyPress(const QString &typed);

    // The picture area's size in the screen's own pixels, where the window is scaled, so that a
    // picture shows one of its pixels on each of them. Decoding ahead starts once it is known.
    void setPictureArea(QSize devicePixels);

    // Stops every decode that can stop, and starts none any more: the program is ending.
    void stopDecoding();
    // Whether no decode runs any more after at most this long.
    bool waitForDecodes(std::chrono::milliseconds longest);

    // How long the program waits after a key before it decodes ahead, in milliseconds.
    static constexpr int idleBeforeDecodingAhead = 250;

    // Notes each key's way to its picture there from now on; the log outlives this object.
    void logKeysTo(KeyLog *log) { keyLog = log; }
    // The number of the latest key, the one whose picture shows or is on its way.
    std::uint64_t latestKeyNumber() const { return latestKey; }

signals:
    // The picture of the latest key, when it was not known at the key.
    void pictureReady(const PictureShown &shown);
    // A file was decoded, for a key or ahead: lets tests and benchmarks see which work ran.
    void decoded(const QString &file, bool ahead);

private:
    enum class Stage
    {
        OwnPicture,
        Placeholder
    };
    // the latest key, while its picture is still being looked for or decoded
    struct PendingKey
    {
        std::uint64_t key = 0;
        Stage stage = Stage::OwnPicture;
        PictureProblem ownProblem = PictureProblem::None;
        QString file; // the file it waits for; empty while it waits for a listing
        // the typed character, while file is its exact name: when that is missing, the key
        // looks for its other spellings
        std::optional<QChar> exactOf = std::nullopt;
    };
    // a key that took its other spelling from a listing older than the folder's last change
    struct Recheck
    {
        std::uint64_t key = 0;
        QChar typed;
        std::optional<QString> chosen;
    };

    std::optional<PictureShown> ownPicture(QChar typed);
    std::optional<PictureShown> ownPictureOpened(QChar typed, const QString &exact);
    std::optional<PictureShown> missingExactName(QChar typed);
    // where the folder is watched: the key's file as the watch knows it, or else opened on a
    // worker
    bool watched() const { return watch->isActive(); }
    std::optional<PictureShown> fromWatch(const PendingKey &key);
    std::optional<PictureShown> unopened(const PendingKey &key, OpenError error,
                                         const QString &detail);
    std::optional<PictureShown> afterOpening(const PendingKey &key, const PictureOutcome &outcome);
    void settle(const PictureOutcome &outcome);
    bool knownAndKept(const QString &file);
    std::optional<FileIdentity> heldUnlessChanged(const QString &file);
    std::optional<PictureShown> otherSpelling(QChar typed, const FolderNames &listed);
    std::optional<PictureShown> ownPictureDecoded(const QString &file,
                                                  const LoadedPicture &picture);
    std::optional<PictureShown> placeholder(PictureProblem ownProblem);
    PictureShown placeholderDecoded(PictureProblem ownProblem, const LoadedPicture &picture);
    PictureShown noPlaceholder(PictureProblem ownProblem, PictureProblem problem,
                               const QString &detail);
    std::optional<PictureShown> decodeFor(PendingKey key, const QString &file, FileHandle handle);
    std::optional<PictureShown> resume(const PendingKey &key, const PictureOutcome &outcome);
    void keep(const PictureOutcome &outcome, bool ahead);
    void keyDecoded(std::uint64_t key, const PictureOutcome &outcome);
    void aheadDecoded(std::uint64_t key, const PictureOutcome &outcome);
    void folderListed();
    void bring(std::optional<PictureShown> shown);
    bool waitsFor(std::uint64_t key, const QString &file) const;
    // nothing stands in the way of work ahead: no key's, no listing awaited, no end
    bool mayDecodeAhead() const;
    void decodeAhead();
    bool verifyAhead();
    void note(std::uint64_t key, const char *event, const QString &detail = QString()) const
    {
        if (keyLog)
            keyLog->note(key, event, detail);
    }

    const CodePage codePage = CodePage::centralEuropean();
    QSize area;
    bool areaKnown = false;
    bool ending = false;
    PictureFolder folder;
    FolderListing listing;
    // shared with the decode threads, which take its tickets before they open a file
    std::shared_ptr<FileChangeWatch> watch;
    bool placeholderTroubleTold = false;
    PictureCache pictures;
    std::uint64_t latestKey = 0;
    std::optional<PendingKey> pending;
    // the character of the latest key, while it waits for a listing of the folder
    std::optional<QChar> waitingForListing;
    // the latest key, when the listing under way may name another file for it
    std::optional<Recheck> recheck;

    PictureDecodes decoders;
    QTimer idle;
    // the listing the files to decode ahead come from
    int aheadFrom = 0;
    QStringList toDecodeAhead;
    // files whose entries were kept too soon after their last change to be trusted: decoded
    // once more ahead, once that time is past, so that their next key finds them trusted
    QStringList toVerify;
    KeyLog *keyLog = nullptr;
};
