/*
 * Implements a heap-backed, NUL-terminated byte string whose buffer is allocated only when needed
 * and grown by Reserve in 256-byte steps. Every change goes through AssignBytes or AppendBytes,
 * which reserve room, copy the bytes and write the terminator; the length is not stored but is
 * counted up to the first NUL. Most derived strings are built through Mid and the (pointer,
 * length) constructor, both of which clip to the text. SplitOffToken walks the text once, tracking
 * quote nesting, and divides it between the part kept and the part returned.
 */
#include "imagelib/IxaString.h"

#include "imagelib/CStrings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Reserve rounds every capacity up to a multiple of this.
constexpr int kCapacityStep = 256;
constexpr const char* kBlanks = " \t";
constexpr char kSeparator = '/';

bool InSet(const char* set, char c) {
    // NUL is never in a set, so the span loops stop at the terminator; a null set matches nothing.
    return c != '\0' && set != nullptr && std::strchr(set, c) != nullptr;
}

} // namespace

IxaString::IxaString(const IxaString& s) {
    // The copy gets a buffer sized to the source's length, not to its capacity.
    Assign(s.GetText());
}

IxaString::IxaString(IxaString&& s) noexcept
    : text_(std::move(s.text_)), capacity_(std::exchange(s.capacity_, 0)) {}

IxaString::IxaString(const char* text, int length) {
    if (text != nullptr && length > 0) {
        // strnlen stops at the first NUL, so a length past the end of a shorter text, such as the
        // kWholeText default, stops at its terminator; a null text or a length of 0 or less leaves
        // the string with no buffer.
        AssignBytes(text, static_cast<int>(strnlen(text, static_cast<size_t>(length))));
    }
}

IxaString::~IxaString() = default;

IxaString& IxaString::operator=(const IxaString& s) {
    // Skipping self-assignment avoids reallocating the buffer that the source text lives in.
    if (this != &s) {
        Assign(s.GetText());
    }
    return *this;
}

IxaString& IxaString::operator=(IxaString&& s) noexcept {
    text_ = std::move(s.text_);
    capacity_ = std::exchange(s.capacity_, 0);
    return *this;
}

IxaString& IxaString::operator=(const char* text) {
    Assign(text);
    return *this;
}

int IxaString::GetLength() const {
    // Counted by scanning to the NUL on every call, so the cost grows with the text.
    return SafeStrLen(text_.get());
}

void IxaString::Reserve(int n) {
    // The capacity includes the terminator, so n characters need n + 1 bytes.
    if (text_ && capacity_ >= int64_t{n} + 1) {
        return;
    }
    // Example: n = 0 or 255 gives 256; n = 256 gives 512, because the NUL needs the extra byte.
    const int64_t capacity = (int64_t{n} + kCapacityStep) / kCapacityStep * kCapacityStep;
    // A negative n, or a capacity beyond int, throws rather than allocating.
    if (n < 0 || capacity > INT_MAX) {
        throw std::bad_alloc();
    }
    // The new buffer is zero-filled and receives the old text before the old buffer is freed, so
    // the contents survive growth.
    auto text = std::make_unique<char[]>(static_cast<size_t>(capacity));
    CopyCString(text.get(), text_.get());
    text_ = std::move(text);
    capacity_ = static_cast<int>(capacity);
}

char* IxaString::MutableText() {
    // Reserve(0) ensures a buffer exists, so the pointer is never null and can be written.
    Reserve(0);
    return text_.get();
}

void IxaString::AssignBytes(const char* text, int length) {
    Reserve(length);
    // The text may live inside this string's own buffer.
    std::memmove(text_.get(), text, static_cast<size_t>(length));
    // The terminator is written explicitly because the copy holds only length bytes.
    text_[length] = '\0';
}

void IxaString::AppendBytes(const char* text, int length) {
    if (length <= 0) {
        return;
    }
    const int oldLength = GetLength();
    if (text_ && text >= text_.get() && text < text_.get() + capacity_) {
        // Appending a part of itself: copy it out before the buffer may move.
        const IxaString part(text, length);
        AppendBytes(part.GetText(), length);
        return;
    }
    // Reserve counts the NUL itself, so oldLength + length characters leave room for the
    // terminator written below.
    Reserve(oldLength + length);
    std::memcpy(text_.get() + oldLength, text, static_cast<size_t>(length));
    text_[oldLength + length] = '\0';
}

void IxaString::Assign(const char* text) {
    // A null text becomes the empty text; the buffer is still allocated.
    AssignBytes(text == nullptr ? "" : text, SafeStrLen(text));
}

void IxaString::AssignInt(int n) {
    // Clearing first makes the result only the digits, while reusing the existing buffer.
    Assign("");
    AppendInt(n);
}

void IxaString::Append(const char* text) {
    AppendBytes(text, SafeStrLen(text));
}

void IxaString::AppendChar(char c) {
    // NUL appends nothing, since it would end the text early.
    AppendBytes(&c, c == '\0' ? 0 : 1);
}

void IxaString::AppendInt(int n) {
    // Twelve bytes fit the longest result, the 11 characters of INT_MIN.
    char digits[12];
    int position = sizeof digits;
    // Widening to 64 bits lets INT_MIN be negated: -2147483648 becomes 2147483648.
    int64_t value = n;
    const bool negative = value < 0;
    if (negative) {
        value = -value;
    }
    // Digits are filled from the right; the do-while writes at least one, so 0 gives "0". Example:
    // -45 fills '5', '4', then '-' gives "-45".
    do {
        digits[--position] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (negative) {
        digits[--position] = '-';
    }
    AppendBytes(digits + position, static_cast<int>(sizeof digits) - position);
}

int IxaString::AppendUtf8(uint32_t codePoint) {
    constexpr uint32_t kMaxCodePoint = 0x7FFFFFFF;
    if (codePoint < 0x80) {
        // An ASCII code point is one byte; 0 appends nothing, which keeps a NUL out of the text.
        AppendBytes(reinterpret_cast<const char*>(&codePoint), codePoint == 0 ? 0 : 1);
        return 1;
    }
    if (codePoint > kMaxCodePoint) {
        return 0;
    }
    // Each extra byte carries 6 bits and takes one payload bit from the lead byte: n bytes hold
    // 5n + 1 bits.
    int bits = 0;
    // Counts the significant bits, e.g. 14 for 0x20AC.
    for (uint32_t rest = codePoint; rest != 0; rest >>= 1) {
        ++bits;
    }
    // Starts at two bytes because everything from 0x80 up needs at least two. Example: 0xE9 has 8
    // bits and 5 * 2 + 1 = 11 covers them, giving 2 bytes; 0x20AC has 14 bits, which needs 3 bytes
    // (16 bits); 0x7FFFFFFF has 31 bits, which needs 6.
    int count = 2;
    while (5 * count + 1 < bits) {
        ++count;
    }
    char bytes[6];
    // Continuation bytes are filled from the last one back, each taking the low 6 bits under the
    // 10 marker.
    for (int i = count - 1; i > 0; --i) {
        bytes[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    // The low byte of 0xFF00 >> count has count leading one bits: 0xC0 for 2 bytes, 0xE0 for 3.
    // The bits left in codePoint fit below the marker; 0x20AC gives E2 82 AC.
    const auto leadMark = static_cast<uint8_t>(0xFF00 >> count);
    bytes[0] = static_cast<char>(leadMark | codePoint);
    AppendBytes(bytes, count);
    return count;
}

IxaString IxaString::Concat(const char* text) const {
    IxaString result(*this);
    result.Append(text);
    return result;
}

bool IxaString::IsSameAs(const char* text) const {
    return CompareCStrings(GetText(), text) == 0;
}

int IxaString::CompareNoCase(const char* text) const {
    const char* left = GetText();
    // A null text compares as the empty text.
    const char* right = text == nullptr ? "" : text;
    for (;; ++left, ++right) {
        // Bytes are compared as signed 8-bit values, so bytes from 0x80 up sort before ASCII; the
        // loop ends at the first difference or where both texts end.
        const auto l = static_cast<int8_t>(ToLowerAscii(*left));
        const auto r = static_cast<int8_t>(ToLowerAscii(*right));
        if (l != r) {
            return l < r ? -1 : 1;
        }
        if (l == 0) {
            return 0;
        }
    }
}

const char* IxaString::CharAt(int i) const {
    const int length = GetLength();
    // Example: with length 5, i = -1 gives index 4; i = 5 points at the NUL; i = -6 gives -1,
    // which is out of range.
    const int index = i < 0 ? length + i : i;
    if (index < 0 || index > length) {
        // Out of range reads as the end of the text rather than a pointer to nowhere.
        return GetText() + length;
    }
    return GetText() + index;
}

int IxaString::Find(const char* s, int start, bool exact) const {
    const int length = GetLength();
    const int wanted = SafeStrLen(s);
    // An empty s returns -1 rather than matching at position 0.
    if (wanted == 0 || length == 0) {
        return -1;
    }
    // A negative start is treated as 0; the loop stops once fewer than wanted characters remain.
    for (int position = std::max(start, 0); position + wanted <= length; ++position) {
        if (MatchChars(GetText() + position, s, wanted, exact)) {
            return position;
        }
    }
    return -1;
}

int IxaString::FindChar(char c, int start) const {
    const int length = GetLength();
    if (c == '\0') {
        // NUL is found at the terminator, which sits at the length.
        return length;
    }
    for (int position = std::max(start, 0); position < length; ++position) {
        if (GetText()[position] == c) {
            return position;
        }
    }
    return -1;
}

bool IxaString::ContainsChar(char c) const {
    const char text[2] = {c, '\0'};
    // For NUL the search text is empty, so Find returns -1 and this is false, unlike FindChar,
    // which returns the length.
    return Find(text) >= 0;
}

bool IxaString::MatchesAt(const char* s, int position, bool exact) const {
    const int wanted = SafeStrLen(s);
    // The 64-bit sum keeps a position near INT_MAX from overflowing into a false match.
    if (position < 0 || position + int64_t{wanted} > GetLength()) {
        return false;
    }
    return MatchChars(GetText() + position, s, wanted, exact);
}

int IxaString::SpanIncluding(const char* set, int position) const {
    const int length = GetLength();
    // A position outside the text spans nothing.
    if (position < 0 || position >= length) {
        return 0;
    }
    int end = position;
    while (end < length && InSet(set, GetText()[end])) {
        ++end;
    }
    return end - position;
}

int IxaString::SpanFromEnd(const char* set) const {
    const int length = GetLength();
    int start = length;
    // Scans back from the terminator while the preceding character is in the set.
    while (start > 0 && InSet(set, GetText()[start - 1])) {
        --start;
    }
    return length - start;
}

IxaString IxaString::Upper() const {
    IxaString result(*this);
    // MutableText guarantees a buffer, so an empty copy still stops at its terminator.
    for (char* c = result.MutableText(); *c != '\0'; ++c) {
        *c = ToUpperAscii(*c);
    }
    return result;
}

IxaString IxaString::Lower() const {
    IxaString result(*this);
    for (char* c = result.MutableText(); *c != '\0'; ++c) {
        *c = ToLowerAscii(*c);
    }
    return result;
}

IxaString IxaString::Left(int n) const {
    return Mid(0, n);
}

IxaString IxaString::Right(int n) const {
    const int length = GetLength();
    // Example: "hello".Right(3) is Mid(2, 3), giving "llo"; Right(10) clamps the start to 0 and
    // gives all of it.
    return n <= 0 ? IxaString() : Mid(std::max(length - n, 0), n);
}

IxaString IxaString::Mid(int start, int n) const {
    // 64-bit values keep from + count and count + from from overflowing with kWholeText or a large
    // negative start.
    const int64_t length = GetLength();
    int64_t from = start;
    int64_t count = n;
    // Example: Mid(-2, 5) on "hello" gives from 0 and count 3, so "hel".
    if (from < 0) {
        count += from;
        from = 0;
    }
    // A start past the end makes count negative, which gives the empty result below.
    count = std::min(count, length - from);
    if (count <= 0) {
        return IxaString();
    }
    return IxaString(GetText() + from, static_cast<int>(count));
}

IxaString IxaString::DropLeft(int n) const {
    // Mid clips kWholeText to the rest of the text.
    return Mid(std::max(n, 0), kWholeText);
}

IxaString IxaString::DropRight(int n) const {
    // Example: "hello".DropRight(2) is Left(3), giving "hel"; dropping more than the length leaves
    // a negative count and the empty text.
    return Left(GetLength() - std::max(n, 0));
}

IxaString IxaString::Reversed() const {
    IxaString result(*this);
    char* text = result.MutableText();
    // Reverses the bytes of the copy in place.
    std::reverse(text, text + result.GetLength());
    return result;
}

IxaString IxaString::PadLeft(const char* fill, int width, bool cut) const {
    const int length = GetLength();
    // Example: "abcdef".PadLeft("0", 3, true) gives "def"; without cut the text is returned whole.
    if (length > width) {
        return cut ? Right(width) : *this;
    }
    const int fillLength = SafeStrLen(fill);
    // An empty fill cannot pad, so the text is returned unchanged.
    if (fillLength == 0) {
        return *this;
    }
    IxaString result;
    // Reserving the final width up front keeps the per-character appends from reallocating.
    result.Reserve(width);
    for (int i = 0; i < width - length; ++i) {
        // Example: "a".PadLeft("xy", 5) appends 4 fill characters, "xyxy", then "a".
        result.AppendChar(fill[i % fillLength]);
    }
    result.Append(GetText());
    return result;
}

IxaString IxaString::TrimLeft() const {
    return TrimLeftChars(kBlanks);
}

IxaString IxaString::TrimRight() const {
    return TrimRightChars(kBlanks);
}

IxaString IxaString::Trim() const {
    return TrimLeft().TrimRight();
}

IxaString IxaString::TrimLeftChars(const char* set) const {
    // The run of set characters starting at position 0 is dropped.
    return DropLeft(SpanIncluding(set, 0));
}

IxaString IxaString::TrimRightChars(const char* set) const {
    return DropRight(SpanFromEnd(set));
}

IxaString IxaString::Replace(const char* oldText, const char* newText, bool exact) const {
    const int oldLength = SafeStrLen(oldText);
    // An empty oldText would match everywhere, so a plain copy is returned.
    if (oldLength == 0) {
        return *this;
    }
    IxaString result;
    int copied = 0;
    for (int found = Find(oldText, 0, exact); found >= 0;
         found = Find(oldText, found + oldLength, exact)) {
        // Copies the unchanged text between the end of the previous match and this match.
        result.AppendBytes(GetText() + copied, found - copied);
        result.Append(newText);
        copied = found + oldLength;
    }
    // Appends the tail after the last match, or the whole text when nothing matched.
    result.Append(GetText() + copied);
    return result;
}

IxaString IxaString::GetDirPart() const {
    const char* last = std::strrchr(GetText(), kSeparator);
    // Example: "a/b/c.txt" gives "a/b/"; "c.txt" gives the empty text.
    return last == nullptr ? IxaString() : Left(static_cast<int>(last - GetText()) + 1);
}

IxaString IxaString::GetNamePart() const {
    const char* last = std::strrchr(GetText(), kSeparator);
    // Example: "a/b/c.txt" gives "c.txt"; "a/b/" gives the empty text.
    return IxaString(last == nullptr ? GetText() : last + 1);
}

IxaString IxaString::WithTrailingSeparator() const {
    const int length = GetLength();
    if (length > 0 && GetText()[length - 1] == kSeparator) {
        return *this;
    }
    IxaString result(*this);
    result.AppendChar(kSeparator);
    return result;
}

IxaString IxaString::WithoutTrailingSeparator() const {
    const int length = GetLength();
    // Only one separator is removed: "a//" becomes "a/".
    return length > 0 && GetText()[length - 1] == kSeparator ? Left(length - 1) : *this;
}

IxaString IxaString::SplitOffToken(const char* separators, const char* quotes, int flags) {
    const char* text = GetText();
    const int quoteLength = SafeStrLen(quotes);
    // The text before the separator, with doubled separators reduced when asked.
    IxaString before;
    // openQuote is the index of the opening character in quotes, or -1 outside quotes; depth
    // counts nesting of that same pair only.
    int openQuote = -1;
    int depth = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (openQuote >= 0) {
            // The closing character is checked first, so when both characters of a pair are the
            // same, as in quotes "\"\"", its next occurrence closes the part.
            if (c == quotes[openQuote + 1]) {
                --depth;
            } else if (c == quotes[openQuote]) {
                ++depth;
            }
            // Quote characters are still copied into before below, so the returned parts keep
            // their quotes.
            if (depth == 0) {
                openQuote = -1;
            }
        } else if (InSet(separators, c)) {
            // text[i + 1] is at worst the terminator, since text[i] is not NUL. Example:
            // separators ",", "a,,b,c" with this flag gives before "a,b" and after "c".
            if ((flags & kSplitDoubledIsLiteral) != 0 && text[i + 1] == c) {
                before.AppendChar(c);
                ++i;
                continue;
            }
            // after is copied out before *this is overwritten, because text points into this
            // string's own buffer.
            IxaString after(text + i + 1);
            if ((flags & kSplitReturnsBefore) != 0) {
                *this = std::move(after);
                return before;
            }
            *this = std::move(before);
            return after;
        } else {
            // quotes is read in pairs; an unpaired last character is ignored.
            for (int q = 0; q + 1 < quoteLength; q += 2) {
                if (c == quotes[q]) {
                    openQuote = q;
                    depth = 1;
                    break;
                }
            }
        }
        before.AppendChar(c);
    }
    // No separator was found, so before is discarded and the string is left untouched.
    return IxaString();
}

IxaString ConcatCString(const char* text, const IxaString& s) {
    IxaString result(text);
    result.Append(s.GetText());
    return result;
}

IxaString operator+(const char* text, const IxaString& s) {
    return ConcatCString(text, s);
}

IxaString HexString(uint64_t value, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Sixteen hex digits hold any 64-bit value.
    char text[16];
    int position = sizeof text;
    // The do-while writes at least one digit, so 0 gives "0".
    do {
        text[--position] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return IxaString(text + position, static_cast<int>(sizeof text) - position);
}
