// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/whole_file_in_place.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>
#include <vector>

#include "library/io/file_io.h"
#include "library/io/rollback_journal.h"

namespace morvex {

namespace {

// Whole files written in place are text and pictures; the old contents are held in memory.
constexpr std::uint64_t kLargestFile = std::uint64_t(1) << 31;

// Puts back what differs from `old`: the changed bytes, then the old length. Bytes that were
// never touched are not written again, so a limit that stopped the new write cannot stop this.
void put_back(BinaryFile& file, const std::vector<std::uint8_t>& old) {
    std::vector<std::uint8_t> now;
    const auto size = file.size();
    if (!size || *size > kLargestFile) {
        return;
    }
    now.resize(std::size_t(*size));
    if (!file.seek(0) || !file.read_exact(now.data(), now.size())) {
        return;
    }
    const std::size_t common = std::min(now.size(), old.size());
    const auto first =
        std::mismatch(old.begin(), old.begin() + std::ptrdiff_t(common), now.begin());
    std::size_t from = std::size_t(first.first - old.begin());
    std::size_t to = from;
    for (std::size_t i = common; i > from; --i) {
        if (old[i - 1] != now[i - 1]) {
            to = i;
            break;
        }
    }
    if (now.size() < old.size()) {
        to = old.size();
    }
    if (to > from) {
        file.seek(from);
        file.write_all(old.data() + from, to - from);
    }
    if (now.size() > old.size()) {
        file.truncate(old.size());
    }
    file.sync();
}

// Whether the file holds exactly these bytes.
bool holds_exactly(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const Result<std::vector<std::uint8_t>> now = read_file_bytes(path, kLargestFile);
    return now && *now == bytes;
}

}  // namespace

Status overwrite_whole_file(const std::string& path, std::span<const std::uint8_t> bytes,
                            std::string* reason) {
    const auto failed = [&](int error) {
        const std::string why = std::generic_category().message(error);
        if (reason != nullptr) {
            *reason = why;
        }
        return Status::failure("Cannot write the new contents of \"" + path + "\": " + why);
    };
    // What an earlier write of the file, killed, left in its journal is put back first.
    if (Result<Recovery> recovered = roll_back_interrupted_write_locked(path); !recovered) {
        return Status::failure("Cannot write the new contents of \"" + path +
                               "\": " + recovered.error());
    }
    Result<BinaryFile> opened = BinaryFile::open(path, BinaryFile::Mode::ReadWrite);
    if (!opened) {
        return failed(errno);
    }
    BinaryFile& file = *opened;
    const auto size = file.size();
    if (!size || *size > kLargestFile) {
        return failed(size ? EFBIG : errno);
    }
    std::vector<std::uint8_t> old(static_cast<std::size_t>(*size));
    if (!file.seek(0) || !file.read_exact(old.data(), old.size())) {
        return failed(errno);
    }
    // A kill part way through must leave the old contents or the new: the old ones go to a
    // journal first, which the next write or reading of the file puts back.
    const ByteRange whole{0, old.size()};
    Result<RollbackJournal> journal =
        RollbackJournal::write(path, file, std::span<const ByteRange>(&whole, 1), journal_folder());
    if (!journal) {
        if (reason != nullptr) {
            *reason = journal.error();
        }
        return Status::failure(journal.error());
    }
    if (file.seek(0) && file.write_all(bytes.data(), bytes.size()) && file.truncate(bytes.size()) &&
        file.sync()) {
        if (file.close()) {
            if (Status finished = journal->finish(); !finished) {
                if (journal->roll_back(path)) {
                    (void)journal->finish();
                }
                return Status::failure(finished.error());
            }
            return Status::success();
        }
    }
    const int error = errno;
    file.close();
    if (Result<BinaryFile> again = BinaryFile::open(path, BinaryFile::Mode::ReadWrite)) {
        put_back(*again, old);
    }
    // The old contents are back: the journal has nothing more to do (when they could not be
    // put back, it stays and the next write or reading puts them back).
    if (holds_exactly(path, old)) {
        (void)journal->finish();
    }
    return failed(error);
}

}  // namespace morvex
