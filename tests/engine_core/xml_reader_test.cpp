/*
 * Feeds XML text to the callback-driven reader and checks what its handlers collect. The handlers
 * run while the document is being read, so what they gathered before a fault stays even when
 * read() returns false. They share state between calls, which is how a piece of text finds the
 * unit it belongs to.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/xml_reader.hpp"

namespace {

using engine::XmlReader;

// Collects translation units the way the language tables are read.
std::map<std::string, std::string> units(std::string_view xml, bool* ok = nullptr) {
    std::map<std::string, std::string> out;
    std::string current;
    bool collecting = false;
    XmlReader r;
    r.on_start = [&](std::string_view name, const XmlReader::Attributes& a) {
        // A unit without an id gets the empty key instead of inheriting the previous unit's id.
        if (name == "trans-unit") current = std::string(a.get("id"));
        if (name == "source") {
            // Clearing lets a repeated id replace the earlier text instead of adding to it, and
            // creates the entry even if no text follows.
            out[current].clear();
            collecting = true;
        }
    };
    r.on_end = [&](std::string_view name) {
        if (name == "source") collecting = false;
    };
    r.on_text = [&](std::string_view t) {
        // Appends because one source can arrive in several pieces, around CDATA or a nested tag:
        // "x", "y" and "z" become "xyz".
        if (collecting) out[current] += t;
    };
    bool good = r.read(xml);
    if (ok) *ok = good;
    return out;
}

TEST(XmlReader, JoinsTextAndCdataInOrder) {
    bool ok = false;
    auto u = units(R"(<?xml version="1.0" encoding="UTF-8"?>
<xliff><file><body>
  <trans-unit id="id_ok"><source>Oke</source><target>ignored</target></trans-unit>
  <trans-unit id="id_mix"><source>a <![CDATA[<b>&x]]> c<![CDATA[]]>&amp;d</source></trans-unit>
  <trans-unit id="id_space"><source>  </source></trans-unit>
  <trans-unit id="id_nested"><source>x<i>y</i>z</source></trans-unit>
  <trans-unit id="id_ok"><source>Later wins</source></trans-unit>
  <trans-unit><source>no id</source></trans-unit>
  <trans-unit id="id_utf"><source>สวัสดี %d</source></trans-unit>
</body></file></xliff>)",
                   &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(u["id_ok"], "Later wins");
    // CDATA is taken literally and entities outside it are decoded: "a " + "<b>&x" + " c" + "" +
    // "&" + "d".
    EXPECT_EQ(u["id_mix"], "a <b>&x c&d");
    EXPECT_EQ(u["id_space"], "  ");
    EXPECT_EQ(u["id_nested"], "xyz");
    EXPECT_EQ(u[""], "no id");
    EXPECT_EQ(u["id_utf"], "สวัสดี %d");
}

TEST(XmlReader, EventsComeInDocumentOrder) {
    std::vector<std::string> ev;
    XmlReader r;
    r.on_start = [&](std::string_view n, const XmlReader::Attributes& a) {
        // has() tells an empty attribute from an absent one: c with k='' gives "<c k=>", b without
        // k gives "<b>".
        ev.push_back("<" + std::string(n) + (a.has("k") ? " k=" + std::string(a.get("k")) : "") + ">");
    };
    r.on_end = [&](std::string_view n) { ev.push_back("</" + std::string(n) + ">"); };
    r.on_text = [&](std::string_view t) { ev.push_back(std::string(t)); };
    EXPECT_TRUE(r.read("<a k='1'><b/>t<c k=''>u</c></a><!-- c -->"));
    EXPECT_EQ(ev, (std::vector<std::string>{"<a k=1>", "<b>", "</b>", "t", "<c k=>", "u", "</c>", "</a>"}));
}

TEST(XmlReader, BrokenAndHostileInputIsSafe) {
    // A broken file reports failure but keeps what came before the fault.
    bool ok = true;
    auto u = units("<x><trans-unit id='a'><source>first</source></trans-unit><trans-unit id='b'><source>cut", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(u["a"], "first");

    EXPECT_TRUE(units("", &ok).empty());
    // Empty input is a failure, not a document with no units.
    EXPECT_FALSE(ok);
    // The explicit length keeps the NUL bytes, which would otherwise end the string at once. Only
    // coming back from the call is tested.
    units(std::string("\0\0<a>\0", 6), &ok);

    // Nesting far deeper than any stack frame budget.
    std::string deep;
    // A reader that recursed once per element would run out of stack here.
    for (int i = 0; i < 200000; ++i) deep += "<d>";
    deep += "<source>deep</source>";
    for (int i = 0; i < 200000; ++i) deep += "</d>";
    int starts = 0;
    XmlReader r;
    r.on_start = [&](std::string_view, const XmlReader::Attributes&) { ++starts; };
    EXPECT_TRUE(r.read(deep));
    EXPECT_EQ(starts, 200001);
}

}  // namespace
