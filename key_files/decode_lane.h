// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/decode_thread.h"
#include "key_files/file_change_watch.h"
#include "platform/file_access.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

// What a decode gave. Not decoded when a decode ahead found the file quick to decode, or in the
// state the cache holds already, or when it was stopped, or when the decode opened the file itself
// and could not, or could not tell its state. Request names the file and the state it was opened
// in (its members file and identity), and what it is decoded for.
template <typename Request, typename Result> struct DecodeOutcome
{
    Request request;
    bool decoded = false;
    Result result{};
    bool stopped = false;
    // of a decode that opened its file itself: why it could not, in the system's words
    OpenError openError = OpenError::None;
    bool unidentified = false; // opened, but its state could not be told
    QString openErrorText = QString();
    // taken before the file was opened, where its folder is watched (FileChangeWatch): what the
    // open found may be known from then on
    std::optional<FileChangeWatch::Ticket> ticket = std::nullopt;
};

// What a kind of file gives the decode lanes: its decoder, and what is known of a decode before
// it runs. Everything else, which decode runs when and which a later key stops, is the lanes'.
template <typename Request, typename Result> struct FileDecoder
{
    // Decodes the open file, on a decode thread; none when it stopped halfway, as asked.
    std::function<std::optional<Result>(const Request &, FileHandle, std::stop_token)> decode;
    // Whether a decode of the file stops soon once asked (a JPEG's does, Qt's readers do not);
    // every one does unless told.
    std::function<bool(const FileHandle &)> stopsWhenAsked;
    // Whether the file decodes so quickly that decoding it ahead is not worth it; none does
    // unless told.
    std::function<bool(const FileHandle &, const Request &)> quickToDecode;
};

// Decodes one file at a time on a thread of its own (DecodeThread), so that the thread it lives
// in never waits for a decode. The job owns its open file and hands back what it gave by value:
// nothing is shared.
template <typename Request, typename Result> class DecodeLane
{
public:
    using Outcome = DecodeOutcome<Request, Result>;
    using Decoder = FileDecoder<Request, Result>;
    // On the lane's thread, once for each start.
    using Finished = std::function<void(const Outcome &)>;

    explicit DecodeLane(std::shared_ptr<const Decoder> fileDecoder)
        : decoder(std::move(fileDecoder))
    {}

    void onFinished(Finished finished) { whenFinished = std::move(finished); }

    bool isBusy() const { return running.has_value(); }
    // The request being decoded; only while busy. A decode ahead knows the file's state only
    // once it has opened it, so its identity is the default one.
    const Request &current() const { return *running; }
    // Whether the job that runs stops soon once asked.
    bool stopsWhenAsked() const { return stoppable->load(); }
    bool stopAsked() const { return thread.stopAsked(); }

    // Starts decoding the open file; only when not busy.
    void start(Request request, FileHandle file)
    {
        running = request;
        stoppable = std::make_shared<std::atomic<bool>>(!decoder->stopsWhenAsked ||
                                                        decoder->stopsWhenAsked(file));
        thread.run([this, decoder = decoder, request = std::move(request),
                    file = std::move(file)](std::stop_token stop) mutable {
            return delivery(this, decoded(*decoder, std::move(request), std::move(file), stop));
        });
    }
    // Starts a decode ahead of request's file, opened on the decode thread: only when it is
    // not in the state held (the one the cache has), if any, and, unless evenWhenQuick, not
    // quick to decode. Only when not busy. Where watch is given, a ticket of it is taken before
    // the file is opened.
    void startAhead(Request request, std::optional<FileIdentity> held, bool evenWhenQuick = false,
                    std::shared_ptr<FileChangeWatch> watch = {})
    {
        startOpening(std::move(request), held, evenWhenQuick, std::move(watch));
    }
    // Starts a key's decode of request's file, opened on the decode thread so that the key never
    // waits for the folder: passed over when the file is in the state held.
    void startForKey(Request request, std::optional<FileIdentity> held,
                     std::shared_ptr<FileChangeWatch> watch)
    {
        startOpening(std::move(request), held, true, std::move(watch));
    }
    // Asks the job that runs to stop; its outcome still comes, marked stopped where it was.
    void stop() { thread.stop(); }
    // Whether no job runs any more after at most this long.
    bool waitForDone(std::chrono::milliseconds longest) { return thread.waitForDone(longest); }

private:
    static Outcome decoded(const Decoder &decoder, Request request, FileHandle file,
                           const std::stop_token &stop)
    {
        std::optional<Result> result = decoder.decode(request, std::move(file), stop);
        if (!result)
            return {std::move(request), false, Result{}, true};
        return {std::move(request), true, std::move(*result), false};
    }
    void startOpening(Request request, std::optional<FileIdentity> held, bool evenWhenQuick,
                      std::shared_ptr<FileChangeWatch> watch)
    {
        request.identity = {};
        running = request;
        // an open stops soon; whether the decode after it does, the decode thread tells once it
        // knows the file
        stoppable = std::make_shared<std::atomic<bool>>(true);
        thread.run([this, decoder = decoder, request = std::move(request), held, evenWhenQuick,
                    watch = std::move(watch), stoppable = stoppable](std::stop_token stop) mutable {
            return delivery(this, decodedOpening(*decoder, std::move(request), held, evenWhenQuick,
                                                 watch.get(), *stoppable, stop));
        });
    }
    static Outcome decodedOpening(const Decoder &decoder, Request request,
                                  std::optional<FileIdentity> held, bool evenWhenQuick,
                                  FileChangeWatch *watch, std::atomic<bool> &stoppable,
                                  const std::stop_token &stop)
    {
        // the watch stands before the open, so that any change after it is told
        std::optional<FileChangeWatch::Ticket> ticket;
        if (watch)
            ticket = watch->ticketFor(request.file);
        FileHandle file = openRegularFile(request.file);
        Outcome unopened{request, false, Result{}, false};
        if (!file.isOpen()) {
            unopened.openError = file.error();
            unopened.openErrorText = file.errorString();
            // only a missing file is known to stay so: the folder tells when it comes
            if (file.error() == OpenError::Missing)
                unopened.ticket = std::move(ticket);
            return unopened;
        }
        const std::optional<FileIdentity> identity = identityOf(file);
        if (!identity) {
            unopened.unidentified = true;
            unopened.openErrorText = file.errorString();
            return unopened;
        }
        request.identity = *identity;
        if (ticket && !FileChangeWatch::isOwnFile(request.file, file))
            ticket.reset();
        if (identity == held ||
            (!evenWhenQuick && decoder.quickToDecode && decoder.quickToDecode(file, request))) {
            Outcome passedOver{std::move(request), false, Result{}, false};
            passedOver.ticket = std::move(ticket);
            return passedOver;
        }
        if (decoder.stopsWhenAsked && !decoder.stopsWhenAsked(file))
            stoppable = false;
        Outcome outcome = decoded(decoder, std::move(request), std::move(file), stop);
        outcome.ticket = std::move(ticket);
        return outcome;
    }
    // made on the decode thread, called on the lane's only while the lane is there: the
    // DecodeThread drops it else
    static DecodeThread::Delivery delivery(DecodeLane *lane, Outcome outcome)
    {
        return [lane, outcome = std::move(outcome)] {
            lane->running.reset();
            if (lane->whenFinished)
                lane->whenFinished(outcome);
        };
    }

    const std::shared_ptr<const Decoder> decoder;
    Finished whenFinished;
    std::optional<Request> running;
    // written by the decode thread of a decode that opens its file itself
    std::shared_ptr<std::atomic<bool>> stoppable = std::make_shared<std::atomic<bool>>(false);
    // last, so that it is the first to go: a delivery after it is never made
    DecodeThread thread;
};
