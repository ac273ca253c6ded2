/*
 * Walks the firmware database controller by controller, looks for each entry's image on disk, has
 * esptool inspect it and stores the result in the entry itself. The whole run works on one
 * document in memory: analyze_database reads it, annotate_entry changes its entries through
 * references and raises the shared counts, and the file is written once, after the last entry. A
 * member of the wrong shape throws on the way, so such a run leaves the file as it was even when
 * part of the report is already printed.
 */
#include "firmware/database_annotator.h"

#include <ctime>

#include "firmware/firmware_database.h"
#include "firmware/flash_addresses.h"
#include "firmware/image_info.h"
#include "util/ascii.h"
#include "util/clock.h"
#include "util/convert.h"
#include "util/settings.h"

namespace korvelt {

namespace fs = std::filesystem;

namespace {

const std::string RULE(70, '=');
const std::string THIN_RULE(70, '-');

// A member that must be of the given kind when it is not empty; an empty one (or none)
// gives the empty value.
Json container_member(const Json& object, const char* key, const Json& empty) {
    const auto it = object.find(key);
    if (it == object.end() || !truthy(*it)) return empty;
    // The wanted kind is that of `empty`: with Json::array(), a non-empty text under "firmwares"
    // throws "firmwares" is no list.
    if (it->type() != empty.type())
        throw std::runtime_error(std::string("\"") + key + "\" is no " + (empty.is_object() ? "object" : "list"));
    return *it;
}

void require_object(const Json& value, const std::string& what) {
    if (!value.is_object()) throw std::runtime_error(what + " is no JSON object");
}

// A finished entry has raised total and exactly one of the other three, so five entries with one
// missing and one failing image give 5 = 3 + 1 + 1.
struct Counts {
    int total = 0, analyzed = 0, missing = 0, failed = 0;
};

void print_success_output(std::ostream& out, const std::string& output) {
    for (const std::string_view line : split_lines(output)) {
        const std::string text = py_strip(line);
        if (!text.empty()) out << "      " << text << "\n";
    }
}

// The chip's name as MCU ids write it: "ESP32-S3" is "esp32s3".
std::string chip_key(const std::string& name) {
    std::string key;
    for (const char c : ascii_lower(name))
        if (c != '-' && c != '_' && c != ' ') key += c;
    return key;
}

void annotate_entry(std::ostream& out, const AnnotatorPaths& paths, const std::string& mcu_id,
                    const std::optional<std::string>& flash_address, Json& firmware, Counts& counts) {
    require_object(firmware, "a firmware entry of " + mcu_id);
    ++counts.total;
    out << "\n";
    out << "📦 " << member_text(firmware, "file", "<kein Dateiname>") << "\n";
    out << "   Version: " << member_text(firmware, "version", "<unbekannt>") << "\n";
    out << "   Datum:   " << member_text(firmware, "date", "<unbekannt>") << "\n";

    const std::optional<fs::path> local = find_local_firmware(paths, mcu_id, firmware);
    if (!local) {
        ++counts.missing;
        out << "   ⚠️ BIN lokal nicht gefunden\n";
        // Only the flag changes here: an "analysis" stored by an earlier run stays in the entry,
        // since the image it described cannot be inspected now.
        firmware["local_available"] = false;
        return;
    }
    out << "   📁 BIN: " << local->string() << "\n";
    firmware["local_available"] = true;
    const ImageInspection inspection = inspect_with_esptool(*local);
    if (inspection.success) {
        ++counts.analyzed;
        out << "   ✅ esptool image-info erfolgreich\n";
        Json analysis = parse_esptool_output(inspection.output);
        if (flash_address) analysis["flash_address"] = *flash_address;
        // Another chip's image under this id would be flashed onto the wrong board: say so.
        const auto chip = analysis.find("detected_chip");
        // Both sides go through chip_key, so "ESP32-S3" matches the id "esp32s3", while "ESP32-C3"
        // under that id gives "esp32c3" and a warning. The warning changes nothing else: the entry
        // still counts as analyzed and keeps the result.
        if (chip != analysis.end() && chip->is_string() && chip_key(chip->get<std::string>()) != chip_key(mcu_id))
            out << "   ⚠️ " << local->filename().string() << " is listed under \"" << mcu_id
                << "\", but esptool reports an " << chip->get<std::string>() << " image\n";
        firmware["analysis"] = analysis;
        print_success_output(out, inspection.output);
    } else {
        ++counts.failed;
        out << "   ⚠️ esptool konnte BIN nicht analysieren\n";
        out << "      " << inspection.output << "\n";
        // Replaces the whole earlier analysis, so no values of a former successful run, flash
        // address included, remain beside the error.
        firmware["analysis"] = Json{{"error", inspection.output}};
    }
}

// Local time without a UTC offset, to the second.
std::string now_iso() {
    return format_date_time(local_date_time(std::time(nullptr)), "%Y-%m-%dT%H:%M:%S");
}

}  // namespace

AnnotatorPaths annotator_paths_from_settings() {
    AnnotatorPaths paths;
    paths.database_dir = settings::get_or("DATABASE_DIR", "");
    // DATABASE_FILE wins over the default inside DATABASE_DIR. With neither set the file path
    // stays empty, which analyze_database reports as not found.
    if (const auto file = settings::get("DATABASE_FILE"))
        paths.database_file = *file;
    else if (!paths.database_dir.empty())
        paths.database_file = paths.database_dir / "firmware_database.json";
    return paths;
}

std::optional<fs::path> find_local_firmware(const AnnotatorPaths& paths, const std::string& mcu_id,
                                            const Json& firmware) {
    const auto file = firmware.find("file");
    // The type is tested before the name because is_plain_name needs a string. Both names become
    // path parts below, so a "/" or ".." in either would lead out of the chip's folder; such an
    // entry counts as missing.
    if (file == firmware.end() || !file->is_string() || !is_plain_name(*file) || !is_plain_name(mcu_id))
        return std::nullopt;
    // Joined to an empty directory, the names would form a relative path and be looked up in the
    // current working directory.
    if (paths.database_dir.empty()) return std::nullopt;
    const fs::path candidate = paths.database_dir / mcu_id / file->get<std::string>();
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as not found instead of throwing
    // and ending the run.
    if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
    return candidate;
}

int analyze_database(const AnnotatorPaths& paths, std::ostream& out) {
    std::error_code ec;
    if (paths.database_file.empty() || !fs::exists(paths.database_file, ec)) {
        out << "❌ Datei nicht gefunden: "
            << (paths.database_file.empty() ? std::string("firmware_database.json (DATABASE_DIR ist nicht gesetzt)")
                                            : paths.database_file.string())
            << "\n";
        return 1;
    }
    Json document = read_firmware_database(paths.database_file);
    require_object(document, "the document");
    const auto listed = document.find("controllers");
    // An empty catalogue ends the run with status 0 before any write, so no summary is stored
    // either.
    if (listed == document.end() || !truthy(*listed)) {
        out << "❌ Keine Controller in der Datenbank gefunden.\n";
        return 0;
    }
    require_object(*listed, "\"controllers\"");

    out << "\n" << RULE << "\nKorvelt Firmware Database Analyzer\n" << RULE << "\n\n";
    out << "📦 Datenbank-Version: " << member_text(document, "database_version", "unbekannt") << "\n";
    out << "📅 Aktualisiert: " << member_text(document, "updated", "unbekannt") << "\n\n";

    Counts counts;
    // The references reach into `document` itself, so what annotate_entry sets is what gets saved.
    // The top-level "analysis" member is added only after this loop, when nothing is iterating
    // over the document any more.
    for (auto& [mcu_id, controller] : document["controllers"].items()) {
        require_object(controller, "the controller entry " + mcu_id);
        const std::optional<std::string> flash_address = flash_address_for_chip(mcu_id);
        out << "\n" << THIN_RULE << "\n";
        out << "🔌 Controller: " << member_text(controller, "display_name", mcu_id) << "\n";
        out << "🧩 MCU-ID:    " << mcu_id << "\n";
        out << "🎯 Target:    " << member_text(controller, "micropython_target", "") << "\n";
        out << "⭐ Recommended: " << member_text(controller, "recommended", "n/a") << "\n";
        out << THIN_RULE << "\n";
        // This tests the shape before the loop below, which then runs over the original list, not
        // over the copy returned here. Without it, a missing "firmwares" would be created as null
        // by operator[].
        if (container_member(controller, "firmwares", Json::array()).empty()) {
            out << "⚠️ Keine Firmware-Einträge\n";
            continue;
        }
        for (Json& firmware : controller["firmwares"]) annotate_entry(out, paths, mcu_id, flash_address, firmware, counts);
    }

    Json summary = Json::object();
    summary["last_run"] = now_iso();
    summary["total_firmware"] = counts.total;
    summary["analyzed"] = counts.analyzed;
    summary["missing"] = counts.missing;
    summary["failed"] = counts.failed;
    document["analysis"] = summary;

    // The report of success follows the write, so a failed write throws before the file is
    // announced as saved.
    write_firmware_database(paths.database_file, document);
    out << "\n💾 Firmware-Datenbank gespeichert:\n   " << paths.database_file.string() << "\n";

    out << "\n" << RULE << "\n📊 ANALYSE ABGESCHLOSSEN\n" << RULE << "\n";
    out << "📦 Firmware gesamt: " << counts.total << "\n";
    out << "✅ Analysiert:      " << counts.analyzed << "\n";
    out << "⚠️ Nicht gefunden:  " << counts.missing << "\n";
    out << "❌ Fehler:          " << counts.failed << "\n";
    out << RULE << "\n";
    return 0;
}

}  // namespace korvelt
