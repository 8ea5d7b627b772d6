// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letter_display/background_decoder.h"
#include "letter_display/letter.h"
#include "letter_display/picture_cache.h"
#include "letter_display/picture_folder.h"
#include "platform/code_page.h"
#include "platform/file_access.h"
#include "platform/picture_decoder.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstddef>
#include <cstdint>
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
    QImage picture;      // the picture of Picture1; null leaves the area empty
    QString pictureFile; // the file the picture came from; empty when there is none
    // why the character's own picture is not the one shown; None when it is
    PictureProblem ownPicture = PictureProblem::None;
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
// The key itself never waits for a decode. Its file is opened and looked at with one fstat at
// the key; a picture decoded before from the same state of the file comes from the cache, any
// other is decoded on a worker thread and brought by pictureReady. Only the latest key's picture
// is ever brought: a decode that a later key has made useless is not started, or its picture is
// kept in the cache and not shown. While no key is typed, the folder's slow pictures are decoded
// ahead on a low-priority thread, as far as the cache holds them without putting any out.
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
    // picture shows one of its pixels on each of them.
    void setPictureArea(QSize devicePixels) { area = devicePixels; }

    // The file opened for reading, or why it could not be: a probe whose handle the decoder goes
    // on with, so that a key opens its picture once.
    static FileHandle Exist(const QString &file);

    const PictureCache &cache() const { return pictures; }

    // How long the program waits after a key before it decodes ahead, in milliseconds.
    static constexpr int idleBeforeDecodingAhead = 250;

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
    // a key whose picture is still being decoded
    struct PendingKey
    {
        std::uint64_t key = 0;
        Stage stage = Stage::OwnPicture;
        PictureProblem ownPicture = PictureProblem::None;
    };
    // a decode for the latest key that waits for the key decoder
    struct WaitingDecode
    {
        PendingKey pending;
        DecodeRequest request;
        FileHandle file;
    };

    std::optional<PictureShown> ownPicture(QChar typed);
    std::optional<PictureShown> ownPictureDecoded(const QString &file,
                                                  const LoadedPicture &picture);
    std::optional<PictureShown> placeholder(PictureProblem ownProblem);
    PictureShown placeholderDecoded(PictureProblem ownProblem, const LoadedPicture &picture);
    PictureShown noPlaceholder(PictureProblem ownProblem, PictureProblem problem,
                               const QString &detail);
    std::optional<PictureShown> decodeFor(PendingKey pending, const QString &file,
                                          FileHandle handle);
    std::optional<PictureShown> resume(const PendingKey &pending, const DecodeOutcome &outcome);
    void startWaitingDecode();
    void keyDecoded(std::size_t lane, const DecodeOutcome &outcome);
    void aheadDecoded(const DecodeOutcome &outcome);
    void decodeAhead();
    bool keyWorkPending() const;

    const CodePage codePage = CodePage::centralEuropean();
    QSize area;
    PictureFolder folder;
    bool placeholderTroubleTold = false;
    PictureCache pictures;
    std::uint64_t latestKey = 0;

    // a decoder for keys, and the key it decodes for
    struct KeyLane
    {
        BackgroundDecoder decoder;
        std::optional<PendingKey> forKey;
    };
    // two, so that the latest key's decode need not wait for one a later key overtook: a decode
    // cannot be stopped halfway
    std::array<KeyLane, 2> keyLanes;
    std::optional<WaitingDecode> waiting;

    BackgroundDecoder aheadDecoder;
    std::optional<PendingKey> aheadDecoderFor;
    QTimer idle;
    std::optional<FileIdentity> folderScanned;
    QStringList toDecodeAhead;
};
