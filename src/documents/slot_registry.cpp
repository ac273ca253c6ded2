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

bool names_existing_path(const Json& file) {
    if (!file.is_string()) return false;
    std::error_code ec;
    return std::filesystem::exists(registry_file_path(file.get<std::string>()), ec);
}

}  // namespace

std::string registry_file_text(const std::string& path_bytes) { return bytes_to_surrogates(path_bytes); }

std::filesystem::path registry_file_path(const std::string& file_text) {
    return std::filesystem::path(surrogates_to_bytes(file_text));
}

Json registry_load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return empty_registry();
    return parse_json(read_text_file(file), LoneSurrogates::KEEP_FILE_BYTES);
}

Json& registry_slots(Json& registry) {
    if (!registry.is_object()) throw DocumentError("autoload registry: the top level is not an object");
    if (!registry.contains("slots")) registry["slots"] = Json::array();
    Json& slots = registry["slots"];
    if (!slots.is_array()) throw DocumentError("autoload registry: \"slots\" is not a list");
    return slots;
}

bool registry_migrate(Json& slots) {
    if (slots.empty() || !slots.front().is_string()) return false;
    Json entries = Json::array();
    std::int64_t position = 0;
    for (const Json& path : slots) {
        if (!path.is_string())
            throw DocumentError("autoload registry: old-form entry is not a path: " + dump_compact(path));
        const std::string text = path.get<std::string>();
        Json entry = Json::object();
        entry["slot"] = ++position;
        entry["name"] = base_name_without_extension(text);
        entry["file"] = text;
        entries.push_back(std::move(entry));
    }
    slots = std::move(entries);
    return true;
}

std::vector<DroppedEntry> registry_drop_missing(Json& slots, bool drop_non_objects) {
    std::vector<DroppedEntry> dropped;
    Json kept = Json::array();
    for (const Json& entry : slots) {
        if (!entry.is_object()) {
            if (!drop_non_objects) require_object(entry);
            dropped.push_back({entry, DroppedEntry::Reason::NotObject});
            continue;
        }
        auto file = entry.find("file");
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
        require_object(entry);
        auto file = entry.find("file");
        if (file != entry.end() && file->is_string() && file->get<std::string>() == path) continue;
        kept.push_back(entry);
    }
    slots = std::move(kept);
}

bool registry_has_path(const Json& slots, const std::string& path) {
    for (const Json& entry : slots) {
        if (!entry.is_object()) continue;
        auto file = entry.find("file");
        if (file != entry.end() && file->is_string() && file->get<std::string>() == path) return true;
    }
    return false;
}

std::optional<Json> registry_make_room(Json& slots) {
    if (slots.size() < 5) return std::nullopt;
    Json last = slots.back();
    slots.erase(slots.end() - 1);
    return last;
}

std::int64_t registry_free_number(const Json& slots) {
    std::vector<double> used;
    for (const Json& entry : slots) {
        if (!entry.is_object()) continue;
        auto slot = entry.find("slot");
        if (slot == entry.end()) continue;
        if (auto number = slot_number(*slot)) used.push_back(*number);
    }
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
    registry["slots"] = slots;
    registry_write_object(file, registry);
}

void registry_write_object(const std::filesystem::path& file, const Json& registry) {
    std::string text;
    try {
        text = dump_document(registry);
    } catch (const JsonTextError& e) {
        throw FileWriteError("cannot write '" + file.string() + "': " + e.what(), EILSEQ);
    }
    write_file_atomic(file, text);
}

void last_path_write(const std::filesystem::path& file, const std::string& path) { write_file_atomic(file, path); }

std::optional<std::string> last_path_read(const std::filesystem::path& file) {
    std::string text = py_strip(read_text_file(file));
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace korvelt
