// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/in_place_rewrite.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace morvex {

namespace {

// Overwrites a file from its start while a rollback journal keeps the old contents. The calls run
// in order: open(), then write() and copy_old() in file order, then commit() or abandon(). The
// presence of journal_ means that there is something to restore, done_ means that the outcome is
// settled, and error_ holds the first failure, which blocks further writes. When writing, cutting,
// syncing or closing fails, commit() hands over to abandon(), which copies the old bytes back.
constexpr std::size_t kCopyChunk = 1 << 16;

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

InPlaceRewriter::InPlaceRewriter(std::string target_path, std::string journal_folder)
    : target_(std::move(target_path)), journal_folder_(std::move(journal_folder)) {}

// Covers a caller that returns early between open() and commit(). The status is dropped, so a
// caller that wants the message calls abandon() itself.
InPlaceRewriter::~InPlaceRewriter() {
    if (journal_ && !done_) {
        (void)abandon();
    }
}

// Keeps the first message and returns it for later failures too, since those tend to be
// consequences of the first.
Status InPlaceRewriter::fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
    return Status::failure(error_);
}

Status InPlaceRewriter::open(BinaryFile& old) {
    // A second journal would record contents that may already be partly overwritten, so a repeated
    // open() changes nothing.
    if (journal_) {
        return Status::success();
    }
    // Opened before the journal is written, so a target that cannot be written leaves no journal
    // behind.
    Result<BinaryFile> opened = BinaryFile::open(target_, BinaryFile::Mode::ReadWrite);
    if (!opened) {
        return Status::failure(opened.error());
    }
    const std::optional<std::uint64_t> length = old.size();
    if (!length) {
        return Status::failure(old.failure("Cannot tell the length of"));
    }
    // One range over the whole file, {0, 100} for 100 bytes, so that copy_old() can ask for any
    // part of it.
    const ByteRange whole{0, *length};
    Result<RollbackJournal> journal = RollbackJournal::write(
        target_, old, std::span<const ByteRange>(&whole, 1), journal_folder_);
    if (!journal) {
        return Status::failure(journal.error());
    }
    journal_.emplace(std::move(journal.value()));
    file_.emplace(std::move(opened.value()));
    // From here on failures go through fail(): the journal exists, and error_ makes a later
    // commit() restore the file.
    if (!file_->seek(0)) {
        return fail(file_->failure("Cannot write"));
    }
    return Status::success();
}

Status InPlaceRewriter::write(const void* data, std::size_t size) {
    if (!error_.empty()) {
        return Status::failure(error_);
    }
    if (!file_ || done_) {
        return fail("Cannot write " + in_quotes(target_) + ": it is not open");
    }
    if (size != 0 && !file_->write_all(data, size)) {
        return fail(file_->failure("Cannot write"));
    }
    // This count becomes the file's length in commit(), so it grows just after a write that
    // succeeded.
    written_ += size;
    return Status::success();
}

Status InPlaceRewriter::copy_old(std::uint64_t position, std::uint64_t length) {
    if (!journal_) {
        return fail("Cannot write " + in_quotes(target_) + ": it is not open");
    }
    // One buffer serves all rounds: 150000 bytes are copied as 65536, 65536 and 18928. A range
    // reaching past the old contents is refused by read_old().
    std::vector<std::uint8_t> buffer(std::size_t(std::min<std::uint64_t>(length, kCopyChunk)));
    while (length > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyChunk));
        if (!journal_->read_old(position, buffer.data(), n)) {
            return fail("Cannot read the old contents of " + in_quotes(target_) +
                        " from its journal " + in_quotes(journal_->path()));
        }
        if (Status s = write(buffer.data(), n); !s) {
            return s;
        }
        position += n;
        length -= n;
    }
    return Status::success();
}

Status InPlaceRewriter::commit() {
    if (done_) {
        return error_.empty() ? Status::success() : Status::failure(error_);
    }
    if (!file_ || !journal_) {
        return fail("Cannot write " + in_quotes(target_) + ": it is not open");
    }
    // New contents shorter than the old would leave an old tail without the cut. The sync has to
    // succeed while the journal still exists, or a power cut could leave neither version whole.
    if (error_.empty() && (!file_->truncate(written_) || !file_->sync())) {
        (void)fail(file_->failure("Cannot write"));
    }
    if (error_.empty() && !file_->close()) {
        (void)fail(file_->failure("Cannot write"));
    }
    if (!error_.empty()) {
        return abandon();
    }
    file_.reset();
    // Once the journal is gone the new contents are the file's.
    if (Status finished = journal_->finish(); !finished) {
        (void)fail(finished.error());
        return abandon();
    }
    done_ = true;
    return Status::success();
}

Status InPlaceRewriter::abandon(const Status& why) {
    // The first recorded failure wins over the caller's reason, and the general text below serves
    // when there is neither.
    std::string message = !error_.empty() ? error_ : why.ok() ? "" : why.error();
    if (message.empty()) {
        message = "The change to " + in_quotes(target_) + " was abandoned";
    }
    if (done_ || !journal_) {
        return Status::failure(message);
    }
    // Set before the restoring starts, so the destructor does not try it a second time.
    done_ = true;
    // The handle that failed may still hold new bytes it could not write.
    if (file_) {
        // Whatever the stream still flushes lands now, before roll_back() writes; flushed later,
        // it would overwrite restored bytes.
        file_->close();
        file_.reset();
    }
    const Status back = journal_->roll_back(target_);
    if (back && journal_->finish()) {
        message += "; it is unchanged";
    } else {
        message += "; its old contents could not be put back and are kept in " +
                   in_quotes(journal_->path()) +
                   ", which the next change or reading of it puts back";
    }
    return Status::failure(message);
}

}  // namespace morvex
