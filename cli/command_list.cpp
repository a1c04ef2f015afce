// morvex-cli list FILE: the header's counts, then one line for each image entry.
//
//   kind=K groups=G images=I data=D colours=C
//   ordinal <tab> record offset <tab> format <tab> width <tab> height <tab> group id <tab>
//   image id <tab> colour count <tab> block length
//
// The format is the record's image format number: 25 for the packed and block-compressed
// pictures too (their colour count, listed, tells them apart); an entry of a format no decoder
// reads is listed like the others. Only the records are read. A library whose entries stop
// early is listed up to the faulty entry, the reason goes to err and the exit code is 1.
#include "cli/commands.h"
#include "library/container.h"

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
    Result<EntryWalker> walker = EntryWalker::open(args[0]);
    if (!walker) {
        err << "list: " << walker.error() << "\n";
        return kExitFailure;
    }
    print_header(walker->header(), out);
    while (const std::optional<WalkedEntry> entry = walker->next()) {
        print_entry(*entry, out);
    }
    if (!walker->stopped_because().empty()) {
        err << "list: \"" << args[0] << "\" is damaged: " << walker->stopped_because() << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace morvex::cli
