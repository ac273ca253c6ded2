/*
 * Owns the interpreter and carries values between C++ and Tcl. A command is a row of Word objects,
 * evaluated directly by eval_words without parsing a script; its outcome is then read from the
 * interpreter's result as text, as an object or as a TclError. init() must run first and fixes the
 * GUI thread, which interp() checks on each use. Text passes through new_text on the way in and
 * to_utf8 on the way out, both skipping the conversion for plain ASCII.
 */
#include "tk/interp.h"

#include <tk.h>

#include <cstdlib>
#include <thread>

#include "tk/input_methods.h"
#include "tk/notifier.h"

namespace korvelt::tk {

namespace {

Tcl_Interp* g_interp = nullptr;
Tcl_ThreadId g_gui_thread{};
Tcl_Encoding g_utf8 = nullptr;

Tcl_Encoding utf8_encoding() {
    if (!g_utf8) g_utf8 = Tcl_GetEncoding(nullptr, "utf-8");
    return g_utf8;
}

std::string result_text(Tcl_Interp* in) { return to_utf8(Tcl_GetObjResult(in)); }

void check_gui_thread() {
    if (!g_interp) throw TclError("the Tk runtime is not initialised");
    if (Tcl_GetCurrentThread() != g_gui_thread) throw TclError("Tk call from a worker thread");
}

}  // namespace

// A new Tcl object starts with a count of zero, so this increment makes the Word its owner and the
// destructor's decrement frees it if nobody else holds it.
Word::Word(std::string_view text) : obj_(new_text(text)) { Tcl_IncrRefCount(obj_); }
Word::Word(int value) : obj_(Tcl_NewIntObj(value)) { Tcl_IncrRefCount(obj_); }
Word::Word(long value) : obj_(Tcl_NewLongObj(value)) { Tcl_IncrRefCount(obj_); }
Word::Word(long long value) : obj_(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(value))) {
    Tcl_IncrRefCount(obj_);
}
Word::Word(double value) : obj_(Tcl_NewDoubleObj(value)) { Tcl_IncrRefCount(obj_); }
Word::Word(Tcl_Obj* obj) : obj_(obj) { Tcl_IncrRefCount(obj_); }
Word::Word(const Word& other) : obj_(other.obj_) { Tcl_IncrRefCount(obj_); }
Word& Word::operator=(const Word& other) {
    // Increment first: on self-assignment, or when both share one object, decrementing first could
    // free it.
    Tcl_IncrRefCount(other.obj_);
    Tcl_DecrRefCount(obj_);
    obj_ = other.obj_;
    return *this;
}
Word::~Word() { Tcl_DecrRefCount(obj_); }

void init(const char* argv0) {
    if (g_interp) return;
    // Tcl starts its notifier while it initialises, so the replacement has to be in place before
    // the first call below.
    install_notifier();
    Tcl_FindExecutable(argv0);
    Tcl_Interp* in = Tcl_CreateInterp();
    if (Tcl_Init(in) != TCL_OK || Tk_Init(in) != TCL_OK) {
        // Copied now, because the message belongs to the interpreter deleted on the next line.
        std::string message = Tcl_GetStringResult(in);
        Tcl_DeleteInterp(in);
        throw TclError("cannot start Tk: " + message);
    }
    // Both globals are set before the input method setup, whose Tcl calls go through the thread
    // check.
    g_interp = in;
    g_gui_thread = Tcl_GetCurrentThread();
    limit_input_methods_to_text_fields();
}

bool initialized() { return g_interp != nullptr; }

Tcl_Interp* interp() {
    check_gui_thread();
    return g_interp;
}

Tcl_ThreadId gui_thread_id() { return g_gui_thread; }

bool on_gui_thread() { return g_interp && Tcl_GetCurrentThread() == g_gui_thread; }

namespace {

// Short commands, the most frequent, need no allocation: a canvas animation sends hundreds
// a frame.
int eval_words(const Word* words, size_t count) {
    // Throws before Tcl is touched if the thread is wrong or init has not run, which is why
    // callers read g_interp directly afterwards.
    Tcl_Interp* in = interp();
    constexpr size_t SHORT = 16;
    Tcl_Obj* short_objs[SHORT];
    std::vector<Tcl_Obj*> long_objs;
    Tcl_Obj** objs = short_objs;
    if (count > SHORT) {
        long_objs.resize(count);
        objs = long_objs.data();
    }
    // Borrowed pointers: the caller's Words hold the references during evaluation. 16 words fit
    // the stack array, 17 go to the vector.
    for (size_t i = 0; i < count; ++i) objs[i] = words[i].obj();
    return Tcl_EvalObjv(in, static_cast<int>(count), objs, TCL_EVAL_GLOBAL);
}

int eval_words(const Words& words) { return eval_words(words.data(), words.size()); }

}  // namespace

std::string call(const Words& words) {
    if (eval_words(words) != TCL_OK) throw TclError(result_text(g_interp));
    return result_text(g_interp);
}

std::string call(std::initializer_list<Word> words) {
    if (eval_words(words.begin(), words.size()) != TCL_OK) throw TclError(result_text(g_interp));
    return result_text(g_interp);
}

Word call_obj(const Words& words) {
    if (eval_words(words) != TCL_OK) throw TclError(result_text(g_interp));
    // The Word's own reference keeps the object alive when the next command replaces the
    // interpreter's result.
    return Word(Tcl_GetObjResult(g_interp));
}

Word call_obj(std::initializer_list<Word> words) {
    if (eval_words(words.begin(), words.size()) != TCL_OK) throw TclError(result_text(g_interp));
    return Word(Tcl_GetObjResult(g_interp));
}

// A missing runtime or a wrong thread also ends as false, since interp() reports both as TclError.
// On success *error is left untouched.
bool try_call(const Words& words, std::string* error) {
    try {
        if (eval_words(words) == TCL_OK) return true;
        if (error) *error = result_text(g_interp);
    } catch (const TclError& e) {
        if (error) *error = e.what();
    }
    return false;
}

std::string to_utf8(Tcl_Obj* obj) {
    int length = 0;
    const char* internal = Tcl_GetStringFromObj(obj, &length);
    // Plain ASCII needs no conversion.
    bool ascii = true;
    // Tcl stores a NUL as the two bytes C0 80, so text holding one fails this test and is
    // converted.
    for (int i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(internal[i]) < 0x80;
    if (ascii) return std::string(internal, static_cast<size_t>(length));
    Tcl_DString ds;
    Tcl_UtfToExternalDString(utf8_encoding(), internal, length, &ds);
    std::string out(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
    Tcl_DStringFree(&ds);
    return out;
}

Tcl_Obj* new_text(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
            ascii = false;
            break;
        }
    }
    if (ascii) return Tcl_NewStringObj(utf8.data(), static_cast<int>(utf8.size()));
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(utf8_encoding(), utf8.data(), static_cast<int>(utf8.size()), &ds);
    Tcl_Obj* obj = Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    return obj;
}

std::vector<std::string> split_list(Tcl_Obj* list) {
    int count = 0;
    Tcl_Obj** items = nullptr;
    // The items point into the list's own storage, so the list must stay referenced until they are
    // copied.
    if (Tcl_ListObjGetElements(interp(), list, &count, &items) != TCL_OK)
        throw TclError(result_text(g_interp));
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(to_utf8(items[i]));
    return out;
}

std::string list_text(const Words& words) {
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(list);
    // Tcl quotes where needed: the words "a b" and "c" become "{a b} c".
    for (const Word& w : words) Tcl_ListObjAppendElement(nullptr, list, w.obj());
    std::string text = to_utf8(list);
    Tcl_DecrRefCount(list);
    return text;
}

std::vector<std::string> split_list(const std::string& list_text) {
    Word w(list_text);
    return split_list(w.obj());
}

int to_int(const std::string& text) {
    // Parsed by Tcl's rules: "0x10" gives 16, while "12px" throws.
    Word w(text);
    int value = 0;
    if (Tcl_GetIntFromObj(interp(), w.obj(), &value) != TCL_OK) throw TclError(result_text(g_interp));
    return value;
}

int to_int_or_zero(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return (end && end != text.c_str()) ? static_cast<int>(v) : 0;
}

double to_double(const std::string& text) {
    Word w(text);
    double value = 0;
    if (Tcl_GetDoubleFromObj(interp(), w.obj(), &value) != TCL_OK)
        throw TclError(result_text(g_interp));
    return value;
}

void main_loop() {
    check_gui_thread();
    while (Tk_GetNumMainWindows() > 0) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

}  // namespace korvelt::tk
