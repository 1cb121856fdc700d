/*
 * Reads C++ sources as plain text, collects the text keys and hint names spelled in them, and
 * lists the ones that have no text. Each source first becomes a CodeView, whose blanked code and
 * list of literals share one set of offsets; the helpers after it find words, arguments and
 * literals by those offsets. Complete keys, key prefixes that code completes, and hint names
 * gather in one TextKeyScan across the scanned files. missing_text_keys then takes that filled
 * scan and checks it through the caller's has_text.
 */
#include "data_set/text_key_scan.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// A literal as found by code_view. The text is unescaped while begin and end are offsets in the
// source, so end - begin need not equal the text's length plus two quotes.
struct Literal {
    std::string text;
    size_t begin = 0; // the opening quote
    size_t end = 0;   // just past the closing quote
};

// The source with comments blanked out and the literals' insides blanked too (so
// that brackets and commas count only in code), and the literals themselves.
struct CodeView {
    // Has the same length as the source, since characters are overwritten and never removed; a
    // literal's offsets are therefore valid here too. The quotes themselves stay in place.
    std::string code;
    std::vector<Literal> literals;
};

// Walks the source once, with i at the start of the next token. Comments are tested before quotes,
// so a quote inside a comment opens no literal, and a literal is skipped whole, so a // inside it
// starts no comment.
CodeView code_view(const std::string& source) {
    CodeView view{source, {}};
    std::string& code = view.code;
    const size_t n = code.size();
    size_t i = 0;
    while (i < n) {
        const char c = code[i];
        if (c == '/' && i + 1 < n && code[i + 1] == '/') {
            for (; i < n && code[i] != '\n'; ++i)
                code[i] = ' ';
        } else if (c == '/' && i + 1 < n && code[i + 1] == '*') {
            for (; i < n && !(code[i] == '*' && i + 1 < n && code[i + 1] == '/'); ++i)
                code[i] = code[i] == '\n' ? '\n' : ' ';
            for (size_t k = 0; k < 2 && i < n; ++k, ++i)
                code[i] = ' ';
        } else if (c == '"' && i > 0 && code[i - 1] == 'R') {
            // A raw literal: R"delimiter( ... )delimiter".
            const size_t open = code.find('(', i);
            if (open == std::string::npos)
                break;
            // The delimiter has to be part of the search, as the body may hold a plain )" of its
            // own: for R"x(a)x" the closing text is )x". Raw literals are blanked but not added to
            // the list.
            const std::string closing = ")" + code.substr(i + 1, open - i - 1) + "\"";
            const size_t close = code.find(closing, open);
            const size_t stop = close == std::string::npos ? n : close + closing.size();
            for (size_t k = i + 1; k + 1 < stop; ++k)
                code[k] = code[k] == '\n' ? '\n' : ' ';
            i = stop;
        } else if (c == '"' || c == '\'') {
            Literal literal;
            literal.begin = i;
            size_t k = i + 1;
            for (; k < n && code[k] != c && code[k] != '\n'; ++k) {
                // An escape gives the character after the backslash as it stands, so \" becomes a
                // quote and does not end the literal, while \n becomes the letter n.
                if (code[k] == '\\' && k + 1 < n)
                    literal.text += code[++k];
                else
                    literal.text += code[k];
            }
            for (size_t b = i + 1; b < k && b < n; ++b)
                code[b] = ' ';
            // An unclosed literal stops at the line's end, so a stray quote cannot swallow the
            // lines below it.
            i = k < n ? k + 1 : n;
            literal.end = i;
            // Character literals are blanked like strings, so that '(' or ',' does not count as
            // code, but they are not kept.
            if (c == '"')
                view.literals.push_back(std::move(literal));
        } else {
            ++i;
        }
    }
    return view;
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "root/.../@name", the name possibly empty (a prefix).
bool is_text_key_shape(const std::string& text) {
    // Accepts "root/menu/@title" and the bare prefix "root/menu/@", and refuses "root/menu/@a/b",
    // because only name characters may follow the first "/@".
    const size_t at = text.find("/@");
    if (text.rfind("root/", 0) != 0 || at == std::string::npos)
        return false;
    for (size_t i = at + 2; i < text.size(); ++i)
        if (!is_name_char(text[i]))
            return false;
    return true;
}

// Blanked comments count as space here, so a comment between a literal and the following + does
// not hide the +. Returns '\0' when only space is left.
char next_code_char(const std::string& code, size_t from) {
    for (size_t i = from; i < code.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(code[i])))
            return code[i];
    return '\0';
}

// The literals inside [from, to).
std::vector<const Literal*> literals_in(const CodeView& view, size_t from, size_t to) {
    // The pointers lead into view.literals, so they hold only while the view lives unchanged. They
    // come in source order.
    std::vector<const Literal*> found;
    for (const Literal& literal : view.literals)
        if (literal.begin >= from && literal.end <= to)
            found.push_back(&literal);
    return found;
}

std::string trimmed(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return text.substr(a, b - a);
}

bool is_identifier(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!is_name_char(c))
            return false;
    return true;
}

// Where the word `name` stands alone in the code, from `from` on; npos when nowhere.
size_t find_word(const std::string& code, const std::string& name, size_t from) {
    // Searches on from at + 1 after a partial match: looking for "hint" passes over "queue_hint"
    // and "hints".
    for (size_t at = code.find(name, from); at != std::string::npos; at = code.find(name, at + 1)) {
        const bool starts = at == 0 || !is_name_char(code[at - 1]);
        const bool ends = at + name.size() >= code.size() || !is_name_char(code[at + name.size()]);
        if (starts && ends)
            return at;
    }
    return std::string::npos;
}

// The names an identifier of the file stands for: a constant made from one literal
// (`name = "x";`, `name{"x"}`), or the list a loop takes it from (`name : {"x", "y"}`).
std::vector<std::string> names_of(const CodeView& view, const std::string& name) {
    std::vector<std::string> names;
    const std::string& code = view.code;
    for (size_t at = find_word(code, name, 0); at != std::string::npos; at = find_word(code, name, at + 1)) {
        size_t i = at + name.size();
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
            ++i;
        if (i >= code.size())
            break;
        if (code[i] == '=' || code[i] == '{' || code[i] == '(') {
            // A comparison such as name == "x" gives the identifier no value.
            if (code[i] == '=' && i + 1 < code.size() && code[i + 1] == '=')
                continue;
            const std::vector<const Literal*> one = literals_in(view, i, code.size());
            // The literal must come first after the sign: name = "x" passes, name = pick("x") does
            // not.
            if (one.empty() || trimmed(code.substr(i + 1, one.front()->begin - i - 1)) != "")
                continue;
            // The literal must also be the whole value; in name = "x" + suffix the next character
            // is +, so nothing is taken.
            const char after = next_code_char(code, one.front()->end);
            if (after == ';' || after == '}' || after == ')' || after == ',')
                names.push_back(one.front()->text);
        } else if (code[i] == ':' && (i + 1 >= code.size() || code[i + 1] != ':')) {
            // A '}' inside a literal is already blanked, so the first one found closes the list. A
            // loop over a named container has text before the brace and is passed over.
            const size_t open = code.find('{', i);
            const size_t close = open == std::string::npos ? open : code.find('}', open);
            if (close == std::string::npos || trimmed(code.substr(i + 1, open - i - 1)) != "")
                continue;
            for (const Literal* literal : literals_in(view, open, close + 1))
                names.push_back(literal->text);
        }
    }
    return names;
}

// The arguments of the call whose '(' stands at `open`, split at top-level commas, as
// [begin, end) ranges of the code.
std::vector<std::pair<size_t, size_t>> call_arguments(const std::string& code, size_t open) {
    std::vector<std::pair<size_t, size_t>> arguments;
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '}' || c == ']') {
            // The bracket at open raises the depth to 1, so returning to 0 marks the call's own
            // end. For f(a, g(b, c)) the ranges are "a" and " g(b, c)". Empty parentheses give one
            // empty range; an empty result means the call never closes.
            if (--depth == 0) {
                arguments.emplace_back(start, i);
                return arguments;
            }
        } else if (c == ',' && depth == 1) {
            arguments.emplace_back(start, i);
            start = i + 1;
        }
    }
    return {};
}

void scan_hints(const CodeView& view, const std::string& file_name, TextKeyScan& scan) {
    // Each call that shows a balloon, and which of its arguments names the hint.
    const std::pair<const char*, bool> calls[] = {
        {"queue_hint", true}, {"make_tutorial_balloon", false}, {"show_balloon", false}};
    const std::string& code = view.code;
    for (const auto& [call, last_argument] : calls) {
        for (size_t at = find_word(code, call, 0); at != std::string::npos; at = find_word(code, call, at + 1)) {
            const size_t open = at + std::string(call).size();
            if (open >= code.size() || code[open] != '(')
                continue;
            const auto arguments = call_arguments(code, open);
            if (arguments.empty())
                continue;
            const auto [from, to] = last_argument ? arguments.back() : arguments.front();
            const std::vector<const Literal*> spelled = literals_in(view, from, to);
            // Takes every literal in the argument, so both names of a choice like late ? "a" : "b"
            // are recorded.
            for (const Literal* literal : spelled)
                scan.hints.emplace(literal->text, file_name);
            const std::string argument = trimmed(code.substr(from, to - from));
            // The lookup covers the whole file without regard to scope, so another variable of the
            // same name adds its names too. A declaration's parameter, such as const std::string&
            // name, is no bare identifier and adds nothing.
            if (spelled.empty() && is_identifier(argument))
                for (const std::string& name : names_of(view, argument))
                    scan.hints.emplace(name, file_name);
        }
    }
}

} // namespace

void scan_text_keys(const std::string& source, const std::string& file_name, TextKeyScan& scan) {
    const CodeView view = code_view(source);
    for (const Literal& literal : view.literals) {
        if (!is_text_key_shape(literal.text))
            continue;
        // "root/menu/@item_" followed by + is only the start of a key, and so is a literal ending
        // in @; has_text could not answer for either, so they are kept apart as families.
        if (next_code_char(view.code, literal.end) == '+' || literal.text.back() == '@')
            scan.families.emplace(literal.text, file_name);
        else
            scan.keys.emplace(literal.text, file_name);
    }
    scan_hints(view, file_name, scan);
}

TextKeyScan scan_text_keys(const std::vector<std::filesystem::path>& folders) {
    TextKeyScan scan;
    for (const std::filesystem::path& folder : folders) {
        // Throws std::filesystem::filesystem_error when the folder does not exist.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // Paths are given from the folder's own name on, with forward slashes:
            // src/game/ui/a.cpp found under src/game is reported as game/ui/a.cpp.
            scan_text_keys(text.str(), entry.path().lexically_relative(folder.parent_path()).generic_string(), scan);
        }
    }
    return scan;
}

std::vector<std::string> missing_text_keys(const TextKeyScan& scan,
                                           const std::function<bool(const std::string&)>& has_text,
                                           const std::map<std::string, std::vector<std::string>>& family_names) {
    // Faults come in the order keys, hints, families; an empty result means that has_text accepted
    // every name it was asked about.
    std::vector<std::string> faults;
    for (const auto& [key, file] : scan.keys)
        if (!has_text(key))
            faults.push_back(key + " (asked for in " + file + ")");
    for (const auto& [hint, file] : scan.hints)
        if (!has_text(tutorial_text_prefix + hint))
            faults.push_back(tutorial_text_prefix + hint + " (the hint shown in " + file + ")");
    for (const auto& [prefix, file] : scan.families) {
        // The prefix must match an entry exactly. One without an entry is itself a fault, so a
        // newly completed prefix cannot go unchecked until its names are added to family_names.
        const auto names = family_names.find(prefix);
        if (names == family_names.end()) {
            faults.push_back(prefix + "... (completed in " + file + ") is a family of texts the check cannot name");
            continue;
        }
        for (const std::string& name : names->second)
            if (!has_text(prefix + name))
                faults.push_back(prefix + name + " (of the family completed in " + file + ")");
    }
    return faults;
}
