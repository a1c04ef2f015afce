// SPDX-License-Identifier: GPL-3.0-or-later
// Every write against every fault: a read-only file, a missing folder, a full disk, a write
// cut short, and a read-only folder (which takes no new file) alone and with the write cut
// short. Afterwards the user's file holds exactly its old bytes or exactly the new ones,
// success is reported only for the new ones, a failure carries a message naming the file, and
// no temporary file is left behind. Each case prints one line of the fault table.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>

#include "file_faults.h"
#include "scratch.h"
#include "write_cases.h"

namespace reliability {
namespace {

// Runs every write case under every fault as one parameterised test. The fixture first performs
// the write undisturbed in a reference folder and keeps the bytes before and after it. The test
// body then makes the same file in a second folder, puts the fault in place, repeats the write and
// compares the result with those two versions. This works only if a case makes the same bytes in
// both folders, which the body checks before it goes on.
enum class Fault {
    ReadOnlyFile,
    MissingFolder,
    FullDisk,
    CutShort,
    ReadOnlyFolder,
    ReadOnlyFolderCutShort
};

// The texts serve both the printed table and the test names, so they must stay different from each
// other even with spaces and punctuation taken out.
std::string fault_name(Fault f) {
    switch (f) {
        case Fault::ReadOnlyFile:
            return "read-only file";
        case Fault::MissingFolder:
            return "missing folder";
        case Fault::FullDisk:
            return "full disk";
        case Fault::CutShort:
            return "write cut short";
        case Fault::ReadOnlyFolder:
            return "read-only folder";
        case Fault::ReadOnlyFolderCutShort:
            return "read-only folder, write cut short";
    }
    return "";
}

// Lists the direct entries only, without going into subfolders. A set makes the comparison
// independent of the order in which the folder is read.
std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

struct Outcome {
    morvex::Status status = morvex::Status::success();
    std::string file_afterwards;
};

// googletest makes a new fixture object for each test, so no test sees the folders or files of
// another. The parameter holds the index of the case and the fault.
class WriteFaults : public ::testing::TestWithParam<std::tuple<std::size_t, Fault>> {
  protected:
    const WriteCase& write_case() const { return cases_[std::get<0>(GetParam())]; }
    Fault fault() const { return std::get<1>(GetParam()); }

    // The file before and after the write with nothing in its way.
    void SetUp() override {
        const std::string path = reference_.file(write_case().file_name);
        write_case().make(path);
        before_ = read_bytes(path);
        const morvex::Status written = write_case().write(path, reference_.path().string());
        // A fatal failure here keeps the test body from running, so it never compares against a
        // reference that was not written.
        ASSERT_TRUE(written) << written.error();
        after_ = read_bytes(path);
        // If the write changed nothing, old and new would be the same and the later checks could
        // not tell a lost change from a made one.
        ASSERT_NE(before_, after_);
    }

    // What the file holds now, for the table.
    std::string describe(const Bytes& now) const {
        if (now == before_) {
            return "old bytes";
        }
        if (now == after_) {
            return "complete new version";
        }
        return "DAMAGED";
    }

    // A failed write may leave either version, but never a mixture. A write that reports success
    // must have left the new one.
    void expect_whole(const morvex::Status& status, const std::string& path) const {
        const Bytes now = read_bytes(path);
        // Comparing inside one condition makes a failure print the size instead of the contents.
        EXPECT_TRUE(now == before_ || now == after_)
            << "the file is neither its old nor its new version (" << now.size() << " bytes)";
        if (status) {
            EXPECT_EQ(now, after_) << "success reported but the file does not hold the change";
        } else {
            EXPECT_NE(status.error().find(write_case().file_name), std::string::npos)
                << "the message does not name the file: " << status.error();
        }
    }

    // Prints one table row; `how` goes in brackets after the fault, for example the limit in
    // bytes.
    void report(const std::string& file_afterwards, const morvex::Status& status,
                const std::string& how = "") const {
        std::cout << "| " << write_case().name << " | " << fault_name(fault())
                  << (how.empty() ? "" : " (" + how + ")") << " | " << file_afterwards << " | "
                  << (status ? std::string("success") : "failure: " + status.error()) << " |\n";
    }

    std::vector<WriteCase> cases_ = plain_write_cases();
    Scratch reference_;
    // Kept apart from reference_, so that the undisturbed write leaves nothing in the folder where
    // the fault is tried.
    Scratch faulted_;
    Bytes before_;
    Bytes after_;
};

TEST_P(WriteFaults, FileStaysWholeAndTheUserIsTold) {
    const std::string folder = faulted_.path().string();
    const std::string path = faulted_.file(write_case().file_name);
    if (fault() == Fault::MissingFolder) {
        // Only the target's folder is absent. The folder for helper files exists, so the failure
        // must come from the target path.
        const std::string missing = faulted_.file("missing/" + write_case().file_name);
        const morvex::Status status = write_case().write(missing, folder);
        EXPECT_FALSE(status) << "a write into a missing folder reported success";
        EXPECT_FALSE(status.error().empty());
        // The write must not create the folder on its own either.
        EXPECT_FALSE(std::filesystem::exists(faulted_.file("missing")));
        report("no file made", status);
        return;
    }
    write_case().make(path);
    // before_ came from another folder, so a case whose bytes depend on the path or the time is
    // caught here.
    ASSERT_EQ(read_bytes(path), before_) << "the case does not make the same file twice";
    const std::set<std::string> names_before = names_in(faulted_.path());

    morvex::Status status = morvex::Status::success();
    std::string afterwards;
    if (fault() == Fault::ReadOnlyFile) {
        const ReadOnlyFile read_only(path);
        status = write_case().write(path, folder);
        // With this method a folder stands at the path, so there are no bytes to compare; the
        // write must fail and leave the folder there. With the others a success is accepted too,
        // if the file is complete.
        if (read_only.method() == ReadOnlyMethod::FolderInPlace) {
            EXPECT_FALSE(status);
            EXPECT_TRUE(std::filesystem::is_directory(path));
            afterwards = "folder still in place";
        } else {
            expect_whole(status, path);
            afterwards = describe(read_bytes(path));
        }
        report(afterwards, status, std::string(method_name(read_only.method())));
    } else if (fault() == Fault::ReadOnlyFolder || fault() == Fault::ReadOnlyFolderCutShort) {
        const ReadOnlyFolder read_only(folder);
        if (!read_only.holds()) {
            // Leaves the test at once, so neither the write nor the check for leftover files runs.
            GTEST_SKIP() << "nothing stops new files in " << folder;
        }
        const bool cut_short = fault() == Fault::ReadOnlyFolderCutShort;
        // Worked out before the limit applies and while the file still has its old contents,
        // because some cases look up a record in it. A case cut just below a new size of 2000
        // bytes gets 1999.
        const std::uint64_t limit = cut_short ? write_case().cut_short_at(path, after_.size())
                                              : std::uint64_t(RLIM_INFINITY);
        {
            // The inner block ends the limit before the checks and the printing, so only the write
            // runs under it.
            const FileSizeLimit full(limit);
            status = write_case().write(path, folder);
        }
        expect_whole(status, path);
        // Where the folder takes no new file a whole-file write goes into the file itself.
        if (!cut_short && !write_case().makes_files_in_folder) {
            EXPECT_TRUE(status) << status.error();
        }
        report(describe(read_bytes(path)), status,
               std::string(method_name(read_only.method())) +
                   (cut_short ? ", limit " + std::to_string(limit) + " bytes" : ""));
    } else {
        // A full disk is played by a limit of 0, under which no file can take a single byte; a cut
        // write gets part of the way.
        const std::uint64_t limit =
            fault() == Fault::FullDisk ? 0 : write_case().cut_short_at(path, after_.size());
        {
            const FileSizeLimit full(limit);
            status = write_case().write(path, folder);
        }
        expect_whole(status, path);
        report(describe(read_bytes(path)), status, "limit " + std::to_string(limit) + " bytes");
    }
    // Nothing is left behind but the copy that add ship group takes first.
    std::set<std::string> names_after = names_in(faulted_.path());
    // Erasing a name that is absent does nothing, so the copy is allowed but not required. The
    // comparison also notices if the user's file has gone.
    names_after.erase("SHIP.tmp");
    EXPECT_EQ(names_after, names_before);
}

// Test names may hold only letters, digits and underscores, so everything else is dropped and the
// next letter made a capital: "append image_read-only file" becomes "AppendImageReadOnlyFile".
std::string case_name(const ::testing::TestParamInfo<WriteFaults::ParamType>& info) {
    std::string name = plain_write_cases()[std::get<0>(info.param)].name + "_" +
                       fault_name(std::get<1>(info.param));
    std::string out;
    bool upper = true;
    for (char c : name) {
        // The cast is needed because isalnum and toupper are undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

// Range leaves out its end, so the indexes run from 0 to the last case. Nine cases and six faults
// make 54 tests, and a case added to the table joins without a change here.
INSTANTIATE_TEST_SUITE_P(
    EveryWrite, WriteFaults,
    ::testing::Combine(::testing::Range<std::size_t>(0, plain_write_cases().size()),
                       ::testing::Values(Fault::ReadOnlyFile, Fault::MissingFolder, Fault::FullDisk,
                                         Fault::CutShort, Fault::ReadOnlyFolder,
                                         Fault::ReadOnlyFolderCutShort)),
    case_name);

}  // namespace
}  // namespace reliability
