/*
 * Expands a printf-like format against a list of typed arguments. format() reads each placeholder
 * into a Spec, takes the next argument and picks a put_ function by the conversion letter and the
 * type the argument really has. Numbers reach snprintf through a spec rebuilt by c_spec(), so the
 * type passed matches the letter; strings and hand-built integers go through pad(). The only state
 * is the output string and the index of the next argument.
 */
#include "engine/core/format.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

// Digits are added only while the number is at most this, so it peaks at 512 * 10 + 9 = 5129 and
// cannot overflow before format() cuts it to 512.
constexpr int kMaxWidth = 512;

// One parsed placeholder. A width of 0 means none; a precision of -1 means none, because 0 is a
// valid precision.
struct Spec {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;
    char conv = 0;
};

// Casting a double outside the int64_t range is undefined, so the ends saturate and NaN or
// infinity gives 0. The upper bound is 2^63, which a double holds exactly, unlike the largest
// int64_t.
int64_t real_to_int(double d) {
    if (!std::isfinite(d)) return 0;
    if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// Builds a printf spec from validated pieces only, so snprintf never sees the raw text.
std::string c_spec(const Spec& s, const char* length, char conv) {
    std::string f = "%";
    if (s.left) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    if (s.zero) f += '0';
    if (s.alt) f += '#';
    if (s.width > 0) f += std::to_string(s.width);
    if (s.precision >= 0) f += '.' + std::to_string(s.precision);
    f += length;
    f += conv;
    return f;
}

// T must match the length and letter in `spec`, since snprintf cannot check them. The result is
// the full length even when the text was cut, which tells how large the second buffer must be:
// 1e308 with "%f" needs 316 characters and takes that path.
template <class T>
void append_printf(std::string& out, const std::string& spec, T value) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, spec.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(n));
    out += big;
}

// Width counts bytes, so text with multi-byte UTF-8 characters gets fewer spaces than its visible
// length suggests.
void pad(std::string& out, std::string_view body, const Spec& s) {
    size_t w = static_cast<size_t>(s.width);
    if (body.size() >= w) {
        out += body;
        return;
    }
    if (s.left) {
        out += body;
        out.append(w - body.size(), ' ');
    } else {
        out.append(w - body.size(), ' ');
        out += body;
    }
}

void put_string(std::string& out, const std::string& text, const Spec& s) {
    std::string_view body = text;
    // Precision cuts text for %s only. A string given to a number placeholder stays whole, as
    // precision there is about digits.
    if (s.conv == 's' && s.precision >= 0 && body.size() > static_cast<size_t>(s.precision))
        body = body.substr(0, static_cast<size_t>(s.precision));
    pad(out, body, s);
}

void put_int(std::string& out, int64_t v, Spec s) {
    switch (s.conv) {
        case 'd':
        case 'i': append_printf(out, c_spec(s, "ll", 'd'), static_cast<long long>(v)); return;
        case 'c': {
            // One byte only; a code outside 1..255 prints nothing.
            if (v > 0 && v < 256) pad(out, std::string(1, static_cast<char>(v)), s);
            return;
        }
        default: {
            // Unsigned conversions of a negative number print its magnitude with a sign
            // instead of two's-complement noise.
            const bool neg = v < 0;
            // Negated as unsigned, because the magnitude of the smallest int64_t, 2^63, does not
            // fit the signed type.
            const unsigned long long mag =
                neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            std::string sign = neg ? "-" : s.plus ? "+" : s.space ? " " : "";
            // The prefix is added by hand so that the sign comes before it: -255 with "%#x" gives
            // "-0xff". Zero gets no prefix, as in printf.
            const bool hex_prefix = s.alt && mag != 0 && (s.conv == 'x' || s.conv == 'X');
            const std::string prefix = !hex_prefix ? "" : s.conv == 'x' ? "0x" : "0X";
            // Width, sign and zero fill are left out here because they are applied below, around
            // the prefix.
            Spec digits_spec;
            digits_spec.precision = s.precision;
            digits_spec.alt = s.alt && s.conv == 'o';
            std::string digits;
            append_printf(digits, c_spec(digits_spec, "ll", s.conv), mag);
            const size_t used = sign.size() + prefix.size() + digits.size();
            const size_t w = static_cast<size_t>(s.width);
            // Zeros go between prefix and digits: 255 with "%#08x" uses 4 of 8 places, so four
            // zeros give "0x0000ff". An explicit precision turns the fill off, as in printf.
            if (s.zero && s.precision < 0 && used < w) digits.insert(0, w - used, '0');
            pad(out, sign + prefix + digits, s);
            return;
        }
    }
}

void put_real(std::string& out, double v, const Spec& s) {
    append_printf(out, c_spec(s, "", s.conv), v);
}

bool is_int_conv(char c) { return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o' || c == 'c'; }
bool is_real_conv(char c) { return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G'; }

std::string int_text(int64_t v) { return std::to_string(v); }

std::string real_text(double v) {
    // 15 significant digits keep short decimals short: 0.1 prints as "0.1", where 17 digits would
    // show its binary error.
    std::string s;
    append_printf(s, "%.15g", v);
    return s;
}

}  // namespace

std::string format(std::string_view fmt, const std::vector<FmtArg>& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next_arg = 0;
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // Remembered so that an unfinished or unknown placeholder can be copied out as written.
        const size_t start = i;
        ++i;
        if (i < fmt.size() && fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec s;
        // Flags may come in any order and repeat. A leading 0 is taken here, so the width starts
        // at a nonzero digit.
        for (; i < fmt.size(); ++i) {
            char f = fmt[i];
            if (f == '-') s.left = true;
            else if (f == '+') s.plus = true;
            else if (f == ' ') s.space = true;
            else if (f == '0') s.zero = true;
            else if (f == '#') s.alt = true;
            else break;
        }
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
            if (s.width <= kMaxWidth) s.width = s.width * 10 + (fmt[i] - '0');
            ++i;
        }
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            // A dot without digits means precision 0, so "%.f" prints no decimals.
            s.precision = 0;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                if (s.precision <= kMaxWidth) s.precision = s.precision * 10 + (fmt[i] - '0');
                ++i;
            }
        }
        // Length modifiers carry no meaning here; the argument knows its type.
        while (i < fmt.size() && (fmt[i] == 'l' || fmt[i] == 'h' || fmt[i] == 'z' || fmt[i] == 'j' || fmt[i] == 'L' ||
                                  fmt[i] == 'q' || fmt[i] == 't'))
            ++i;
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));
            break;
        }
        s.conv = fmt[i];
        ++i;
        if (!is_int_conv(s.conv) && !is_real_conv(s.conv) && s.conv != 's') {
            // No argument is used up, so the following placeholders keep theirs.
            out.append(fmt.substr(start, i - start));
            continue;
        }
        if (s.width > kMaxWidth) s.width = kMaxWidth;
        if (s.precision > kMaxWidth) s.precision = kMaxWidth;
        // put_int() fills with zeros without looking at `left`, so the rule that '-' beats '0' has
        // to be applied before it.
        if (s.left) s.zero = false;
        // Only the placeholder is dropped; the text after it is still copied.
        if (next_arg >= args.size()) continue;
        const FmtArg& a = args[next_arg++];

        if (s.conv == 's') {
            if (auto* str = std::get_if<std::string>(&a)) put_string(out, *str, s);
            else if (auto* n = std::get_if<int64_t>(&a)) put_string(out, int_text(*n), s);
            else put_string(out, real_text(std::get<double>(a)), s);
        } else if (is_int_conv(s.conv)) {
            if (auto* n = std::get_if<int64_t>(&a)) put_int(out, *n, s);
            else if (auto* d = std::get_if<double>(&a)) put_int(out, real_to_int(*d), s);
            else put_string(out, std::get<std::string>(a), s);
        } else {
            if (auto* d = std::get_if<double>(&a)) put_real(out, *d, s);
            else if (auto* n = std::get_if<int64_t>(&a)) put_real(out, static_cast<double>(*n), s);
            else put_string(out, std::get<std::string>(a), s);
        }
    }
    return out;
}

}  // namespace engine
