#pragma once

// The names an XML text gives its elements and attributes, each with the namespace its prefix is
// bound to where it stands, read with expat: a reader apart from the program's own search of XMP
// packets and from its metadata library.

#include <expat.h>

#include <set>
#include <string>

namespace xmlnames {

// Each name as "{namespace}local"; empty when the text is not well-formed XML.
inline std::set<std::string> ExpandedNames(const std::string& xml) {
    std::set<std::string> names;
    XML_Parser parser = XML_ParserCreateNS("UTF-8", '}');
    XML_SetUserData(parser, &names);
    XML_SetStartElementHandler(
        parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* found = static_cast<std::set<std::string>*>(data);
            auto add = [found](const std::string& expanded) {
                found->insert(expanded.find('}') == std::string::npos ? expanded : "{" + expanded);
            };
            add(name);
            for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2)
                add(attribute[0]);
        });
    const bool parsed =
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed ? names : std::set<std::string>();
}

} // namespace xmlnames
