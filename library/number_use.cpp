#include "library/number_use.h"

#include <cstdint>
#include <vector>

#include "library/container.h"
#include "library/dat_records.h"

namespace picture_rules {

namespace {

// The ids of the group records, in file order; nothing when they cannot be read in full.
std::optional<std::vector<std::uint16_t>> groupIds(morvex::EntryWalker& walker) {
    std::vector<std::uint16_t> ids;
    morvex::BinaryFile& file = walker.file();
    for (int n = 0; n < walker.header().group_count; ++n) {
        morvex::GroupRecordBytes bytes{};
        if (!file.seek(morvex::kHeaderSize + std::uint64_t(n) * morvex::kGroupRecordSize) ||
            !file.read_exact(bytes.data(), bytes.size())) {
            return std::nullopt;
        }
        ids.push_back(morvex::GroupRecord::parse(bytes).group_id);
    }
    return ids;
}

std::optional<int> findShipGroup(morvex::EntryWalker& walker, int storedNumber, int exceptOrdinal) {
    const auto ids = groupIds(walker);
    if (!ids) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < ids->size(); ++i) {
        const int ordinal = int(i) + 1;
        if (ordinal != exceptOrdinal && (*ids)[i] == storedNumber) {
            return ordinal;
        }
    }
    return std::nullopt;
}

std::optional<int> findImage(morvex::LibraryKind kind, morvex::EntryWalker& walker,
                             int storedNumber, int exceptOrdinal) {
    std::vector<morvex::ImageRecord> records;
    while (const auto walked = walker.next()) {
        records.push_back(walked->record);
    }
    std::optional<std::uint16_t> group = morvex::created_group_id(kind);
    if (exceptOrdinal >= 1 && std::size_t(exceptOrdinal) <= records.size()) {
        group = records[std::size_t(exceptOrdinal - 1)].group_id;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int ordinal = int(i) + 1;
        if (ordinal != exceptOrdinal && records[i].image_id == storedNumber &&
            (!group || records[i].group_id == *group)) {
            return ordinal;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> findNumberUse(morvex::LibraryKind kind, const std::string& libraryPath,
                                 int storedNumber, int exceptOrdinal) {
    morvex::Result<morvex::EntryWalker> walker = morvex::EntryWalker::open(libraryPath);
    if (!walker || !walker->header().has_signature()) {
        return std::nullopt;
    }
    if (kind == morvex::LibraryKind::Ship) {
        return findShipGroup(*walker, storedNumber, exceptOrdinal);
    }
    return findImage(kind, *walker, storedNumber, exceptOrdinal);
}

std::string usedByEntryText(int number, int ordinal) {
    return std::to_string(number) + " is already used by entry " + std::to_string(ordinal);
}

std::string usedInLibraryText(int number, const std::string& libraryPath) {
    const std::size_t slash = libraryPath.find_last_of("\\/");
    const std::string name =
        slash == std::string::npos ? libraryPath : libraryPath.substr(slash + 1);
    return std::to_string(number) + " is already used in " + name;
}

}  // namespace picture_rules
