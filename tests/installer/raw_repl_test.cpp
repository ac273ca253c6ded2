// What the installer sends to MicroPython's raw REPL, byte for byte, how it reads the board's
// answers, and the restart's launch.

#include <gtest/gtest.h>

#include "installer/raw_repl.h"
#include "util/json_text.h"
#include "util/self_restart.h"

namespace korvelt {
namespace {

using namespace raw_repl;

TEST(BytesLiteral, QuotesAndEscapesAsMicroPythonReadsThem) {
    struct Case {
        std::string bytes, literal;
    };
    const std::vector<Case> cases{
        {"", "b''"},
        {"plain text", "b'plain text'"},
        {"it's", "b\"it's\""},                  // a single quote alone: double quotes
        {"it's \"x\"", "b'it\\'s \"x\"'"},      // both kinds: single quotes, its own escaped
        {"say \"hi\"", "b'say \"hi\"'"},
        {std::string("\x00\xff\\", 3), "b'\\x00\\xff\\\\'"},
        {"\t\n\r\x1b\x7f", "b'\\t\\n\\r\\x1b\\x7f'"},
        {"caf\xc3\xa9", "b'caf\\xc3\\xa9'"},
    };
    for (const Case& c : cases) EXPECT_EQ(bytes_literal(c.bytes), c.literal) << c.literal;
}

TEST(FileWriteCommand, OneWriteLinePerKilobyteIndentedByOneBlank) {
    const std::string head = "with open('boot.py', 'wb') as f:\n";
    EXPECT_EQ(file_write_command("boot.py", ""), head + " f.write(b'')\n");  // a block with a body: an empty file
    EXPECT_EQ(file_write_command("boot.py", "ab'c"), head + " f.write(b\"ab'c\")\n");
    const std::string kilo(1024, 'k');
    EXPECT_EQ(file_write_command("boot.py", kilo), head + " f.write(b'" + kilo + "')\n");
    EXPECT_EQ(file_write_command("boot.py", kilo + "z"), head + " f.write(b'" + kilo + "')\n f.write(b'z')\n");
}

// The command's literal read back as Python would, then the JSON inside it parsed: what
// the board writes into wlan.json and what its reader then sees.
Json board_reads(const std::string& command) {
    const std::string head = "with open('wlan.json','w') as f:\n    f.write('", tail = "')\n";
    EXPECT_EQ(command.substr(0, head.size()), head);
    EXPECT_EQ(command.substr(command.size() - tail.size()), tail);
    const std::string body = command.substr(head.size(), command.size() - head.size() - tail.size());
    std::string text;
    for (size_t i = 0; i < body.size(); ++i) {
        EXPECT_NE(body[i], '\'') << "the literal ends early: " << body;
        EXPECT_TRUE(body[i] >= 0x20 && body[i] < 0x7f) << "not printable ASCII: " << body;
        if (body[i] == '\\') {
            ++i;
            EXPECT_TRUE(body[i] == '\\' || body[i] == '\'') << body;
        }
        text += body[i];
    }
    return parse_json(text);
}

TEST(WifiFileCommand, HostileValuesComeBackExactlyAndStayData) {
    EXPECT_EQ(wifi_json("Reef", ""), R"({"ssid": "Reef", "password": ""})");
    EXPECT_EQ(wifi_json("caf\xc3\xa9", "\xf0\x9f\x90\xa0"), R"({"ssid": "caf\u00e9", "password": "\ud83d\udc20"})");
    EXPECT_EQ(wifi_file_command("a'b", "c\\d"),
              "with open('wlan.json','w') as f:\n    f.write('{\"ssid\": \"a\\'b\", \"password\": \"c\\\\\\\\d\"}')\n");
    const std::vector<std::pair<std::string, std::string>> values{
        {"'); import os #", "'); os.remove('main.mpy') #"},
        {"back\\slash\\", "\\'"},
        {"new\nline", std::string("nul\0byte", 8)},
        {"caf\xc3\xa9 \xf0\x9f\x90\xa0", "\"quoted\"\t\x7f"},
    };
    for (const auto& [ssid, key] : values) {
        const Json read = board_reads(wifi_file_command(ssid, key));
        EXPECT_EQ(read, (Json{{"ssid", ssid}, {"password", key}})) << ssid;
    }
}

TEST(MaskSecret, EveryFormOfThePassPhraseIsHidden) {
    const std::string key = "p'a\\ss\xc3\xa9";
    const std::string json_form = "p'a\\\\ss\\u00e9";
    const std::string literal_form = "p\\'a\\\\\\\\ss\\\\u00e9";
    for (const std::string& form : {key, json_form, literal_form}) {
        const std::string masked = mask_secret("echo: " + form + " end", key);
        EXPECT_EQ(masked, "echo: ******** end") << form;
    }
    EXPECT_EQ(mask_secret("nothing secret", ""), "nothing secret");
}

TEST(JudgeReply, OnlyTheRawReplsCleanFramingPassesAndOnlyARaisedErrorIsATraceback) {
    const std::string STOPPED = "Traceback (most recent call last):\r\n  File \"main.py\", line 48, in <module>\r\n"
                                "KeyboardInterrupt: \r\n>>> ";
    struct Case {
        std::string reply;
        Reply::Kind kind;
        std::string line;
        bool traceback, finished;
        std::string sent = "";  // the command, for a board that echoes it
    };
    // An echoing board sends back the command and its Ctrl-D before its answer; the command
    // itself holds what would pass for a frame.
    const std::string command = "with open('boot.py', 'wb') as f:\n f.write(b'>OK\\x04\\x04')\n";
    const std::string echo = command + "\x04";
    const std::vector<Case> cases{
        {"OK\x04\x04>", Reply::clean, "", false, true},
        {"OKprinted\r\n\x04\x04>", Reply::clean, "", false, true},
        {"", Reply::silent, "", false, false},
        {"OK\x04Traceback (most recent call last):\r\n  File \"<stdin>\", line 2, in <module>\r\nOSError: [Errno 28] "
         "ENOSPC\r\n\x04>",
         Reply::refused, "OSError: [Errno 28] ENOSPC", true, true},
        {"OK\x04Traceback (most recent call last):\r\nSyntaxError: invalid syntax\r\n\x04>", Reply::refused,
         "SyntaxError: invalid syntax", true, true},
        {"\r\n>>> garbage", Reply::refused, ">>> garbage", false, false},
        {"OK\x04", Reply::refused, "an incomplete answer b'OK\\x04'", false, false},
        // The error part begun but not closed within the wait: still the board's traceback.
        {"OK\x04Traceback (most recent call last):\r\n", Reply::refused,
         "an incomplete answer b'OK\\x04Traceback (most recent call last):\\r\\n'", true, false},
        // A program's own last words, stopped by the interrupt, are not the command's frame:
        // its traceback before the frame's "OK", or with no frame at all, is no refusal.
        {STOPPED + "raw REPL; CTRL-B to exit\r\n>OK\x04\x04>", Reply::clean, "", false, true},
        {STOPPED + "raw REPL; CTRL-B to exit\r\n>OK\x04", Reply::refused,
         "an incomplete answer " + bytes_literal(STOPPED + "raw REPL; CTRL-B to exit\r\n>OK\x04"), false, false},
        {"[NET] WiFi OK\r\n" + STOPPED, Reply::refused, ">>> ", false, false},
        {echo + "OK\x04\x04>", Reply::clean, "", false, true, command},
        {STOPPED + "raw REPL; CTRL-B to exit\r\n>" + echo + "OK\x04\x04>", Reply::clean, "", false, true, command},
        {echo + "OK\x04Traceback (most recent call last):\r\nOSError: [Errno 28] ENOSPC\r\n\x04>", Reply::refused,
         "OSError: [Errno 28] ENOSPC", true, true, command},
        {echo + "OK\x04", Reply::refused, "an incomplete answer b'OK\\x04'", false, false, command},
        {echo, Reply::silent, "", false, false, command},
        // Another command's bytes are no echo of this one.
        {"with open('main.mpy', 'wb') as f:\n\x04OK\x04\x04>", Reply::refused, "OK>", false, false, command},
    };
    for (const Case& c : cases) {
        const Reply r = judge_reply(c.reply, c.sent);
        EXPECT_EQ(r.kind, c.kind) << bytes_literal(c.reply);
        EXPECT_EQ(r.line, c.line) << bytes_literal(c.reply);
        EXPECT_EQ(r.traceback, c.traceback) << bytes_literal(c.reply);
        EXPECT_EQ(r.finished, c.finished) << bytes_literal(c.reply);
    }
}

TEST(RestartLaunch, TheAppImageGetsTheArgumentsAfterTheFirstTheProgramAllOfThem) {
    const std::vector<std::string> args{"./korvelt", "--lang", "de"};
    const ProgramLaunch app = restart_launch("/opt/Korvelt.AppImage", args, "/usr/bin/korvelt");
    EXPECT_EQ(app.file, "/opt/Korvelt.AppImage");
    EXPECT_EQ(app.argv, (std::vector<std::string>{"/opt/Korvelt.AppImage", "--lang", "de"}));
    for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
        const ProgramLaunch own = restart_launch(none, args, "/usr/bin/korvelt");
        EXPECT_EQ(own.file, "/usr/bin/korvelt");
        EXPECT_EQ(own.argv, args);
    }
}

}  // namespace
}  // namespace korvelt
