/*
 * Registry entries tie a slot number and name to a document path, and the functions here load,
 * repair, edit and write that list. Callers load the registry, take its list with registry_slots,
 * migrate it, change it in memory and write it back, so an exception on the way leaves the file
 * alone. Path bytes that are not valid UTF-8 travel through JSON as lone surrogates and become
 * bytes again when the file system is asked. Whether two paths mean one document is decided in
 * same_document, which finding, moving and dropping entries share.
 */
#include "documents/slot_registry.h"

#include <cerrno>
#include <system_error>

#include "documents/file_names.h"
#include "documents/profile_document.h"
#include "util/convert.h"
#include "util/json_text.h"
#include "util/safe_file.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

Json empty_registry() {
    Json registry = Json::object();
    registry["slots"] = Json::array();
    return registry;
}

void require_object(const Json& entry) {
    if (!entry.is_object()) throw DocumentError("autoload registry: entry is not an object: " + dump_compact(entry));
}

// The numeric value of a "slot" member (a bool counts as 0 or 1), nothing for any other kind.
std::optional<double> slot_number(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

// A path's absolute, normal form as the user named it: links stay in it (a linked folder may
// be pointed elsewhere later, and the user's own name still finds the file). Only where a
// ".." climbs out of a link is the file system asked where it leads, so "<link>/../Tief.json"
// names the Tief.json beside the link's target, the file that was read; a ".." out of a plain
// folder (or one that is not there) just drops it.
std::filesystem::path absolute_normal(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // When no absolute form can be had, the path is still normalized as given.
    if (ec) absolute = path;
    fs::path normal;
    for (const fs::path& part : absolute) {
        if (part == ".") continue;
        if (part != "..") {
            normal /= part;
            continue;
        }
        // The parts gathered so far are tested, not the whole path. For "/a/b/../c" with b a plain
        // folder, normal goes from /a/b to /a and then /a/c; were b a link to /x/y, it would
        // become /x/y, then /x, then /x/c. If the link cannot be resolved, the folder holding it
        // is used.
        if (fs::is_symlink(fs::symlink_status(normal, ec))) {
            const fs::path resolved = fs::weakly_canonical(normal, ec);
            if (!ec) normal = resolved;
        }
        // A ".." at the root has nothing left to remove, so the root stays.
        normal = normal.has_relative_path() ? normal.parent_path() : normal;
    }
    return normal.lexically_normal();
}

// A text with every lone surrogate read as U+FFFD.
std::string without_file_bytes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (surrogate_at(text, i)) {
            append_utf8(out, 0xFFFD);
            // A surrogate is encoded in three bytes, and all three must be skipped or the rest
            // would be copied as broken text.
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The value with every text in it, member names too, read without file bytes.
Json plain_texts(const Json& value) {
    if (value.is_string()) return without_file_bytes(value.get<std::string>());
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& element : value) out.push_back(plain_texts(element));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        // Names that differ only in their surrogates become equal here, and the later member's
        // value then wins.
        for (auto it = value.begin(); it != value.end(); ++it) out[without_file_bytes(it.key())] = plain_texts(it.value());
        return out;
    }
    return value;
}

// An entry of "slots": a plain path (the older form) or an entry's "file" keeps its bytes.
Json entry_texts(const Json& entry) {
    if (entry.is_string()) return entry;
    if (!entry.is_object()) return plain_texts(entry);
    Json out = Json::object();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        // The exception covers a text "file" only, since its surrogates stand for real path bytes;
        // replacing them with U+FFFD would name a different file.
        const bool file = it.key() == "file" && it.value().is_string();
        out[without_file_bytes(it.key())] = file ? it.value() : plain_texts(it.value());
    }
    return out;
}

bool names_existing_path(const Json& file) {
    // A "file" that is no text, such as 5, names nothing, so registry_drop_missing lists it as
    // Missing.
    if (!file.is_string()) return false;
    std::error_code ec;
    return std::filesystem::exists(registry_file_path(file.get<std::string>()), ec);
}

}  // namespace

std::string registry_file_text(const std::string& path_bytes) {
    // The path is made absolute first, so a stored entry does not depend on the working directory
    // of a later start.
    return bytes_to_surrogates(absolute_normal(path_bytes).string());
}

std::filesystem::path registry_file_path(const std::string& file_text) {
    return std::filesystem::path(surrogates_to_bytes(file_text));
}

std::string registry_file_display(const std::string& file_text) {
    return utf8_replace_invalid(surrogates_to_bytes(file_text));
}

bool same_document(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::filesystem::path path_a = absolute_normal(registry_file_path(a));
    const std::filesystem::path path_b = absolute_normal(registry_file_path(b));
    // Comparing the normal forms lets two spellings match even when the file no longer exists; the
    // file system check below needs both to be there.
    if (path_a == path_b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(path_a, path_b, ec);  // false when either is missing
}

std::optional<std::string> own_document(const std::vector<ModePtr>& slots, const Mode& mode) {
    if (!mode.document) return std::nullopt;
    for (const ModePtr& other : slots) {
        // The mode itself is skipped by address, so a second slot with the same document counts as
        // another holder. Returning nothing then tells the callers to leave that document's entry
        // alone.
        if (other && other.get() != &mode && other->document && same_document(*other->document, *mode.document))
            return std::nullopt;
    }
    return mode.document;
}

bool entry_names_document(const Json& entry, const std::string& path) {
    if (!entry.is_object()) return false;
    auto file = entry.find("file");
    return file != entry.end() && file->is_string() && same_document(file->get<std::string>(), path);
}

Json registry_load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return empty_registry();
    const Json parsed = parse_json(read_text_file(file), LoneSurrogates::KEEP_FILE_BYTES);
    // Another top-level kind is passed on instead of rejected here; registry_slots is what throws
    // for it.
    if (!parsed.is_object()) return plain_texts(parsed);
    Json registry = Json::object();
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        if (it.key() == "slots" && it.value().is_array()) {
            Json slots = Json::array();
            for (const Json& entry : it.value()) slots.push_back(entry_texts(entry));
            registry["slots"] = std::move(slots);
        } else {
            registry[without_file_bytes(it.key())] = plain_texts(it.value());
        }
    }
    return registry;
}

Json& registry_slots(Json& registry) {
    if (!registry.is_object()) throw DocumentError("autoload registry: the top level is not an object");
    // A missing list is added to the registry itself, so the returned reference points into the
    // caller's object and edits through it are seen there. It must not outlive that object.
    if (!registry.contains("slots")) registry["slots"] = Json::array();
    Json& slots = registry["slots"];
    if (!slots.is_array()) throw DocumentError("autoload registry: \"slots\" is not a list");
    return slots;
}

bool registry_migrate(Json& slots) {
    // The first entry alone decides the form. An empty list or one starting with an object is left
    // as it is.
    if (slots.empty() || !slots.front().is_string()) return false;
    Json entries = Json::array();
    std::int64_t position = 0;
    for (const Json& path : slots) {
        if (!path.is_string())
            throw DocumentError("autoload registry: old-form entry is not a path: " + dump_compact(path));
        const std::string text = path.get<std::string>();
        Json entry = Json::object();
        // Numbers follow list positions from 1: a second path "/p/Tag.json" becomes slot 2 with
        // the name "Tag".
        entry["slot"] = ++position;
        entry["name"] = base_name_without_extension(text);
        entry["file"] = text;
        entries.push_back(std::move(entry));
    }
    // The list is replaced only after every path was converted, so a throw above leaves it in its
    // old form.
    slots = std::move(entries);
    return true;
}

std::vector<DroppedEntry> registry_drop_missing(Json& slots, bool drop_non_objects) {
    std::vector<DroppedEntry> dropped;
    Json kept = Json::array();
    for (const Json& entry : slots) {
        if (!entry.is_object()) {
            // With drop_non_objects false this call throws, since the entry is known to be no
            // object; the lines after it serve the true case.
            if (!drop_non_objects) require_object(entry);
            dropped.push_back({entry, DroppedEntry::Reason::NotObject});
            continue;
        }
        auto file = entry.find("file");
        // A missing, null or empty "file" counts as NoFile and is kept apart from a path whose
        // file is gone, so that callers can report the two differently.
        if (file == entry.end() || !truthy(*file)) {
            dropped.push_back({entry, DroppedEntry::Reason::NoFile});
        } else if (!names_existing_path(*file)) {
            dropped.push_back({entry, DroppedEntry::Reason::Missing});
        } else {
            kept.push_back(entry);
        }
    }
    slots = std::move(kept);
    return dropped;
}

void registry_drop_path(Json& slots, const std::string& path) {
    Json kept = Json::array();
    for (const Json& entry : slots) {
        // An entry that is no object throws before slots is assigned, so the caller's list is
        // unchanged.
        require_object(entry);
        if (!entry_names_document(entry, path)) kept.push_back(entry);
    }
    slots = std::move(kept);
}

std::optional<std::size_t> registry_find_path(const Json& slots, const std::string& path) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (entry_names_document(slots[i], path)) return i;
    }
    return std::nullopt;
}

bool registry_move_entry(Json& slots, const std::string& earlier, const std::string& name, const std::string& file) {
    const std::optional<std::size_t> own = registry_find_path(slots, earlier);
    if (!own) return false;
    // The old number is carried over whatever its kind; an entry without one gets the lowest free
    // number.
    const Json number = slots[*own].contains("slot") ? slots[*own]["slot"] : Json(registry_free_number(slots));
    Json kept = Json::array();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The own entry is handled before the path test below, so it stays even when the new file
        // equals the earlier one. It is rebuilt with three members, and others it had are lost.
        if (i == *own) {
            kept.push_back({{"slot", number}, {"name", name}, {"file", file}});
            continue;
        }
        require_object(slots[i]);
        // Another entry already naming the new file goes. Moving slot 2 from A to B while slot 3
        // holds B leaves B in slot 2 alone.
        if (!entry_names_document(slots[i], file)) kept.push_back(slots[i]);
    }
    slots = std::move(kept);
    return true;
}

std::int64_t registry_free_number(const Json& slots) {
    std::vector<double> used;
    for (const Json& entry : slots) {
        if (!entry.is_object()) continue;
        auto slot = entry.find("slot");
        if (slot == entry.end()) continue;
        if (auto number = slot_number(*slot)) used.push_back(*number);
    }
    // The lowest unused number from 1 is taken: 1, 2 and 4 give 3. A fraction such as 1.5 blocks
    // nothing, and the loop ends because the used numbers are finite.
    for (std::int64_t n = 1;; ++n) {
        bool taken = false;
        for (double u : used) taken = taken || u == static_cast<double>(n);
        if (!taken) return n;
    }
}

void registry_add(Json& slots, std::int64_t slot, const std::string& name, const std::string& file) {
    Json entry = Json::object();
    entry["slot"] = slot;
    entry["name"] = name;
    entry["file"] = file;
    // Duplicates are not looked for, so a caller drops entries for the same file before adding.
    slots.push_back(std::move(entry));
}

void registry_renumber(Json& slots) {
    std::int64_t number = 0;
    for (Json& entry : slots) {
        require_object(entry);
        entry["slot"] = ++number;
    }
}

void registry_write(const std::filesystem::path& file, const Json& slots) {
    Json registry = Json::object();
    // The written object holds "slots" and nothing else; a caller that must keep other top-level
    // members uses registry_write_object.
    registry["slots"] = slots;
    registry_write_object(file, registry);
}

void registry_write_object(const std::filesystem::path& file, const Json& registry) {
    std::string text;
    try {
        // The text is produced before the file is opened for writing, and a text that JSON cannot
        // carry is reported as a write failure, so callers have one error type for both causes.
        text = dump_document(registry);
    } catch (const JsonTextError& e) {
        throw FileWriteError("cannot write '" + file.string() + "': " + e.what(), EILSEQ);
    }
    write_file_atomic(file, text);
}

void last_path_write(const std::filesystem::path& file, const std::string& path) { write_file_atomic(file, path); }

std::optional<std::string> last_path_read(const std::filesystem::path& file) {
    std::string text = py_strip(read_text_file(file));
    // A blank file means that no path is recorded, which differs from a file that cannot be read.
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace korvelt
