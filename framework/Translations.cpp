/*
 * Translates interface texts by their English key through a table with one row per language. The
 * built-in table is assembled once from the compiled translations, with each text at the index of
 * its key. One locked state holds the table in use, the current language and the converted strings
 * of a single language. Keys are found by a bit-wise binary search of the English row, and a
 * missing text or one that is not valid UTF-8 shows in English. Language codes also map to
 * language indexes and to the charset an HTML head names.
 */
#include "framework/Translations.h"

#include "framework/Config.h"
#include "framework/EnglishTexts.h"
#include "framework/TranslatedTexts.h"
#include "imagelib/CStrings.h"

#include <climits>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>
#include <wx/intl.h>

namespace {

constexpr int kEnglish = 0;
// This is the cache's language when it holds none, so the next lookup empties the cache first.
constexpr int kNoLanguage = -1;
// The stored language that means "the system's language".
constexpr const char* kSystemLanguageCode = "EN_US";
constexpr const char* kDefaultCharset = "iso-8859-1";

// A language's position here is its index everywhere, and it must match its row in
// kTranslatedTexts, where English's row 0 is empty.
const LanguageInfo kLanguages[] = {
    {"English", "English", "en_GB"},
    {"Danish", "Dansk", "da_DK"},
    {"German", "Deutsch", "de_DE"},
    {"Spanish", "Español", "es_ES"},
    {"French", "Français", "fr_FR"},
    {"Italian", "Italiano", "it_IT"},
    {"Japanese", "Japanese", "ja_JP"},
    {"Korean", "Korean", "ko_KR"},
    {"Dutch", "Nederlands", "nl_NL"},
    {"Polish", "Polski", "pl_PL"},
    {"Portuguese", "Português", "pt_PT"},
    {"Russian", "русский", "ru_RU"},
    {"Czech", "Czech", "cs_CZ"},
    {"Serbian", "Srpski", "sr_YU"},
    {"Finnish", "Suomi", "fi_FI"},
    {"Swedish", "Svenska", "sv_SE"},
    {"Turkish", "Türkiye", "tr_TR"},
    {"Chinese (Simplified)", "Chinese (Simplified)", "zh_CN"},
    {"Chinese (Traditional)", "Chinese (Traditional)", "zh_TW"},
    {"Arabic", "Arabic", "ar"},
    {"Farsi", "Farsi", "fa_IR"},
};
constexpr int kLanguageCount = static_cast<int>(std::size(kLanguages));

// The rows of the table: the English keys, then each language's texts at the
// indexes of their keys.
struct BuiltInRows {
    std::vector<std::vector<const char*>> translated;
    std::vector<const char* const*> rows;
};

// Uses exact comparison, unlike the case-blind order FindTextIndex uses; a translation whose key
// is no English text returns -1 and is dropped.
int ExactKeyIndex(const char* english) {
    for (int i = 0; i < kEnglishTextCount; ++i) {
        if (std::strcmp(kEnglishTexts[i], english) == 0)
            return i;
    }
    return -1;
}

BuiltInRows MakeRows() {
    BuiltInRows built;
    built.translated.resize(kLanguageCount);
    built.rows.assign(kLanguageCount, nullptr);
    built.rows[kEnglish] = kEnglishTexts;
    // Stops at the shorter table, so a language without compiled texts keeps a null row and shows
    // in English.
    for (int language = 1; language < kLanguageCount && language < kTranslatedLanguageCount;
         ++language) {
        std::vector<const char*>& row = built.translated[static_cast<size_t>(language)];
        row.assign(static_cast<size_t>(kEnglishTextCount), nullptr);
        const LanguageTexts& texts = kTranslatedTexts[language];
        for (int i = 0; i < texts.count; ++i) {
            const int index = ExactKeyIndex(texts.texts[i].english);
            if (index >= 0)
                row[static_cast<size_t>(index)] = texts.texts[i].translated;
        }
        // The row's buffer is not resized later, and moving the vectors out keeps their buffers,
        // so this pointer stays valid.
        built.rows[static_cast<size_t>(language)] = row.data();
    }
    return built;
}

const BuiltInRows& Rows() {
    static const BuiltInRows rows = MakeRows();
    return rows;
}

const CharsetEntry kCharsets[] = {
    {"en_GB,nl_NL,fr_FR,de_DE,it_IT,pt_PT,es_ES,da_DK,no_NO,sv_SE,fi_FI", "windows-1252"},
    {"hu_HU,pl_PL,sr_SP", "windows-1250"},
    {"ru_RU", "windows-1251"},
    {"el_GR", "windows-1253"},
    {"tr_TR", "windows-1254"},
    {"he_IL", "windows-1255"},
    {"ar_", "windows-1256"},
    {"zh_CN", "GB2312"},
    {"zh_TW", "big5"},
    {"ko_KR", "euc-kr"},
    {"th_TH", "windows-874"},
    {"ja_JP", "shift-JIS"},
};

// The current language and the texts converted for one language. The save job
// translates on its own thread, so every access holds the lock and callers get
// copies.
struct TranslationState {
    std::mutex mutex;
    // UseTranslationTable replaces this, and the table it is given must outlive its use here.
    const TranslationTable* table = &BuiltInTranslationTable();
    int currentLanguage = kEnglish;
    int cachedLanguage = kNoLanguage;
    // The table's texts, then the native names of its languages.
    std::vector<wxString> cache;

    TranslationState() { ClearCache(); }
    void ClearCache() {
        // An empty slot means the text has not yet been converted.
        cache.assign(static_cast<size_t>(table->textCount + table->languageCount), wxString());
    }
    // An index beyond the table means English; a negative one the current language.
    int Resolve(int language) const {
        if (language < 0)
            return currentLanguage;
        return language < table->languageCount ? language : kEnglish;
    }
};

TranslationState& State() {
    static TranslationState state;
    return state;
}

// The order of the English keys: bytes compared after lower-casing, so that a
// text sorts before its extensions.
int CompareKeys(const char* entry, const char* key) {
    // Worked: 'Open' sorts before 'Open...' since '\0' is below '.', and 'open' equals 'Open'.
    for (;; ++entry, ++key) {
        const auto left = static_cast<unsigned char>(ToLowerAscii(*entry));
        const auto right = static_cast<unsigned char>(ToLowerAscii(*key));
        if (left != right)
            return left < right ? -1 : 1;
        if (left == '\0')
            return 0;
    }
}

// Binary search by single bits from the highest one that can matter. Of equal
// keys the last one is found, wherever the table's size puts them, so that
// adding a text elsewhere never changes which of them a key resolves to.
int FindTextIndex(const TranslationTable& table, const char* key) {
    const int count = table.textCount;
    if (count <= 0 || table.rows == nullptr || table.rows[kEnglish] == nullptr)
        return -1;
    const char* const* keys = table.rows[kEnglish];
    // topBit ends at the first power of two above count, at least 4. For 100 texts it is 7, so the
    // probes run 128 (too far), 64, 32 and on down, keeping each bit whose entry is not after the
    // key.
    int topBit = 2;
    while (topBit < 30 && (1 << topBit) <= count)
        ++topBit;
    int base = 0;
    for (int bit = 1 << topBit; bit > 0; bit >>= 1) {
        const int probe = base | bit;
        if (probe < count && CompareKeys(keys[probe], key) <= 0)
            base = probe;
    }
    // base is 0 when every probed entry was after the key, so entry 0 is checked here as well.
    return CompareKeys(keys[base], key) == 0 ? base : -1;
}

// Texts are stored as UTF-8 and shown as UTF-8; a text that is not valid UTF-8
// is not shown.
bool ConvertText(const char* text, wxString& converted) {
    // This is checked first, since FromUTF8 gives an empty string for invalid input.
    if (!IsValidUtf8(text))
        return false;
    wxString decoded = wxString::FromUTF8(text);
    // On failure the output is left as it was.
    if (decoded.empty() && *text != '\0')
        return false;
    converted = decoded;
    return true;
}

} // namespace

const TranslationTable& BuiltInTranslationTable() {
    static const TranslationTable table = {kLanguages, kLanguageCount, Rows().rows.data(),
                                           kEnglishTextCount};
    return table;
}

void UseTranslationTable(const TranslationTable& table) {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.table = &table;
    // Goes back to English, since the old index may name another language in the new table.
    state.currentLanguage = kEnglish;
    state.cachedLanguage = kNoLanguage;
    state.ClearCache();
}

wxString translate(const char* key) {
    return translateInto(key, kCurrentLanguage);
}

wxString translateInto(const char* key, int language) {
    if (key == nullptr)
        return wxString();
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const TranslationTable& table = *state.table;
    if (language < 0)
        language = state.currentLanguage;
    // English and indexes past the table return the key itself without a search.
    if (language == kEnglish || language >= table.languageCount)
        return wxString::FromUTF8(key);
    const int index = FindTextIndex(table, key);
    if (index < 0)
        return wxString::FromUTF8(key);
    // Switching language empties the whole cache, so alternating between two languages converts
    // each text again.
    if (state.cachedLanguage != language) {
        state.ClearCache();
        state.cachedLanguage = language;
    }
    wxString& cached = state.cache[static_cast<size_t>(index)];
    if (!cached.empty())
        return cached;
    const char* const* row = table.rows[language];
    if (row != nullptr && row[index] != nullptr && ConvertText(row[index], cached))
        return cached;
    // Returns the English row's text at that index, which matches the key ignoring ASCII case but
    // may differ from it in case.
    return wxString::FromUTF8(table.rows[kEnglish][index]);
}

int GetCurrentLanguage() {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.currentLanguage;
}

int GetLanguageCount() {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.table->languageCount;
}

wxString GetLanguageName(int language) {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int index = state.Resolve(language);
    const LanguageInfo& info = state.table->languages[index];
    // Names sit in the slots after the texts; a name that is not valid UTF-8 falls back to the
    // English name.
    wxString& cached = state.cache[static_cast<size_t>(state.table->textCount + index)];
    if (!cached.empty() || ConvertText(info.nativeName, cached))
        return cached;
    return wxString::FromUTF8(info.englishName);
}

wxString GetLanguageCode(int language) {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return wxString::FromUTF8(state.table->languages[state.Resolve(language)].code);
}

int FindLanguage(const wxString& code, bool fallBackToEnglish) {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const TranslationTable& table = *state.table;
    const std::string wanted(code.utf8_str());
    for (int i = 0; i < table.languageCount; ++i) {
        // The unlimited pass runs over every language before the two-character pass, so a full
        // match anywhere beats an earlier partial one.
        if (MatchChars(table.languages[i].code, wanted.c_str(), INT_MAX, false))
            return i;
    }
    for (int i = 0; i < table.languageCount; ++i) {
        if (MatchChars(table.languages[i].code, wanted.c_str(), 2, false))
            return i;
    }
    return fallBackToEnglish ? kEnglish : -1;
}

bool CanDisplayLanguage(int language) {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const TranslationTable& table = *state.table;
    const int index = state.Resolve(language);
    const char* const* row = table.rows[index];
    if (index == kEnglish || row == nullptr)
        return true;
    // Every text is tried, so a single invalid one makes the answer false.
    for (int i = 0; i < table.textCount; ++i) {
        wxString converted;
        if (row[i] != nullptr && !ConvertText(row[i], converted))
            return false;
    }
    return true;
}

wxString GetHtmlHead() {
    const wxString charset = GetCharsetName(GetLanguageCode(kCurrentLanguage));
    if (charset.empty())
        return "<head></head>";
    return "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
           "\"></head>";
}

bool IsComplexScriptLanguage(int language) {
    static const char* const kComplexScripts[] = {"ja", "zh", "ko", "th", "ar"};
    // Only the first two letters, lower-cased, count, so zh_CN and zh_TW both qualify and fa_IR
    // does not.
    const wxString prefix = GetLanguageCode(language).Left(2).Lower();
    for (const char* script : kComplexScripts) {
        if (prefix == script)
            return true;
    }
    return false;
}

void SetLanguage(int language) {
    TranslationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // An index out of range selects English, and the cache, which held another language's texts,
    // is emptied.
    state.currentLanguage =
        language >= 0 && language < state.table->languageCount ? language : kEnglish;
    state.cachedLanguage = kNoLanguage;
    state.ClearCache();
}

int StartLanguage(const wxString& code) {
    wxString chosen = code.empty() ? ReadLanguageSetting(kSystemLanguageCode) : code;
    // The marker, compared upper-cased, asks for the system's language. If the system reports
    // none, the marker itself is looked up, and a failed lookup gives English.
    if (chosen.Upper() == kSystemLanguageCode) {
        const int system = wxLocale::GetSystemLanguage();
        if (system != wxLANGUAGE_UNKNOWN && system != wxLANGUAGE_DEFAULT) {
            const wxString canonical = wxLocale::GetLanguageCanonicalName(system);
            if (!canonical.empty())
                chosen = canonical;
        }
    }
    const int found = FindLanguage(chosen, false);
    const int language = found < 0 ? kEnglish : found;
    SetLanguage(language);
    return language;
}

const CharsetEntry* FindCharsetEntry(const wxString& code) {
    const std::string wanted(code.utf8_str());
    for (const CharsetEntry& entry : kCharsets) {
        // Codes match as substrings of the comma list, so 'ar' finds the row 'ar_' at once.
        if (std::string(entry.codes).find(wanted) != std::string::npos)
            return &entry;
    }
    // Worked: 'sr_YU' is in no list, so 'sr_' is tried and finds windows-1250 through 'sr_SP';
    // 'fa_IR' matches neither and gets null.
    if (wanted.size() >= 2) {
        const std::string prefix = wanted.substr(0, 2) + "_";
        for (const CharsetEntry& entry : kCharsets) {
            if (std::string(entry.codes).find(prefix) != std::string::npos)
                return &entry;
        }
    }
    return nullptr;
}

wxString GetCharsetName(const wxString& code) {
    const CharsetEntry* entry = FindCharsetEntry(code);
    // A code with no entry gets the Latin-1 default.
    return entry != nullptr ? entry->charset : kDefaultCharset;
}
