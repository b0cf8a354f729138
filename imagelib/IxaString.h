#pragma once

#include <cstdint>
#include <memory>

// The image library's 8-bit text (UTF-8 bytes). Every copy duplicates the text; a null text is
// the empty text; case folding covers only the ASCII letters. Operations that return an IxaString
// leave the string itself unchanged. Paths use '/' as the separator.
class IxaString {
public:
    // Length value meaning "up to the NUL".
    static constexpr int kWholeText = 0x7FFFFFFF;

    IxaString() = default;
    IxaString(const IxaString& s);
    IxaString(IxaString&& s) noexcept;
    IxaString(const char* text, int length = kWholeText);
    ~IxaString();
    IxaString& operator=(const IxaString& s);
    IxaString& operator=(IxaString&& s) noexcept;
    IxaString& operator=(const char* text);

    // The text, never null.
    const char* GetText() const { return text_ ? text_.get() : ""; }
    int GetLength() const;
    bool IsEmpty() const { return !text_ || text_[0] == '\0'; }
    int GetCapacity() const { return capacity_; }
    // Makes room for n characters; the capacity only grows, in steps of 256.
    void Reserve(int n);

    void Assign(const char* text);
    void AssignInt(int n);
    void Append(const char* text);
    void AppendChar(char c);
    void AppendInt(int n);
    // Appends the UTF-8 bytes of a code point up to 0x7FFFFFFF; returns their count (0 above).
    int AppendUtf8(uint32_t codePoint);

    IxaString& operator+=(const char* text) {
        Append(text);
        return *this;
    }
    IxaString& operator+=(const IxaString& s) {
        Append(s.GetText());
        return *this;
    }
    IxaString operator+(const char* text) const { return Concat(text); }
    IxaString operator+(const IxaString& s) const { return Concat(s.GetText()); }
    IxaString Concat(const char* text) const;
    bool operator==(const char* text) const { return IsSameAs(text); }
    bool operator!=(const char* text) const { return IsDifferentFrom(text); }
    bool operator==(const IxaString& s) const { return IsSameAs(s.GetText()); }
    bool operator!=(const IxaString& s) const { return IsDifferentFrom(s.GetText()); }
    bool IsSameAs(const char* text) const;
    bool IsDifferentFrom(const char* text) const { return !IsSameAs(text); }
    // -1, 0 or 1 with A-Z folded to lower case.
    int CompareNoCase(const char* text) const;

    // Pointer to character i; a negative i counts from the end; out of range, the terminating NUL.
    const char* CharAt(int i) const;
    // First position at or after start where s occurs; -1 when s or the string is empty or absent.
    int Find(const char* s, int start = 0, bool exact = true) const;
    // First position of c at or after start; the length for NUL; -1 when absent.
    int FindChar(char c, int start = 0) const;
    bool ContainsChar(char c) const;
    bool MatchesAt(const char* s, int position, bool exact = true) const;
    // Number of consecutive characters from position that occur in set.
    int SpanIncluding(const char* set, int position = 0) const;
    // Number of trailing characters that occur in set.
    int SpanFromEnd(const char* set) const;

    IxaString Upper() const;
    IxaString Lower() const;
    IxaString Left(int n) const;
    IxaString Right(int n) const;
    // n characters from start, clipped to the text; a negative start shortens n.
    IxaString Mid(int start, int n) const;
    IxaString DropLeft(int n) const;
    IxaString DropRight(int n) const;
    IxaString Reversed() const;
    // Prefixed with the fill text, cycled, up to width; with cut, a longer text keeps its last
    // width characters.
    IxaString PadLeft(const char* fill, int width, bool cut = false) const;
    // Trims blanks and tabs.
    IxaString TrimLeft() const;
    IxaString TrimRight() const;
    IxaString Trim() const;
    IxaString TrimLeftChars(const char* set) const;
    IxaString TrimRightChars(const char* set) const;
    // Every non-overlapping occurrence of oldText replaced, scanning left to right.
    IxaString Replace(const char* oldText, const char* newText, bool exact = true) const;

    // Up to and including the last '/'; empty without one.
    IxaString GetDirPart() const;
    // After the last '/'; all of it without one.
    IxaString GetNamePart() const;
    // Ending in a '/', added when missing.
    IxaString WithTrailingSeparator() const;
    // Without one trailing '/'.
    IxaString WithoutTrailingSeparator() const;

    // Flags of SplitOffToken.
    static constexpr int kSplitDoubledIsLiteral = 1;
    static constexpr int kSplitReturnsBefore = 2;
    // Splits at the first separator outside quoted parts (quotes lists opening and closing
    // characters in pairs; nested parts count). With kSplitReturnsBefore the text before the
    // separator is returned and the string keeps the rest, otherwise the string keeps the text
    // before and the rest is returned. Without such a separator the result is empty and the string
    // unchanged. With kSplitDoubledIsLiteral a doubled separator is no split but one character.
    IxaString SplitOffToken(const char* separators, const char* quotes, int flags);

private:
    char* MutableText();
    void AssignBytes(const char* text, int length);
    void AppendBytes(const char* text, int length);

    std::unique_ptr<char[]> text_;
    int capacity_ = 0;
};

// A copy of text followed by s.
IxaString ConcatCString(const char* text, const IxaString& s);
IxaString operator+(const char* text, const IxaString& s);
// Hexadecimal digits without leading zeros ("0" for 0).
IxaString HexString(uint64_t value, bool upper);
