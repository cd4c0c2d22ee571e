/*
 * Turns markup into a flat list of styled spans in one pass, and holds the escaping helpers that
 * keep outside text from being read as tags. parse() gathers plain characters in a buffer and
 * keeps the open tags on a stack; the buffer is flushed into a span before the stack changes,
 * because a span takes its look from the stack at that moment. Bad markup never fails: it comes
 * out as text.
 */
#include "engine/ui/rich_text.hpp"

#include <charconv>

namespace engine {

namespace {
enum class Tag { b, color, url, img };

struct Open {
    Tag tag;
    Color color;
    std::string link;
};

// Both numbers must fill their side entirely: "32x16" gives 32 by 16, while "32x", "32x16px" and
// "0x16" are refused and leave out untouched.
bool parse_size(std::string_view v, Vec2& out) {
    size_t x = v.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(v.data(), v.data() + x, w);
    auto b = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
    if (a.ec != std::errc() || a.ptr != v.data() + x || b.ec != std::errc() || b.ptr != v.data() + v.size()) return false;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    out = {float(w), float(h)};
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX back to its byte; a "%" not followed by two hex digits stays as it is.
std::string decode_link(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Both digits must lie inside the string. "%5B" gives 5 * 16 + 11 = 91, the byte for "[".
        if (v[i] == '%' && i + 2 < v.size()) {
            int hi = hex_digit(v[i + 1]), lo = hex_digit(v[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}
}  // namespace

std::vector<RichText::Span> RichText::parse(std::string_view s) {
    std::vector<Span> out;
    std::vector<Open> stack;
    std::string text;
    auto style_now = [&] {
        Span sp;
        // Walks from the outermost tag inwards, so the innermost colour or link wins.
        for (const Open& o : stack) {
            if (o.tag == Tag::b) sp.bold = true;
            if (o.tag == Tag::color) sp.has_color = true, sp.color = o.color;
            if (o.tag == Tag::url) sp.link = o.link;
        }
        return sp;
    };
    auto flush = [&] {
        if (text.empty()) return;
        Span sp = style_now();
        sp.text = std::move(text);
        text.clear();
        // Neighbours with one look are one span.
        if (!out.empty() && !out.back().image && out.back().bold == sp.bold && out.back().has_color == sp.has_color &&
            out.back().color == sp.color && out.back().link == sp.link)
            out.back().text += sp.text;
        else
            out.push_back(std::move(sp));
    };
    // Removes the innermost open tag of this kind, even from under others: after
    // [b][color=#ff0000]x[/b], the text stays red but is no longer bold. With none open it returns
    // false and the closing tag is shown as text.
    auto close = [&](Tag t) {
        for (size_t k = stack.size(); k-- > 0;)
            if (stack[k].tag == t) {
                flush();
                stack.erase(stack.begin() + long(k));
                return true;
            }
        return false;
    };

    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '[') {
            text += s[i++];
            continue;
        }
        size_t end = s.find(']', i);
        // With no "]" left nothing further can be a tag, so the rest is copied as it stands.
        if (end == std::string_view::npos) {
            text.append(s.substr(i));
            break;
        }
        std::string_view tag = s.substr(i + 1, end - i - 1);
        // Splits at the first "=", so a link value may contain more of them.
        std::string_view name = tag.substr(0, tag.find('='));
        std::string_view value = tag.size() > name.size() ? tag.substr(name.size() + 1) : std::string_view{};
        bool has_value = tag.size() > name.size();
        bool ok = true;
        // Added to the buffer without a flush, so a literal bracket stays in the span around it.
        if (tag == "lb") text += '[';
        else if (tag == "rb") text += ']';
        else if (tag == "b") flush(), stack.push_back({Tag::b, {}, {}});
        else if (name == "color" && has_value) {
            if (auto c = Color::from_hex(value)) flush(), stack.push_back({Tag::color, *c, {}});
            else ok = false;
        } else if (name == "url" && has_value && !value.empty()) {
            flush();
            stack.push_back({Tag::url, {}, decode_link(value)});
        } else if (name == "img") {
            Vec2 sz;
            size_t close_at = s.find("[/img]", end + 1);
            if ((has_value && !parse_size(value, sz)) || close_at == std::string_view::npos) {
                ok = false;
            } else {
                flush();
                // A picture takes the surrounding style, so one inside a url tag is a link too.
                Span sp = style_now();
                sp.image = true;
                sp.image_size = sz;
                sp.text = std::string(s.substr(end + 1, close_at - end - 1));
                out.push_back(std::move(sp));
                // Index of the "]" that ends "[/img]"; the common step below then moves past it.
                end = close_at + 5;
            }
        } else if (tag == "/b") ok = close(Tag::b);
        else if (tag == "/color") ok = close(Tag::color);
        else if (tag == "/url") ok = close(Tag::url);
        else ok = false;
        if (!ok) {
            // Not markup: keep the "[" as text and read on after it.
            text += '[';
            // Only the "[" is used up, so in "[x[b]" the inner [b] still opens bold.
            ++i;
            continue;
        }
        // Drops the outermost tag, which bounds the work of style_now() for each span.
        if (stack.size() > 64) stack.erase(stack.begin());  // absurd nesting from outside text stays cheap
        i = end + 1;
    }
    flush();
    return out;
}

std::string RichText::escape(std::string_view plain) {
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        // "]" needs no change, as it means nothing without a "[" before it: "a[b]" becomes
        // "a[lb]b]".
        if (c == '[') out += "[lb]";
        else out += c;
    }
    return out;
}

std::string RichText::unescape(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        // compare() shortens its range at the end of the string, so the last few characters need
        // no separate check.
        if (escaped.compare(i, 4, "[lb]") == 0) {
            out += '[';
            i += 3;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

std::string RichText::link_value(std::string_view value) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // As a signed char, a byte from 0x80 up would be negative and pass the < 0x20 test;
        // unsigned, multi-byte letters go through unchanged.
        const auto u = static_cast<unsigned char>(c);
        // "%" is encoded as well, so a value that already holds "%41" comes back as those three
        // characters, not as "A".
        if (c == '%' || c == '[' || c == ']' || u < 0x20 || u == 0x7f) {
            out += '%';
            out += HEX[u >> 4];
            out += HEX[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string RichText::plain(std::string_view markup) {
    std::string out;
    for (const Span& sp : parse(markup))
        if (!sp.image) out += sp.text;
    return out;
}

}  // namespace engine
