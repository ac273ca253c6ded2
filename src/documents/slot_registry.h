#pragma once
// The autoload slot registry (autoload_slots.json) and the last-path file (last_path.txt).
// Each component that touches them runs its own sequence of these steps on one copy of the
// registry held in memory; the file changes only at registry_write. The steps do not catch
// failures: they reach the component, which handles them by its own rule.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/mode.h"
#include "util/json.h"

namespace korvelt {

// A document's path as a registry entry's "file" text, and the path such a text names. The
// text is always the absolute, normal path (relative to the working folder) as the user
// named it, links kept; only a ".." that climbs out of a linked folder is resolved by the
// file system, so the text names the file that was read; the bytes of a file name that is
// not UTF-8 are kept as lone surrogates, so the entry still finds its file.
std::string registry_file_text(const std::string& path_bytes);
std::filesystem::path registry_file_path(const std::string& file_text);
// A "file" text as the log shows it: its stray file-name bytes as U+FFFD.
std::string registry_file_display(const std::string& file_text);

// True when two "file" texts name one document: the same text, the same spelling as
// registry_file_text gives it, or one existing file under two names (registries of older
// versions hold relative and unnormalised texts).
bool same_document(const std::string& a, const std::string& b);

// The document `mode` holds, when no other of `slots` holds it too: the one its registry
// entry and its archived file belong to. Nothing for a mode without a document.
std::optional<std::string> own_document(const std::vector<ModePtr>& slots, const Mode& mode);

// True for an entry that is an object whose "file" names the document `path` names.
bool entry_names_document(const Json& entry, const std::string& path);

// R1 Load: the parsed file, or {"slots": []} when no file exists. Only the entries' "file"
// texts keep the stray bytes of file names; every other text reads a lone surrogate as
// U+FFFD. Throws FileReadError or JsonTextError for a file that cannot be read or is no JSON.
Json registry_load(const std::filesystem::path& file);

// R2 Take the list: the "slots" member, added as an empty list when absent. Throws
// DocumentError when the registry is no object or "slots" is no list.
Json& registry_slots(Json& registry);

// R3 Migrate: a list whose first element is a text is taken as plain paths and replaced by
// entries {"slot": position from 1, "name": base name without extension, "file": path}.
// True when it migrated. Throws DocumentError for a later element that is no text.
bool registry_migrate(Json& slots);

// R4 Drop missing files: keeps an entry only when its "file" is present, not empty and
// names a path that exists. Returns the removed entries with the reason, in list order.
// An entry that is no object is removed when `drop_non_objects`, else it throws DocumentError.
struct DroppedEntry {
    enum class Reason { NotObject, NoFile, Missing };
    Json entry;
    Reason reason;
};
std::vector<DroppedEntry> registry_drop_missing(Json& slots, bool drop_non_objects);

// R5 Drop one path: removes every entry whose "file" names the document `path` names
// (same_document); entries without "file" stay. Throws DocumentError for an entry that is
// no object.
void registry_drop_path(Json& slots, const std::string& path);

// The position of the first entry whose "file" names the document `path` names (entries that
// are no object are passed over), or nothing.
std::optional<std::size_t> registry_find_path(const Json& slots, const std::string& path);

// A slot's entry following it to a new document: the first entry naming `earlier` becomes
// {"slot": its number, "name": name, "file": file} in its place, and every other entry
// naming `file` goes. False, changing nothing, when no entry names `earlier`. Throws
// DocumentError for an entry that is no object.
bool registry_move_entry(Json& slots, const std::string& earlier, const std::string& name, const std::string& file);

// R7 Free number: the smallest n from 1 that is no entry's "slot" (numbers compare by value).
std::int64_t registry_free_number(const Json& slots);

// R8 Add: appends {"slot": slot, "name": name, "file": file}.
void registry_add(Json& slots, std::int64_t slot, const std::string& name, const std::string& file);

// R9 Renumber: "slot" becomes 1, 2, 3 ... in list order; other members stay. Throws
// DocumentError for an entry that is no object.
void registry_renumber(Json& slots);

// R10 Write back: replaces the file with {"slots": slots} in the document layout (4-space
// indent, non-ASCII unescaped). Throws FileWriteError, also for a text that has no JSON
// form; the old file then stays as it was.
void registry_write(const std::filesystem::path& file, const Json& slots);
// The same for a whole registry object, its other members kept as they are.
void registry_write_object(const std::filesystem::path& file, const Json& registry);

// L1 Write last path: the file holds the path's text, UTF-8, no line end. Throws FileWriteError.
void last_path_write(const std::filesystem::path& file, const std::string& path);

// L2 Read last path: the whole file stripped of white space; nothing when that is empty.
// Throws FileReadError.
std::optional<std::string> last_path_read(const std::filesystem::path& file);

}  // namespace korvelt
