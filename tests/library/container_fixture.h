// SPDX-License-Identifier: GPL-3.0-or-later
// Library files made in code for the container tests: a scratch folder, whole files as bytes,
// and a way to run a step in a child process under a resource limit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "library/container/dat_records.h"
#include "library/pixels/colour.h"
#include "tests/support/file_bytes.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#endif

namespace morvex::testing {

// A fresh folder under the test temp folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "morvex-";
        name += info != nullptr ? info->name() : "test";
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        path_ =
            std::filesystem::temp_directory_path() /
            (name + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    // The names of the files in the folder.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::filesystem::path path_;
};

template <typename Array>
void append(Bytes& to, const Array& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// A palette of n colours, different for each start.
inline Palette test_palette(std::size_t n, std::uint8_t start = 1) {
    Palette p;
    for (std::size_t i = 0; i < n; ++i) {
        p.push_back(make_colour(std::uint8_t(start + i), std::uint8_t(start + 2 * i),
                                std::uint8_t(start + 3 * i)));
    }
    return p;
}

inline Bytes test_pixels(std::size_t n, std::uint8_t start = 7) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = std::uint8_t(start + i * 13);
    }
    return b;
}

// One image entry's bytes: its record, palette and pixel data.
struct TestEntry {
    ImageRecord record;
    Palette palette;
    Bytes pixels;
};

inline TestEntry test_entry(std::uint16_t group_id, std::uint16_t image_id, std::size_t colours,
                            std::size_t pixel_bytes, std::uint16_t format = kFormatTwoByte) {
    TestEntry e;
    e.record = *make_image_record(format, 32, 32, group_id, image_id, colours, pixel_bytes);
    e.palette = test_palette(colours, std::uint8_t(image_id));
    e.pixels = test_pixels(pixel_bytes, std::uint8_t(image_id));
    return e;
}

inline void append_entry(Bytes& to, const TestEntry& e) {
    append(to, e.record.serialize());
    for (Colour c : e.palette) {
        to.insert(to.end(), {red(c), green(c), blue(c)});
    }
    append(to, e.pixels);
}

// A one-group library of the kind code holding the entries, every count booked.
inline Bytes one_group_library(std::uint32_t kind_code, std::uint16_t group_id,
                               const std::vector<TestEntry>& entries) {
    FileHeader h;
    h.kind_code = kind_code;
    h.group_count = 1;
    h.group_block_length = kGroupRecordSize;
    GroupRecord g;
    g.group_id = group_id;
    Bytes area;
    for (const TestEntry& e : entries) {
        append_entry(area, e);
        g.image_count++;
        g.colour_count += e.record.colour_count;
    }
    g.data_length = std::uint32_t(area.size());
    h.image_count = g.image_count;
    h.image_data_length = g.data_length;
    h.colour_count = g.colour_count;
    Bytes out;
    append(out, h.serialize());
    append(out, g.serialize());
    append(out, area);
    return out;
}

// Runs step in a child process (POSIX) and returns its exit code; -1 when the child died by a
// signal. Limits apply to the child only: file size (RLIMIT_FSIZE, writes past it fail with
// EFBIG) and address space (RLIMIT_AS, a huge allocation fails).
struct ChildLimits {
    std::uint64_t max_file_size = 0;  // 0: no limit
    std::uint64_t max_memory = 0;     // 0: no limit
};

inline int run_in_child(const ChildLimits& limits, const std::function<int()>& step) {
#ifndef _WIN32
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (limits.max_file_size != 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{rlim_t(limits.max_file_size), rlim_t(limits.max_file_size)};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        if (limits.max_memory != 0) {
            rlimit r{rlim_t(limits.max_memory), rlim_t(limits.max_memory)};
            setrlimit(RLIMIT_AS, &r);
        }
        // Whatever happens, the child must not go on running the other tests.
        try {
            _exit(step());
        } catch (...) {
            _exit(99);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    (void)limits;
    return step();
#endif
}

// Whether run_in_child can limit the child's file size: not on Windows, where the step runs in
// this process without limits. Tests of a disk that fills up skip themselves there.
inline constexpr bool kChildFileSizeLimit =
#ifdef _WIN32
    false;
#else
    true;
#endif

// Sanitizer builds reserve far more address space than any sensible limit.
inline bool memory_limit_usable() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

}  // namespace morvex::testing
