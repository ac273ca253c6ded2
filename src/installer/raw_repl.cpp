/*
 * Turns file contents and Wi-Fi values into Python source for the board, and sorts its replies
 * into clean, silent or refused. File pieces are escaped by bytes_literal, while Wi-Fi values pass
 * through JSON and then literal_body. The masking repeats those same two layers to find a pass
 * phrase in a reply. Judging a reply strips the echo, finds the command's frame and takes the
 * wording of an error from its last line.
 */
#include "installer/raw_repl.h"

#include "util/json_text.h"
#include "util/utf8.h"

namespace korvelt::raw_repl {

namespace {

const char* HEX = "0123456789abcdef";

// The text inside the single quotes of a Python string literal.
std::string literal_body(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Line breaks are not escaped here, so the text must hold none; JSON text already writes
        // them as \n.
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out;
}

// The JSON string form of the text without its quotes.
std::string json_body(const std::string& text) {
    const std::string quoted = dump_compact(Json(text), true);
    return quoted.substr(1, quoted.size() - 2);
}

void replace_all(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    // The search resumes behind the inserted text; otherwise a replacement that contains the
    // searched text would never end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

bool blank(std::string_view text) {
    for (const char c : text)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
    return true;
}

// The last line of the text that holds more than blanks, without control characters.
std::string last_line(std::string_view bytes) {
    const std::string text = utf8_drop_invalid(bytes);
    std::string found, line;
    const auto take = [&] {
        // Blank lines never displace an earlier find, so the empty line between \r and \n does no
        // harm.
        if (!blank(line)) found = line;
        line.clear();
    };
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            take();
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7f') {
            line += c;
        }
    }
    take();
    const size_t first = found.find_first_not_of(' ');
    // With nothing printable left, the raw bytes are shown as a literal instead of an empty
    // message.
    return first == std::string::npos ? bytes_literal(bytes) : found.substr(first);
}

}  // namespace

std::string bytes_literal(std::string_view bytes) {
    const bool has_single = bytes.find('\'') != std::string_view::npos;
    const bool has_double = bytes.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out = "b";
    out += quote;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == quote || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += quote;
    return out;
}

std::string file_write_command(std::string_view target, std::string_view content) {
    std::string out = "with open('";
    out += target;
    out += "', 'wb') as f:\n";
    // An empty file still gets its one write: a with block needs a body.
    size_t at = 0;
    // 2500 bytes give pieces of 1024, 1024 and 452; 2048 bytes give two, with no empty third.
    do {
        out += " f.write(" + bytes_literal(content.substr(at, WRITE_PIECE)) + ")\n";
        at += WRITE_PIECE;
    } while (at < content.size());
    return out;
}

std::string wifi_json(const std::string& ssid, const std::string& key) {
    return dump_compact(Json{{"ssid", ssid}, {"password", key}}, true);
}

std::string wifi_file_command(const std::string& ssid, const std::string& key) {
    return "with open('wlan.json','w') as f:\n    f.write('" + literal_body(wifi_json(ssid, key)) + "')\n";
}

std::string mask_secret(std::string_view text, const std::string& secret) {
    std::string out(text);
    if (secret.empty()) return out;
    const std::string stars = "********";
    const std::string json = json_body(secret);
    // The most escaped form goes first: for a phrase ending in a backslash, the plain form is a
    // prefix of the escaped one, and replacing it first would leave stray backslashes.
    for (const std::string& form : {literal_body(json), json, secret}) replace_all(out, form, stars);
    return out;
}

Reply judge_reply(std::string_view reply, std::string_view sent) {
    if (!sent.empty()) {
        const std::string echo = std::string(sent) + std::string(RUN);
        // When the echo is all that came, nothing remains and the verdict is silent, not refused.
        if (const size_t at = reply.find(echo); at != std::string_view::npos) reply.remove_prefix(at + echo.size());
    }
    if (reply.empty()) return {Reply::silent, ""};
    // In "NOK\r\n>OK" the match at 1 follows an N and is skipped; the one at 6 follows the prompt
    // and opens the frame.
    size_t ok = reply.find("OK");
    while (ok != std::string_view::npos && ok > 0 && reply[ok - 1] != '>') ok = reply.find("OK", ok + 1);
    if (ok == std::string_view::npos) return {Reply::refused, last_line(reply), false};
    const bool names_traceback = reply.find("Traceback (most recent call last)", ok) != std::string_view::npos;
    // The first 0x04 ends the program's output and the second ends the error part; for "OK", 0x04,
    // 0x04 they stand at 2 and 3, so the error between them is empty.
    const size_t first = reply.find(RUN, ok + 2);
    const size_t second = first == std::string_view::npos ? first : reply.find(RUN, first + 1);
    if (second == std::string_view::npos)
        return {Reply::refused, "an incomplete answer " + bytes_literal(reply), names_traceback};
    const std::string_view error = reply.substr(first + 1, second - first - 1);
    if (!blank(error)) return {Reply::refused, last_line(error), true, true};
    return {Reply::clean, "", false, true};
}

}  // namespace korvelt::raw_repl
