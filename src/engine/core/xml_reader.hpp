#pragma once
// Reads an XML document node by node and reports what it meets in document order: the
// start of an element (with its attributes), its end, and character data, where plain
// text and CDATA sections come as they stand in the file, so a caller that appends them
// gets them joined in order. Whitespace-only text is reported too. The walk does not
// recurse, so deeply nested input cannot exhaust the stack.
#include <functional>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace engine {

class XmlReader {
public:
    // The attributes of the element being started.
    class Attributes {
    public:
        explicit Attributes(const pugi::xml_node& node) : node_(node) {}
        // Empty when absent.
        std::string_view get(std::string_view name) const;
        bool has(std::string_view name) const;

    private:
        const pugi::xml_node& node_;
    };

    std::function<void(std::string_view name, const Attributes& attrs)> on_start;
    std::function<void(std::string_view name)> on_end;
    std::function<void(std::string_view text)> on_text;

    // False when the text is not well-formed XML; what came before the fault has still
    // been reported.
    bool read(std::string_view xml) const;
};

}  // namespace engine
