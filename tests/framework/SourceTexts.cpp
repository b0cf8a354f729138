/*
 * Finds the string literals a C++ source hands to translation, in two passes. Lexer turns the text
 * into word, literal and mark tokens, each with its starting line. It passes over comments,
 * directives, numbers and character literals, and joins literals that follow each other.
 * TextCollector then walks the word tokens, matching them against the rule names: for a call it
 * takes the literals of the chosen argument, and for a table it takes those of the chosen entry
 * fields. It also records translate and translateInto calls whose argument holds no literal.
 * FindSourceTexts chains the two passes and returns the texts stably sorted by line.
 */
#include "SourceTexts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <utility>

namespace {

// Word is an identifier or keyword, Text is a literal's resolved content, and Mark is any other
// single character, or "::".
enum class TokenKind { Word, Text, Mark };

struct Token {
    TokenKind kind;
    std::string value; // a word, a literal's text, or the mark's characters
    // Line on which the token starts, counted from 1.
    int line;
};

// The cast to unsigned char keeps bytes above 127 from reaching isalpha as negative values, which
// the C library does not accept.
bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsWordPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Expects a hex digit, which callers check with isxdigit first; 'F' gives 'f' - 'a' + 10 = 15.
int HexValue(char c) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0)
        return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Splits a C++ source into words, literals and marks; comments, preprocessor lines, character
// literals and numbers are passed over. Adjacent string literals become one, as the compiler
// joins them.
class Lexer {
public:
    // Only a reference is kept, so the source string must outlive the lexer.
    explicit Lexer(const std::string& source) : source_(source) {}

    // Each Step consumes at least one character, so the loop ends. The tokens are moved out, so
    // this is called once.
    std::vector<Token> Tokens() {
        while (position_ < source_.size())
            Step();
        return std::move(tokens_);
    }

private:
    // Reads past the end give '\0', so lookahead near the end simply fails to match.
    char At(size_t offset) const {
        const size_t index = position_ + offset;
        return index < source_.size() ? source_[index] : '\0';
    }

    // Moves over one character, counting lines.
    void Advance() {
        if (source_[position_] == '\n') {
            ++line_;
            // lineStart_ stays true over the whitespace that follows until a token is read, so an
            // indented '#' still opens a directive.
            lineStart_ = true;
        }
        ++position_;
    }

    void Step() {
        const char c = At(0);
        if (c == '\n' || std::isspace(static_cast<unsigned char>(c)) != 0) {
            Advance();
        } else if (c == '#' && lineStart_) {
            SkipDirective();
        } else if (c == '/' && At(1) == '/') {
            // Stops before the newline so that the whitespace branch's Advance counts the line.
            while (position_ < source_.size() && At(0) != '\n')
                Advance();
        } else if (c == '/' && At(1) == '*') {
            SkipBlockComment();
        } else if (IsWordStart(c)) {
            ReadWord();
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                   (c == '.' && std::isdigit(static_cast<unsigned char>(At(1))) != 0)) {
            SkipNumber();
        } else if (c == '"') {
            ReadText(line_);
        } else if (c == '\'') {
            SkipCharacter();
        } else {
            ReadMark();
        }
    }

    // A backslash before a newline continues the directive, and both are passed with Advance so
    // the line still counts. Quoted text in a directive, such as an #include path, yields no
    // literal.
    void SkipDirective() {
        while (position_ < source_.size() && At(0) != '\n') {
            if (At(0) == '\\' && At(1) == '\n')
                Advance();
            Advance();
        }
    }

    void SkipBlockComment() {
        position_ += 2;
        while (position_ < source_.size() && !(At(0) == '*' && At(1) == '/'))
            Advance();
        position_ = std::min(position_ + 2, source_.size());
    }

    // Takes digits, letters (suffixes, hex digits), '.', a sign just after e, E, p or P as in
    // 1e+5, and a quote followed by a word character, so in 1'000 the separator does not open a
    // character literal. position_ - 1 is valid because a number never starts with a sign.
    void SkipNumber() {
        lineStart_ = false;
        while (position_ < source_.size()) {
            const char c = At(0);
            const bool exponentSign =
                (c == '+' || c == '-') && std::strchr("eEpP", source_[position_ - 1]) != nullptr;
            const bool separator = c == '\'' && IsWordPart(At(1));
            if (!IsWordPart(c) && c != '.' && !exponentSign && !separator)
                break;
            Advance();
        }
    }

    // A backslash skips the next character, so '\'' and '\"' end at their real closing quote. An
    // unclosed literal stops at the line end.
    void SkipCharacter() {
        lineStart_ = false;
        Advance();
        while (position_ < source_.size() && At(0) != '\'' && At(0) != '\n') {
            if (At(0) == '\\')
                Advance();
            Advance();
        }
        if (position_ < source_.size())
            Advance();
    }

    void ReadWord() {
        // The line is taken before reading, so a prefixed literal gets the prefix's line. A prefix
        // word is only a prefix when a quote follows at once; otherwise, as with LR alone, it is a
        // plain word.
        const int line = line_;
        const size_t start = position_;
        while (position_ < source_.size() && IsWordPart(At(0)))
            Advance();
        const std::string word = source_.substr(start, position_ - start);
        static const std::set<std::string> kTextPrefixes = {"u8", "u", "U", "L"};
        static const std::set<std::string> kRawPrefixes = {"R", "u8R", "uR", "UR", "LR"};
        if (At(0) == '"' && kTextPrefixes.count(word) != 0) {
            ReadText(line);
        } else if (At(0) == '"' && kRawPrefixes.count(word) != 0) {
            ReadRawText(line);
        } else {
            lineStart_ = false;
            tokens_.push_back({TokenKind::Word, word, line});
        }
    }

    void ReadMark() {
        lineStart_ = false;
        const int line = line_;
        std::string mark(1, At(0));
        // Only "::" is joined; every other mark is one character, so "->" gives two marks.
        if (At(0) == ':' && At(1) == ':')
            mark = "::";
        position_ += mark.size();
        tokens_.push_back({TokenKind::Mark, mark, line});
    }

    // Stops at the closing quote or at a line end for an unterminated literal. Characters are
    // taken with position_++ instead of Advance because the loop never meets a newline.
    void ReadText(int line) {
        Advance();
        std::string text;
        while (position_ < source_.size() && At(0) != '"' && At(0) != '\n') {
            if (At(0) == '\\')
                text += ReadEscape();
            else
                text += source_[position_++];
        }
        if (position_ < source_.size())
            Advance();
        AddText(line, text);
    }

    // R"delimiter( ... )delimiter", taken as written.
    void ReadRawText(int line) {
        // Passes the opening quote. The delimiter is what lies between it and '('. Without '(' the
        // rest of the source is dropped; without the closing sequence the text runs to the end.
        // For R"x(a "b")x" the closing is )x" and the text is a "b".
        Advance();
        const size_t open = source_.find('(', position_);
        if (open == std::string::npos) {
            position_ = source_.size();
            return;
        }
        const std::string closing = ")" + source_.substr(position_, open - position_) + "\"";
        const size_t end = source_.find(closing, open);
        const size_t stop = end == std::string::npos ? source_.size() : end;
        const std::string text = source_.substr(open + 1, stop - open - 1);
        // Advance over the whole literal counts the newlines inside it.
        while (position_ < std::min(stop + closing.size(), source_.size()))
            Advance();
        AddText(line, text);
    }

    std::string ReadEscape() {
        ++position_; // the backslash
        const char c = At(0);
        // Pairs of an escape letter and the character it means, read two at a time.
        static const std::string kSimple = "n\nt\tr\ra\ab\bf\fv\v";
        for (size_t i = 0; i < kSimple.size(); i += 2) {
            if (c == kSimple[i]) {
                ++position_;
                return std::string(1, kSimple[i + 1]);
            }
        }
        if (c == 'x') {
            ++position_;
            int value = 0;
            while (std::isxdigit(static_cast<unsigned char>(At(0))) != 0)
                value = value * 16 + HexValue(source_[position_++]);
            return std::string(1, static_cast<char>(value));
        }
        if (c >= '0' && c <= '7') {
            int value = 0;
            for (int digits = 0; digits < 3 && At(0) >= '0' && At(0) <= '7'; ++digits)
                value = value * 8 + (source_[position_++] - '0');
            return std::string(1, static_cast<char>(value));
        }
        if (c == '\n') {
            Advance(); // a line continued inside the literal
            return std::string();
        }
        ++position_;
        return std::string(1, c);
    }

    // A literal right after a Text token is appended to it and keeps that token's line. Skipped
    // comments, whitespace, numbers and character literals add no token, so literals separated
    // only by them are joined too.
    void AddText(int line, const std::string& text) {
        lineStart_ = false;
        if (!tokens_.empty() && tokens_.back().kind == TokenKind::Text)
            tokens_.back().value += text;
        else
            tokens_.push_back({TokenKind::Text, text, line});
    }

    const std::string& source_;
    // Index of the next character to read.
    size_t position_ = 0;
    int line_ = 1;
    // True until the first token on the current line has been read.
    bool lineStart_ = true;
    std::vector<Token> tokens_;
};

// Checks the bounds, so looking past the last token gives false.
bool IsMark(const std::vector<Token>& tokens, size_t index, const char* mark) {
    return index < tokens.size() && tokens[index].kind == TokenKind::Mark &&
           tokens[index].value == mark;
}

bool Opens(const Token& token) {
    return token.kind == TokenKind::Mark &&
           (token.value == "(" || token.value == "[" || token.value == "{");
}

bool Closes(const Token& token) {
    return token.kind == TokenKind::Mark &&
           (token.value == ")" || token.value == "]" || token.value == "}");
}

// A token range [begin, end).
using Range = std::pair<size_t, size_t>;

// The comma-separated parts between the bracket at `open` and the one closing it.
std::vector<Range> Parts(const std::vector<Token>& tokens, size_t open) {
    std::vector<Range> parts;
    // Depth keeps commas inside nested brackets from splitting a part, so f(a, g(b, c)) gives [a]
    // and [g(b, c)]. Bracket kinds are not matched against each other.
    size_t begin = open + 1;
    int depth = 0;
    for (size_t i = open + 1; i < tokens.size(); ++i) {
        if (Opens(tokens[i])) {
            ++depth;
        } else if (Closes(tokens[i]) && depth-- == 0) {
            // An empty last part is dropped, so "()" gives no parts and "(a,)" gives one. If the
            // close is missing, the last part is lost.
            if (i > begin)
                parts.emplace_back(begin, i);
            break;
        } else if (depth == 0 && IsMark(tokens, i, ",")) {
            parts.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    return parts;
}

// Starts on the opening bracket itself so that depth becomes 1. It returns the matching close, or
// tokens.size() when there is none, in which case a caller's + 1 lands past the end and IsMark
// then fails.
size_t Closing(const std::vector<Token>& tokens, size_t open) {
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (Opens(tokens[i]))
            ++depth;
        else if (Closes(tokens[i]) && --depth == 0)
            return i;
    }
    return tokens.size();
}

class TextCollector {
public:
    TextCollector(const std::vector<Token>& tokens, const TextRules& rules)
        : tokens_(tokens), rules_(rules) {}

    // Every word is tried against every rule, so a word named in two rules is taken twice. The
    // texts come out in rule order, and the stable sort restores source order while keeping texts
    // from one line in the order they were found. found_ is moved out, so this is called once.
    SourceTexts Collect() {
        for (size_t i = 0; i < tokens_.size(); ++i) {
            if (tokens_[i].kind != TokenKind::Word)
                continue;
            for (const TextCall& call : rules_.calls) {
                if (tokens_[i].value == call.function)
                    TakeCall(i, call);
            }
            for (const TextTable& table : rules_.tables) {
                if (tokens_[i].value == table.name)
                    TakeTable(i, table);
            }
        }
        std::stable_sort(found_.texts.begin(), found_.texts.end(),
                         [](const SourceText& a, const SourceText& b) { return a.line < b.line; });
        return std::move(found_);
    }

private:
    void TakeRange(Range range) {
        for (size_t i = range.first; i < range.second; ++i) {
            // Empty literals are left out, so translate("") adds nothing.
            if (tokens_[i].kind == TokenKind::Text && !tokens_[i].value.empty())
                found_.texts.push_back({tokens_[i].line, tokens_[i].value});
        }
    }

    // An empty literal still counts here, so translate("") is not reported as forwarded.
    bool HasText(Range range) const {
        for (size_t i = range.first; i < range.second; ++i) {
            if (tokens_[i].kind == TokenKind::Text)
                return true;
        }
        return false;
    }

    // "wxString translate(const char* key)" and "wxBitmapButton* twToolWindow::AddButton(" declare;
    // "return translate(key)" and "label = Filter::AddBuiltInPreset(" call.
    bool IsDeclaration(size_t name) const {
        size_t first = name;
        // Walks back over Word "::" pairs to the start of a qualified name, steps over one '*' or
        // '&', and counts it as a declaration when a word other than "return" comes before that.
        // After a '=' mark, as in "label = Filter::AddBuiltInPreset(", it is a call.
        while (first >= 2 && IsMark(tokens_, first - 1, "::") &&
               tokens_[first - 2].kind == TokenKind::Word)
            first -= 2;
        size_t before = first;
        if (before >= 2 && (IsMark(tokens_, before - 1, "*") || IsMark(tokens_, before - 1, "&")))
            --before;
        return before > 0 && tokens_[before - 1].kind == TokenKind::Word &&
               tokens_[before - 1].value != "return";
    }

    void TakeCall(size_t name, const TextCall& call) {
        // A name not followed at once by '(' is a mention, not a call.
        if (!IsMark(tokens_, name + 1, "(") || IsDeclaration(name))
            return;
        const std::vector<Range> arguments = Parts(tokens_, name + 1);
        // A call with fewer arguments than the rule's index gives nothing.
        if (call.argument >= static_cast<int>(arguments.size()))
            return;
        const Range argument = arguments[static_cast<size_t>(call.argument)];
        TakeRange(argument);
        const bool lookup = call.function == "translate" || call.function == "translateInto";
        if (lookup && !HasText(argument)) {
            std::string written;
            // The argument holds no Text token, so joining the token values spells it without
            // spaces: kNames [ i ] becomes kNames[i].
            for (size_t i = argument.first; i < argument.second; ++i)
                written += tokens_[i].value;
            found_.forwarded.push_back({tokens_[name].line, written});
        }
    }

    // "Type name[] = {", "std::vector<Type> name = {", "name[count] = {"; not "struct Type {".
    void TakeTable(size_t name, const TextTable& table) {
        // Steps over an optional '>' ending a template argument, then an optional word (the
        // variable, when the rule names the type), then an optional [size], then an optional '='.
        // A '{' must follow. "const Item kItems[] = {" passes, while "const Item& item" and
        // "kNames[i];" stop at '&' and ';'.
        if (name > 0 && tokens_[name - 1].kind == TokenKind::Word &&
            (tokens_[name - 1].value == "struct" || tokens_[name - 1].value == "class"))
            return;
        size_t next = name + 1;
        if (IsMark(tokens_, next, ">"))
            ++next;
        if (next < tokens_.size() && tokens_[next].kind == TokenKind::Word)
            ++next;
        if (IsMark(tokens_, next, "["))
            next = Closing(tokens_, next) + 1;
        if (IsMark(tokens_, next, "="))
            ++next;
        if (!IsMark(tokens_, next, "{"))
            return;
        if (table.fields.empty()) {
            TakeRange({next, Closing(tokens_, next)});
            return;
        }
        const std::vector<Range> elements = Parts(tokens_, next);
        // If any element opens with '{', each brace-led element is read as one entry; otherwise
        // the braces hold a single entry, as in kSeparator = {0, "Sep", ...}.
        const bool listOfEntries =
            std::any_of(elements.begin(), elements.end(),
                        [this](Range element) { return IsMark(tokens_, element.first, "{"); });
        if (!listOfEntries) {
            TakeFields(elements, table.fields);
            return;
        }
        for (const Range& element : elements) {
            if (IsMark(tokens_, element.first, "{"))
                TakeFields(Parts(tokens_, element.first), table.fields);
        }
    }

    // Field indices past the entry's length are skipped. For {1, "Open...", "\tCtrl+O", ""} with
    // fields 1 and 3 this takes "Open..." and "", and TakeRange then drops the empty one.
    void TakeFields(const std::vector<Range>& fields, const std::vector<int>& wanted) {
        for (const int field : wanted) {
            if (field < static_cast<int>(fields.size()))
                TakeRange(fields[static_cast<size_t>(field)]);
        }
    }

    // The token and rule references must outlive the collector.
    const std::vector<Token>& tokens_;
    const TextRules& rules_;
    SourceTexts found_;
};

} // namespace

SourceTexts FindSourceTexts(const std::string& source, const TextRules& rules) {
    // tokens stays alive for the whole call, so the collector's reference remains valid while it
    // collects.
    const std::vector<Token> tokens = Lexer(source).Tokens();
    return TextCollector(tokens, rules).Collect();
}

// Escapes only newline, tab, quote and backslash; other control characters pass through unchanged.
std::string EscapedText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '"' || c == '\\')
            escaped += std::string("\\") + c;
        else
            escaped += c;
    }
    return escaped;
}
