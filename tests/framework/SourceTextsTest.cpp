/*
 * Runs source snippets through FindSourceTexts under one shared rule set. It compares the texts
 * found, the line each one starts on, and the variable-fed lookups it reports, and checks
 * EscapedText.
 */
#include "SourceTexts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Calls: translate and translateInto take argument 0 and AddButton argument 1. Tables: the Item
// type's fields 1 and 3, and every literal in kNames.
const TextRules kRules = {
    {{"translate", 0}, {"translateInto", 0}, {"AddButton", 1}},
    {{"Item", {1, 3}}, {"kNames", {}}},
};

// Keeps only the texts and drops their lines.
std::vector<std::string> TextsOf(const std::string& source) {
    std::vector<std::string> texts;
    for (const SourceText& text : FindSourceTexts(source, kRules).texts)
        texts.push_back(text.text);
    return texts;
}

struct ScanCase {
    const char* what;
    const char* source;
    std::vector<std::string> texts;
};

// Cases of note: AddButton skips "x" because it sits in argument 0; "\tCtrl+O" is field 2 and is
// not wanted; "a single entry" has no inner braces, so its own fields are read; the struct
// definition and the plain uses of the tables match no table form.
const ScanCase kScanCases[] = {
    {"a plain call", "label = translate(\"Save As\");", {"Save As"}},
    {"literals joined over lines",
     "translate(\n    \"A file named '%s' \"\n    \"exists.\")",
     {"A file named '%s' exists."}},
    {"both sides of a conditional", "translate(id == wxID_YES ? \"Yes\" : \"OK\")", {"Yes", "OK"}},
    {"the lookup into a language", "translateInto(\"File\", german)", {"File"}},
    {"escapes resolved", R"(translate("a\nb\t\"c\" \\ \x41\101"))", {"a\nb\t\"c\" \\ AA"}},
    {"comments and directives",
     "#include \"translate(\\\"no\\\")\"\n"
     "// translate(\"no\")\n/* translate(\"no\") */ translate(\"yes\")",
     {"yes"}},
    {"a quote in a character literal", "if (c == '\"') x = translate(\"Quoted\");", {"Quoted"}},
    {"a digit separator", "int n = 1'000; translate(\"After\");", {"After"}},
    {"a raw literal", "translate(R\"x(a \"b\")x\")", {"a \"b\""}},
    {"another function's literal", "ShowMessageBox(kind, text, nullptr, \"Message\");", {}},
    {"a wrapper's argument", "b = AddButton(MakeImage(\"x\"), \"Tip\", action);", {"Tip"}},
    {"a wrapper's qualified call", "b = Tools::AddButton(image, \"Tip\");", {"Tip"}},
    {"an empty text", "translate(\"\")", {}},
    {"a table's fields, accelerators left out",
     "const Item kItems[] = {{1, \"Open...\", \"\\tCtrl+O\", \"\"},\n"
     "                       {2, \"Crop\", \"\", \"Crops the image\"}};",
     {"Open...", "Crop", "Crops the image"}},
    {"a table in a vector",
     "static const std::vector<Item> items = {{1, \"Exit\", \"\", \"\"}};",
     {"Exit"}},
    {"a single entry",
     "constexpr Item kSeparator = {0, \"Sep\", \"x\", \"Help\"};",
     {"Sep", "Help"}},
    {"a list of names",
     "constexpr const char* kNames[kCount] = {\"Off\", \"Small\"};",
     {"Off", "Small"}},
    {"the type's own definition", "struct Item { int id; const char* label = \"no\"; };", {}},
    {"a use of a table", "for (const Item& item : kItems) x = kNames[i];", {}},
};

TEST(SourceTextsTest, FindsTheTextsHandedToTheLookup) {
    for (const ScanCase& scanCase : kScanCases)
        EXPECT_EQ(TextsOf(scanCase.source), scanCase.texts) << scanCase.what;
}

TEST(SourceTextsTest, EachTextKeepsTheLineItStartsOn) {
    const SourceTexts found = FindSourceTexts("// one\n/* two\nthree */\nx = translate(\n"
                                              "    \"five\"\n    \"six\");\ntranslate(\"seven\");",
                                              kRules);
    ASSERT_EQ(found.texts.size(), 2u);
    EXPECT_EQ(found.texts[0].line, 5);
    EXPECT_EQ(found.texts[0].text, "fivesix");
    EXPECT_EQ(found.texts[1].line, 7);
}

TEST(SourceTextsTest, ReportsTheLookupsFedFromVariablesButNotTheirDeclarations) {
    const SourceTexts found = FindSourceTexts("wxString translate(const char* key);\n"
                                              "wxString Lookup::translateInto(const char* key);\n"
                                              "return translate(item.label) + accelerator;\n"
                                              "x = translate(kNames[i]);\n"
                                              "y = translate(\"Literal\");",
                                              kRules);
    ASSERT_EQ(found.forwarded.size(), 2u);
    EXPECT_EQ(found.forwarded[0].line, 3);
    EXPECT_EQ(found.forwarded[0].argument, "item.label");
    EXPECT_EQ(found.forwarded[1].line, 4);
    EXPECT_EQ(found.forwarded[1].argument, "kNames[i]");
}

TEST(SourceTextsTest, EscapedTextSpellsTheLiteral) {
    EXPECT_EQ(EscapedText("a\nb\t\"c\" \\"), "a\\nb\\t\\\"c\\\" \\\\");
}

} // namespace
