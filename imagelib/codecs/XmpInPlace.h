#pragma once

// Simple properties at the top level of an XMP packet, found by their namespace and name
// whatever prefix the packet binds to the namespace, and changed where they stand: every other
// byte of the packet stays, so that it keeps its size and each binding of its prefixes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Where a packet states a property: an attribute of an rdf:Description that rdf:RDF holds, or
// an element of text within one.
struct XmpPropertyPlace {
    std::string value; // as readers read it, references resolved
    // The bytes a new value takes the place of, and what is written around it: an empty
    // element's "/>" gives way to its content and its end tag.
    size_t valueAt = 0;
    size_t valueBytes = 0;
    std::string beforeValue;
    std::string afterValue;
    // The whole statement: the attribute with the spaces before it, or the element.
    size_t statementAt = 0;
    size_t statementBytes = 0;
};

// Every statement of the property (namespace URI and local name), in packet order; an empty
// list when the packet states none. Nothing when the packet is longer than maxBytes, is not
// well-formed XML in UTF-8, declares a document type, or states the property in a form other
// than text (a structure, an array, qualifiers).
std::optional<std::vector<XmpPropertyPlace>> FindXmpProperty(const std::string& packet,
                                                             size_t maxBytes,
                                                             const std::string& nameSpace,
                                                             const std::string& name);

// The packet with the value at each place replaced. Where the packet grew, as much of the
// padding before its trailer ("<?xpacket end") as it grew by is dropped.
std::string WithXmpValues(const std::string& packet, const std::vector<XmpPropertyPlace>& places,
                          const std::string& value);
// The packet without the statements at the places.
std::string WithoutXmpStatements(const std::string& packet,
                                 const std::vector<XmpPropertyPlace>& places);
