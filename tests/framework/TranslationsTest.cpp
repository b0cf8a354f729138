/*
 * Tests the translation lookup and the built-in translated texts. OwnTable builds a small test
 * table whose language texts are the keys with a "1:" or "2:" prefix. The tests install it with
 * UseTranslationTable and check that lookups are case-insensitive, find every key, fall back to
 * English, follow the current language, and run from several threads. Further tests check language
 * names, codes, finding a language by code, character sets and the start language. The last group
 * checks each built-in language's rows: known keys, unchanged printf conversions and layout, and
 * coverage. The fixtures' destructors reinstall the built-in table so no test sees another test's
 * table.
 */
#include "framework/Translations.h"
#include "framework/EnglishTexts.h"
#include "framework/TranslatedTexts.h"

#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <clocale>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table's order worked out independently: bytes lowered with the C
// library's tolower in the C locale, compared as unsigned, a prefix first.
int KeyOrder(const std::string& a, const std::string& b) {
    // The index runs past both strings. A string that has ended gives -1, below any byte, so a
    // prefix sorts first: "ab" before "abc". The result is 0 only when both end together, that is,
    // when they are equal ignoring case.
    for (size_t i = 0;; ++i) {
        const int left = i < a.size() ? std::tolower(static_cast<unsigned char>(a[i])) : -1;
        const int right = i < b.size() ? std::tolower(static_cast<unsigned char>(b[i])) : -1;
        if (left != right)
            return left < right ? -1 : 1;
        if (left < 0)
            return 0;
    }
}

// A test table over given sorted keys: English, then two languages whose texts
// are the keys with a prefix ("1:" and "2:"), with holes where asked.
class OwnTable {
public:
    // The table holds raw pointers into this object's vectors, so an OwnTable must stay in place
    // and alive while its table is installed.
    explicit OwnTable(std::vector<std::string> keys, std::vector<bool> missingInFirst = {})
        : keys_(std::move(keys)) {
        // All strings are built before any c_str is taken. Later push_backs could reallocate
        // first_ or second_ and move their strings, which would leave earlier pointers dangling.
        for (size_t i = 0; i < keys_.size(); ++i) {
            first_.push_back("1:" + keys_[i]);
            second_.push_back("2:" + keys_[i]);
        }
        for (size_t i = 0; i < keys_.size(); ++i) {
            englishRow_.push_back(keys_[i].c_str());
            // A missingInFirst shorter than the keys means the remaining keys have no holes; a
            // hole is a null text, which the lookup treats as untranslated.
            const bool hole = i < missingInFirst.size() && missingInFirst[i];
            firstRow_.push_back(hole ? nullptr : first_[i].c_str());
            secondRow_.push_back(second_[i].c_str());
        }
        // The row order is the language index: 0 English (the keys), 1 the "1:" texts, 2 the "2:"
        // texts.
        rows_ = {englishRow_.data(), firstRow_.data(), secondRow_.data()};
        table_ = {kLanguages, 3, rows_.data(), static_cast<int>(keys_.size())};
    }
    const TranslationTable& Table() const { return table_; }
    // Puts a text of its own into the first language's row.
    void SetFirstText(size_t index, const char* text) { firstRow_[index] = text; }

    // The codes only label the test languages; lookups in these tests go by index.
    static constexpr LanguageInfo kLanguages[] = {
        {"English", "English", "en_GB"},
        {"Danish", "Dansk", "da_DK"},
        {"Russian", "русский", "ru_RU"},
    };

private:
    std::vector<std::string> keys_, first_, second_;
    std::vector<const char*> englishRow_, firstRow_, secondRow_;
    std::vector<const char* const*> rows_;
    TranslationTable table_{};
};

std::vector<std::string> BuiltInKeys() {
    return std::vector<std::string>(kEnglishTexts, kEnglishTexts + kEnglishTextCount);
}

class TranslationsTest : public ::testing::Test {
protected:
    // Reinstalls the built-in table after each test, because the OwnTable the test installed is
    // destroyed with it.
    ~TranslationsTest() override { UseTranslationTable(BuiltInTranslationTable()); }
};

TEST_F(TranslationsTest, EnglishKeysAreInLookupOrder) {
    const std::vector<std::string> keys = BuiltInKeys();
    // Makes sure the built-in keys are there at all, so that an empty list cannot pass the order
    // check.
    ASSERT_GT(keys.size(), 300u);
    std::vector<std::string> equalPairs;
    for (size_t i = 1; i < keys.size(); ++i) {
        const int order = KeyOrder(keys[i - 1], keys[i]);
        EXPECT_LE(order, 0) << "'" << keys[i - 1] << "' before '" << keys[i] << "'";
        if (order == 0)
            equalPairs.push_back(keys[i - 1] + "|" + keys[i]);
    }
    // Exactly one adjacent pair may be equal ignoring case; any other equal pair fails here.
    EXPECT_EQ(equalPairs, std::vector<std::string>{"Original Size|Original size"});
}

TEST_F(TranslationsTest, EveryEnglishKeyFindsItsOwnRow) {
    OwnTable own(BuiltInKeys());
    UseTranslationTable(own.Table());
    for (const std::string& key : BuiltInKeys()) {
        // "Original Size" finds the lower-case entry, as the next tests check, so it expects that
        // entry's text.
        const std::string entry = key == "Original Size" ? "Original size" : key;
        EXPECT_EQ(translateInto(key.c_str(), 1).utf8_str(), "1:" + entry) << key;
        std::string upper = key;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // An upper-cased key must find the same row, in the second language this time.
        EXPECT_EQ(translateInto(upper.c_str(), 2).utf8_str(), "2:" + entry) << upper;
    }
}

TEST_F(TranslationsTest, BothOriginalSizeKeysResolveToTheLowerCaseEntry) {
    // A language without either text shows the English text of the entry found.
    const std::vector<std::string> keys = BuiltInKeys();
    // Language 1 lacks both "Original" rows, so the lookup must fall back to English.
    std::vector<bool> holes;
    for (const std::string& key : keys)
        holes.push_back(key == "Original Size" || key == "Original size");
    OwnTable own(keys, holes);
    UseTranslationTable(own.Table());
    // Whichever spelling is asked, the missing translation shows the English of the entry found,
    // "Original size". Language 0, below, shows the key as given.
    for (const char* key : {"Original Size", "Original size", "ORIGINAL SIZE"})
        EXPECT_EQ(translateInto(key, 1), "Original size") << key;
    EXPECT_EQ(translateInto("Original Size", 0), "Original Size") << "English shows the key itself";
}

TEST_F(TranslationsTest, BinarySearchFindsEveryKeyOfEveryTableSize) {
    // Tables of 1 to 70 keys k100, k102 and so on. All keys have three digits, so string order
    // matches number order. Odd numbers fall between or after the keys and must come back
    // unchanged.
    for (int count = 1; count <= 70; ++count) {
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i)
            keys.push_back("k" + std::to_string(100 + 2 * i)); // odd numbers are absent
        OwnTable own(keys);
        UseTranslationTable(own.Table());
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(translateInto(keys[i].c_str(), 1).utf8_str(), "1:" + keys[i])
                << count << " keys, key " << i;
            const std::string absent = "k" + std::to_string(101 + 2 * i);
            EXPECT_EQ(translateInto(absent.c_str(), 1).utf8_str(), absent) << count << " keys";
        }
        // "a", "k0" and "" sort before every key and "z" sorts after, so the search must also
        // handle the table's ends.
        for (const char* outside : {"a", "k0", "z", ""})
            EXPECT_EQ(translateInto(outside, 1).utf8_str(), std::string(outside)) << count;
    }
}

// A key added anywhere moves the bits' path through the table: the two equal keys must still
// resolve to the lower-case entry.
TEST_F(TranslationsTest, TheEqualKeysResolveToTheLowerCaseEntryAtEveryTableSize) {
    // The pair sits after 0 to 40 other keys, with 0, 7, ... 35 keys after it, which shifts where
    // the search first meets it.
    for (int before = 0; before <= 40; ++before) {
        for (int after = 0; after <= 40; after += 7) {
            std::vector<std::string> keys;
            for (int i = 0; i < before; ++i)
                keys.push_back("k" + std::to_string(100 + i));
            keys.push_back("Original Size");
            keys.push_back("Original size");
            for (int i = 0; i < after; ++i)
                keys.push_back("z" + std::to_string(100 + i));
            OwnTable own(keys);
            UseTranslationTable(own.Table());
            for (const char* key : {"Original Size", "Original size", "ORIGINAL SIZE"})
                EXPECT_EQ(translateInto(key, 1), "1:Original size")
                    << key << " with " << before << " keys before and " << after << " after";
        }
    }
}

TEST_F(TranslationsTest, MissingOrUnusableTranslationsShowEnglish) {
    // Language 1 has a hole at "Help"; "OK" and "Yes" get texts of their own below.
    OwnTable own({"Cancel", "Help", "OK", "Yes"}, {false, true, false, false});
    own.SetFirstText(2, "\xC3\x28");  // not UTF-8
    own.SetFirstText(3, "J\xC3\xA6"); // "Jæ"
    UseTranslationTable(own.Table());
    EXPECT_EQ(translateInto("Cancel", 1), "1:Cancel");
    // The key is looked up in lower case, yet the hole shows the entry's English "Help", not the
    // text as passed.
    EXPECT_EQ(translateInto("help", 1), "Help") << "a hole shows the entry's English text";
    EXPECT_EQ(translateInto("OK", 1), "OK") << "invalid UTF-8 shows English";
    EXPECT_EQ(translateInto("Yes", 1), wxString::FromUTF8("J\xC3\xA6"));
    EXPECT_EQ(translateInto("Not in the table", 1), "Not in the table");
    EXPECT_EQ(translateInto("Not in the table", 0), "Not in the table");
    // Language 3 is past this three-language table.
    EXPECT_EQ(translateInto("Cancel", 3), "Cancel") << "a language beyond the table is English";
    EXPECT_EQ(translateInto(nullptr, 1), "");
}

TEST_F(TranslationsTest, TheCacheFollowsTheLanguageAndTheCurrentLanguage) {
    OwnTable own({"Cancel", "Help", "OK"});
    UseTranslationTable(own.Table());
    // translate uses the current language, English here, so the key shows unchanged.
    EXPECT_EQ(translate("Help"), "Help");
    // Alternating languages must never return a text cached for the other language.
    EXPECT_EQ(translateInto("Help", 1), "1:Help");
    EXPECT_EQ(translateInto("Help", 2), "2:Help");
    EXPECT_EQ(translateInto("Help", 1), "1:Help");
    SetLanguage(2);
    EXPECT_EQ(GetCurrentLanguage(), 2);
    EXPECT_EQ(translate("OK"), "2:OK");
    EXPECT_EQ(translateInto("OK", kCurrentLanguage), "2:OK");
    EXPECT_EQ(translateInto("OK", -7), "2:OK") << "any negative index is the current language";
    EXPECT_EQ(translateInto("OK", 0), "OK");
    SetLanguage(1);
    EXPECT_EQ(translate("OK"), "1:OK");
    // 3 is past the table, so the current language becomes 0.
    SetLanguage(3);
    EXPECT_EQ(GetCurrentLanguage(), 0) << "beyond the table means English";
    EXPECT_EQ(translate("OK"), "OK");
}

TEST_F(TranslationsTest, LanguageNamesAndCodes) {
    // The built-in table's 21 codes in index order; index 21 is past them and gives English.
    const char* const codes[] = {"en_GB", "da_DK", "de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP",
                                 "ko_KR", "nl_NL", "pl_PL", "pt_PT", "ru_RU", "cs_CZ", "sr_YU",
                                 "fi_FI", "sv_SE", "tr_TR", "zh_CN", "zh_TW", "ar",    "fa_IR"};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(GetLanguageCode(i), codes[i]) << i;
    EXPECT_EQ(GetLanguageCode(21), "en_GB");
    EXPECT_EQ(GetLanguageName(3), wxString::FromUTF8("Espa\xC3\xB1ol"));
    EXPECT_EQ(GetLanguageName(11),
              wxString::FromUTF8("\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"));
    EXPECT_EQ(GetLanguageName(16), wxString::FromUTF8("T\xC3\xBCrkiye"));
    EXPECT_EQ(GetLanguageName(21), "English");
    SetLanguage(8);
    EXPECT_EQ(GetLanguageName(kCurrentLanguage), "Nederlands");
    EXPECT_EQ(GetLanguageCode(kCurrentLanguage), "nl_NL");
    SetLanguage(0);

    // A language whose native name is not UTF-8. The table is static so it outlives this scope
    // while installed; the fixture destructor installs the built-in table again.
    static const LanguageInfo broken[] = {{"English", "English", "en_GB"},
                                          {"Broken", "\xFF\xFE", "xx_XX"}};
    static const char* const keys[] = {"OK"};
    static const char* const* const rows[] = {keys, nullptr};
    static const TranslationTable table = {broken, 2, rows, 1};
    UseTranslationTable(table);
    EXPECT_EQ(GetLanguageName(1), "Broken")
        << "a native name that is not UTF-8 shows the English name";
}

TEST_F(TranslationsTest, FindLanguageByCodeThenByItsFirstTwoLetters) {
    struct Case {
        const char* code;
        bool fallBack;
        int expected;
    };
    // An exact code matches in any case; otherwise the first two letters do. So de_AT gives German
    // and zh_HK gives 17, the zh_CN entry, while zh_TW matches exactly. An unknown or one-letter
    // code gives -1, or 0 (English) when fallBack is set.
    const Case cases[] = {
        {"de_DE", false, 2},  {"DE_de", false, 2},  {"de_AT", false, 2},  {"de", false, 2},
        {"ar", false, 19},    {"ar_SA", false, 19}, {"AR", false, 19},    {"en_US", false, 0},
        {"sr_SP", false, 13}, {"zh_TW", false, 18}, {"zh_HK", false, 17}, {"xx_XX", false, -1},
        {"xx_XX", true, 0},   {"", false, -1},      {"d", false, -1},     {"d", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindLanguage(c.code, c.fallBack), c.expected) << c.code << " " << c.fallBack;
}

TEST_F(TranslationsTest, CharsetEntries) {
    struct Case {
        const char* code;
        const char* charset;
        bool hasEntry;
    };
    // Codes without an entry get iso-8859-1. "ar" and "ar_EG" both find the entry whose codes are
    // "ar_".
    const Case cases[] = {
        {"de_DE", "windows-1252", true}, {"no_NO", "windows-1252", true},
        {"pt_BR", "windows-1252", true}, {"sr_YU", "windows-1250", true},
        {"ru_RU", "windows-1251", true}, {"tr_TR", "windows-1254", true},
        {"ar", "windows-1256", true},    {"ar_EG", "windows-1256", true},
        {"zh_CN", "GB2312", true},       {"zh_TW", "big5", true},
        {"ko_KR", "euc-kr", true},       {"ja_JP", "shift-JIS", true},
        {"cs_CZ", "iso-8859-1", false},  {"fa_IR", "iso-8859-1", false},
        {"x", "iso-8859-1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindCharsetEntry(c.code) != nullptr, c.hasEntry) << c.code;
        EXPECT_EQ(GetCharsetName(c.code), c.charset) << c.code;
    }
    EXPECT_STREQ(FindCharsetEntry("ar")->codes, "ar_");
}

TEST_F(TranslationsTest, StartLanguageFromTheCodeTheSettingOrTheSystem) {
    struct Case {
        const char* what;
        const char* code;
        const char* stored; // "/Language" in "Common"; null: none
        const char* system; // LC_ALL
        int expected;
    };
    // By these cases, an empty code uses the stored setting, and with none the system's language.
    // An en_US code, passed or stored and in any case, gives the system's language. The C locale
    // or an unknown system language gives English, and an unknown code gives English even with a
    // French system.
    const Case cases[] = {
        {"a code", "sv_SE", nullptr, "C", 15},
        {"by its first two letters", "de_AT", nullptr, "C", 2},
        {"unknown code", "xx_YY", nullptr, "fr_FR.UTF-8", 0},
        {"the stored setting", "", "pl_PL", "C", 9},
        {"the system's language", "EN_US", nullptr, "de_DE.UTF-8", 2},
        {"the system's language, any case", "en_us", nullptr, "de_DE.UTF-8", 2},
        {"nothing stored: the system's language", "", nullptr, "de_DE.UTF-8", 2},
        {"stored system language", "", "EN_US", "de_DE.UTF-8", 2},
        {"the C locale", "EN_US", nullptr, "C", 0},
        {"a system language the toolkit does not know", "EN_US", nullptr, "xx_XX.UTF-8", 0},
    };
    for (const Case& c : cases) {
        // Each case gets fresh config folders, which last only for that loop pass.
        TemporaryConfigFolders folders;
        if (c.stored != nullptr) {
            std::filesystem::create_directories(folders.UserFolder());
            // Writes the config file with a Language value in the Common group, which
            // StartLanguage reads as the stored setting.
            std::ofstream(folders.UserFolder() + "/registry.conf")
                << "[Software\\Tarnwick\\Common]\nLanguage=s:" << c.stored << "\n";
        }
        ScopedEnvironmentVariable all("LC_ALL", c.system);
        // Starts from language 7, so each expected value shows that StartLanguage set the language
        // rather than leaving an earlier one.
        SetLanguage(7);
        EXPECT_EQ(StartLanguage(c.code), c.expected) << c.what;
        EXPECT_EQ(GetCurrentLanguage(), c.expected) << c.what;
        // However StartLanguage reads the system's language, the process locale must still be "C"
        // afterward.
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "the process's locale stays";
    }
    SetLanguage(0);
}

TEST_F(TranslationsTest, LookupsFromSeveralThreadsWhileTheLanguageChanges) {
    // Three reader threads do 3000 lookups each while this thread switches languages 0, 1 and 2
    // over 2001 times. A result may be in any of the three, but never torn or mixed.
    OwnTable own({"Abort", "Cancel", "Help", "OK", "Pause", "Yes"});
    UseTranslationTable(own.Table());
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        // The lambda captures by reference; the joins below come before own and wrong leave scope.
        readers.emplace_back([&] {
            const char* const keys[] = {"Abort", "Cancel", "Help", "OK", "Pause", "Yes"};
            for (int i = 0; i < 3000; ++i) {
                const std::string key = keys[i % 6];
                const std::string text(translate(key.c_str()).utf8_str());
                if (text != key && text != "1:" + key && text != "2:" + key)
                    wrong.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (int i = 0; i <= 2000; ++i)
        SetLanguage(i % 3);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    SetLanguage(0);
}

} // namespace

namespace {

TEST(TranslatedTextsTest, EveryTranslationBelongsToAnEnglishKey) {
    const std::vector<std::string> keys = BuiltInKeys();
    ASSERT_EQ(kTranslatedLanguageCount, BuiltInTranslationTable().languageCount);
    // Language 0's row comes from the keys themselves, so it lists no texts.
    EXPECT_EQ(kTranslatedTexts[0].count, 0) << "English is the keys themselves";
    for (int language = 1; language < kTranslatedLanguageCount; ++language) {
        for (int i = 0; i < kTranslatedTexts[language].count; ++i) {
            const TranslatedText& text = kTranslatedTexts[language].texts[i];
            EXPECT_NE(std::find(keys.begin(), keys.end(), text.english), keys.end())
                << "language " << language << ": " << text.english;
            // FromUTF8 gives an empty string for invalid UTF-8, so this fails a translation that
            // is empty or not UTF-8.
            EXPECT_FALSE(wxString::FromUTF8(text.translated).empty()) << text.english;
        }
    }
}

// The printf conversions of a text in order ("%d", "%.1f", "%%"...): a
// translation that swaps or loses one reads the wrong argument.
std::vector<std::string> Conversions(const std::string& text) {
    // A conversion is %, then flags, then width and precision (digits, '.', '*'), then length
    // letters, then one conversion character when any is left. "%-5lu" reads as '-', '5', 'l',
    // 'u', and a lone % at the end stays "%".
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t end = i + 1;
        while (end < text.size() && std::strchr("-+ #0", text[end]) != nullptr)
            ++end;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '.' || text[end] == '*'))
            ++end;
        while (end < text.size() && std::strchr("hlLzjt", text[end]) != nullptr)
            ++end;
        // "%%" ends here: no flag, width or length applies, so the second % becomes the conversion
        // character.
        if (end < text.size())
            ++end;
        found.push_back(text.substr(i, end - i));
        // Resumes after the conversion, so the second % of "%%" is not read as the start of
        // another one.
        i = end - 1;
    }
    return found;
}

int Occurrences(const std::string& text, char c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

TEST(TranslatedTextsTest, TheConversionCheckSeesEachConversionInOrder) {
    EXPECT_EQ(Conversions("%d of %d rows, %.1f%% %s"),
              (std::vector<std::string>{"%d", "%d", "%.1f", "%%", "%s"}));
    EXPECT_EQ(Conversions("%u %-5lu %"), (std::vector<std::string>{"%u", "%-5lu", "%"}));
    EXPECT_TRUE(Conversions("no conversion").empty());
    EXPECT_NE(Conversions("%s: %d"), Conversions("%d: %s")) << "a swapped pair is a change";
}

// Every row of every language: what the program formats into it, and how it
// is laid out, stays the key's; and each language shows nearly all texts.
TEST(TranslatedTextsTest, EveryLanguageKeepsThePlaceholdersAndCoversTheKeys) {
    // Each language must translate at least 95 percent of the keys; holes count as not covered.
    constexpr int kMinimumCoveragePercent = 95;
    const TranslationTable& table = BuiltInTranslationTable();
    for (int language = 1; language < table.languageCount; ++language) {
        const std::string code = table.languages[language].code;
        int covered = 0;
        for (int i = 0; i < table.textCount; ++i) {
            // A null entry is a hole, which the lookup shows in English, so only real texts are
            // checked.
            const char* translated = table.rows[language][i];
            if (translated == nullptr)
                continue;
            ++covered;
            const std::string key = table.rows[0][i];
            const std::string text = translated;
            const std::string where = code + ": \"" + key + "\"";
            EXPECT_FALSE(text.empty()) << where;
            EXPECT_EQ(Conversions(text), Conversions(key)) << where;
            EXPECT_EQ(Occurrences(text, '\n'), Occurrences(key, '\n')) << where;
            EXPECT_EQ(Occurrences(text, '\t'), Occurrences(key, '\t')) << where;
            // A translation may drop or move a mnemonic; it fails only when it adds an '&' the key
            // lacks.
            if (key.find('&') == std::string::npos) {
                EXPECT_EQ(text.find('&'), std::string::npos) << where << " gains a mnemonic";
            }
        }
        // Compares in integers, covered * 100 against 95 * textCount, so no division or rounding
        // is involved.
        EXPECT_GE(covered * 100, kMinimumCoveragePercent * table.textCount)
            << code << " has " << covered << " of " << table.textCount << " texts";
    }
}

TEST(TranslatedTextsTest, EveryLanguageCanBeDisplayed) {
    for (int language = 0; language < BuiltInTranslationTable().languageCount; ++language)
        EXPECT_TRUE(CanDisplayLanguage(language)) << GetLanguageCode(language);
}

TEST(TranslatedTextsTest, GermanMenusAndBothOriginalSpellings) {
    // The built-in table is in use here, so German is found by its code and used as an index.
    const int german = FindLanguage("de_DE", false);
    EXPECT_EQ(translateInto("File", german), "Datei");
    EXPECT_EQ(translateInto("Open...", german), wxString::FromUTF8("Öffnen..."));
    EXPECT_EQ(translateInto("Help", german), "Hilfe");
    EXPECT_EQ(translateInto("Original Size", german), wxString::FromUTF8("Originalgröße"));
    EXPECT_EQ(translateInto("Original size", german), wxString::FromUTF8("Originalgröße"));
    EXPECT_EQ(translateInto("Output ended after %d of %d rows.", german),
              "Die Ausgabe endete nach %d von %d Zeilen.");
    EXPECT_EQ(translateInto("A4 Sheet", german), "A4-Blatt");
    // A video standard's name German writes as in English.
    EXPECT_EQ(translateInto("NTSC", german), "NTSC");
}

TEST(TranslatedTextsTest, TheSaveJobsTextsAreKeys) {
    const std::vector<std::string> keys = BuiltInKeys();
    for (const char* text :
         {"Output ended after %d of %d rows.", "The image cannot be resized to %d x %d pixels."})
        EXPECT_NE(std::find(keys.begin(), keys.end(), text), keys.end()) << text;
}

class LanguageTextsTest : public ::testing::Test {
protected:
    // These tests change the table and the language, so both are restored: the built-in table, and
    // language 0.
    ~LanguageTextsTest() override {
        UseTranslationTable(BuiltInTranslationTable());
        SetLanguage(0);
    }
};

TEST_F(LanguageTextsTest, ATextThatCannotBeShownFailsTheLanguage) {
    OwnTable own({"Cancel", "Help", "OK"});
    own.SetFirstText(1, "\xC3\x28"); // not UTF-8
    UseTranslationTable(own.Table());
    EXPECT_TRUE(CanDisplayLanguage(0));
    // One text that is not UTF-8 fails language 1 only; English and language 2 still pass.
    EXPECT_FALSE(CanDisplayLanguage(1));
    EXPECT_TRUE(CanDisplayLanguage(2));
}

TEST_F(LanguageTextsTest, HtmlHeadNamesTheCharacterSetOfTheCurrentLanguage) {
    const struct {
        const char* code;
        const char* charset;
    } rows[] = {
        {"en_GB", "windows-1252"}, {"de_DE", "windows-1252"}, {"ru_RU", "windows-1251"},
        {"sr_YU", "windows-1250"}, {"cs_CZ", "iso-8859-1"},   {"ar", "windows-1256"},
        {"ja_JP", "shift-JIS"},
    };
    for (const auto& row : rows) {
        // Makes each code's language current, because GetHtmlHead takes the current language's
        // character set.
        SetLanguage(FindLanguage(row.code, false));
        EXPECT_EQ(
            GetHtmlHead(),
            wxString("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                row.charset + "\"></head>")
            << row.code;
    }
}

TEST_F(LanguageTextsTest, ComplexScriptsByTheFirstTwoLetters) {
    for (int language = 0; language < BuiltInTranslationTable().languageCount; ++language) {
        const std::string code(GetLanguageCode(language).utf8_str());
        const std::string prefix = code.substr(0, 2);
        // The languages expected to count as complex scripts are exactly those whose code begins
        // ja, zh, ko or ar.
        const bool complex = prefix == "ja" || prefix == "zh" || prefix == "ko" || prefix == "ar";
        EXPECT_EQ(IsComplexScriptLanguage(language), complex) << code;
    }
    SetLanguage(FindLanguage("ko_KR", false));
    EXPECT_TRUE(IsComplexScriptLanguage(kCurrentLanguage));
}

} // namespace
