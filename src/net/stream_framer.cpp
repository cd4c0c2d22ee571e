/*
 * Buffers stream bytes and cuts them into messages. feed() only stores or skips; next() takes one
 * frame per call, so the caller repeats it until it answers none.
 */
#include "net/stream_framer.hpp"

#include <cstdint>

namespace tavri {

std::string StreamFramer::wrap(std::string_view message) {
    std::string out;
    out.reserve(4 + message.size());
    append_wrapped(out, message);
    return out;
}

void StreamFramer::append_wrapped(std::string& out, std::string_view message) {
    const auto n = static_cast<uint32_t>(message.size());
    // Highest byte first: a length of 258 goes out as 0, 0, 1, 2.
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    out.append(message);
}

void StreamFramer::feed(std::string_view bytes) {
    if (skip_ > 0) {
        const size_t s = bytes.size() < skip_ ? bytes.size() : skip_;
        skip_ -= s;
        bytes.remove_prefix(s);
    }
    if (pos_ > 0 && pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
    }
    buf_.append(bytes);
}

StreamFramer::Next StreamFramer::next(std::string& out) {
    // Drops as much of a refused message as is buffered; true when none of it is left.
    const auto skip_buffered = [this] {
        const size_t avail = buf_.size() - pos_;
        const size_t s = avail < skip_ ? avail : skip_;
        pos_ += s;
        skip_ -= s;
        return skip_ == 0;
    };
    for (;;) {
        if (skip_ > 0) {
            if (!skip_buffered()) break;
            continue;
        }
        if (buf_.size() - pos_ < 4) break;
        const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
        const size_t len = (size_t(p[0]) << 24) | (size_t(p[1]) << 16) | (size_t(p[2]) << 8) | size_t(p[3]);
        if (len > max_) {
            // The header is consumed and the whole length is owed to skip_: with 100 of 5000 bytes
            // buffered, 4900 are left for later feeds to drop.
            pos_ += 4;
            skip_ = len;
            skip_buffered();
            return Next::too_large;
        }
        // pos_ stays at the header, so the length is read again once more bytes have come.
        if (buf_.size() - pos_ - 4 < len) break;
        out.assign(buf_, pos_ + 4, len);
        pos_ += 4 + len;
        return Next::message;
    }
    // Keep the buffer from growing with consumed bytes.
    if (pos_ > 0) {
        // An unfinished frame moves to the front and is kept.
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    return Next::none;
}

}  // namespace tavri
