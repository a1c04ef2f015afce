// SPDX-License-Identifier: GPL-3.0-or-later
// Every write against a target that exists and is not a regular file: a null device, a FIFO, a
// folder. Each is refused with ""FILE" is not a regular file; it is unchanged" and stays what it
// was: the device a device, the FIFO a FIFO that received nothing, the folder a folder with its
// contents. A symbolic link to a regular file is still followed, and the write goes through.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "scratch.h"
#include "write_cases.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

enum class Target { NullDevice, Fifo, Folder };

std::string target_name(Target t) {
    switch (t) {
        case Target::NullDevice:
            return "NullDevice";
        case Target::Fifo:
            return "Fifo";
        case Target::Folder:
            return "Folder";
    }
    return "";
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class NonRegularTarget : public ::testing::TestWithParam<std::tuple<std::size_t, Target>> {
  protected:
    const WriteCase& write_case() const { return cases_[std::get<0>(GetParam())]; }
    Target target() const { return std::get<1>(GetParam()); }

    void TearDown() override {
        if (fifo_end_ >= 0) {
            ::close(fifo_end_);
        }
    }

    // Makes the target at path. A null device of our own (the real /dev/null is not put at
    // risk); the FIFO is held open at both ends without blocking, so that no open of it waits
    // and whatever a write put into it can be read back.
    void make(const std::string& path) {
        switch (target()) {
            case Target::NullDevice:
                if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                    GTEST_SKIP() << "no device node can be made here";
                }
                break;
            case Target::Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
                fifo_end_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
                ASSERT_GE(fifo_end_, 0);
                break;
            case Target::Folder:
                fs::create_directory(path);
                write_bytes(path + "/inside.txt", Bytes{'k', 'e', 'p', 't'});
                break;
        }
    }

    void expect_unchanged(const std::string& path) const {
        struct stat now {};
        ASSERT_EQ(::lstat(path.c_str(), &now), 0) << path << " is gone";
        switch (target()) {
            case Target::NullDevice:
                EXPECT_TRUE(S_ISCHR(now.st_mode)) << path << " is no longer a device";
                break;
            case Target::Fifo: {
                EXPECT_TRUE(S_ISFIFO(now.st_mode)) << path << " is no longer a FIFO";
                std::uint8_t byte = 0;
                EXPECT_LT(::read(fifo_end_, &byte, 1), 1) << "the write went into the FIFO";
                break;
            }
            case Target::Folder:
                EXPECT_TRUE(S_ISDIR(now.st_mode)) << path << " is no longer a folder";
                EXPECT_EQ(read_bytes(path + "/inside.txt"), (Bytes{'k', 'e', 'p', 't'}));
                break;
        }
    }

    std::vector<WriteCase> cases_ = plain_write_cases();
    Scratch scratch_;
    int fifo_end_ = -1;
};

TEST_P(NonRegularTarget, IsRefusedAndStaysAsItWas) {
    const std::string folder = scratch_.path().string();
    const std::string path = scratch_.file(write_case().file_name);
    make(path);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const std::set<std::string> names_before = names_in(scratch_.path());

    const morvex::Status status = write_case().write(path, folder);

    ASSERT_FALSE(status) << write_case().name << " reported success";
    EXPECT_NE(status.error().find("\"" + path + "\" is not a regular file; it is unchanged"),
              std::string::npos)
        << status.error();
    expect_unchanged(path);
    // Refused before anything else: no temporary file, no SHIP.tmp copy.
    EXPECT_EQ(names_in(scratch_.path()), names_before);
}

// The same through a symbolic link: the link is followed to what it names, which is refused.
TEST_P(NonRegularTarget, ThroughASymbolicLinkIsRefusedToo) {
    const std::string folder = scratch_.path().string();
    const std::string path = scratch_.file("real_" + write_case().file_name);
    make(path);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const std::string link = scratch_.file(write_case().file_name);
    fs::create_symlink(path, link);

    const morvex::Status status = write_case().write(link, folder);

    ASSERT_FALSE(status) << write_case().name << " reported success";
    EXPECT_NE(status.error().find("is not a regular file; it is unchanged"), std::string::npos)
        << status.error();
    expect_unchanged(path);
    EXPECT_TRUE(fs::is_symlink(link));
}

std::string case_name(const ::testing::TestParamInfo<NonRegularTarget::ParamType>& info) {
    const std::string write = plain_write_cases()[std::get<0>(info.param)].name;
    std::string name;
    bool upper = true;
    for (char c : write) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name + "_" + target_name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWrite, NonRegularTarget,
    ::testing::Combine(::testing::Range<std::size_t>(0, plain_write_cases().size()),
                       ::testing::Values(Target::NullDevice, Target::Fifo, Target::Folder)),
    case_name);

// A symbolic link to a regular file stays a way to write it: every write goes through.
class LinkToRegularFile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LinkToRegularFile, IsFollowedAndTheFileWritten) {
    const WriteCase write_case = plain_write_cases()[GetParam()];
    Scratch scratch;
    const std::string real = scratch.file("real_" + write_case.file_name);
    write_case.make(real);
    const Bytes before = read_bytes(real);
    const std::string link = scratch.file(write_case.file_name);
    fs::create_symlink(real, link);

    const morvex::Status status = write_case.write(link, scratch.path().string());

    ASSERT_TRUE(status) << status.error();
    EXPECT_NE(read_bytes(real), before);
    EXPECT_TRUE(fs::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, LinkToRegularFile,
                         ::testing::Range<std::size_t>(0, plain_write_cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             const std::string write = plain_write_cases()[info.param].name;
                             std::string name;
                             for (char c : write) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     name += c;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace reliability
