// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a picture file with Pillow, the system's Python imaging library, as an outside
// check of the files morvex-cli writes. Tests skip when no Python with Pillow is found.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "cli_process.h"
#include "library/pixels/rgba_image.h"
#include "tests/support/file_bytes.h"

namespace morvex::testing {

namespace pillow_detail {

inline bool succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Writes "MODE WIDTH HEIGHT\n" and then the picture's RGBA bytes, as Pillow reads argv[1],
// to argv[2].
constexpr const char* kPillowRead =
    "import sys\n"
    "from PIL import Image\n"
    "im = Image.open(sys.argv[1])\n"
    "im.load()\n"
    "head = ('%s %d %d\\n' % (im.mode, im.width, im.height)).encode()\n"
    "open(sys.argv[2], 'wb').write(head + im.convert('RGBA').tobytes())\n";

}  // namespace pillow_detail

// The system's Python first: the one on the path may be a separate installation without
// Pillow. Empty when none has it.
inline const std::string& pillow_python() {
    static const std::string python = [] {
        for (const char* p : {"/usr/bin/python3", "python3"}) {
            if (pillow_detail::succeeds(std::string(p) + " -c 'from PIL import Image'")) {
                return std::string(p);
            }
        }
        return std::string();
    }();
    return python;
}

struct PillowPicture {
    std::string mode;  // Pillow's mode of the file: "RGBA", "P", ...
    RgbaImage image;   // its pixels converted to RGBA
};

// The file as Pillow reads it; nothing when Pillow could not read it. The scratch folder takes
// the script and its output.
inline std::optional<PillowPicture> pillow_read(const std::filesystem::path& file,
                                                const std::filesystem::path& scratch) {
    const std::filesystem::path script = scratch / "pillow_read.py";
    const std::filesystem::path out = scratch / "pillow.out";
    const std::string text(pillow_detail::kPillowRead);
    write_bytes(script.string(), Bytes(text.begin(), text.end()));
    if (!pillow_detail::succeeds(pillow_python() + " " + shell_quoted(script.string()) + " " +
                                 shell_quoted(file.string()) + " " + shell_quoted(out.string()))) {
        return std::nullopt;
    }
    const Bytes bytes = read_bytes(out.string());
    const auto newline = std::find(bytes.begin(), bytes.end(), std::uint8_t('\n'));
    if (newline == bytes.end()) {
        return std::nullopt;
    }
    const std::string head(bytes.begin(), newline);
    const std::size_t space1 = head.find(' ');
    const std::size_t space2 = head.find(' ', space1 + 1);
    PillowPicture picture;
    picture.mode = head.substr(0, space1);
    picture.image.width = std::stoi(head.substr(space1 + 1, space2 - space1 - 1));
    picture.image.height = std::stoi(head.substr(space2 + 1));
    picture.image.pixels.assign(newline + 1, bytes.end());
    return picture;
}

}  // namespace morvex::testing
