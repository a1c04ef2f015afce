// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli list FILE: the header's counts, then one line for each image entry.
//
//   kind=K groups=G images=I data=D colours=C
//   ordinal <tab> record offset <tab> format <tab> width <tab> height <tab> group id <tab>
//   image id <tab> colour count <tab> block length
//
// The format is the record's image format number: 25 for the packed and block-compressed
// pictures too (their colour count, listed, tells them apart); an entry of a format no decoder
// reads is listed like the others. Only the records are read. A library whose entries stop
// early is listed up to the faulty entry, the reason goes to err and the exit code is 1; so is
// a library whose ship group record and its image disagree on the group id. A library that an
// interrupted write left with a journal is first put back as it was, and err says so.
#include "cli/commands.h"
#include "library/container/container.h"
#include "library/io/rollback_journal.h"

namespace morvex::cli {

namespace {

void print_header(const FileHeader& h, std::ostream& out) {
    out << "kind=" << h.kind_code << " groups=" << h.group_count << " images=" << h.image_count
        << " data=" << h.image_data_length << " colours=" << h.colour_count << "\n";
}

void print_entry(const WalkedEntry& e, std::ostream& out) {
    const ImageRecord& r = e.record;
    out << e.ordinal << '\t' << e.position << '\t' << r.image_format << '\t' << r.block_width
        << '\t' << r.block_height << '\t' << r.group_id << '\t' << r.image_id << '\t'
        << r.colour_count << '\t' << r.block_length << "\n";
}

}  // namespace

int run_list(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        return kExitUsage;
    }
    // A write cut off by a kill is undone first, and said so.
    const Result<Recovery> recovered = roll_back_interrupted_write(args[0]);
    if (!recovered) {
        err << "list: " << recovered.error() << "\n";
        return kExitFailure;
    }
    if (*recovered == Recovery::RolledBack) {
        err << "list: " << rolled_back_message(args[0]) << "\n";
    }
    Result<EntryWalker> walker = EntryWalker::open(args[0]);
    if (!walker) {
        err << "list: " << walker.error() << "\n";
        return kExitFailure;
    }
    print_header(walker->header(), out);
    std::vector<WalkedEntry> entries;
    while (const std::optional<WalkedEntry> entry = walker->next()) {
        print_entry(*entry, out);
        entries.push_back(*entry);
    }
    if (!walker->stopped_because().empty()) {
        err << "list: \"" << args[0] << "\" is damaged: " << walker->stopped_because() << "\n";
        return kExitFailure;
    }
    // A ship group whose group record and image disagree on its number.
    std::vector<GroupRecord> groups;
    BinaryFile& file = walker->file();
    for (int n = 0; n < walker->header().group_count; ++n) {
        GroupRecordBytes bytes{};
        if (!file.seek(kHeaderSize + std::uint64_t(n) * kGroupRecordSize) ||
            !file.read_exact(bytes.data(), bytes.size())) {
            break;
        }
        groups.push_back(GroupRecord::parse(bytes));
    }
    if (const std::optional<std::string> torn = torn_group_reason(groups, entries)) {
        err << "list: " << damaged_message(args[0], *torn) << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace morvex::cli
