/*
 * Overwrites a file from its start and, if that fails, copies its old bytes back from a copy the
 * caller made beforehand. The order is open, any number of writes, then commit, which cuts the
 * file to the bytes written and syncs it. The first error is kept and stops later writes, and
 * commit then turns to abandon, which restores the old bytes. An opened rewriter that is destroyed
 * unfinished restores them too.
 */
#include "library/in_place_rewrite.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace morvex {

namespace {

constexpr std::size_t kCopyChunk = 1 << 16;

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

InPlaceRewriter::InPlaceRewriter(std::string target_path, std::string copy_path)
    : target_(std::move(target_path)), copy_(std::move(copy_path)) {}

InPlaceRewriter::~InPlaceRewriter() {
    if (opened_ && !done_) {
        (void)abandon();
    }
}

// Keeps only the first message, since later errors usually follow from it; every later call
// reports that one.
Status InPlaceRewriter::fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
    return Status::failure(error_);
}

Status InPlaceRewriter::open() {
    if (file_) {
        return Status::success();
    }
    // The copy is the only way back: it must hold as many bytes as the file before a byte of
    // the file is changed.
    const std::optional<std::uint64_t> kept = file_size_of(copy_);
    const std::optional<std::uint64_t> now = file_size_of(target_);
    // Only the sizes are compared, so the caller must have finished copying the current contents
    // before this call.
    if (!kept || !now || *kept != *now) {
        return Status::failure("Cannot write " + in_quotes(target_) + " in place: its copy " +
                               in_quotes(copy_) + " does not hold it in full; it is unchanged");
    }
    Result<BinaryFile> opened = BinaryFile::open(target_, BinaryFile::Mode::ReadWrite);
    if (!opened) {
        return Status::failure(opened.error());
    }
    file_.emplace(std::move(opened.value()));
    // From here on abandon and the destructor restore the file; before it they leave the file
    // alone.
    opened_ = true;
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
    // Becomes the file's final length in commit, so it grows only after a write that succeeded.
    written_ += size;
    return Status::success();
}

Status InPlaceRewriter::commit() {
    if (done_) {
        return error_.empty() ? Status::success() : Status::failure(error_);
    }
    if (!file_) {
        return fail("Cannot write " + in_quotes(target_) + ": it is not open");
    }
    // Cuts off what is left of longer old contents: 300 new bytes over 500 old ones would
    // otherwise keep the last 200.
    if (error_.empty() && (!file_->truncate(written_) || !file_->sync())) {
        (void)fail(file_->failure("Cannot write"));
    }
    // Closing can still report a write error, so the change counts as done only after it succeeds.
    if (error_.empty() && !file_->close()) {
        (void)fail(file_->failure("Cannot write"));
    }
    if (!error_.empty()) {
        return abandon();
    }
    done_ = true;
    file_.reset();
    return Status::success();
}

bool InPlaceRewriter::put_back_old_bytes() {
    // A fresh handle: the one that failed may still hold new bytes it could not write.
    if (file_) {
        file_->close();
        file_.reset();
    }
    Result<BinaryFile> to = BinaryFile::open(target_, BinaryFile::Mode::ReadWrite);
    Result<BinaryFile> from = BinaryFile::open(copy_, BinaryFile::Mode::Read);
    if (!to || !from) {
        return false;
    }
    const std::optional<std::uint64_t> length = from->size();
    if (!length || !from->seek(0) || !to->seek(0)) {
        return false;
    }
    std::vector<std::uint8_t> buffer(kCopyChunk);
    for (std::uint64_t left = *length; left > 0;) {
        // The last chunk takes only what is left: 150000 bytes go as 65536, 65536 and 18928.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyChunk));
        if (!from->read_exact(buffer.data(), n) || !to->write_all(buffer.data(), n)) {
            return false;
        }
        left -= n;
    }
    // The failed rewrite may have made the file longer than it was, so its old length is set again
    // before the sync.
    return to->truncate(*length) && to->sync() && to->close();
}

// Returns a failure even when the old bytes are back, because the change did not happen. An
// earlier error of the rewriter takes precedence over the caller's reason.
Status InPlaceRewriter::abandon(const Status& why) {
    std::string message = !error_.empty() ? error_ : why.ok() ? "" : why.error();
    if (message.empty()) {
        message = "The change to " + in_quotes(target_) + " was abandoned";
    }
    if (done_ || !opened_) {
        return Status::failure(message);
    }
    // Set before the restore, so that it is tried once and the destructor does not repeat it.
    done_ = true;
    const bool restored = put_back_old_bytes();
    if (!restored) {
        message += "; its old contents could not be put back and are kept in " + in_quotes(copy_);
    } else {
        message += "; it is unchanged";
    }
    return Status::failure(message);
}

}  // namespace morvex
