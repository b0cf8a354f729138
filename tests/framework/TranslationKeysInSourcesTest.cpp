// Every text the program's sources hand to the translation lookup must be a key of the table,
// with a row in every language: a text that is not a key shows in English in every language.
// The sources are read as text from the source tree. Only literals are seen: a text put
// together at run time, or read from a file, cannot be checked here.

#include "SourceTexts.h"
#include "framework/EnglishTexts.h"
#include "framework/TranslatedTexts.h"
#include "framework/Translations.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layers whose windows and messages the user reads.
const char* const kScannedFolders[] = {"app", "framework", "document", "resize"};

// Where texts reach the lookup: the lookup itself, the functions that hand a parameter on to it
// and the tables whose entries are translated where shown. A new such function or table belongs
// here, or its texts go unchecked (the test of the forwarded calls below says so).
const TextRules kProgramRules = {
    {
        {"translate", 0},
        {"translateInto", 0},
        {"WithName", 0},         // the Edit menu's "Undo %s" and "Redo %s"
        {"AddButton", 1},        // the tool window's tool tips
        {"AddSizeRow", 3},       // the size rows' tool tips
        {"AddBuiltInPreset", 0}, // the names of the built-in presets
    },
    {
        {"MainMenuItem", {1, 3}}, // label, help
        {"MainToolItem", {1, 2}}, // label, help
        {"BatchMenuItem", {1}},   // label
        {"kSizeLabels", {}},      // the toolbar size menu
        {"UnitNames", {1}},       // the long names
        {"ByteUnit", {0}},        // "bytes", "KB"...
        {"RefusedValue", {2}},    // what a refused item line value should have been
        {"DimensionPreset", {0}}, // the common sizes
        {"kValueLabels", {}},     // the batch log's size lines
        {"BuiltInPreset", {0}},   // preset tables handed on to AddBuiltInPreset
    },
};

// The calls of the lookup whose text comes from a variable, each fed by a rule above.
struct KnownForwarding {
    const char* file;
    const char* argument;
};

const KnownForwarding kKnownForwardings[] = {
    {"app/MainMenus.cpp", "item.label"},         // MainMenuItem
    {"app/MainMenus.cpp", "item.help"},          // MainMenuItem
    {"app/MainToolBar.cpp", "item.label"},       // MainToolItem
    {"app/MainToolBar.cpp", "item.help"},        // MainToolItem
    {"app/amBatchView.cpp", "item.label"},       // BatchMenuItem
    {"app/amDestSizePanel.cpp", "tips.width"},   // AddSizeRow
    {"app/amDestSizePanel.cpp", "tips.height"},  // AddSizeRow
    {"app/amDestSizePanel.cpp", "tips.unit"},    // AddSizeRow
    {"app/amDestSizePanel.cpp", "tips.presets"}, // AddSizeRow
    // The codecs' texts of blocks left out (see StartupServicesTest).
    {"app/StartupServices.cpp", "text"},
    {"framework/Translations.cpp", "key"}, // translate itself
    {"framework/ToolbarSizeMenu.cpp", "kSizeLabels[size]"},
    {"framework/Units.cpp", "names.longName"},           // UnitNames
    {"framework/twCommandProcessor.cpp", "pattern"},     // WithName
    {"framework/ByteSize.cpp", "unit->name"},            // ByteUnit
    {"framework/twToolWindow.cpp", "toolTip"},           // AddButton
    {"document/ItemCommandLine.cpp", "refused.problem"}, // RefusedValue
    {"document/Dimension.cpp", "preset.name"},           // DimensionPreset
    {"document/FilterDoc.cpp", "kValueLabels[i]"},
    // Built-in presets only (AddBuiltInPreset, BuiltInPreset); user presets keep their names.
    {"resize/amMethodPreset.cpp", "name_.utf8_str()"},
};

struct FoundText {
    std::string file; // relative to the source tree
    SourceText text;
};

struct ScannedSources {
    std::vector<FoundText> texts;
    std::vector<std::pair<std::string, ForwardedCall>> forwarded;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

ScannedSources ScanSources() {
    const fs::path root = AMP_SOURCE_DIR;
    std::vector<fs::path> files;
    for (const char* folder : kScannedFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ScannedSources scanned;
    for (const fs::path& file : files) {
        const std::string name = file.lexically_relative(root).generic_string();
        const SourceTexts found = FindSourceTexts(ReadFile(file), kProgramRules);
        for (const SourceText& text : found.texts)
            scanned.texts.push_back({name, text});
        for (const ForwardedCall& call : found.forwarded)
            scanned.forwarded.emplace_back(name, call);
    }
    return scanned;
}

const ScannedSources& Sources() {
    static const ScannedSources scanned = ScanSources();
    return scanned;
}

std::string Where(const FoundText& found) {
    return found.file + ":" + std::to_string(found.text.line) + ": \"" +
           EscapedText(found.text.text) + "\"";
}

// The row of the key in the English texts, compared exactly; -1 when it is none.
int KeyIndex(const std::string& text) {
    for (int i = 0; i < kEnglishTextCount; ++i) {
        if (text == kEnglishTexts[i])
            return i;
    }
    return -1;
}

bool HasTranslation(int language, const std::string& key) {
    const LanguageTexts& texts = kTranslatedTexts[language];
    return std::any_of(texts.texts, texts.texts + texts.count,
                       [&key](const TranslatedText& row) { return key == row.english; });
}

TEST(TranslationKeysInSourcesTest, TheScanSeesTextsOfEveryKindOfSource) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"framework/ImageFileDialogs.cpp", "Save As"},                     // translate
        {"app/MainMenus.cpp", "Undoes the last action"},                   // a table's help field
        {"app/BatchMenuRules.cpp", "Add Images..."},                       // a table's label
        {"framework/twToolWindow.cpp", "Flips the image vertically"},      // AddButton
        {"framework/twCommandProcessor.cpp", "Can't Undo %s"},             // WithName
        {"app/amDestSizePanel.cpp", "Selects the print size units"},       // AddSizeRow
        {"resize/FilterVeltrane.cpp", "Photo - Portrait"},                 // BuiltInPreset
        {"resize/FilterGeneralInterpolation.cpp", "With Unsharp masking"}, // AddBuiltInPreset
        {"document/Dimension.cpp", "A4 Sheet"},                            // DimensionPreset
        {"framework/ByteSize.cpp", "KB"},                                  // ByteUnit
        {"framework/Units.cpp", "dots per inch"},                          // UnitNames
    };
    for (const auto& [file, text] : expected) {
        EXPECT_TRUE(std::any_of(
            Sources().texts.begin(), Sources().texts.end(),
            [&](const FoundText& found) { return found.file == file && found.text.text == text; }))
            << file << ": \"" << text << "\"";
    }
    // The accelerators beside the labels are no texts to translate.
    for (const FoundText& found : Sources().texts)
        EXPECT_NE(found.text.text[0], '\t') << Where(found);
}

TEST(TranslationKeysInSourcesTest, EveryTextHandedToTheLookupIsAKey) {
    std::string missing;
    for (const FoundText& found : Sources().texts) {
        if (KeyIndex(found.text.text) < 0)
            missing += "\n  " + Where(found);
    }
    EXPECT_TRUE(missing.empty()) << "texts that are not keys of the translation table, so shown "
                                    "in English in every language:"
                                 << missing;
}

TEST(TranslationKeysInSourcesTest, EveryKeyHandedToTheLookupHasARowInEveryLanguage) {
    const TranslationTable& table = BuiltInTranslationTable();
    ASSERT_EQ(kTranslatedLanguageCount, table.languageCount);
    std::string missing;
    std::set<std::string> seen;
    for (const FoundText& found : Sources().texts) {
        if (KeyIndex(found.text.text) < 0 || !seen.insert(found.text.text).second)
            continue;
        std::string languages;
        for (int language = 1; language < kTranslatedLanguageCount; ++language) {
            if (!HasTranslation(language, found.text.text))
                languages += std::string(" ") + table.languages[language].code;
        }
        if (!languages.empty())
            missing += "\n  " + Where(found) + " lacks" + languages;
    }
    EXPECT_TRUE(missing.empty()) << "keys without a row in every language:" << missing;
}

TEST(TranslationKeysInSourcesTest, EveryTextTakenFromAVariableComesFromAKnownSource) {
    std::string unknown;
    for (const auto& [file, call] : Sources().forwarded) {
        const bool known =
            std::any_of(std::begin(kKnownForwardings), std::end(kKnownForwardings),
                        [&](const KnownForwarding& forwarding) {
                            return file == forwarding.file && call.argument == forwarding.argument;
                        });
        if (!known)
            unknown += "\n  " + file + ":" + std::to_string(call.line) + ": " + call.argument;
    }
    EXPECT_TRUE(unknown.empty())
        << "the lookup takes these texts from variables; add the functions or tables they come "
           "from to the rules of this test, so that their texts are checked too:"
        << unknown;
}

} // namespace
