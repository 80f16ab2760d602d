/*
 * Turns the text of a replay script into a queue of pointer, key, wait and picture actions.
 * parseScript feeds the lines to one LineParser, whose line() splits off the verb and hands the
 * words to the code for it, which queues through add() into a deque local to parseScript. Failure
 * travels back as a non-empty string, and parseScript puts the line number before it. The queue
 * reaches the caller once the whole text has parsed, so a bad line leaves nothing half done.
 */
#include "platform/headless/headless_script.h"

#include <charconv>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

struct KeyName {
    const char* name;
    int character;
};

// Keys with a character and those without one, which arrive as 0.
constexpr KeyName KEY_NAMES[] = {
    {"enter", 13}, {"tab", 9},   {"backspace", 8}, {"delete", 127}, {"escape", 27},
    {"space", 32}, {"up", 0},    {"down", 0},      {"left", 0},     {"right", 0},
    {"home", 0},   {"end", 0},   {"f1", 0},        {"f2", 0},       {"f3", 0},
    {"f4", 0},     {"f5", 0},    {"f6", 0},        {"f7", 0},       {"f8", 0},
    {"f9", 0},     {"f10", 0},   {"f11", 0},       {"f12", 0},
};

struct ButtonName {
    const char* name;
    int bit;
};

constexpr ButtonName BUTTON_NAMES[] = {
    {"left", MOUSE_LEFT}, {"middle", MOUSE_MIDDLE}, {"right", MOUSE_RIGHT}};

// Works on its own copy and changes ASCII letters only, so the result does not depend on the
// locale.
std::string lowered(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The whole token has to be a number: "12x" fails because p stops before end, and a value too big
// for int fails through ec. "+5" fails too, since from_chars takes no plus sign. *value may have
// been written even when 1 is returned.
int parseInt(const std::string& token, int* value) {
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, *value);
    return ec == std::errc() && p == end ? 0 : 1;
}

int buttonByName(const std::string& name) {
    for (const auto& b : BUTTON_NAMES)
        if (lowered(name) == b.name) return b.bit;
    return -1;
}

// Runs of blanks count as one separator, so no word is empty. There is no quoting: a file name
// with a blank in it becomes two words and fileName refuses it.
std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Drops a comment: a '#' at the start of the arguments or after a blank. A
// lone "#" stays as the key's name.
std::string withoutComment(const std::string& args, const std::string& verb) {
    // For key the search starts behind a leading '#', so "key #" keeps its argument. Elsewhere a
    // '#' inside a word stays: "shot a#1.png" is not cut.
    size_t from = verb == "key" && args.size() >= 1 && args[0] == '#' ? 1 : 0;
    for (size_t i = from; i < args.size(); i++)
        if (args[i] == '#' && (i == 0 || args[i - 1] == ' ' || args[i - 1] == '\t'))
            return args.substr(0, i);
    return args;
}

// One parsed line; error text on failure, empty on success.
struct LineParser {
    std::string baseDirectory;
    // Borrowed from parseScript, which has to keep the deque alive as long as the parser is used.
    std::deque<ScriptAction>* out;

    void add(ActionKind kind, int x = 0, int y = 0, int value = 0, std::string path = {}) {
        out->push_back(ScriptAction{kind, x, y, value, std::move(path)});
    }

    // Reads count words from index from into v, which needs room for them. Words beyond those are
    // not looked at, so the caller has to check for extra ones.
    std::string numbers(const std::vector<std::string>& w, size_t from, size_t count, int* v) {
        if (w.size() < from + count) return "missing number";
        for (size_t i = 0; i < count; i++)
            if (parseInt(w[from + i], &v[i]) != 0) return "not a number: " + w[from + i];
        return {};
    }

    std::string button(const std::vector<std::string>& w, size_t at, int* bit) {
        *bit = MOUSE_LEFT;
        // The button word is optional; without it the left button set above stands.
        if (w.size() <= at) return {};
        *bit = buttonByName(w[at]);
        if (*bit < 0) return "unknown button: " + w[at];
        return w.size() > at + 1 ? "too many arguments" : std::string();
    }

    std::string fileName(const std::vector<std::string>& w, ActionKind kind) {
        if (w.size() != 2) return "expected one file name";
        // w[0] is the verb, so the name is w[1]. A relative name is taken from baseDirectory, not
        // from the working directory.
        std::filesystem::path p(w[1]);
        if (p.is_relative()) p = std::filesystem::path(baseDirectory) / p;
        add(kind, 0, 0, 0, p.string());
        return {};
    }

    std::string pointer(const std::vector<std::string>& w, const std::string& verb) {
        // The fifth slot is the STEPS of a drag: 8 unless a sixth word overwrites it.
        int v[5] = {0, 0, 0, 0, 8};
        if (verb == "move") {
            if (w.size() != 3) return "expected X Y";
            std::string e = numbers(w, 1, 2, v);
            if (e.empty()) add(ActionKind::Move, v[0], v[1]);
            return e;
        }
        if (verb == "click") {
            int bit = 0;
            // No word count is checked here: numbers() reports too few words, and button() refuses
            // anything behind the button name.
            std::string e = numbers(w, 1, 2, v);
            if (e.empty()) e = button(w, 3, &bit);
            if (!e.empty()) return e;
            add(ActionKind::Move, v[0], v[1]);
            add(ActionKind::Press, 0, 0, bit);
            add(ActionKind::Release, 0, 0, bit);
            return {};
        }
        // drag X1 Y1 X2 Y2 [STEPS]
        if (w.size() != 5 && w.size() != 6) return "expected X1 Y1 X2 Y2 [STEPS]";
        // The size check above leaves 4 or 5 numbers here, which fit the five slots of v.
        std::string e = numbers(w, 1, w.size() - 1, v);
        if (!e.empty()) return e;
        // Also keeps the divisions below from dividing by zero.
        if (v[4] < 1) return "STEPS must be at least 1";
        add(ActionKind::Move, v[0], v[1]);
        add(ActionKind::Press, 0, 0, MOUSE_LEFT);
        for (int i = 1; i <= v[4]; i++) {
            // Multiplying before dividing keeps the points evenly spread, and the product is 64
            // bits wide so that it cannot overflow. From 0 to 10 in 4 steps x becomes 2, 5, 7, 10:
            // the last step, i == v[4], lands exactly on the target.
            int64_t x = v[0] + static_cast<int64_t>(v[2] - v[0]) * i / v[4];
            int64_t y = v[1] + static_cast<int64_t>(v[3] - v[1]) * i / v[4];
            add(ActionKind::Move, static_cast<int>(x), static_cast<int>(y));
        }
        add(ActionKind::Release, 0, 0, MOUSE_LEFT);
        return {};
    }

    std::string line(const std::string& text) {
        size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos || text[start] == '#') return {};
        std::string rest = text.substr(start);
        // getline leaves the '\r' of a CRLF file on the line; without this, type would send it as
        // a key.
        if (!rest.empty() && rest.back() == '\r') rest.pop_back();
        size_t gap = rest.find_first_of(" \t");
        std::string verb = lowered(rest.substr(0, gap));
        // Just the one blank behind the verb is dropped, so further blanks belong to the text of
        // type.
        std::string args = gap == std::string::npos ? std::string() : rest.substr(gap + 1);
        if (verb == "type") {
            // The rest of the line, blanks and '#' included.
            for (char c : args)
                if (static_cast<unsigned char>(c) >= 128) return "type takes ASCII text only";
            for (char c : args) add(ActionKind::Key, 0, 0, static_cast<unsigned char>(c));
            return {};
        }
        // The verb goes back in front so that w[0] is the verb and the arguments count from 1 in
        // the helpers.
        std::vector<std::string> w = splitWords(verb + " " + withoutComment(args, verb));
        if (verb == "move" || verb == "click" || verb == "drag") return pointer(w, verb);
        if (verb == "press" || verb == "release") {
            int bit = 0;
            std::string e = button(w, 1, &bit);
            if (e.empty()) add(verb == "press" ? ActionKind::Press : ActionKind::Release, 0, 0, bit);
            return e;
        }
        if (verb == "key") {
            if (w.size() != 2) return "expected one key name";
            int c = headlessKeyByName(w[1]);
            // 0 is a good result here, a key without a character; only a negative one means
            // unknown.
            if (c < 0) return "unknown key: " + w[1];
            add(ActionKind::Key, 0, 0, c);
            return {};
        }
        if (verb == "wait") {
            int ms = 0;
            if (w.size() != 2 || parseInt(w[1], &ms) != 0 || ms < 0) return "expected MS (0 or more)";
            // "wait 0" is accepted but queues nothing.
            if (ms > 0) add(ActionKind::Wait, 0, 0, ms);
            return {};
        }
        if (verb == "shot") return fileName(w, ActionKind::Shot);
        if (verb == "screen") return fileName(w, ActionKind::Screen);
        return "unknown action: " + verb;
    }
};

}  // namespace

// A single character stands for itself with its case kept, so "A" gives 65 and "a" gives 97.
// Longer names are compared in lower case. The result is 0 for a named key without a character and
// -1 for an unknown name.
int headlessKeyByName(const std::string& name) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        return c >= 32 && c < 127 ? c : -1;
    }
    std::string n = lowered(name);
    for (const auto& k : KEY_NAMES)
        if (n == k.name) return k.character;
    // ctrl+letter, as the keyboard gives it: 1..26.
    if (n.size() == 6 && n.compare(0, 5, "ctrl+") == 0 && n[5] >= 'a' && n[5] <= 'z') return n[5] - 'a' + 1;
    return -1;
}

int parseScript(const std::string& text, const std::string& baseDirectory,
                std::deque<ScriptAction>* actions, std::string* error) {
    std::deque<ScriptAction> parsed;
    LineParser parser{baseDirectory, &parsed};
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count as well, so the number matches what an editor shows.
        number++;
        std::string e = parser.line(line);
        if (!e.empty()) {
            if (error != nullptr) *error = "line " + std::to_string(number) + ": " + e;
            return 1;
        }
    }
    // Reached only when no line failed; the new actions go behind those already queued.
    for (auto& a : parsed) actions->push_back(std::move(a));
    return 0;
}
