// The reader: a small recursive-descent parser, so that a too-large number reads as an
// infinite float, as the documents' readers always took it; the checks of what the value
// means come later. It stays linear in its input, whatever the input holds.

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <unordered_map>

#include "util/json_text.h"
#include "util/utf8.h"

namespace korvelt {

namespace {

// The parse methods start with pos_ on the first byte of their construct and leave it just past
// the last one. Space around a value is skipped by the callers, not by parse_value. A failure
// leaves by exception, so no half-built value is returned.
class Parser {
public:
    Parser(std::string_view text, LoneSurrogates lone) : text_(text), lone_(lone) {}

    Json parse_document() {
        if (text_.size() > MAX_JSON_TEXT_BYTES)
            throw JsonTextError("invalid JSON: the text is larger than " + std::to_string(MAX_JSON_TEXT_BYTES) +
                                " bytes");
        // substr stops at the end of the text, so one shorter than three bytes just fails to
        // match. Skipped bytes still count in the positions that fail reports.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        skip_space();
        Json value = parse_value(0);
        skip_space();
        if (pos_ != text_.size()) fail("extra data after the value");
        return value;
    }

private:
    // pos_ counts from zero and the message from one: a fault at the very first byte reads "at
    // byte 1".
    [[noreturn]] void fail(const std::string& reason) const {
        throw JsonTextError("invalid JSON: " + reason + " at byte " + std::to_string(pos_ + 1));
    }

    bool at_end() const { return pos_ >= text_.size(); }
    // NUL past the end matches no token, so callers can test the next byte without a bounds check.
    // A real NUL in the text looks the same, so parse_value and parse_string ask at_end first to
    // give the right reason.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    void skip_space() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
    }

    void expect(char c, const char* what) {
        if (peek() != c) fail(std::string("expected ") + what);
        ++pos_;
    }

    Json parse_value(int depth) {
        if (at_end()) fail("unexpected end of text");
        const char c = peek();
        if (c == '{' || c == '[') {
            // depth counts the containers already open, 0 for the outermost value: 1000 nested
            // brackets pass and the 1001st fails. The bound keeps the recursion from using up the
            // stack.
            if (depth + 1 > MAX_JSON_DEPTH) fail("nesting deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
            return c == '{' ? parse_object(depth + 1) : parse_array(depth + 1);
        }
        if (c == '"') return Json(parse_string());
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
        // What follows the word is not looked at here: "trueish" yields true and leaves "ish",
        // which the enclosing container or parse_document then rejects.
        if (literal("true")) return Json(true);
        if (literal("false")) return Json(false);
        if (literal("null")) return Json(nullptr);
        fail("unexpected character");
    }

    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    Json parse_object(int depth) {
        ++pos_;  // {
        Json object = Json::object();
        skip_space();
        if (peek() == '}') {
            ++pos_;
            return object;
        }
        // The members go straight to the end of the kept order; the index finds a repeated
        // name, which keeps its place and takes the last value.
        auto& members = object.get_ref<Json::object_t&>();
        std::unordered_map<std::string, std::size_t> index;
        while (true) {
            skip_space();
            if (peek() != '"') fail("expected a member name in double quotes");
            std::string key = parse_string();
            skip_space();
            expect(':', "':' after a member name");
            skip_space();
            Json value = parse_value(depth);
            // The size before insertion is the place a new member will get. {"a": 1, "b": 2, "a":
            // 3} finds place 0 for the second "a" and ends as a = 3, b = 2. The index takes a copy
            // of the key, so the key itself can still be moved into the members; searching the
            // ordered object instead would walk it for each name.
            const auto [place, fresh] = index.try_emplace(key, members.size());
            if (fresh)
                members.emplace_back(std::move(key), std::move(value));
            else
                std::next(members.begin(), static_cast<std::ptrdiff_t>(place->second))->second = std::move(value);
            skip_space();
            // After a comma the loop demands another name, so {"a": 1,} fails at the brace.
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            expect('}', "',' or '}' in an object");
            return object;
        }
    }

    Json parse_array(int depth) {
        ++pos_;  // [
        Json array = Json::array();
        skip_space();
        if (peek() == ']') {
            ++pos_;
            return array;
        }
        while (true) {
            skip_space();
            array.push_back(parse_value(depth));
            skip_space();
            // A comma must be followed by a value: in [1,] parse_value meets the bracket and
            // fails. Only the test before the loop accepts a bracket without a value.
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            expect(']', "',' or ']' in an array");
            return array;
        }
    }

    long hex4() {
        if (pos_ + 4 > text_.size()) fail("incomplete \\u escape");
        long unit = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = text_[pos_ + k];
            int digit;
            if (h >= '0' && h <= '9') digit = h - '0';
            else if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') digit = h - 'A' + 10;
            else fail("invalid \\u escape");
            unit = unit * 16 + digit;
        }
        pos_ += 4;
        return unit;
    }

    // Raw bytes must be valid UTF-8.
    void copy_raw_character(std::string& out) {
        const CodePoint point = decode_utf8(text_, pos_);
        if (!point.valid) fail("invalid UTF-8 byte");
        out.append(text_.substr(pos_, point.length));
        pos_ += point.length;
    }

    std::string parse_string() {
        ++pos_;  // "
        std::string out;
        while (true) {
            if (at_end()) fail("unterminated string");
            const char c = peek();
            if (c == '"') {
                ++pos_;
                return out;
            }
            // Where char is signed, a byte from 0x80 up is negative and would pass for a control
            // character without the cast.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                copy_raw_character(out);
                continue;
            }
            ++pos_;
            if (at_end()) fail("unterminated string");
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    long unit = hex4();
                    if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
                        const std::size_t back = pos_;
                        pos_ += 2;
                        const long low = hex4();
                        if (low >= 0xDC00 && low <= 0xDFFF)
                            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        else
                            pos_ = back;  // a lone high surrogate; the next escape stands alone
                    }
                    append_unit(out, unit);
                    break;
                }
                default:
                    // pos_ is already past the letter; stepping back makes the message point at
                    // it.
                    --pos_;
                    fail("invalid escape");
            }
        }
    }

    // A lone surrogate is no character: it reads as U+FFFD, so every text read is valid
    // UTF-8. Only where asked, a file name's stray byte (U+DC80..U+DCFF) stays in its
    // three-byte form, which the writers escape again.
    void append_unit(std::string& out, long unit) {
        const bool lone = unit >= 0xD800 && unit <= 0xDFFF;
        const bool file_byte = unit >= 0xDC80 && unit <= 0xDCFF;
        if (lone && !(file_byte && lone_ == LoneSurrogates::KEEP_FILE_BYTES)) unit = 0xFFFD;
        append_utf8(out, static_cast<char32_t>(unit));
    }

    void digits() {
        if (peek() < '0' || peek() > '9') fail("expected a digit");
        while (peek() >= '0' && peek() <= '9') ++pos_;
    }

    Json parse_number() {
        const std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        // A leading zero stands alone: 012 ends after the 0, and the caller rejects the rest.
        if (peek() == '0') ++pos_;
        else digits();
        // The spelling decides the type, not the value: 7.0 and 1e2 stay floats.
        bool integer = true;
        if (peek() == '.') {
            ++pos_;
            digits();
            integer = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            digits();
            integer = false;
        }
        // The strto functions need a closing NUL, which a view into a larger text does not have.
        const std::string token(text_.substr(start, pos_ - start));
        if (integer) {
            // These functions set errno on overflow but leave it alone on success, so an old error
            // would otherwise send a good integer down the float path.
            errno = 0;
            if (token[0] == '-') {
                const long long v = std::strtoll(token.c_str(), nullptr, 10);
                if (errno == 0) return Json(v);
            } else {
                const unsigned long long v = std::strtoull(token.c_str(), nullptr, 10);
                if (errno == 0) {
                    // Integers up to 9223372036854775807 are kept signed, like the negative ones;
                    // only those from there to 18446744073709551615 are held unsigned.
                    if (v <= static_cast<unsigned long long>(LLONG_MAX)) return Json(static_cast<long long>(v));
                    return Json(v);
                }
            }
            // Past 64 bits: a float, as near as it gets.
        }
        // Overflow gives an infinity and underflow zero, in the C locale's number syntax.
        static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
        // The locale is made once and kept. Under a user locale with a decimal comma, plain strtod
        // would stop at the point and read 1.5 as 1.
        return Json(strtod_l(token.c_str(), nullptr, c_locale));
    }

    std::string_view text_;
    LoneSurrogates lone_;
    // Never beyond text_.size(): substr would throw std::out_of_range there, and parse_json
    // promises nothing but JsonTextError.
    std::size_t pos_ = 0;
};

}  // namespace

Json parse_json(std::string_view text, LoneSurrogates lone) { return Parser(text, lone).parse_document(); }

}  // namespace korvelt
