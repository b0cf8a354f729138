#include "document/ItemCommandLine.h"

#include "document/FilterDoc.h"
#include "document/SizeStrings.h"
#include "framework/CommandLineArguments.h"
#include "framework/DecimalNumber.h"
#include "framework/LayoutDirection.h"
#include "framework/OutsideText.h"
#include "framework/SilentMessageScope.h"
#include "framework/Translations.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "platform/WindowsArguments.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

const wxCmdLineEntryDesc CommandLineOptionTable[] = {
    {wxCMD_LINE_SWITCH, "?", "help", "Show this help message", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "test", "test",
     "Go into test mode. This merely shows output information given the input. It doesn't "
     "perform the resizing",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "i", "input", "Input file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_OPTION_MANDATORY},
    {wxCMD_LINE_OPTION, "o", "output", "Output file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "d", "directory", "Output directory", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, "ow", "overwrite",
     "Overwrite existing files. (Default is to not overwrite existing files)", wxCMD_LINE_VAL_NONE,
     0},
    {wxCMD_LINE_OPTION, "w", "width",
     "Pixel width of output image (By default in pixels, append a % for pixel-percentage)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "h", "height",
     "Pixel height of output image (By default in pixels, append a % for pixel-percentage)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "printw", "printwidth", "Printing width of output file",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "printh", "printheight", "Printing height of output file",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "res", "resolution", "Resolution of the image in DPI",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "crop",
     "Cropping rectangle (in the format \"x;y;w;h\", with values in range [0,1]",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "fliphorz", "Flip the image horizontally", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "rotate", "Rotate the image", wxCMD_LINE_VAL_STRING, 0},
    wxCMD_LINE_DESC_END,
};

namespace {

constexpr const char* kDefaultOutputFormat = "tif";
constexpr const char* kMacVolumesFolder = "Volumes";
constexpr double kDegreesPerTurn = 360.0;
constexpr int kSizeDecimals = 4;

// Every normalisation but case folding.
constexpr int kOutputFolderNormalisation = wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS |
                                           wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE |
                                           wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

struct SizeOption {
    const char* name;
    UnitGroup group;
    int failure;
    void (FilterDoc::*set)(double, SizeUnit);
};

// In the order the reader applies them; which one fails first decides the code.
const SizeOption kSizeOptions[] = {
    {"w", kGroupPixelSize, kItemLineBadWidth, &FilterDoc::SetWidth},
    {"h", kGroupPixelSize, kItemLineBadHeight, &FilterDoc::SetHeight},
    {"printw", kGroupPrintSize, kItemLineBadPrintWidth, &FilterDoc::SetPrintWidth},
    {"printh", kGroupPrintSize, kItemLineBadPrintHeight, &FilterDoc::SetPrintHeight},
};

// The options start-up adds to the table, each taking a value.
struct StartupOption {
    const char* shortName;
    const char* longName;
};
const StartupOption kStartupOptions[] = {{"f", "format"}, {"m", "method"}, {"s", "settings"}};

// What a refused value should have been, by the option that gave it.
struct RefusedValue {
    int refusal;
    const char* name;
    const char* problem; // the value and the option's switch fill it in
};

const RefusedValue kRefusedValues[] = {
    {kItemLineBadWidth, "w", "the value '%s' of %s is not a width."},
    {kItemLineBadHeight, "h", "the value '%s' of %s is not a height."},
    {kItemLineBadPrintWidth, "printw", "the value '%s' of %s is not a print width."},
    {kItemLineBadPrintHeight, "printh", "the value '%s' of %s is not a print height."},
    {kItemLineBadResolution, "res", "the value '%s' of %s is not a resolution."},
};

// The parser's words about a line it does not take. Parsed again, as it was parsed silently;
// an argument it cannot read safely or in time was never given to it.
wxString DescribeUnparsableLine(wxCmdLineParser& parser, const wxArrayString& arguments) {
    const int unreadable = FindUnreadableArgument(arguments);
    wxString words;
    if (unreadable >= 0) {
        words = wxString::Format(wxGetTranslation("Unknown option '%s'"), arguments[unreadable]);
    } else {
        SilentMessageScope kept;
        parser.Parse(false);
        words = kept.GetKeptText();
    }
    words.Trim();
    words.Replace("\n", " ");
    // Some of the parser's sentences end in a full stop and some do not; ours ends in one.
    if (words.EndsWith("."))
        words.RemoveLast();
    return wxString::Format(translate("the line is not an item command line (%s)."),
                            IsolateLeftToRight(words));
}

wxString JoinedExtensions(const FormatCodec& codec) {
    IxaStringList extensions;
    codec.GetExtensionList(extensions);
    wxString joined;
    for (int i = 0; i < extensions.GetCount(); ++i) {
        if (i > 0)
            joined += ", ";
        joined += wxString::FromUTF8(extensions[i].GetText());
    }
    return joined;
}

wxString FormatOptionHelp() {
    wxString help = "Output format. Can be:\n";
    for (int i = 0; i < FormatCodecRegistry.GetCount(); ++i)
        help += "\t\t\t" + JoinedExtensions(*FormatCodecRegistry.GetAt(i)) + "\n";
    return help;
}

wxString MethodOptionHelp() {
    wxString help = "Resizing method that will be used. Can be:\n";
    const int defaultIndex = GetDefaultResizeMethodIndex();
    for (int i = 0; i < GetResizeMethodCount(); ++i) {
        const Filter* method = GetResizeMethod(i);
        help += "\t\t\t" + method->GetKey() + " (" + method->GetDisplayName() + ")";
        if (i == defaultIndex)
            help += " [Default]";
        help += "\n";
    }
    return help;
}

wxFileName InputFileName(const wxString& value, wxPathFormat pathFormat) {
    wxFileName file(value, pathFormat);
    if (pathFormat == wxPATH_MAC)
        file.InsertDir(0, kMacVolumesFolder);
    return file;
}

// An option of an item line as the parser tells it apart: its names, and whether it takes a
// value.
struct OptionNames {
    wxString shortName;
    wxString longName;
    bool takesValue;
};

std::vector<OptionNames> ItemLineOptions() {
    std::vector<OptionNames> options;
    for (const wxCmdLineEntryDesc* entry = CommandLineOptionTable; entry->kind != wxCMD_LINE_NONE;
         ++entry)
        options.push_back({entry->shortName != nullptr ? entry->shortName : "",
                           entry->longName != nullptr ? entry->longName : "",
                           entry->kind == wxCMD_LINE_OPTION});
    for (const StartupOption& option : kStartupOptions)
        options.push_back({option.shortName, option.longName, true});
    return options;
}

// The option an argument that starts with "-" names, as the parser reads it, and what follows
// the option's name in the argument. A long option's name is the whole name ("--input<" is
// "--input" and then "<"). Of a short name the parser takes the longest beginning that is an
// option: "-ow" is not "-o" with "w", and "-owib.jpg" is "-ow" and then "ib.jpg".
struct ArgumentOption {
    const OptionNames* option = nullptr;
    wxString rest;
};

ArgumentOption ReadLongOption(const wxString& argument, const std::vector<OptionNames>& options) {
    ArgumentOption read;
    const wxString text = argument.Mid(2);
    const wxString name = ReadLongOptionName(text);
    for (const OptionNames& option : options) {
        if (!option.longName.empty() && option.longName == name)
            read.option = &option;
    }
    read.rest = text.Mid(name.length());
    return read;
}

ArgumentOption ReadShortOption(const wxString& argument, const std::vector<OptionNames>& options) {
    ArgumentOption read;
    const wxString text = argument.Mid(1);
    const wxString name = ReadShortOptionName(text);
    size_t nameLength = 0;
    for (const OptionNames& option : options) {
        if (!option.shortName.empty() && name.StartsWith(option.shortName) &&
            option.shortName.length() > nameLength) {
            read.option = &option;
            nameLength = option.shortName.length();
        }
    }
    read.rest = text.Mid(nameLength);
    return read;
}

// The value of an option that takes one, as the parser reads it: what follows its name in the
// argument, without a "=" or ":" before it; else the next argument, whatever it looks like ("-o
// -i" names the output "-i"). None when the line ends before it.
std::optional<wxString> ReadOptionValue(const wxString& rest, const wxArrayString& arguments,
                                        size_t& index) {
    if (rest.StartsWith("=") || rest.StartsWith(":"))
        return rest.Mid(1);
    if (!rest.empty())
        return rest;
    if (index + 1 < arguments.size())
        return arguments[++index];
    return std::nullopt;
}

// The value of the last -i (or --input) of the arguments, as the parser reads them; none when
// no -i is read.
std::optional<wxString> ReadInputOptionValue(const wxArrayString& arguments) {
    const std::vector<OptionNames> options = ItemLineOptions();
    std::optional<wxString> input;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const wxString& argument = arguments[index];
        // Everything after "--" is a parameter, and so is a word or a lone "-". The parser never
        // sees an argument it cannot read in time.
        if (argument == "--")
            break;
        if (argument.length() < 2 || !argument.StartsWith("-") || IsOverlongShortOption(argument))
            continue;
        const bool isLong = IsLongOptionForm(argument);
        ArgumentOption read =
            isLong ? ReadLongOption(argument, options) : ReadShortOption(argument, options);
        // A switch whose name runs on into more letters ("-owib.jpg"): the parser reads "-" and
        // the rest as the next argument, and so on for every switch run into it.
        while (!isLong && read.option != nullptr && !read.option->takesValue &&
               !ReadShortOptionName(read.rest).empty())
            read = ReadShortOption("-" + read.rest, options);
        if (read.option == nullptr || !read.option->takesValue)
            continue;
        const std::optional<wxString> value = ReadOptionValue(read.rest, arguments, index);
        if (!value)
            break;
        // A later -i replaces an earlier one, as in the parser.
        if (read.option->shortName == "i")
            input = value;
    }
    return input;
}

AspectMode AspectModeOfSetSizes(const FilterDoc& document) {
    if (document.IsWidthSet() && !document.IsHeightSet())
        return kAspectWidthLeads;
    if (document.IsHeightSet() && !document.IsWidthSet())
        return kAspectHeightLeads;
    return kAspectOff;
}

// Whole turns are dropped while the number is a double, so that any number fits
// the float the transform takes.
float ReadRotationDegrees(wxCmdLineParser& parser) {
    wxString text;
    double degrees = 0.0;
    if (!parser.Found("rotate", &text) || !ReadDecimalNumber(text, degrees))
        return 0.0f;
    return static_cast<float>(std::fmod(degrees, kDegreesPerTurn));
}

void ApplyOutputOptions(wxCmdLineParser& parser, FilterDoc& document, wxPathFormat pathFormat) {
    wxFileName output;
    wxString value;
    if (parser.Found("i", &value)) {
        const wxFileName input = InputFileName(value, pathFormat);
        document.SetFilename(input.GetFullPath(), false);
        output = input;
    }
    if (parser.Found("f", &value)) {
        document.SetOutputFormat(value);
        output.SetExt(value);
    }
    if (parser.Found("o", &value)) {
        output.SetFullName(value);
        if (document.GetOutputFormat().empty() &&
            FindFormatCodecByExtension(output.GetExt().utf8_str()) != nullptr)
            document.SetOutputFormat(output.GetExt());
    }
    if (parser.Found("d", &value)) {
        output.SetPath(value);
        output.Normalize(kOutputFolderNormalisation);
    }
    document.SetOutputFile(output);
    if (parser.Found("ow"))
        document.SetFileExistsAction(kFileExistsOverwrite);
}

int ApplySizeOptions(wxCmdLineParser& parser, FilterDoc& document) {
    wxString value;
    for (const SizeOption& option : kSizeOptions) {
        if (!parser.Found(option.name, &value))
            continue;
        double number = 0.0;
        SizeUnit unit = kUnitPixels;
        if (ParseSizeValue(value, number, unit, option.group, false) != 0)
            return option.failure;
        // A line may hold any number; the window's fields hold no more pixels than the
        // destination can have, and neither does a line.
        if (unit == kUnitPixels)
            number = ClampDestinationPixels(number);
        (document.*option.set)(number, unit);
    }
    document.SetSizeMode(AspectModeOfSetSizes(document));

    if (parser.Found("res", &value)) {
        double number = 0.0;
        SizeUnit unit = kUnitPixels;
        if (ParseResolutionValue(value, number, unit, kGroupNone) != 0)
            return kItemLineBadResolution;
        document.SetResolutionX(number, unit);
        document.SetResolutionY(number, unit);
    }
    return kItemLineApplied;
}

int ApplyMethodOptions(wxCmdLineParser& parser, FilterDoc& document) {
    wxString value;
    if (parser.Found("m", &value)) {
        const int index = FindResizeMethodByKey(value);
        if (index < 0)
            return kItemLineUnknownMethod;
        document.SetMethodIndex(index);
    }
    if (parser.Found("s", &value) && document.GetMethodSettings() != nullptr)
        document.GetMethodSettings()->FromOptionString(value);
    return kItemLineApplied;
}

void ApplyTransformOptions(wxCmdLineParser& parser, FilterDoc& document) {
    SourceTransform& transform = document.GetSourceImage().GetTransform();
    wxString value;
    if (parser.Found("crop", &value))
        transform.ParseCrop(value);
    // Also without the options, so that a line without them leaves no flip and no turn.
    transform.SetOrientation(ReadRotationDegrees(parser), parser.Found("fliphorz"));
}

int CheckSizeCombination(const FilterDoc& document) {
    const auto isSet = [&document](SizeValue index) { return document.GetSizeValue(index) >= 0.0; };
    const bool pixelWidth = isSet(kValuePixelWidth);
    const bool pixelHeight = isSet(kValuePixelHeight);
    const bool printWidth = isSet(kValuePrintWidth);
    const bool printHeight = isSet(kValuePrintHeight);
    const bool resolution = isSet(kValueHorizontalResolution) || isSet(kValueVerticalResolution);
    if (pixelWidth && pixelHeight && printWidth && printHeight)
        return kItemLineAllFourSizes;
    if (pixelWidth && printWidth && resolution)
        return kItemLineWidthOverdetermined;
    if (pixelHeight && printHeight && resolution)
        return kItemLineHeightOverdetermined;
    return kItemLineApplied;
}

// A value that reads, but that is no usable number once converted against the source (a print
// width of 1e-320% is 0 inches), is refused as one that does not read.
int CheckConvertedSizes(FilterDoc& document) {
    switch (document.FindUnusableSizeValue()) {
    case kValuePixelWidth:
        return kItemLineBadWidth;
    case kValuePixelHeight:
        return kItemLineBadHeight;
    case kValuePrintWidth:
        return kItemLineBadPrintWidth;
    case kValuePrintHeight:
        return kItemLineBadPrintHeight;
    case kValueHorizontalResolution:
    case kValueVerticalResolution:
        return kItemLineBadResolution;
    default:
        return kItemLineApplied;
    }
}

} // namespace

void AddStartupCommandLineOptions(wxCmdLineParser& parser) {
    const wxString help[] = {FormatOptionHelp(), MethodOptionHelp(),
                             "Resize method specific settings"};
    for (size_t i = 0; i < std::size(kStartupOptions); ++i)
        parser.AddOption(kStartupOptions[i].shortName, kStartupOptions[i].longName, help[i],
                         wxCMD_LINE_VAL_STRING, 0);
}

wxString SizeOptionSwitch(SizeValue index) {
    switch (index) {
    case kValuePixelWidth:
        return "-w";
    case kValuePixelHeight:
        return "-h";
    case kValuePrintWidth:
        return "-printw";
    case kValuePrintHeight:
        return "-printh";
    default:
        return "-res";
    }
}

wxString WriteExportCommandLine(FilterDoc& document) {
    wxString line = "-i " + QuoteItemArgument(document.GetFilename()) + " ";
    line += document.GetSourceImage().GetTransform().GetCommandLineText();
    for (SizeValue index = kValuePixelWidth; index <= kValueVerticalResolution; ++index) {
        if (document.GetSizeValue(index) < 0.0)
            continue;
        line += SizeOptionSwitch(index) + " " + document.FormatValue(index, 0, kSizeDecimals) +
                document.GetValueUnitName(index) + " ";
    }
    if (const Filter* settings = document.GetMethodSettings()) {
        line += "-m " + settings->GetKey() + " ";
        line += "-s " + QuoteItemArgument(settings->ToOptionString());
    }
    return line.Trim(true);
}

int ParseItemCommandLine(wxCmdLineParser& parser, const wxString& text, FilterDoc& document,
                         wxPathFormat pathFormat) {
    const wxArrayString arguments = SplitItemCommandLine(text);
    if (FindUnreadableArgument(arguments) >= 0)
        return kItemLineUnparsable;
    SetParserArguments(parser, arguments);
    return ApplyItemCommandLine(parser, document, pathFormat);
}

int ApplyItemCommandLine(wxCmdLineParser& parser, FilterDoc& document, wxPathFormat pathFormat) {
    int parsed = 0;
    {
        SilentMessageScope silent;
        parsed = parser.Parse(false);
    }
    if (parsed < 0)
        return kItemLineHelpAsked;
    if (parsed > 0)
        return kItemLineUnparsable;

    document.SetPixelUnits(kUnitPixels);
    document.SetPrintUnits(kUnitInches);
    document.SetMethodIndex(-1);
    document.SetOutputFormat(kDefaultOutputFormat);
    if (parser.Found("test"))
        document.SetTestMode(true);

    ApplyOutputOptions(parser, document, pathFormat);
    int result = ApplySizeOptions(parser, document);
    if (result != kItemLineApplied)
        return result;
    result = ApplyMethodOptions(parser, document);
    if (result != kItemLineApplied)
        return result;
    ApplyTransformOptions(parser, document);
    result = CheckSizeCombination(document);
    if (result != kItemLineApplied)
        return result;
    return CheckConvertedSizes(document);
}

wxString DescribeItemLineRefusal(int refusal, wxCmdLineParser& parser,
                                 const wxArrayString& arguments) {
    for (const RefusedValue& refused : kRefusedValues) {
        wxString value;
        if (refused.refusal == refusal && parser.Found(refused.name, &value))
            return wxString::Format(translate(refused.problem), IsolateLeftToRight(value),
                                    IsolateLeftToRight("-" + wxString(refused.name)));
    }
    wxString key;
    switch (refusal) {
    case kItemLineUnparsable:
        return DescribeUnparsableLine(parser, arguments);
    case kItemLineUnknownMethod:
        parser.Found("m", &key);
        return wxString::Format(translate("there is no resize method '%s'."),
                                IsolateLeftToRight(key));
    case kItemLineAllFourSizes:
        return translate("-w, -h, -printw and -printh cannot all be given.");
    case kItemLineWidthOverdetermined:
        return translate("-w, -printw and -res together fix the width twice.");
    case kItemLineHeightOverdetermined:
        return translate("-h, -printh and -res together fix the height twice.");
    default:
        return wxString::Format(translate("the line is not an item command line (%s)."),
                                wxString::Format("%d", refusal));
    }
}

wxString FindItemLineInputFile(const wxArrayString& arguments, wxPathFormat pathFormat) {
    const std::optional<wxString> input = ReadInputOptionValue(arguments);
    return input ? InputFileName(*input, pathFormat).GetFullPath() : wxString();
}

int FindResizeMethodByKey(const wxString& key) {
    for (int i = 0; i < GetResizeMethodCount(); ++i) {
        if (GetResizeMethod(i)->GetKey().CmpNoCase(key) == 0)
            return i;
    }
    return -1;
}

wxString QuoteItemArgument(const wxString& argument) {
    return ReadOutsideText(QuoteWindowsArgument(ConvertibleUtf8(argument)));
}

wxArrayString SplitItemCommandLine(const wxString& text) {
    wxArrayString arguments;
    for (const std::string& argument : SplitWindowsArguments(ConvertibleUtf8(text)))
        arguments.push_back(ReadOutsideText(argument));
    return arguments;
}
