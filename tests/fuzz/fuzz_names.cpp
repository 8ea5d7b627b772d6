// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a picture folder of any names and kinds (other case, NFC and NFD, .JPG, bytes
// that are no UTF-8, folders, FIFOs, links), changed between keys, and the keys typed meanwhile,
// through the code that finds a key's file: the folder tool's PictureFolder::open, and the key
// path's FolderListing with PictureFolder::alternative. Every answer is held against the folder
// as it is now, read here with readdir and stat and judged by the name rules written out anew:
// - a key's exact name comes first: when anything answers to it, that is the key's file;
// - only regular files are opened;
// - '/' and NUL never reach a name: a key names a file of the folder or none;
// - of several other spellings, the one spelled as typed up to normalisation, then the lowest
//   name byte by byte;
// - after the folder changed, the listing thread catches up, and then agrees with the folder.
#include "key_files/folder_listing.h"
#include "letter_display/letter.h"
#include "letter_display/picture_folder.h"
#include "platform/code_page.h"

#include <QCoreApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileStatus = struct stat;

[[noreturn]] void broken(const std::string &what)
{
    std::fprintf(stderr, "fuzz_names: %s\n", what.c_str());
    std::abort();
}

// the process's one private folder, emptied for each input: root/Slike is the picture folder,
// root/outside.jpg a regular file that links may point to
struct Place
{
    std::string root;
    std::string folder;
};

const Place &place()
{
    static const Place made = [] {
        std::string pattern = std::filesystem::temp_directory_path() / "fuzz_names.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            broken("no temporary folder");
        const std::string outside = pattern + "/outside.jpg";
        const int file = ::open(outside.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (file < 0)
            broken("cannot write " + outside);
        ::close(file);
        return Place{pattern, pattern + "/Slike"};
    }();
    return made;
}

// RFC 3629 UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF
bool isUtf8(const std::string &bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto byte = [&](std::size_t at) {
            return static_cast<unsigned char>(bytes[at]);
        };
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Unicode's canonical caseless match: NFD(casefold(NFD(name)))
QString caseless(const QString &name)
{
    return name.normalized(QString::NormalizationForm_D)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_D);
}

bool endsInJpg(const std::string &name)
{
    return name.size() > 4 && ::strncasecmp(name.c_str() + name.size() - 4, ".jpg", 4) == 0;
}

// the folder's entries as readdir gives them, lowest byte by byte first
std::vector<std::string> entries()
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(place().folder.c_str()),
                                                         &::closedir);
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the name rules make of a key in the folder as it is now.
struct Expected
{
    std::optional<std::string> exact;       // none for '/' and NUL
    bool exactAnswers = false;              // something of that name is there, or a broken link
    std::optional<std::string> alternative; // the other spelling the rules choose, if any
    std::string path;                       // the file the key shows: its name in the folder
    bool opens = false;                     // whether that is a regular file
};

bool isRegularFile(const std::string &name)
{
    FileStatus status{};
    return ::stat((place().folder + '/' + name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

Expected expectedFor(QChar typed)
{
    Expected expected;
    if (typed == u'/' || typed == u'\0')
        return expected;
    const QString typedName = typed + QStringLiteral(".jpg");
    expected.exact = typedName.toStdString();
    const QString typedFold = caseless(typedName);
    const QString typedForm = typedName.normalized(QString::NormalizationForm_C);
    std::optional<std::string> asTyped;
    std::optional<std::string> lowest;
    for (const std::string &name : entries()) {
        if (!isUtf8(name))
            continue;
        const QString spelled = QString::fromStdString(name);
        if (caseless(spelled) != typedFold)
            continue;
        if (!lowest)
            lowest = name;
        if (!asTyped && spelled.normalized(QString::NormalizationForm_C) == typedForm)
            asTyped = name;
    }
    expected.alternative = asTyped ? asTyped : lowest;

    FileStatus status{};
    const int looked = ::stat((place().folder + '/' + *expected.exact).c_str(), &status);
    // a missing name is the only one that lets another spelling answer
    expected.exactAnswers = looked == 0 || (errno != ENOENT && errno != ENOTDIR);
    expected.path =
        !expected.exactAnswers && expected.alternative ? *expected.alternative : *expected.exact;
    expected.opens = isRegularFile(expected.path);
    return expected;
}

// a name as its bytes are, so that NFC and NFD, or bytes that are no UTF-8, tell apart
std::string quoted(const std::string &name)
{
    std::string shown = "\"";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        shown += byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\' ? escaped : std::string(1, c);
    }
    return shown + '"';
}

std::string describe(QChar typed)
{
    return "key U+" + QString::number(typed.unicode(), 16).toStdString() + " (" +
           QString(typed).toStdString() + ")";
}

// the name of path in the folder: a path outside it, or with '/' or NUL in its name, is a fault
std::string nameInFolder(const QString &path, QChar typed)
{
    const std::string bytes = path.toStdString();
    const std::string prefix = place().folder + '/';
    if (bytes.compare(0, prefix.size(), prefix) != 0)
        broken(describe(typed) + " names " + quoted(bytes) + ", outside the folder");
    const std::string name = bytes.substr(prefix.size());
    if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        broken(describe(typed) + " names " + quoted(bytes) + ": a name with '/' or NUL");
    return name;
}

void checkOpened(QChar typed, PictureFolder &folder, const Expected &expected)
{
    const PictureFolder::Opened opened = folder.open(typed);
    if (!expected.exact) {
        if (!opened.path.isEmpty() || opened.file.isOpen())
            broken(describe(typed) + " names " + quoted(opened.path.toStdString()));
        return;
    }
    const std::string name = nameInFolder(opened.path, typed);
    if (name != expected.path)
        broken(describe(typed) + ": the folder tool opens " + quoted(name) + ", the rules say " +
               quoted(expected.path));
    if (opened.file.isOpen() != expected.opens)
        broken(describe(typed) + ": " + quoted(name) + (expected.opens ? " is" : " is not") +
               " a regular file, and was" + (opened.file.isOpen() ? "" : " not") + " opened");
    FileStatus status{};
    if (opened.file.isOpen() &&
        (::fstat(opened.file.get(), &status) != 0 || !S_ISREG(status.st_mode)))
        broken(describe(typed) + ": " + quoted(name) + " was opened and is no regular file");
}

std::set<std::string> jpgEntries()
{
    std::set<std::string> names;
    for (const std::string &name : entries()) {
        if (endsInJpg(name))
            names.insert(name);
    }
    return names;
}

std::set<std::string> namesOf(const FolderNames &listed)
{
    std::set<std::string> names;
    for (const QString &name : listed.names)
        names.insert(name.toStdString());
    for (const QByteArray &name : listed.namesNotInUtf8)
        names.insert(name.toStdString());
    return names;
}

// The listing thread, polled until its latest listing holds the folder's names as they are
// now: it is made again for every change, so it catches up however the folder changed.
std::shared_ptr<const FolderNames> caughtUp(const FolderListing &listing)
{
    const std::set<std::string> now = jpgEntries();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int looked = -1;
    for (;;) {
        const FolderListing::Snapshot latest = listing.latest();
        // each listing is compared once
        if (latest.names && std::exchange(looked, latest.generation) != latest.generation &&
            namesOf(*latest.names) == now)
            return latest.names;
        if (std::chrono::steady_clock::now() > deadline)
            broken("the folder's listing does not catch up with its change");
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void checkListing(const FolderNames &listed)
{
    // lowest first, byte by byte, and every name as its bytes were
    for (qsizetype i = 0; i < listed.names.size(); ++i) {
        const std::string bytes = listed.names[i].toStdString();
        if (!isUtf8(bytes))
            broken("the listing's name " + quoted(bytes) + " is no UTF-8");
        if (i > 0 && !(listed.names[i - 1].toStdString() < bytes))
            broken("the listing's names are out of order at " + quoted(bytes));
    }
    for (const QByteArray &bytes : listed.namesNotInUtf8) {
        if (QString::fromUtf8(bytes).toUtf8() == bytes)
            broken("the listing counts " + quoted(bytes.toStdString()) + " as no UTF-8");
    }
}

void checkAlternative(QChar typed, const PictureFolder &folder, const FolderNames &listed,
                      const Expected &expected)
{
    const std::optional<QString> chosen = folder.alternative(typed, listed);
    const std::optional<std::string> name =
        chosen ? std::optional(nameInFolder(*chosen, typed)) : std::nullopt;
    if (name != expected.alternative)
        broken(describe(typed) + ": the key path's listing names " +
               (name ? quoted(*name) : "nothing") + ", the rules say " +
               (expected.alternative ? quoted(*expected.alternative) : "nothing"));
}

// A key: the folder tool's answer, and the key path's once its listing caught up.
void typeKey(QChar typed, PictureFolder &folder, const FolderListing &listing)
{
    const Expected expected = expectedFor(typed);
    checkOpened(typed, folder, expected);
    const std::shared_ptr<const FolderNames> listed = caughtUp(listing);
    checkListing(*listed);
    checkAlternative(typed, folder, *listed, expected);
}

// names a parent's folder holds: a character of the code page in either case, as NFC or NFD,
// with .jpg in some case or another extension; characters that fold onto a letter (K, ſ, ß,
// ss); or any bytes
std::string nameFrom(FuzzedDataProvider &input, const CodePage &codePage)
{
    static const std::array<QString, 8> alike{QStringLiteral("\u212A"), QStringLiteral("\u017F"),
                                              QStringLiteral("ss"),     QStringLiteral("SS"),
                                              QStringLiteral("\u1E9E"), QStringLiteral("empty"),
                                              QStringLiteral("\u00DF"), QStringLiteral("c\u030C")};
    static const std::array<QString, 7> extensions{
        QStringLiteral(".jpg"),    QStringLiteral(".JPG"), QStringLiteral(".jPg"),
        QStringLiteral(".jpeg"),   QStringLiteral(".png"), QString(),
        QStringLiteral(".jpg.jpg")};
    std::string name;
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
    case 1:
    case 2: {
        QString stem(codePage.character(input.ConsumeIntegral<std::uint8_t>()).value_or(u'a'));
        if (input.ConsumeBool())
            stem = input.ConsumeBool() ? stem.toUpper() : stem.toLower();
        if (input.ConsumeBool())
            stem = stem.normalized(QString::NormalizationForm_D);
        name = (stem + input.PickValueInArray(extensions)).toStdString();
        break;
    }
    case 3:
        name = (input.PickValueInArray(alike) + input.PickValueInArray(extensions)).toStdString();
        break;
    default:
        name = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(1, 12));
        if (input.ConsumeBool())
            name += ".jpg";
        break;
    }
    std::erase(name, '/');
    std::erase(name, '\0');
    if (name.empty() || name == "." || name == "..")
        name = "x";
    return name;
}

std::string pathOf(const std::string &name)
{
    return place().folder + '/' + name;
}

void removeEntry(const std::string &name)
{
    std::error_code ignored;
    std::filesystem::remove_all(pathOf(name), ignored);
}

// one change to the folder; a name already taken is left as it is
void changeFolder(FuzzedDataProvider &input, const CodePage &codePage)
{
    const std::vector<std::string> present = entries();
    const auto anEntry = [&]() -> std::optional<std::string> {
        if (present.empty())
            return std::nullopt;
        return present[input.ConsumeIntegralInRange<std::size_t>(0, present.size() - 1)];
    };
    switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
    case 1: {
        const int file = ::open(pathOf(nameFrom(input, codePage)).c_str(),
                                O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (file >= 0)
            ::close(file);
        break;
    }
    case 2:
        ::mkdir(pathOf(nameFrom(input, codePage)).c_str(), 0755);
        break;
    case 3:
        ::mkfifo(pathOf(nameFrom(input, codePage)).c_str(), 0644);
        break;
    case 4: {
        const std::string name = nameFrom(input, codePage);
        const std::array<std::string, 5> targets{"../outside.jpg", "/dev/null", "nothing.jpg", "..",
                                                 name};
        const std::optional<std::string> sibling = anEntry();
        const std::string target =
            sibling && input.ConsumeBool() ? *sibling : input.PickValueInArray(targets);
        ::symlink(target.c_str(), pathOf(name).c_str());
        break;
    }
    case 5:
        if (const std::optional<std::string> name = anEntry())
            removeEntry(*name);
        break;
    case 6:
        if (const std::optional<std::string> name = anEntry())
            ::rename(pathOf(*name).c_str(), pathOf(nameFrom(input, codePage)).c_str());
        break;
    default: {
        // the whole folder swapped for an empty one, as a parent's copy might
        const std::string old = place().root + "/Slike.old";
        ::rename(place().folder.c_str(), old.c_str());
        ::mkdir(place().folder.c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(old, ignored);
        break;
    }
    }
}

} // namespace

namespace {

// what outlives the inputs: the application, and the listing thread. Closing an inotify
// descriptor waits for the kernel's grace period, milliseconds, so one listing watches the
// folder for every input; each input's folder is a new one, which the listing must catch up with
// as with any folder swapped under it.
struct Fixture
{
    QCoreApplication application;
    const CodePage codePage = CodePage::centralEuropean();
    const FolderListing listing{QString::fromStdString(place().folder),
                                PictureFolder::extensions()};

    Fixture(int &argc, char **argv) : application(argc, argv) {}
};

std::unique_ptr<Fixture> fixture;

void freshFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(place().folder, ignored);
    if (::mkdir(place().folder.c_str(), 0755) != 0)
        broken("cannot make " + place().folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    freshFolder();
    // the listing's thread watches the folder through Qt's event loop
    fixture = std::make_unique<Fixture>(*argc, *argv);
    std::atexit([] { fixture.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    freshFolder();
    FuzzedDataProvider input(data, size);
    // the folder tool's own listing starts anew with each input
    PictureFolder folder(QString::fromStdString(place().folder));
    // a few dozen steps keep a run within milliseconds
    for (int step = 0; step < 48 && input.remaining_bytes() > 0; ++step) {
        if (input.ConsumeIntegralInRange(0, 2) == 0) {
            if (const std::optional<QChar> typed =
                    fixture->codePage.character(input.ConsumeIntegral<std::uint8_t>()))
                typeKey(*typed, folder, fixture->listing);
        } else {
            changeFolder(input, fixture->codePage);
        }
    }
    return 0;
}
