/*
 * Parses the whole text into a pugixml tree, then walks that tree in a loop and calls the handlers
 * that are set. The names, values and attributes handed out point into the tree, which is gone
 * when read() returns, so a handler must copy what it keeps.
 */
#include "engine/core/xml_reader.hpp"

#include <pugixml.hpp>

namespace engine {

std::string_view XmlReader::Attributes::get(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a.value();
    // An attribute present with an empty value looks the same; has() tells the two apart.
    return {};
}

bool XmlReader::Attributes::has(std::string_view name) const {
    for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return true;
    return false;
}

bool XmlReader::read(std::string_view xml) const {
    pugi::xml_document doc;
    // pugixml keeps the part of a broken document that it read before the fault.
    const pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);

    auto enter = [&](const pugi::xml_node& n) {
        switch (n.type()) {
            case pugi::node_element:
                if (on_start) on_start(n.name(), Attributes(n));
                break;
            case pugi::node_pcdata:
            case pugi::node_cdata:
                if (on_text) on_text(n.value());
                break;
            default: break;
        }
    };
    auto leave = [&](const pugi::xml_node& n) {
        if (n.type() == pugi::node_element && on_end) on_end(n.name());
    };

    pugi::xml_node node = doc.first_child();
    while (node) {
        enter(node);
        // Going down skips leave(), so an element's end is reported on the climb, after its
        // children.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climb out of finished elements until one has a next sibling.
        while (node) {
            leave(node);
            if (node.next_sibling()) {
                node = node.next_sibling();
                break;
            }
            // Top-level nodes have the document itself as parent; reaching it ends the walk
            // without reporting it as an element.
            node = node.parent();
            if (node == doc) {
                node = pugi::xml_node();
                break;
            }
        }
    }
    return static_cast<bool>(result);
}

}  // namespace engine
