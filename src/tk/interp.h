#pragma once
// The one Tcl interpreter with Tk, and calls into it as lists of words.
// Nothing here pastes text into a script: every word reaches Tcl as its own object,
// so a profile name or a controller reply can never run Tcl code.

#include <tcl.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvelt::tk {

// A Tcl command failed; what() carries Tcl's own message.
class TclError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One word of a Tcl command. Holds a reference to its object for its own lifetime.
class Word {
public:
    Word(std::string_view text);
    Word(const char* text) : Word(std::string_view(text)) {}
    Word(const std::string& text) : Word(std::string_view(text)) {}
    Word(int value);
    Word(long value);
    Word(long long value);
    Word(double value);
    explicit Word(Tcl_Obj* obj);  // takes a new reference
    Word(const Word& other);
    Word& operator=(const Word& other);
    ~Word();

    Tcl_Obj* obj() const { return obj_; }

private:
    Tcl_Obj* obj_;
};

using Words = std::vector<Word>;

// Creates the process's interpreter and loads Tk; call once, on the GUI thread.
// Throws TclError when Tk cannot start (for example without a display).
void init(const char* argv0 = nullptr);
bool initialized();
Tcl_Interp* interp();
// True on the thread that created the interpreter.
bool on_gui_thread();
Tcl_ThreadId gui_thread_id();

// Runs one command; returns its result as UTF-8 text. Throws TclError on failure.
std::string call(const Words& words);
std::string call(std::initializer_list<Word> words);
// Same, returning the result object (with a reference the caller owns through Word).
Word call_obj(const Words& words);
Word call_obj(std::initializer_list<Word> words);
// Same, but never throws: returns false and leaves the error message in *error.
bool try_call(const Words& words, std::string* error = nullptr);

// Text crossing the boundary: Tcl's internal form to plain UTF-8 (non-BMP characters
// come out as one four-byte sequence) and back.
std::string to_utf8(Tcl_Obj* obj);
Tcl_Obj* new_text(std::string_view utf8);

// List helpers: words as the text of one Tcl list (each word stays one element, whatever
// it holds), and a list's elements.
std::string list_text(const Words& words);
std::vector<std::string> split_list(Tcl_Obj* list);
std::vector<std::string> split_list(const std::string& list_text);
int to_int(const std::string& text);
// A number of Tk's % fields; 0 where the event has none ("??").
int to_int_or_zero(const std::string& text);
double to_double(const std::string& text);

// Runs the event loop until every main window is gone.
void main_loop();

}  // namespace korvelt::tk
